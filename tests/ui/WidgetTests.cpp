// Progress visualizers with their root providers, zone lines, the level progress strip and the
// facing helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/GameTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "support/TestWorld.h"
#include "ui/Billboards.h"
#include "ui/FillingBarZones.h"
#include "ui/LevelProgressUI.h"
#include "ui/ProgressVisualizers.h"

namespace aegis {
namespace {

// A filler whose root is shown and hidden through a fading canvas group.
template <class F>
struct Filler {
  // Members are built in the order they are declared, so the world exists before the initializers
  // below create objects in it, and it is destroyed after the other members.
  testing::TestWorld world;
  GameObject* root = GameObject::Create("Bar");
  CanvasGroup* group = root->AddComponent<CanvasGroup>();
  Image* image = GameObject::Create("Fill", root->transform)->AddComponent<Image>();
  F* filler = GameObject::Create("Filler")->AddComponent<F>();
  UIElementProvider* provider = nullptr;
  Filler() {
    auto p = std::make_shared<UIElementProvider>();
    p->_canvasGroup = group;
    // A plain pointer that owns nothing. The local shared pointer ends with the constructor, so
    // this stays valid only while the filler's _rootProvider holds the provider.
    provider = p.get();
    filler->_rootProvider = p;
    filler->_fillingImage = image;
    world.Step();
  }
};

TEST(Widgets, ValuesAreFlippedWhenInvertedAndClamped) {
  // Inverted shows 1 - value, so 0.25 becomes 0.75. An inverted 2 gives 0 whether the clamp comes
  // before the flip (1 - 1) or after it (1 - 2 = -1). NaN has its own row because comparisons with
  // it are false, so a clamp built on them can let it through.
  const struct {
    float value;
    bool inverted;
    float shown;
  } cases[] = {
      {0.25f, false, 0.25f}, {0.25f, true, 0.75f}, {-1.f, false, 0.f},
      {2.f, false, 1.f},     {2.f, true, 0.f},     {NAN, false, 0.f},
  };
  Filler<ImageFiller> f;
  // The fixture never sets the image's type, and fillAmount matters only for a Filled image.
  EXPECT_EQ(f.image->type, ImageType::Filled);
  for (const auto& c : cases) {
    f.filler->isDirectionInverted = c.inverted;
    f.filler->UpdateFilling(c.value);
    EXPECT_FLOAT_EQ(f.image->fillAmount, c.shown) << c.value << (c.inverted ? " inverted" : "");
  }
  // The last row left the flag false, so one toggle must make it true. Ending the table on an
  // inverted row would turn this expectation around.
  f.filler->ChangeDirection();
  EXPECT_TRUE(f.filler->isDirectionInverted);
}

TEST(Widgets, AFillerWithoutAnImageWarnsOnceAndDoesNothing) {
  // Declared before the filler so that warnings logged while it is built and takes its first step
  // are counted too.
  Log::Capture log;
  Filler<TweenedImageFiller> f;
  f.filler->_fillingImage = nullptr;
  f.filler->UpdateFilling(0.5f);
  f.filler->UpdateFillingInstantly(1.f);
  // Two calls through different entry points share one warning, so a bar updated every frame
  // doesn't flood the log.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Filling image is NULL"));
}

TEST(Widgets, ATweenedFillReachingFullHidesItsRootAndALaterOneReplacesIt) {
  Filler<TweenedImageFiller> f;
  // The callbacks add different amounts so that the sum tells which ran: 10 is the second alone, 1
  // the first alone, 11 both.
  int done = 0;
  f.filler->UpdateFilling(0.5f, [&] { ++done; });
  f.world.Step(3);
  f.filler->UpdateFilling(1.f, 0.2f, [&] { done += 10; });
  // Longer than the 0.2 second tween, so the fill is complete and the fade-out of the root has
  // begun.
  f.world.StepSeconds(0.5f);
  EXPECT_EQ(done, 10) << "the first tween was replaced before it completed";
  EXPECT_FLOAT_EQ(f.image->fillAmount, 1.f);
  f.world.StepSeconds(0.3f);  // the provider's fade-out
  EXPECT_FALSE(f.root->activeSelf());
  // The root is inactive by now, and the reset still has to reach the image beneath it.
  f.filler->ResetFilling();
  EXPECT_EQ(f.image->fillAmount, 0.f);
}

TEST(Widgets, TheFadingProviderEnablesAndDisablesOnlyAcrossStates) {
  Filler<ImageFiller> f;
  // A value that neither end of a fade would leave behind, so an Enable that restarted the fade or
  // snapped the alpha would show.
  f.group->alpha = 0.6f;
  f.filler->Enable();  // already active: nothing
  EXPECT_EQ(f.group->alpha, 0.6f);
  f.filler->Disable();
  f.world.StepSeconds(0.3f);
  EXPECT_FALSE(f.root->activeSelf());
  EXPECT_FALSE(f.filler->IsActive());
  f.filler->Disable();  // already inactive: nothing
  f.filler->Enable();
  // Checked before the next step: the root is activated at once with alpha 0, and only then does
  // the fade to 1 run over the following frames.
  EXPECT_TRUE(f.root->activeSelf());
  EXPECT_EQ(f.group->alpha, 0.f);
  f.world.StepSeconds(0.3f);
  EXPECT_EQ(f.group->alpha, 1.f);
}

TEST(Widgets, TheArrowSwingsBetweenItsLimits) {
  testing::TestWorld world;
  GameObject* go = GameObject::Create("Gauge");
  // Kept inactive until _arrow is set, so the component wakes with its arrow already turned to 10
  // degrees.
  go->SetActive(false);
  auto* v = go->AddComponent<SemicircleWithArrowVisualizer>();
  GameObject* arrow = GameObject::Create("Arrow", go->transform);
  arrow->transform->SetLocalEulerAngles({0.f, 0.f, 10.f});
  v->_arrow = arrow->transform;
  go->SetActive(true);
  // The starting 10 degrees is the middle of a half turn: 10 + 90 - 180 * value gives 100, 10 and
  // -80.
  for (auto [value, z] : {std::pair{0.f, 100.f}, {0.5f, 10.f}, {1.f, -80.f}}) {
    v->UpdateFilling(value);
    const Quaternion want = Quaternion::Euler(0.f, 0.f, z);
    // Compares the turns themselves, because the same rotation can be written as -80 or as 280
    // degrees.
    EXPECT_LT(Quaternion::Angle(arrow->transform->localRotation(), want), 0.01f) << value;
  }
}

TEST(Widgets, ZoneLinesSplitTheBarEvenly) {
  testing::TestWorld world;
  GameObject* bar = GameObject::Create("Bar");
  auto* zones = bar->AddComponent<FillingBarZones>();
  auto board = [&](float x) {
    auto* r = GameObject::Create("Board", bar->transform)->AddComponent<RectTransform>();
    r->anchoredPosition = {x, 20.f};
    return r;
  };
  zones->LeftBoard = board(-200.f);
  zones->RightBoard = board(200.f);
  GameObject* line = GameObject::Create("Line");
  zones->lineTemplate = line->AddComponent<RectTransform>();
  // The template is inactive and outside the bar, so it adds nothing to the child count, and its
  // copies have to be activated to be seen.
  line->SetActive(false);
  // n lines cut the bar into n + 1 parts, and the result is the share of one part: 1/6 for five
  // lines, 1/4 for three.
  EXPECT_FLOAT_EQ(zones->SetLines(5), 1.f / 6.f);
  EXPECT_FLOAT_EQ(zones->SetLines(3), 0.25f);
  world.Step();  // the first lines are gone at the end of the frame
  ASSERT_EQ(zones->inGame.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Vector2 p = zones->inGame[static_cast<std::size_t>(i)]->anchoredPosition;
    // The boards are 400 apart and a quarter of that is 100, so the lines stand at -100, 0 and
    // 100, at the boards' height of 20.
    EXPECT_FLOAT_EQ(p.x, -200.f + 100.f * static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(p.y, 20.f);
    EXPECT_TRUE(zones->inGame[static_cast<std::size_t>(i)]->gameObject->activeSelf());
  }
  EXPECT_EQ(bar->transform->childCount(), 5);  // two boards, three lines
}

TEST(Widgets, TheLevelStripShowsItsPageOfTen) {
  testing::TempDataFolder data;
  testing::TestWorld world;
  ASSERT_TRUE(Prefs::Open(data.dir()));
  // The stored level counts from 0: 13 falls on the second page of ten at index 3, so the labels
  // run from 11 to 20.
  Prefs::SetInt("l", 13);
  GameObject* strip = GameObject::Create("Strip");
  strip->SetActive(false);
  auto* ui = strip->AddComponent<LevelProgressUI>();
  struct Marker {
    LevelProgressElementUI* e;
    Text* label;
    Image* check;
    Image* arrow;
    Image* bg;
  };
  std::vector<Marker> m;
  for (int i = 0; i < 10; ++i) {
    GameObject* go = GameObject::Create("Marker", strip->transform);
    auto* e = go->AddComponent<LevelProgressElementUI>();
    Marker k{e, GameObject::Create("Label", go->transform)->AddComponent<Text>(),
             GameObject::Create("Check", go->transform)->AddComponent<Image>(),
             GameObject::Create("Arrow", go->transform)->AddComponent<Image>(),
             go->AddComponent<Image>()};
    e->_levelText = k.label;
    e->_winLevelCheckmark = k.check;
    e->_selectedArrows.emplace_back(k.arrow);
    e->_bg = k.bg;
    ui->_elements.emplace_back(e);
    m.push_back(k);
  }
  // Waking the strip is what fills the markers, so the stored level and the marker fields must be
  // set before this.
  strip->SetActive(true);
  for (int i = 0; i < 10; ++i) {
    const Marker& k = m[static_cast<std::size_t>(i)];
    const bool complete = i < 3, selected = i == 3, boss = i == 9;
    EXPECT_EQ(k.label->text, std::to_string(11 + i));
    // A finished level shows its checkmark instead of its number, and the tenth marker, the boss,
    // has no number either.
    EXPECT_EQ(k.label->gameObject->activeSelf(), !complete && !boss) << i;
    EXPECT_EQ(k.check->gameObject->activeSelf(), complete) << i;
    EXPECT_EQ(k.arrow->gameObject->activeSelf(), selected) << i;
    const Color want = selected   ? k.e->_currentLevelBGColor
                       : complete ? k.e->_winLevelBGColor
                                  : k.e->_nextLevelBGColor;
    EXPECT_EQ(k.bg->color, want) << i;
  }
  // Closed while the data folder still exists, since that is removed when the test's locals are
  // destroyed.
  Prefs::Close();
}

TEST(Widgets, BillboardsTurnWithTheCamera) {
  testing::TestWorld world;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->transform->SetEulerAngles({49.f, 20.f, 0.f});
  GameObject* enemy = GameObject::Create("Enemy");
  // Turned away from the camera, so a child that merely kept its parent's rotation would fail.
  enemy->transform->SetEulerAngles({0.f, 180.f, 0.f});
  GameObject* bar = GameObject::Create("HealthBar", enemy->transform);
  bar->AddComponent<CameraBillboard>();
  GameObject* label = GameObject::Create("Label", enemy->transform);
  label->AddComponent<LookAtCamera>();
  world.Step();
  EXPECT_LT(Quaternion::Angle(bar->transform->rotation(), cam->transform->rotation()), 0.05f);
  // Only the viewing direction is compared here, to within about 2.6 degrees, while the bar must
  // match the camera's whole rotation.
  EXPECT_GT(Vector3::Dot(label->transform->forward(), cam->transform->forward()), 0.999f);
  cam->transform->SetEulerAngles({30.f, -40.f, 0.f});
  world.Step();
  EXPECT_LT(Quaternion::Angle(bar->transform->rotation(), cam->transform->rotation()), 0.05f);
}

}  // namespace
}  // namespace aegis
