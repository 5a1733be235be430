// Local notifications: channels the game registers and notifications it schedules on them, kept
// in the data folder (notifications.json) so they outlive the run. While the game runs, a
// notification whose time has come is shown through the desktop's notification service
// (notify-send, when installed) or, without one, written to the log. Ones that came due while
// the game was not running are dropped when the file is read.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace aegis {

enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<long long> vibrationPattern;  // ms; empty = none
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;

  bool operator==(const NotificationChannel&) const = default;
};

struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireTime;  // UTC
};

class LocalNotifications {
 public:
  // Reads `dir`/notifications.json (missing: nothing yet). A damaged file gives one error line
  // naming it and an empty start; it is replaced at the next change. Without Open, the data
  // folder is used on first need.
  static void Open(const std::filesystem::path& dir);
  static void Close();  // forgets the state in memory (tests)
  static std::filesystem::path filePath();

  // Adds the channel, or replaces the one with its id. False (error line) for an empty id.
  static bool RegisterChannel(const NotificationChannel& channel);
  static std::vector<NotificationChannel> channels();

  // The id of the scheduled notification, or -1 with an error line when no channel with that
  // id is registered.
  static int Schedule(const std::string& title, const std::string& text,
                      std::chrono::system_clock::time_point fireTime, const std::string& channelId);
  static int ScheduleIn(const std::string& title, const std::string& text, double seconds,
                        const std::string& channelId);
  static std::vector<ScheduledNotification> pending();  // in fire-time order
  static bool Cancel(int id);
  static void CancelAll();

  // Shows every notification that is due and forgets it. The frame loop calls it at most once
  // per second of real time.
  static void CheckDue();

  // Tests: the clock, and the notifier program (notify-send).
  static void _SetClock(std::function<std::chrono::system_clock::time_point()> clock);
  static void _SetNotifier(std::string program);
};

}  // namespace aegis
