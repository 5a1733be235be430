// The game's thin layer over the local-notification service: two channels, a default and an
// important one, registered before the first frame, and static operations that schedule a
// notification on either. Titles and texts are data handed to the service as they are.
#pragma once

#include <chrono>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/LocalNotifications.h"

namespace aegis {

class PushNotifications : public Behaviour {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  inline static Ref<PushNotifications> Instance;
  inline static NotificationChannel notifyDefaultChannel;
  inline static NotificationChannel notifyImportantChannel;

  static NotificationChannel DefaultChannel();
  static NotificationChannel ImportantChannel();

  // The service's id of the notification, or -1 (with the service's error line) before the
  // channels exist.
  static int SendDefaultNotify(const std::string& _title, const std::string& _text,
                               TimePoint _time);
  static int SendImportantNotify(const std::string& _title, const std::string& _text,
                                 TimePoint _time);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(PushNotifications, (Behaviour), (), (), ())

 protected:
  static int SendNotify(const NotificationChannel& channel, const std::string& _title,
                        const std::string& _text, TimePoint _time);
};

}  // namespace aegis
