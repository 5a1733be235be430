// Services: the URL filter and opener, analytics lines, local notifications (persistence,
// refusal, delivery).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppService.h"
#include "platform/services/DataFolder.h"
#include "platform/services/IsoTime.h"
#include "platform/services/LocalNotifications.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ServicesTest : public ::testing::Test {
 protected:
  // The data folder is redirected before a test runs, so files written through it land in the
  // temporary folder and not in the user's own.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aegis-services-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _dir = pattern;
    DataFolder::SetOverride(_dir);
  }
  void TearDown() override {
    DataFolder::SetOverride({});
    LocalNotifications::Close();
    // The tests install clocks that refer to their local variables, which are gone by now, so the
    // clock must be replaced before it is asked for the time again.
    LocalNotifications::_SetClock(nullptr);
    LocalNotifications::_SetNotifier("notify-send");
    AppService::_SetUrlOpener("xdg-open");
    Analytics::SetPrintEvents(false);
    fs::remove_all(_dir);
  }

  // A stand-in program that writes its arguments, one per line, to `out` once it has run.
  fs::path Recorder(const std::string& name, const fs::path& out) {
    const fs::path script = _dir / name;
    // The arguments go to a ".tmp" file that is then renamed. A rename within one folder happens
    // in a single step, so once `out` exists it is complete, which is what WaitForLines relies on.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                          << out.string() << ".tmp' && mv '" << out.string() << ".tmp' '"
                          << out.string() << "'\n";
    // The script's stream was closed at the end of the statement above, so the file is complete;
    // it needs the execute bit before it can be started as a program.
    chmod(script.c_str(), 0755);
    return script;
  }
  static std::vector<std::string> WaitForLines(const fs::path& file) {
    // The program runs on its own, so its output is polled for, 300 times 10 ms or about three
    // seconds at most. On a timeout the result is empty and the caller's comparison fails, so the
    // test does not hang.
    for (int i = 0; i < 300 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path _dir;
};

// ---- application ------------------------------------------------------------------------------

TEST_F(ServicesTest, UrlFilter) {
  // Each row pairs an address with the expected verdict. The rows come in near pairs: port 8443
  // passes while 99999 is above the highest port number, 65535, and "example.com" passes as a host
  // but not without a scheme.
  struct Row {
    const char* url;
    bool ok;
  } rows[] = {
      {"http://example.com", true},
      {"https://example.com/privacy?lang=en#top", true},
      {"HTTPS://Example.COM/", true},  // schemes are case-insensitive
      {"https://example.com:8443/path", true},
      {"https://[2001:db8::1]/", true},
      {"https://a.b/p%20q?x=$(y)", true},  // shell characters are harmless: no shell
      {"", false},
      {"http://", false},  // no host
      {"https:///path", false},
      {"https://:80/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"mailto:someone@example.com", false},
      {"example.com", false},
      {"-https://example.com", false},
      {"--help", false},
      {"https://example.com/a b", false},          // spaces
      {"https://example.com/\nfile:///x", false},  // line breaks
      {"https://example.com/\t", false},
      {"https://exa\"mple.com", false},
      {"https://example.com/`id`", false},
      {"https://user:pw@example.com/", false},  // credentials
      {"https://example.com:99999/", false},
      {"https://-example.com/", false},
      {"https://ex_ample.com/", false},
  };
  for (const Row& r : rows) EXPECT_EQ(AppService::IsOpenableUrl(r.url), r.ok) << r.url;
}

TEST_F(ServicesTest, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell) {
  const fs::path out = _dir / "opened.txt";
  AppService::_SetUrlOpener(Recorder("opener", out).string());
  // A shell would split this at the ampersand and the semicolon, run the part in $(...) and strip
  // the quotes. One recorded line equal to the address shows that none of that happened.
  const std::string url = "https://example.com/a?b=c&d=$(touch%20x);e='id'";
  ASSERT_TRUE(AppService::OpenURL(url));
  EXPECT_EQ(WaitForLines(out), std::vector<std::string>{url});

  // Starts after the successful opening, so the count below covers just the refusal.
  Log::Capture capture;
  EXPECT_FALSE(AppService::OpenURL("file:///etc/passwd"));
  EXPECT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "file:///etc/passwd"));
  EXPECT_FALSE(AppService::OpenURL("https://x.org/\n-rf"));
  // The line break shows up in the log as the four characters \x0a, so a refused address cannot
  // spread over two log lines.
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "https://x.org/\\x0a-rf"));

  AppService::_SetUrlOpener("aegis-no-such-opener");
  // Drops the earlier refusals, so the check below has to find the new message.
  capture.Clear();
  EXPECT_FALSE(AppService::OpenURL("https://example.com"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "aegis-no-such-opener"));
}

// ---- analytics ---------------------------------------------------------------------------------

TEST_F(ServicesTest, AnalyticsLinesAndPrintedFormat) {
  Analytics::Initialize();
  Analytics::SetPrintEvents(true);
  ::testing::internal::CaptureStdout();
  Analytics::ProgressionEvent(ProgressionStatus::Start, "Level 1");
  Analytics::ProgressionEvent(ProgressionStatus::Complete, "Level 1");
  Analytics::ProgressionEvent(ProgressionStatus::Fail, "Say \"hi\"\\\n\x01 ünï");
  // Switches off the printing, not the recording: "quiet" is missing from the three printed lines
  // but is the fourth line of the file.
  Analytics::SetPrintEvents(false);
  Analytics::ProgressionEvent(ProgressionStatus::Start, "quiet");
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "{\"event\":\"progression\",\"status\":\"Start\",\"level\":\"Level 1\"}\n"
            "{\"event\":\"progression\",\"status\":\"Complete\",\"level\":\"Level 1\"}\n"
            "{\"event\":\"progression\",\"status\":\"Fail\",\"level\":"
            "\"Say \\\"hi\\\"\\\\\\n\\u0001 ünï\"}\n");

  EXPECT_EQ(Analytics::filePath(), _dir / "analytics.jsonl");
  std::istringstream file(Read(Analytics::filePath()));
  // Unlike the printed lines, those in the file end with a time. The level is captured as raw JSON
  // text, so the expected list below holds it with its escapes still in place.
  const std::regex line(
      R"re(\{"event":"progression","status":"(Start|Complete|Fail)","level":"(.*)","time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z"\})re");
  std::vector<std::string> levels;
  for (std::string l; std::getline(file, l);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    levels.push_back(m[1].str() + " " + m[2].str());
  }
  EXPECT_EQ(levels,
            (std::vector<std::string>{"Start Level 1", "Complete Level 1",
                                      "Fail Say \\\"hi\\\"\\\\\\n\\u0001 ünï", "Start quiet"}));
}

// ---- local notifications
// -------------------------------------------------------------------------

NotificationChannel Channel(const char* id, NotificationImportance importance) {
  // Name and description are derived from the id: "known" gives "known name" and "about known".
  // Two calls with equal arguments give equal channels, so the helper also supplies expected
  // values.
  NotificationChannel c;
  c.id = id;
  c.name = std::string(id) + " name";
  c.description = "about " + std::string(id);
  c.importance = importance;
  return c;
}

TEST_F(ServicesTest, NotificationsPersistAcrossRuns) {
  const auto t0 = WallClock::now();
  // Time stands still at t0, so the fire times worked out from it below are exact.
  LocalNotifications::_SetClock([&] { return t0; });
  LocalNotifications::Open(_dir);
  NotificationChannel important =
      Channel("game_important_channel_id", NotificationImportance::High);
  important.enableVibration = true;
  important.vibrationPattern = {100, 50, 100};
  important.lockScreenVisibility = LockScreenVisibility::Public;
  ASSERT_TRUE(LocalNotifications::RegisterChannel(
      Channel("game_default_channel_id", NotificationImportance::Default)));
  ASSERT_TRUE(LocalNotifications::RegisterChannel(important));
  // Registering again replaces, it does not add.
  ASSERT_TRUE(LocalNotifications::RegisterChannel(important));
  // The notice that is due later is scheduled first, so the order by fire time differs from the
  // order of creation and the check on pending()[0] means something.
  const int late =
      LocalNotifications::ScheduleIn("Later", "two hours", 7200, "game_default_channel_id");
  const int soon = LocalNotifications::Schedule("Soon", "one minute \"quoted\"", t0 + 60s,
                                                "game_important_channel_id");
  ASSERT_GT(late, 0);
  ASSERT_GT(soon, 0);
  EXPECT_NE(late, soon);

  LocalNotifications::Close();
  // Nothing was opened after the Close, so this call has to reopen the store by itself from the
  // data folder, which SetUp pointed at the same place.
  EXPECT_TRUE(LocalNotifications::pending().size() == 2) << "reopened from the data folder";
  LocalNotifications::Close();
  LocalNotifications::Open(_dir);
  const auto channels = LocalNotifications::channels();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0], Channel("game_default_channel_id", NotificationImportance::Default));
  EXPECT_EQ(channels[1], important);
  const auto pending = LocalNotifications::pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].id, soon);  // by fire time
  EXPECT_EQ(pending[0].title, "Soon");
  EXPECT_EQ(pending[0].text, "one minute \"quoted\"");
  EXPECT_EQ(pending[0].channelId, "game_important_channel_id");
  // The clock may be finer than a millisecond, so the check allows for a fraction lost on the way
  // through the file.
  EXPECT_LT(std::chrono::abs(pending[0].fireTime - (t0 + 60s)), 1ms);
  EXPECT_EQ(pending[1].id, late);

  // A new id after reopening does not reuse an old one.
  EXPECT_GT(LocalNotifications::ScheduleIn("x", "y", 10, "game_default_channel_id"), late);

  // Notices that came due while the game was closed are dropped on reading.
  LocalNotifications::Close();
  // One hour on, "Soon" (t0 + 60 s) and "x" (t0 + 10 s) are past due, while "Later" (t0 + 2 h) is
  // still to come. The clock is changed before Open, since that is when the file is read.
  LocalNotifications::_SetClock([&] { return t0 + 1h; });
  LocalNotifications::Open(_dir);
  ASSERT_EQ(LocalNotifications::pending().size(), 1u);
  EXPECT_EQ(LocalNotifications::pending()[0].id, late);
}

TEST_F(ServicesTest, NotificationOnAnUnknownChannelIsRefused) {
  LocalNotifications::Open(_dir);
  LocalNotifications::RegisterChannel(Channel("known", NotificationImportance::Default));
  for (const char* channel : {"unknown", ""}) {
    Log::Capture capture;
    // -1 marks a refusal; the ids given out in the test above are greater than 0.
    EXPECT_EQ(LocalNotifications::ScheduleIn("Title", "Text", 60, channel), -1);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
    EXPECT_NE(capture.lines()[0].message.find(std::string("\"") + channel + "\""),
              std::string::npos);
  }
  Log::Capture capture;
  // An empty id cannot be registered, so the empty channel name in the loop above stays unknown
  // whatever else is registered.
  EXPECT_FALSE(LocalNotifications::RegisterChannel(Channel("", NotificationImportance::High)));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  // Reopening shows that the refused requests were not written to the file either.
  LocalNotifications::Close();
  LocalNotifications::Open(_dir);
  EXPECT_TRUE(LocalNotifications::pending().empty());
  EXPECT_EQ(LocalNotifications::channels().size(), 1u);
}

TEST_F(ServicesTest, DamagedNotificationFileStartsEmpty) {
  // A complete channel entry. Rows that include it have a single thing wrong elsewhere, so their
  // refusal cannot be put down to the channel.
  const char* good = R"({"id":"c","name":"n","description":"d","importance":3,"canBypassDnd":false,
      "canShowBadge":false,"enableLights":false,"enableVibration":false,"vibrationPattern":[],
      "lockScreenVisibility":0})";
  // From nothing at all to nearly right: no text, broken JSON, a list at the top level, channels
  // as an object, a fire time that is not a time, and a second channel with most of its fields
  // absent.
  const std::string rows[] = {
      "",
      "{ not json",
      "[]",
      R"({"version":1,"nextId":1,"channels":{},"pending":[]})",
      std::string(R"({"version":1,"nextId":1,"channels":[)") + good +
          R"(],"pending":[{"id":1,"channel":"c","title":"t","text":"x","fireTime":"tomorrow"}]})",
      std::string(R"({"version":1,"nextId":1,"channels":[)") + good +
          R"(,{"id":"d"}],"pending":[]})",
  };
  const fs::path file = _dir / "notifications.json";
  for (const std::string& text : rows) {
    std::ofstream(file, std::ios::trunc) << text;
    Log::Capture capture;
    LocalNotifications::Open(_dir);
    ASSERT_EQ(capture.lines().size(), 1u) << text;
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
    EXPECT_NE(capture.lines()[0].message.find(file.string()), std::string::npos);
    // The last two rows contain one good channel, and it is dropped with the rest: a file is taken
    // whole or not at all.
    EXPECT_TRUE(LocalNotifications::channels().empty());
    EXPECT_TRUE(LocalNotifications::pending().empty());
    // Usable at once, and the next change replaces the damaged file.
    EXPECT_TRUE(LocalNotifications::RegisterChannel(Channel("c", NotificationImportance::Low)));
    LocalNotifications::Close();
    LocalNotifications::Open(_dir);
    EXPECT_EQ(LocalNotifications::channels().size(), 1u);
    LocalNotifications::Close();
  }
}

TEST_F(ServicesTest, DueNotificationIsShownFromTheFrameLoop) {
  testing::TestWorld world;
  auto now = WallClock::now();
  // Reads `now` by reference, so the test moves the time by changing that variable, independently
  // of the frames it steps.
  LocalNotifications::_SetClock([&] { return now; });
  const fs::path out = _dir / "shown.txt";
  LocalNotifications::_SetNotifier(Recorder("notifier", out).string());
  LocalNotifications::Open(_dir);
  LocalNotifications::RegisterChannel(Channel("important", NotificationImportance::High));
  LocalNotifications::ScheduleIn("-Come back", "Your $HOME `shield` waits", 5, "important");
  LocalNotifications::ScheduleIn("Later", "not yet", 500, "important");

  world.StepSeconds(2);
  now += 10s;  // due now, but the loop looks only once a second
  // After these 30 frames the loop has not looked again, so both notices are still pending; the 40
  // frames that follow take it past its next look.
  world.Step(30);
  EXPECT_EQ(LocalNotifications::pending().size(), 2u);
  world.Step(40);
  ASSERT_EQ(LocalNotifications::pending().size(), 1u);
  EXPECT_EQ(LocalNotifications::pending()[0].title, "Later");
  // The "--" ends the options, so a title that starts with a dash is not read as one. High
  // importance becomes critical urgency, and $HOME and the backquotes arrive unchanged because no
  // shell handles them.
  EXPECT_EQ(WaitForLines(out),
            (std::vector<std::string>{"--app-name=Aegis", "--urgency=critical", "--", "-Come back",
                                      "Your $HOME `shield` waits"}));

  // Without a desktop notifier it goes to the log.
  LocalNotifications::_SetNotifier("aegis-no-such-notifier");
  Log::Capture capture;
  // "Later" was due 500 seconds after the start and the clock now stands at 1010, so the next look
  // finds it.
  now += 1000s;
  world.Step(70);
  EXPECT_TRUE(LocalNotifications::pending().empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[important] Later: not yet"));
}

TEST_F(ServicesTest, IsoTimeRoundTrip) {
  // The count is in milliseconds since the start of 1970 in UTC, and its last three digits, 789,
  // are the fraction in the text.
  const auto t = WallClock::time_point(std::chrono::milliseconds(1714564496789));
  EXPECT_EQ(FormatIsoUtc(t), "2024-05-01T11:54:56.789Z");
  EXPECT_EQ(ParseIsoUtc("2024-05-01T11:54:56.789Z"), t);
  // The fraction may be left out and then counts as zero, which is 789 ms earlier than `t`.
  EXPECT_EQ(ParseIsoUtc("2024-05-01T11:54:56Z"), t - 789ms);
  // Refused are an empty text, a date with no time, a missing Z, month 13, a fraction of one
  // digit, and text after the Z.
  for (const char* bad : {"", "2024-05-01", "2024-05-01T11:54:56", "2024-13-01T00:00:00Z",
                          "2024-05-01T11:54:56.7Z", "2024-05-01T11:54:56.789Zjunk"})
    EXPECT_FALSE(ParseIsoUtc(bad)) << bad;
}

}  // namespace
}  // namespace aegis
