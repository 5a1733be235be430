/*
 * Sets up two notification channels and schedules notifications on them. Start builds each
 * channel, keeps it in a static field and registers it with the service; the send methods then
 * pass on that field's id along with the title, text and time. Because the channels are static,
 * sending needs no instance, but Start must have run first.
 */
#include "services/PushNotifications.h"

#include "platform/core/Reflection.h"

AEGIS_REGISTER_CLASS(aegis::PushNotifications);

namespace aegis {

namespace {
// Holds the settings both channels share: no lights, vibration, badge or bypass of do-not-disturb,
// and private on the lock screen. Callers choose just the id, the texts and the importance.
NotificationChannel Channel(std::string id, std::string name, std::string description,
                            NotificationImportance importance) {
  NotificationChannel c;
  c.id = std::move(id);
  c.name = std::move(name);
  c.description = std::move(description);
  c.importance = importance;
  c.canBypassDnd = false;
  c.canShowBadge = false;
  c.enableLights = false;
  c.enableVibration = false;
  c.vibrationPattern.clear();
  c.lockScreenVisibility = LockScreenVisibility::Private;
  return c;
}
}  // namespace

NotificationChannel PushNotifications::DefaultChannel() {
  return Channel("game_default_channel_id", "Default Channel", "Generic notifications",
                 NotificationImportance::Default);
}

NotificationChannel PushNotifications::ImportantChannel() {
  return Channel("game_important_channel_id", "Important Channel", "Important messages",
                 NotificationImportance::High);
}

void PushNotifications::Awake() { Instance = this; }

void PushNotifications::Start() {
  // The service keeps one channel per id, so a scene reload replaces rather than adds.
  notifyDefaultChannel = DefaultChannel();
  LocalNotifications::RegisterChannel(notifyDefaultChannel);
  notifyImportantChannel = ImportantChannel();
  LocalNotifications::RegisterChannel(notifyImportantChannel);
}

void PushNotifications::OnDestroy() {
  // Cleared only if it still points here: when a new scene's object has run Awake before the old
  // one is destroyed, the new reference survives.
  if (Instance.get() == this) Instance = nullptr;
}

int PushNotifications::SendNotify(const NotificationChannel& channel, const std::string& _title,
                                  const std::string& _text, TimePoint _time) {
  // Only the id of the channel is used, so the service goes by what was registered under it, and
  // later edits to the static fields' other settings have no effect here.
  return LocalNotifications::Schedule(_title, _text, _time, channel.id);
}

int PushNotifications::SendDefaultNotify(const std::string& _title, const std::string& _text,
                                         TimePoint _time) {
  return SendNotify(notifyDefaultChannel, _title, _text, _time);
}

int PushNotifications::SendImportantNotify(const std::string& _title, const std::string& _text,
                                           TimePoint _time) {
  return SendNotify(notifyImportantChannel, _title, _text, _time);
}

}  // namespace aegis
