// The two notification channels, registered once, and notifications scheduled on them with the
// caller's title and text as they are.
#include <gtest/gtest.h>

#include <chrono>

#include "game/GameTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/LocalNotifications.h"
#include "services/PushNotifications.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

// Gives each test a notification service opened on its own temporary folder, with the component's
// two static channels emptied. The tests then add the PushNotifications component and step the
// world, which registers the channels. After that they read channels and pending notifications
// back from LocalNotifications. Sending works only once that step has run.
struct NotifyRig {
  TestWorld world;
  TempDataFolder data;
  NotifyRig() {
    // The service is shared by the whole process, so anything an earlier test left open is closed
    // first.
    LocalNotifications::Close();
    LocalNotifications::Open(data.dir());
    // These statics outlive a test. Left filled, they would hide the case of sending before
    // registration.
    PushNotifications::notifyDefaultChannel = {};
    PushNotifications::notifyImportantChannel = {};
  }
  // Runs before the members are destroyed, so the service closes while its folder still exists.
  ~NotifyRig() { LocalNotifications::Close(); }
};

TEST(Services, PushNotificationsRegistersTwoChannelsOnce) {
  NotifyRig rig;
  for (int load = 0; load < 2; ++load) {  // a reload of the scene
    GameObject* go = GameObject::Create("PushNotifications");
    go->AddComponent<PushNotifications>();
    rig.world.Step();
    Object::Destroy(go);
    // Destroy takes effect with the frame, so this step clears the first component before the
    // second pass creates another.
    rig.world.Step();
  }
  const auto channels = LocalNotifications::channels();
  ASSERT_EQ(channels.size(), 2u);
  struct Row {
    const char *id, *name, *description;
    NotificationImportance importance;
  };
  const Row rows[] = {
      {"game_default_channel_id", "Default Channel", "Generic notifications",
       NotificationImportance::Default},
      {"game_important_channel_id", "Important Channel", "Important messages",
       NotificationImportance::High},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(channels[i].id, rows[i].id);
    EXPECT_EQ(channels[i].name, rows[i].name);
    EXPECT_EQ(channels[i].description, rows[i].description);
    EXPECT_EQ(channels[i].importance, rows[i].importance);
    // One check covers four flags: a single one switched on fails it.
    EXPECT_FALSE(channels[i].canBypassDnd || channels[i].canShowBadge || channels[i].enableLights ||
                 channels[i].enableVibration);
    EXPECT_TRUE(channels[i].vibrationPattern.empty());
    EXPECT_EQ(channels[i].lockScreenVisibility, LockScreenVisibility::Private);
  }
}

TEST(Services, PushNotificationScheduledOnItsChannelWithTheTextAsGiven) {
  NotifyRig rig;
  Log::Capture log;
  const auto inAMinute = std::chrono::system_clock::now() + std::chrono::minutes(1);
  EXPECT_EQ(PushNotifications::SendImportantNotify("early", "before the channels", inAMinute), -1)
      << "no channel yet";
  GameObject::Create("PushNotifications")->AddComponent<PushNotifications>();
  rig.world.Step();
  // Quotes, shell characters and the line break in the text must come back unchanged, neither
  // escaped nor cut.
  const std::string title = "Come back; $(rm -rf ~) `x`";
  const std::string text = "Your civilians \"wait\" & 'hope'\nline two";
  ASSERT_GE(PushNotifications::SendImportantNotify(title, text, inAMinute), 0);
  // Due a minute after the first, so order of sending and order of time agree in the checks below.
  ASSERT_GE(PushNotifications::SendDefaultNotify("t", "x", inAMinute + std::chrono::minutes(1)), 0);
  const auto pending = LocalNotifications::pending();
  // Two and not three: the early call that returned -1 left nothing queued.
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].channelId, "game_important_channel_id");
  EXPECT_EQ(pending[0].title, title);
  EXPECT_EQ(pending[0].text, text);
  EXPECT_EQ(pending[1].channelId, "game_default_channel_id");
}

}  // namespace
}  // namespace aegis::testing
