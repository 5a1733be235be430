#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/core/FramePacer.h"

namespace aegis {
namespace {

using namespace std::chrono;

// A clock that moves only when the frame "works" or the pacer sleeps.
struct FakeClock {
  FramePacer::TimePoint t{};
  std::vector<double> sleptMs;
  FramePacer::TimeSource Source() {
    return {[this] { return t; },
            [this](FramePacer::TimePoint until) {
              sleptMs.push_back(duration<double, std::milli>(until - t).count());
              if (until > t) t = until;
            }};
  }
  void Work(double ms) {
    t += duration_cast<FramePacer::Clock::duration>(duration<double, std::milli>(ms));
  }
};

TEST(CoreFramePacer, EarlyFramesSleepToTheirDeadlineAndLateOnesNever) {
  struct Case {
    double workMs, intervalMs;
  };
  const Case cases[] = {
      {10, 1000.0 / 60},            // early: sleeps the rest of the period
      {16, 1000.0 / 60}, {17, 17},  // just late: the next frame starts at once, not a frame later
      {27, 27},                     // software GL
      {40, 40},          {5, 1000.0 / 60},  // back on time after late frames: no rush to catch up
  };
  FakeClock clock;
  FramePacer pacer(clock.Source());
  pacer.SetTargetRate(60);
  pacer.Start();
  for (const Case& c : cases) {
    clock.Work(c.workMs);
    pacer.FrameDone();
  }
  ASSERT_EQ(pacer.intervalMs().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].workMs);
    EXPECT_NEAR(pacer.workMs()[i], cases[i].workMs, 1e-3);
    EXPECT_NEAR(pacer.intervalMs()[i], cases[i].intervalMs, 1e-3);
  }
  for (double s : clock.sleptMs) EXPECT_GT(s, 0) << "a late frame slept";
  EXPECT_EQ(clock.sleptMs.size(), 3u);
}

TEST(CoreFramePacer, OnTimeFramesDoNotDriftWithSleepOvershoot) {
  // Each sleep wakes 1 ms late; the next deadline still counts from the last one.
  FramePacer::TimePoint t{};
  FramePacer pacer({[&] { return t; }, [&](FramePacer::TimePoint until) { t = until + 1ms; }});
  pacer.SetTargetRate(60);
  pacer.Start();
  for (int i = 0; i < 60; ++i) {
    t += 5ms;
    pacer.FrameDone();
  }
  EXPECT_NEAR(duration<double>(t.time_since_epoch()).count(), 1.0 + 0.001, 1e-6);
}

TEST(CoreFramePacer, DisplayPacedOnlyMeasuresUntilVsyncProvesNotToWait) {
  FakeClock clock;
  FramePacer pacer(clock.Source());
  pacer.SetTargetRate(60);
  pacer.SetDisplayPaced(true);
  pacer.Start();
  clock.Work(16.7);  // a swap that waited for the display
  pacer.FrameDone();
  EXPECT_TRUE(clock.sleptMs.empty());
  for (int i = 0; i < 40; ++i) {  // a driver that says vsync but returns at once
    clock.Work(2);
    pacer.FrameDone();
  }
  EXPECT_FALSE(pacer.displayPaced());
  EXPECT_NEAR(pacer.intervalMs().back(), 1000.0 / 60, 1e-3);
}

TEST(CoreFramePacer, NoTargetMeasuresWithoutSleepingAndSummarises) {
  FakeClock clock;
  FramePacer pacer(clock.Source());
  pacer.SetTargetRate(0);
  pacer.Start();
  for (int i = 1; i <= 100; ++i) {
    clock.Work(i);
    pacer.FrameDone();
  }
  EXPECT_TRUE(clock.sleptMs.empty());
  const FrameTimeSummary s = pacer.Summary();
  EXPECT_EQ(s.count, 100);
  EXPECT_NEAR(s.workP50, 50.5, 0.6);
  EXPECT_NEAR(s.workP99, 99, 1.01);
  EXPECT_NEAR(s.intervalP50, s.workP50, 1e-3);
  EXPECT_EQ(FramePacer().Summary().count, 0);
}

}  // namespace
}  // namespace aegis
