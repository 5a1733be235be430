// Quality levels: what each one sets, how the store keeps it, and when frames that run late
// step it down.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Prefs.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;

// Covers quality levels at three points: keeping one in Prefs, the particle budget the renderer's
// current level imposes, and the governor that proposes a lower level. The fixture opens Prefs on
// a fresh temporary directory for each test and afterwards resets the static state of
// RenderSystem, Engine and Prefs. The governor test needs none of that and feeds frame times
// straight to a local object.
class RenderQuality : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aegis-quality-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the real path can be read from pattern only after this
    // call.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    _dir = pattern;
    ASSERT_TRUE(Prefs::Open(_dir));
  }
  void TearDown() override {
    RenderSystem::SetQuality(QualityLevel::High);
    RenderSystem::Shutdown();
    Engine::Reset();
    Prefs::Close();
    // The error_code overload does not throw, so a failed clean-up cannot fail the test.
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }
  fs::path _dir;
};

TEST_F(RenderQuality, StoredLevelSurvivesReopeningAndADamagedOneReadsHigh) {
  EXPECT_EQ(StoredQuality(), QualityLevel::High);  // nothing stored yet
  StoreQuality(QualityLevel::Low);
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(_dir));
  EXPECT_EQ(StoredQuality(), QualityLevel::Low);

  Prefs::SetString(kQualityKey, "ultra");
  Log::Capture log;
  EXPECT_EQ(StoredQuality(), QualityLevel::High);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "QUALITY_LEVEL holds 'ultra'"));
}

TEST_F(RenderQuality, LevelSetsTheParticleBudgetAnEffectKeepsTo) {
  RendererOptions o;
  o.headless = true;
  o.quality = QualityLevel::Low;
  ASSERT_TRUE(RenderSystem::Init(o));
  EXPECT_EQ(RenderSystem::Quality(), QualityLevel::Low);
  auto* fx = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
  fx->main.maxParticles = 40;
  // Asks for more than the cap: 40 / 4 = 10 may live on low, and the second Emit fills up to 40 on
  // high.
  fx->Emit(100);
  EXPECT_EQ(fx->particleCount(), 10);  // a quarter on low

  RenderSystem::SetQuality(QualityLevel::High);
  fx->Emit(100);
  EXPECT_EQ(fx->particleCount(), 40);
  // The lowest level still shows every effect.
  RenderSystem::SetQuality(QualityLevel::Low);
  // A quarter of 1 must not round down to nothing, while a cap of 0 stays 0.
  EXPECT_EQ(ParticleSystem::ParticleBudget(1), 1);
  EXPECT_EQ(ParticleSystem::ParticleBudget(0), 0);

  EXPECT_EQ(SettingsOf(QualityLevel::Low).shadowMapSize, 0);
  EXPECT_GT(SettingsOf(QualityLevel::High).msaa, SettingsOf(QualityLevel::Medium).msaa);
}

TEST(RenderQualityGovernor, StepsDownOnlyWhenMostFramesOfAWindowRunLate) {
  struct Case {
    const char* what;
    double workMs;
    int lateEvery;  // every n-th frame takes `workMs`, the others 5 ms; 1: all
    QualityLevel from;
    std::optional<QualityLevel> to;
  };
  const Case cases[] = {
      {"software GL, every frame late", 27, 1, QualityLevel::High, QualityLevel::Medium},
      {"one frame in three late", 27, 3, QualityLevel::High, std::nullopt},
      {"just on time", 16.6, 1, QualityLevel::Medium, std::nullopt},
      {"already lowest", 40, 1, QualityLevel::Low, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QualityGovernor g;
    std::optional<QualityLevel> got;
    int frames = 0;
    // Stops at the first answer, and frames counts the calls made, so a decision before the window
    // is full shows up as a smaller count.
    for (int i = 0; i < QualityGovernor::kWindow && !got; ++i, ++frames)
      got = g.Frame(c.from, i % c.lateEvery == 0 ? c.workMs : 5.0, 1000.0 / 60);
    EXPECT_EQ(got, c.to);
    EXPECT_EQ(frames, QualityGovernor::kWindow) << "decides once a window is full";
  }
}

}  // namespace
}  // namespace aegis
