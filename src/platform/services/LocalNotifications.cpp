/*
 * Keeps notification channels and timed notices in memory, mirrors them in a JSON file and shows
 * due notices through a helper program, or in the log when that cannot be started. Calls that
 * register, schedule, cancel or query open the store on first use, and changes to the lists are
 * written out by Save as a whole file. A player-loop hook runs CheckDue about once a second; it
 * takes due notices off the front of the pending list, so it depends on Schedule inserting in
 * order of fire time.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/TextFile.h"
#include "platform/services/DataFolder.h"
#include "platform/services/IsoTime.h"
#include "platform/services/Process.h"

namespace aegis {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kFileName = "notifications.json";

// Close empties the lists and resets `nextId`, but leaves `clock` and `notifier` alone, so
// replacements for these last across Close and Open.
struct State {
  bool open = false;
  fs::path dir;
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> pending;
  int nextId = 1;
  std::function<WallClock::time_point()> clock = [] { return WallClock::now(); };
  std::string notifier = "notify-send";
  double sinceCheck = 0;
};

// Created on first use and not freed, so neither the order of static initialization nor
// destruction at exit can leave a caller without it.
State& S() {
  static auto* s = new State;
  return *s;
}

// Thrown by the readers below with the place and the problem; Load catches it, puts the file name
// in front and logs it.
struct Bad {
  std::string what;
};

// `at` is the path of the enclosing object, so a missing key reads like "channels[0].id: missing".
// The result refers into `j` and must not outlive it.
const json& Field(const json& j, const char* key, const std::string& at) {
  auto it = j.find(key);
  if (it == j.end()) throw Bad{at + "." + key + ": missing"};
  return *it;
}

std::string Text(const json& j, const char* key, const std::string& at) {
  const json& v = Field(j, key, at);
  if (!v.is_string()) throw Bad{at + "." + key + ": expected a string"};
  return v.get<std::string>();
}

bool Bool(const json& j, const char* key, const std::string& at) {
  const json& v = Field(j, key, at);
  if (!v.is_boolean()) throw Bad{at + "." + key + ": expected true or false"};
  return v.get<bool>();
}

// A number written with a fraction, even 1.0, is not an integer to the JSON library and is
// refused.
int Int(const json& j, const char* key, const std::string& at) {
  const json& v = Field(j, key, at);
  if (!v.is_number_integer()) throw Bad{at + "." + key + ": expected an integer"};
  return v.get<int>();
}

// The keys must match those in ChannelFrom, which requires each of them. A key newly required
// there would make files already saved fail to load, and Load would start empty.
json ToJson(const NotificationChannel& c) {
  return {{"id", c.id},
          {"name", c.name},
          {"description", c.description},
          {"importance", static_cast<int>(c.importance)},
          {"canBypassDnd", c.canBypassDnd},
          {"canShowBadge", c.canShowBadge},
          {"enableLights", c.enableLights},
          {"enableVibration", c.enableVibration},
          {"vibrationPattern", c.vibrationPattern},
          {"lockScreenVisibility", static_cast<int>(c.lockScreenVisibility)}};
}

NotificationChannel ChannelFrom(const json& j, const std::string& at) {
  if (!j.is_object()) throw Bad{at + ": expected an object"};
  NotificationChannel c;
  c.id = Text(j, "id", at);
  if (c.id.empty()) throw Bad{at + ".id: empty"};
  c.name = Text(j, "name", at);
  c.description = Text(j, "description", at);
  const int importance = Int(j, "importance", at);
  // Checked before the cast, which would otherwise produce a value without an enumerator; 1 lies
  // in the gap and is refused.
  if (importance != 0 && (importance < 2 || importance > 4))
    throw Bad{at + ".importance: expected 0, 2, 3 or 4"};
  c.importance = static_cast<NotificationImportance>(importance);
  c.canBypassDnd = Bool(j, "canBypassDnd", at);
  c.canShowBadge = Bool(j, "canShowBadge", at);
  c.enableLights = Bool(j, "enableLights", at);
  c.enableVibration = Bool(j, "enableVibration", at);
  const json& pattern = Field(j, "vibrationPattern", at);
  if (!pattern.is_array()) throw Bad{at + ".vibrationPattern: expected a list"};
  for (const json& p : pattern) {
    if (!p.is_number_integer()) throw Bad{at + ".vibrationPattern: expected integers"};
    c.vibrationPattern.push_back(p.get<long long>());
  }
  const int lock = Int(j, "lockScreenVisibility", at);
  if (lock < -1 || lock > 1) throw Bad{at + ".lockScreenVisibility: expected -1, 0 or 1"};
  c.lockScreenVisibility = static_cast<LockScreenVisibility>(lock);
  return c;
}

// The channel is not looked up here; Show uses Default importance for an id it does not find.
ScheduledNotification NotificationFrom(const json& j, const std::string& at) {
  if (!j.is_object()) throw Bad{at + ": expected an object"};
  ScheduledNotification n;
  n.id = Int(j, "id", at);
  n.channelId = Text(j, "channel", at);
  n.title = Text(j, "title", at);
  n.text = Text(j, "text", at);
  const std::optional<WallClock::time_point> t = ParseIsoUtc(Text(j, "fireTime", at));
  if (!t) throw Bad{at + ".fireTime: expected a UTC time like 2024-05-01T12:00:00.000Z"};
  n.fireTime = *t;
  return n;
}

// Writes the complete state each time. A failure is logged and memory stays as it is, so the next
// successful Save also catches up on what this one missed.
void Save() {
  State& s = S();
  json channels = json::array();
  for (const auto& c : s.channels) channels.push_back(ToJson(c));
  json pending = json::array();
  for (const auto& n : s.pending)
    pending.push_back({{"id", n.id},
                       {"channel", n.channelId},
                       {"title", n.title},
                       {"text", n.text},
                       {"fireTime", FormatIsoUtc(n.fireTime)}});
  const json doc = {
      {"version", 1}, {"nextId", s.nextId}, {"channels", channels}, {"pending", pending}};
  std::error_code ec;
  // The error is not tested here: if the folder is missing, opening the temporary file fails and
  // is reported below.
  fs::create_directories(s.dir, ec);
  // Written beside and renamed over, so a crash never leaves half a file.
  const fs::path file = s.dir / kFileName;
  const fs::path tmp = s.dir / (std::string(kFileName) + ".tmp");
  {
    // The inner block closes the stream before the rename, so the file is complete when it takes
    // its final name.
    std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
    // With the default handler, invalid UTF-8 in a title or text would make dump throw; here it is
    // replaced.
    out << doc.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    out.flush();
    // Leaving before the rename keeps the previous good file in place.
    if (!out) {
      Log::Error("notifications: cannot write " + tmp.string());
      return;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) Log::Error("notifications: cannot write " + file.string() + ": " + ec.message());
}

// Starts from an empty state, which is also the outcome for a missing, unreadable or malformed
// file. One bad entry rejects the whole file.
void Load() {
  State& s = S();
  s.channels.clear();
  s.pending.clear();
  s.nextId = 1;
  const fs::path file = s.dir / kFileName;
  std::error_code ec;
  // No file yet is normal, as on a first run, so nothing is logged.
  if (!fs::exists(file, ec)) return;
  const std::string name = "notifications file " + file.string() + ": ";
  const std::optional<std::string> text = ReadTextFile(file);
  if (!text) {
    Log::Error(name + "cannot be read; starting empty");
    return;
  }
  try {
    json doc;
    try {
      doc = json::parse(*text);
    } catch (const json::parse_error& e) {
      // Turned into Bad so that syntax errors and wrong fields end in the same handler.
      throw Bad{"not valid JSON (at byte " + std::to_string(e.byte) + ")"};
    }
    if (!doc.is_object()) throw Bad{"(root): expected an object"};
    // Filled as locals and moved into the state only after every entry has passed, so a late error
    // cannot leave half a list behind.
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> pending;
    const json& cs = Field(doc, "channels", "(root)");
    const json& ps = Field(doc, "pending", "(root)");
    if (!cs.is_array()) throw Bad{"channels: expected a list"};
    if (!ps.is_array()) throw Bad{"pending: expected a list"};
    for (std::size_t i = 0; i < cs.size(); ++i)
      channels.push_back(ChannelFrom(cs[i], "channels[" + std::to_string(i) + "]"));
    for (std::size_t i = 0; i < ps.size(); ++i)
      pending.push_back(NotificationFrom(ps[i], "pending[" + std::to_string(i) + "]"));
    int nextId = Int(doc, "nextId", "(root)");
    // Keeps new ids clear of pending ones: a stored nextId of 3 with a pending id 7 gives 8. The
    // lower bound of 1 further down keeps ids apart from the -1 that Schedule returns on refusal.
    for (const auto& n : pending) nextId = std::max(nextId, n.id + 1);
    s.channels = std::move(channels);
    s.pending = std::move(pending);
    s.nextId = std::max(1, nextId);
  } catch (const Bad& bad) {
    Log::Error(name + bad.what + "; starting empty");
    s.channels.clear();
    s.pending.clear();
    s.nextId = 1;
    return;
  }
  // The desktop cannot show what came due while the game was closed; such notices are stale.
  const auto now = s.clock();
  const std::size_t before = s.pending.size();
  std::erase_if(s.pending, [&](const ScheduledNotification& n) { return n.fireTime <= now; });
  if (s.pending.size() != before) {
    Log::Info("notifications: " + std::to_string(before - s.pending.size()) +
              " came due while the game was closed and were dropped");
    Save();
  }
}

// An earlier Open with another folder is respected. After Close, the next call that comes through
// here opens the default data folder and reads its file.
void EnsureOpen() {
  if (!S().open) LocalNotifications::Open(DataFolder::Path());
}

// None would count as "normal" here, but Show returns before asking for it.
const char* Urgency(NotificationImportance i) {
  switch (i) {
    case NotificationImportance::High:
      return "critical";
    case NotificationImportance::Low:
      return "low";
    default:
      return "normal";
  }
}

// Importance is looked up when the notice is shown, so a channel changed after scheduling takes
// effect. Without a notifier on the path, or when it fails to start, the notice goes to the log
// instead.
void Show(const ScheduledNotification& n) {
  State& s = S();
  NotificationImportance importance = NotificationImportance::Default;
  for (const auto& c : s.channels)
    if (c.id == n.channelId) importance = c.importance;
  if (importance == NotificationImportance::None) return;  // a silenced channel shows nothing
  if (Process::OnPath(s.notifier)) {
    std::string error;
    // "--" ends the options: a title starting with '-' stays a title.
    if (Process::Spawn({s.notifier, "--app-name=Aegis",
                        std::string("--urgency=") + Urgency(importance), "--", n.title, n.text},
                       error))
      return;
    Log::Warning("notifications: cannot start " + s.notifier + " (" + error + ")");
  }
  Log::Info("notification [" + n.channelId + "] " + n.title + ": " + n.text);
}

const bool s_installed = [] {
  // Once a second of real time, from the input phase, which runs even while the game is paused
  // (notices still come when the window is unfocused). Also collects ended helper programs.
  PlayerLoop::AddHook(
      LoopPhase::Input,
      [](float dt) {
        State& s = S();
        s.sinceCheck += dt;
        if (s.sinceCheck < 1.0) return;
        // Set to zero rather than reduced by one: a frame of 2.5 s leads to one check, not two,
        // which is enough because CheckDue takes everything due.
        s.sinceCheck = 0;
        Process::Reap();
        // Testing `open` here means the hook does not open the store by itself.
        if (s.open && !s.pending.empty()) LocalNotifications::CheckDue();
      },
      300);
  return true;
}();

}  // namespace

// Replaces whatever was in memory with the contents of the new folder's file. The folder must be
// set before Load, which reads from it and may save there after dropping stale notices.
void LocalNotifications::Open(const fs::path& dir) {
  (void)s_installed;
  State& s = S();
  s.dir = dir;
  s.open = true;
  s.sinceCheck = 0;
  Load();
}

// Writes nothing, since the methods that change the lists have already saved. The file stays for
// the next Open.
void LocalNotifications::Close() {
  State& s = S();
  s.open = false;
  s.channels.clear();
  s.pending.clear();
  s.nextId = 1;
}

fs::path LocalNotifications::filePath() {
  EnsureOpen();
  return S().dir / kFileName;
}

bool LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  EnsureOpen();
  if (channel.id.empty()) {
    Log::Error("notifications: a channel needs an id (\"" + channel.name + "\" refused)");
    return false;
  }
  auto& cs = S().channels;
  auto it = std::find_if(cs.begin(), cs.end(), [&](const auto& c) { return c.id == channel.id; });
  // Registering an identical channel again, as a game may do at every start, costs no file write.
  // A changed one replaces the old entry in place.
  if (it != cs.end() && *it == channel) return true;
  if (it != cs.end())
    *it = channel;
  else
    cs.push_back(channel);
  Save();
  return true;
}

std::vector<NotificationChannel> LocalNotifications::channels() {
  EnsureOpen();
  return S().channels;
}

// Returns the new id, or -1 when the channel is unknown. A fire time already past is accepted and
// comes due at the next check.
int LocalNotifications::Schedule(const std::string& title, const std::string& text,
                                 WallClock::time_point fireTime, const std::string& channelId) {
  EnsureOpen();
  State& s = S();
  const bool known = std::any_of(s.channels.begin(), s.channels.end(),
                                 [&](const auto& c) { return c.id == channelId; });
  if (!known) {
    Log::Error("notification \"" + title + "\" refused: no channel \"" + channelId +
               "\" is registered");
    return -1;
  }
  ScheduledNotification n{s.nextId++, channelId, title, text, fireTime};
  // upper_bound places the notice after those with the same time, so equal times are shown in the
  // order scheduled. With times 10, 20, 20 pending, a new 20 goes last and a new 15 goes second.
  auto at = std::upper_bound(s.pending.begin(), s.pending.end(), n,
                             [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
  s.pending.insert(at, n);
  Save();
  return n.id;
}

int LocalNotifications::ScheduleIn(const std::string& title, const std::string& text,
                                   double seconds, const std::string& channelId) {
  // A negative delay counts as 0. Going through double keeps fractions of a second, which a cast
  // to whole seconds would lose.
  const auto delay = std::chrono::duration_cast<WallClock::duration>(
      std::chrono::duration<double>(std::max(0.0, seconds)));
  return Schedule(title, text, S().clock() + delay, channelId);
}

std::vector<ScheduledNotification> LocalNotifications::pending() {
  EnsureOpen();
  return S().pending;
}

// An id that is not pending, including one already shown, gives false and leaves the file
// untouched.
bool LocalNotifications::Cancel(int id) {
  EnsureOpen();
  const std::size_t n = std::erase_if(S().pending, [&](const auto& p) { return p.id == id; });
  if (n > 0) Save();
  return n > 0;
}

void LocalNotifications::CancelAll() {
  EnsureOpen();
  if (S().pending.empty()) return;
  S().pending.clear();
  Save();
}

void LocalNotifications::CheckDue() {
  State& s = S();
  if (!s.open || s.pending.empty()) return;
  const auto now = s.clock();
  std::vector<ScheduledNotification> due;
  // Stops at the first notice still in the future; the sorted order means those behind it are not
  // due either.
  while (!s.pending.empty() && s.pending.front().fireTime <= now) {
    due.push_back(s.pending.front());
    s.pending.erase(s.pending.begin());
  }
  if (due.empty()) return;
  // Saved before showing, so the file no longer lists these notices whatever happens while the
  // helper is started.
  Save();
  for (const auto& n : due) Show(n);
}

// An empty function brings back the system clock, so `clock` can be called without a test
// elsewhere.
void LocalNotifications::_SetClock(std::function<WallClock::time_point()> clock) {
  S().clock = clock ? std::move(clock) : [] { return WallClock::now(); };
}

void LocalNotifications::_SetNotifier(std::string program) { S().notifier = std::move(program); }

}  // namespace aegis
