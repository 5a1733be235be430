#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;

// ---- Log ----

TEST(LogCapture, RecordsExactMessagesLevelsAndOrder) {
  Log::Capture capture;
  Log::Info("plain line");
  Log::Warning("watch out: 3 left");
  Log::Error("broken [x]");
  Log::Warning("");

  const std::vector<Log::Line>& lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  const struct {
    LogLevel level;
    const char* message;
  } expected[] = {{LogLevel::Info, "plain line"},
                  {LogLevel::Warning, "watch out: 3 left"},
                  {LogLevel::Error, "broken [x]"},
                  {LogLevel::Warning, ""}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].level, expected[i].level) << i;
    EXPECT_EQ(lines[i].message, expected[i].message) << i;
  }
  EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "3 left"));
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "3 left"));   // right text, wrong level
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "[error]"));  // prefixes are not recorded
}

TEST(LogCapture, NestedCapturesBothRecordUntilTheInnerEnds) {
  Log::Capture outer;
  Log::Info("one");
  {
    Log::Capture inner;
    Log::Error("two");
    ASSERT_EQ(inner.lines().size(), 1u);
    EXPECT_EQ(inner.lines()[0].message, "two");
  }
  Log::Info("three");
  ASSERT_EQ(outer.lines().size(), 3u);
  EXPECT_EQ(outer.lines()[2].message, "three");
}

TEST(LogCapture, SilencingDecidesWhatReachesStderr) {
  testing::internal::CaptureStderr();
  {
    Log::Capture loud(/*silenceStderr=*/false);
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    {
      Log::Capture quiet;  // any silent capture keeps stderr quiet
      Log::Error("hidden");
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "a\n[warning] b\n[error] c\n");
}

// The file's lines without their leading "YYYY-MM-DD HH:MM:SS.mmm " stamp; a line without one
// is kept whole so that the comparison fails.
std::string Unstamped(const fs::path& file) {
  std::ifstream in(file);
  const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
  std::string out;
  for (std::string line; std::getline(in, line);) out += std::regex_replace(line, stamp, "") + "\n";
  return out;
}

TEST(LogFile, AppendsStampedPrefixedLinesAndKeepsEarlierContent) {
  char pattern[] = "/tmp/aegis-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path file = dir / "sub" / "aegis.log";  // the folder does not exist yet
  {
    Log::Capture capture;  // silent on stderr, the file still gets every line
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Info("first");
    Log::Warning("second");
    // Flushed per line: visible before the file is closed.
    EXPECT_EQ(Unstamped(file), "first\n[warning] second\n");
    Log::CloseFile();
    Log::Info("not in the file");
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Error("third");
    Log::CloseFile();
  }
  EXPECT_EQ(Unstamped(file), "first\n[warning] second\n[error] third\n");
  fs::remove_all(dir);
}

TEST(LogFile, StopsAtTheCapWithOneLineSayingSo) {
  char pattern[] = "/tmp/aegis-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path file = fs::path(pattern) / "aegis.log";
  {
    // A file left near the cap by an earlier opening: the cap counts what is there.
    std::ofstream(file) << std::string(Log::kMaxFileBytes - 1000, 'x') << "\n";
    Log::Capture capture;
    ASSERT_TRUE(Log::OpenFile(file));
    for (int i = 0; i < 100; ++i) Log::Info("a line of forty characters, give or take");
    Log::CloseFile();
    EXPECT_EQ(capture.Count(LogLevel::Info), 100u);  // still logged, just not to the file
  }
  EXPECT_LE(fs::file_size(file), Log::kMaxFileBytes);
  // The lines that fit, then the notice as the very last line.
  const std::string text = Unstamped(file);
  const std::string notice = "[warning] log file is full";
  ASSERT_NE(text.rfind(notice), std::string::npos);
  EXPECT_EQ(text.find('\n', text.rfind(notice)), text.size() - 1);
  EXPECT_NE(text.find("forty"), std::string::npos);
  fs::remove_all(pattern);
}

TEST(LogFile, RotationKeepsTheLastRunsAndStartsEmpty) {
  char pattern[] = "/tmp/aegis-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path file = dir / "aegis.log";
  const auto contents = [](const fs::path& p) {
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    return s;
  };
  // Five runs, each writing its number; a missing middle file must not stop the shift.
  for (int run = 1; run <= 5; ++run) {
    EXPECT_TRUE(Log::RotateFiles(file, 3)) << run;
    EXPECT_FALSE(fs::exists(file)) << run;
    std::ofstream(file) << "run " << run << "\n";
    if (run == 2) fs::remove(dir / "aegis.log.1");
  }
  EXPECT_EQ(contents(file), "run 5");
  EXPECT_EQ(contents(dir / "aegis.log.1"), "run 4");
  EXPECT_EQ(contents(dir / "aegis.log.2"), "run 3");
  EXPECT_FALSE(fs::exists(dir / "aegis.log.3"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 3u);
  fs::remove_all(dir);
}

// ---- Random ----

std::vector<double> Draws() {
  std::vector<double> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(Random::Range(0, 1000));
    out.push_back(Random::value());
    out.push_back(Random::Range(-5.f, 5.f));
    const Vector2 c = Random::insideUnitCircle();
    out.push_back(c.x);
    const Quaternion q = Random::rotation();
    out.push_back(q.w);
  }
  return out;
}

TEST(RandomStream, SameSeedSameSequenceAndStateRestores) {
  Random::InitState(42);
  const std::vector<double> a = Draws();
  Random::InitState(42);
  EXPECT_EQ(Draws(), a);
  Random::InitState(43);
  EXPECT_NE(Draws(), a);

  Random::InitState(7);
  Draws();
  const RandomState saved = Random::GetState();
  const std::vector<double> after = Draws();
  Random::SetState(saved);
  EXPECT_EQ(Draws(), after);
}

TEST(RandomStream, SeedZeroAndZeroStateStillProduceVariety) {
  Random::InitState(0);
  EXPECT_EQ(Random::GetState().s[0], 0xE220A8397B1DCDAFull);  // published SplitMix64 output
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 100; ++i) seen.insert(Random::NextBits());
  EXPECT_EQ(seen.size(), 100u);

  Random::SetState(RandomState{});  // would be stuck at zero forever
  EXPECT_NE(Random::NextBits() | Random::NextBits(), 0u);
}

// Replays and shared seeds rely on these numbers being the same on every build.
TEST(RandomStream, FixedSeedGivesPinnedValues) {
  Random::InitState(12345);
  const int ints[] = {Random::Range(0, 100), Random::Range(0, 100), Random::Range(-50, 50)};
  const float f = Random::value();
  const std::uint64_t bits = Random::NextBits();
  EXPECT_EQ(ints[0], 74);
  EXPECT_EQ(ints[1], 13);
  EXPECT_EQ(ints[2], 46);
  EXPECT_EQ(f, 0x1.8c0082p-5f);
  EXPECT_EQ(bits, 0x8E2076AEED51C648ull);
}

TEST(RandomRange, IntStaysBelowMaxAndCoversMin) {
  const struct {
    int min, max;
  } cases[] = {{0, 1}, {0, 2}, {-3, 3}, {5, 6}, {-100, 100}, {INT_MAX - 2, INT_MAX}};
  Random::InitState(1);
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LT(v, c.max) << c.min << ".." << c.max;
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min << ".." << c.max;
  }
  // The full int range must not overflow; both halves show up.
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    const int v = Random::Range(INT_MIN, INT_MAX);
    negative = negative || v < 0;
    positive = positive || v > 0;
  }
  EXPECT_TRUE(negative && positive);
  // Empty or reversed ranges give the minimum.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomRange, IntIsUnbiasedOverAHugeRange) {
  // The span is 3·2^30: reducing 32 random bits by modulo would make the lowest third twice as
  // likely as the others.
  Random::InitState(2);
  int thirds[3] = {};
  const int n = 300000;
  for (int i = 0; i < n; ++i) {
    const int v = Random::Range(INT_MIN, 1 << 30);
    ++thirds[v < -(1 << 30) ? 0 : (v < 0 ? 1 : 2)];
  }
  for (int t : thirds) EXPECT_NEAR(t, n / 3, n / 100);
}

TEST(RandomRange, FloatStaysWithinBothEnds) {
  const struct {
    float min, max;
  } cases[] = {{0.f, 1.f}, {-5.f, 5.f}, {3.f, -3.f}, {2.5f, 2.5f}, {1e-3f, 1e30f}, {0.1f, 0.3f}};
  Random::InitState(3);
  for (const auto& c : cases) {
    const float lo = std::fmin(c.min, c.max), hi = std::fmax(c.min, c.max);
    float seenLo = hi, seenHi = lo;
    for (int i = 0; i < 20000; ++i) {
      const float v = Random::Range(c.min, c.max);
      ASSERT_GE(v, lo) << c.min << ".." << c.max;
      ASSERT_LE(v, hi) << c.min << ".." << c.max;
      seenLo = std::fmin(seenLo, v);
      seenHi = std::fmax(seenHi, v);
    }
    // Spread over the range, not stuck near one end.
    const float span = hi - lo;
    EXPECT_LE(seenLo - lo, span * 0.01f) << c.min << ".." << c.max;
    EXPECT_LE(hi - seenHi, span * 0.01f) << c.min << ".." << c.max;
  }
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = Random::value();
    ASSERT_TRUE(v >= 0.f && v <= 1.f);
    sum += v;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(RandomShapes, PointsLieInsideOrOnTheShapeAndAreSpreadUniformly) {
  Random::InitState(4);
  const int n = 100000;
  double circleR2 = 0, ballR2 = 0, sphereAbsZ = 0, rotationAbsW = 0;
  for (int i = 0; i < n; ++i) {
    const Vector2 c = Random::insideUnitCircle();
    ASSERT_LE(c.sqrMagnitude(), 1.f);
    circleR2 += c.sqrMagnitude();

    const Vector3 b = Random::insideUnitSphere();
    ASSERT_LE(b.sqrMagnitude(), 1.f);
    ballR2 += b.sqrMagnitude();

    const Vector3 s = Random::onUnitSphere();
    ASSERT_NEAR(s.magnitude(), 1.f, 1e-5f);
    sphereAbsZ += std::fabs(s.z);

    const Quaternion q = Random::rotation();
    ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.f, 1e-5f);
    rotationAbsW += std::fabs(q.w);
  }
  // Means that only uniform sampling gives: r² over a disc 1/2, over a ball 3/5; |z| on a
  // sphere 1/2; |w| of a uniform unit quaternion 4/(3π).
  EXPECT_NEAR(circleR2 / n, 0.5, 0.01);
  EXPECT_NEAR(ballR2 / n, 0.6, 0.01);
  EXPECT_NEAR(sphereAbsZ / n, 0.5, 0.01);
  EXPECT_NEAR(rotationAbsW / n, 4.0 / (3.0 * M_PI), 0.01);
}

}  // namespace
}  // namespace aegis
