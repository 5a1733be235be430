// Tweens: easing, timing (delay, loops, time scale), kills, handles that outlive their tween,
// targets that die mid-tween, and the property shortcuts on real engine types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

// ---- easing ------------------------------------------------------------------------------

struct EaseCase {
  // Curve under test; its enumerator name also labels failures.
  Ease ease;
  // Normalised time, 0 to 1. In-out curves are sampled at 0.25, because their symmetry makes them
  // all 0.5 at the midpoint and a mix-up would go unseen there.
  float t;
  float expected;  // worked out by hand from the curve's formula
};

// The rows check each other. An Out value at 0.5 is one minus its In value: OutCubic 0.875 = 1 -
// 0.125. An InOut value at 0.25 is half the In value at 0.5: InOutSine 0.1464466 = 0.2928932 / 2.
// Back and elastic break the second rule, so their InOut rows stand on their own.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InSine, 0.5f, 0.2928932f},   // 1 - cos(pi/4)
    {Ease::OutSine, 0.5f, 0.7071068f},  // sin(pi/4)
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InExpo, 0.5f, 0.03125f},  // 2^-5
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
    {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(TweenEase, EveryEaseStartsAtZeroEndsAtOneAndPassesItsKnownPoint) {
  // Checked at compile time, so a row lost in an edit stops the build instead of quietly dropping
  // a curve from the loop.
  static_assert(std::size(kEaseCases) == 22, "one row per ease");
  for (const EaseCase& c : kEaseCases) {
    const std::string name = boost::describe::enum_to_string(c.ease, "?");
    EXPECT_NEAR(Easing::Evaluate(c.ease, 0.f), 0.f, 1e-6f) << name;
    EXPECT_NEAR(Easing::Evaluate(c.ease, 1.f), 1.f, 1e-6f) << name;
    // Looser than the end-point checks because the table holds rounded decimals.
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f) << name << " at " << c.t;
  }
}

// ---- timing ------------------------------------------------------------------------------

// Quarter-second frames keep every expected value exact.
class TweenTest : public ::testing::Test {
 protected:
  // Step counts below translate through this: a one-second tween is a quarter done per step and
  // ends on the fourth.
  TweenTest() { world.frameTime = 0.25f; }
  testing::TestWorld world;
  float value = 0.f;

  // Animates the fixture's own value through a getter and setter. The start comes from the getter,
  // so whatever a test leaves in value beforehand decides where the tween begins.
  Tween FloatTo(float end, float duration) {
    return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  // No SetEase here, since the default is what is tested. OutQuad at half time is 1 - 0.5 * 0.5 =
  // 0.75; a linear default would give 5.
  FloatTo(10.f, 1.f);
  world.Step(2);
  EXPECT_FLOAT_EQ(value, 7.5f);  // 10 * OutQuad(0.5)
}

TEST_F(TweenTest, CallbacksRunInOrderAndTheTweenEndsAtItsEndValue) {
  std::vector<std::string> log;
  Tween t = FloatTo(4.f, 0.5f)
                .SetEase(Ease::Linear)
                .OnStart([&] { log.push_back("start"); })
                .OnUpdate([&] { log.push_back("update " + std::to_string(value)); })
                .OnComplete([&] { log.push_back("complete"); })
                .OnKill([&] { log.push_back("kill"); });
  // The tween needs two frames; the two extra ones would expose a callback that fires again after
  // the end.
  world.Step(4);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update 2.000000", "update 4.000000",
                                           "complete", "kill"}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItStandsOrJumpsToTheEnd) {
  struct Case {
    bool complete;
    float expected;
    int completions;
  };
  // Both cases stop at half time. A plain kill leaves OutQuad's 7.5 and skips OnComplete; a
  // completing kill writes 10 and fires it once. OnKill fires once either way.
  for (const Case c : {Case{false, 7.5f, 0}, Case{true, 10.f, 1}}) {
    value = 0.f;
    int completed = 0, killed = 0;
    Tween t = FloatTo(10.f, 1.f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    world.Step(2);
    t.Kill(c.complete);
    // Long enough for a tween that survived the kill to reach 10 and show up in the first case.
    world.Step(4);
    EXPECT_FLOAT_EQ(value, c.expected) << "complete=" << c.complete;
    EXPECT_EQ(completed, c.completions);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

// Each table follows value frame by frame. On frame 4 the first cycle ends exactly: Restart
// already shows 0, the start of the next cycle, while Yoyo and Incremental show 1. Incremental
// then climbs on from 1 to 2. The ninth frame shows that a finished tween holds its last value.
TEST_F(TweenTest, LoopsRepeatYoyoOrAddUp) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> perFrame;  // value after each quarter-second frame
  };
  const Case cases[] = {
      {"restart", 2, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0.f, 0.25f, 0.5f, 0.75f, 1.f, 1.f}},
      {"yoyo", 2, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1.f, 0.75f, 0.5f, 0.25f, 0.f, 0.f}},
      {"yoyo odd", 3, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1.f, 0.75f, 0.5f, 0.25f, 0.f, 0.25f}},
      {"incremental",
       2,
       LoopType::Incremental,
       {0.25f, 0.5f, 0.75f, 1.f, 1.25f, 1.5f, 1.75f, 2.f, 2.f}},
  };
  for (const Case& c : cases) {
    // Must precede the new tween, which reads its start from value; the previous case may have
    // left 1 or 2 there.
    value = 0.f;
    int completed = 0;
    Tween t = FloatTo(1.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completed;
    });
    for (std::size_t i = 0; i < c.perFrame.size(); ++i) {
      world.Step();
      EXPECT_FLOAT_EQ(value, c.perFrame[i]) << c.name << " frame " << i + 1;
    }
    // Three one-second loops need twelve frames and the table has nine, so that case is still
    // running here.
    EXPECT_EQ(completed, c.loops == 3 ? 0 : 1) << c.name;
    // Ends the three-loop case, which would otherwise go on writing value during the next case and
    // call back into a counter that has gone out of scope.
    t.Kill();
  }
}

TEST_F(TweenTest, EndlessLoopsKeepRunning) {
  Tween t = FloatTo(1.f, 0.5f).SetLoops(-1);
  world.Step(41);  // 20.5 cycles
  EXPECT_TRUE(t.IsActive());
  // Only whole cycles count; the half cycle in progress does not.
  EXPECT_EQ(t.CompletedLoops(), 20);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  int starts = 0;
  FloatTo(10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
  world.Step();
  EXPECT_EQ(starts, 0);
  EXPECT_FLOAT_EQ(value, 0.f);
  value = 6.f;  // moved during the delay: the tween starts from here
  // The delay runs out exactly on this frame, so OnStart fires but no time is left over to move
  // the value.
  world.Step();
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(value, 6.f);
  world.Step(2);
  EXPECT_FLOAT_EQ(value, 8.f);  // halfway from 6 to 10
}

// The end becomes (2, 0, 0) + (1, 0, -3) = (3, 0, -3); taken as absolute it would be (1, 0, -3).
TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  GameObject* go = GameObject::Create();
  go->transform->SetPosition({2, 0, 0});
  Tweens::Move(go->transform, {1, 0, -3}, 1.f).SetRelative();
  world.Step(4);
  EXPECT_EQ(go->transform->position(), Vector3(3, 0, -3));
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenWithoutWritesOrCallbacks) {
  GameObject* go = GameObject::Create();
  int writes = 0, callbacks = 0;
  // The setter never touches the transform, so SetTarget alone ties this tween to the object's
  // life.
  Tween t = Tween::To([] { return 0.f; }, [&](float) { ++writes; }, 1.f, 1.f)
                .SetTarget(go->transform)
                .OnUpdate([&] { ++callbacks; })
                .OnComplete([&] { ++callbacks; })
                .OnKill([&] { ++callbacks; });
  Tween move = Tweens::Move(go->transform, {5, 5, 5}, 1.f);
  world.Step();
  ASSERT_EQ(writes, 1);
  Object::DestroyImmediate(go);
  world.Step(6);
  EXPECT_EQ(writes, 1);
  // The one call is OnUpdate from the frame before the destruction. Losing the target fires
  // neither OnComplete nor OnKill.
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(move.IsActive());
  move.Complete();  // on a dead handle: nothing
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensOnly) {
  struct Case {
    UpdateType update;
    bool advances;
  };
  // Two physics steps fit exactly in one quarter-second frame, so the Fixed case can share the
  // expected values of the Normal one.
  Time::fixedDeltaTime = 0.125f;
  for (const Case c : {Case{UpdateType::Normal, false}, Case{UpdateType::Fixed, false},
                       Case{UpdateType::Unscaled, true}}) {
    float v = 0.f;
    Tween t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f)
                  .SetEase(Ease::Linear)
                  .SetUpdate(c.update);
    Time::timeScale = 0.f;
    // Half a second of real time: the unscaled tween reaches 0.5 and the scaled ones stay at 0.
    // The next frame at normal scale adds 0.25 to each.
    world.Step(2);
    EXPECT_FLOAT_EQ(v, c.advances ? 0.5f : 0.f) << static_cast<int>(c.update);
    Time::timeScale = 1.f;
    world.Step(1);
    EXPECT_FLOAT_EQ(v, c.advances ? 0.75f : 0.25f) << static_cast<int>(c.update);
    // The tween writes to v, which dies with this iteration, so it must not live into the next
    // case's steps.
    t.Kill();
  }
}

TEST_F(TweenTest, FixedTweensAdvanceByPhysicsSteps) {
  Time::fixedDeltaTime = 0.1f;
  FloatTo(1.f, 1.f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
  world.Step(2);  // 0.5 s of game time holds five whole steps
  // Five steps of 0.1 make half the duration; the tolerance is there because 0.1 has no exact
  // binary form.
  EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(TweenTest, OldHandlesDoNotReachTweensThatReuseTheirSlot) {
  Tween first = FloatTo(1.f, 0.25f);
  world.Step();
  ASSERT_FALSE(first.IsActive());
  float other = 0.f;
  Tween second =
      Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f).SetEase(Ease::Linear);
  // Each of these calls would visibly disturb the second tween if it got through: Kill would end
  // it, and the delay or the pause would keep other at 0 instead of 0.25.
  first.Kill();
  first.SetDelay(5.f).SetLoops(3).Pause();
  world.Step();
  EXPECT_TRUE(second.IsActive());
  EXPECT_FLOAT_EQ(other, 0.25f);
}

TEST_F(TweenTest, PauseHoldsPlayResumesGotoJumps) {
  Tween t = FloatTo(1.f, 1.f).SetEase(Ease::Linear);
  world.Step();
  t.Pause();
  // Unpaused, these two frames would carry the value to 0.75.
  world.Step(2);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  world.Step();
  EXPECT_FLOAT_EQ(value, 0.5f);
  // Takes a position in seconds and writes the value at once, with no step between.
  t.Goto(0.9f);
  EXPECT_FLOAT_EQ(value, 0.9f);
  EXPECT_FALSE(t.IsPlaying());  // Goto pauses unless asked to play
  // A time past the duration lands on the end value and finishes the tween, so its handle goes
  // dead.
  t.Goto(2.f);
  EXPECT_FLOAT_EQ(value, 1.f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  // The pattern of a bobbing prop: each leg starts the next from its completion.
  GameObject* go = GameObject::Create();
  int legs = 0;
  std::function<void(float)> leg = [&](float y) {
    ++legs;
    // y is captured by value because the call that owns it has returned by the time the leg
    // completes; the rest is captured by reference and outlives the steps.
    Tweens::MoveY(go->transform, y, 0.5f).SetEase(Ease::Linear).OnComplete([&, y] { leg(-y); });
  };
  leg(1.f);
  // A leg started from a completion runs from the next frame: two frames per leg.
  world.Step(5);
  // Leg one takes frames 1 and 2, leg two frames 3 and 4. Frame 5 is halfway through leg three,
  // from -1 to 1, hence y = 0.
  EXPECT_EQ(legs, 3);
  EXPECT_NEAR(go->transform->position().y, 0.f, 1e-5f);
  // The returned count covers the leg that was killed, not the one its completion starts, and that
  // new leg survives the call as the single active tween.
  EXPECT_EQ(Tweens::KillAll(go->transform, true), 1);  // completing it starts a fourth leg
  EXPECT_FLOAT_EQ(go->transform->position().y, 1.f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, KillAllOfATargetLeavesOtherTargets) {
  GameObject* a = GameObject::Create();
  GameObject* b = GameObject::Create();
  Tweens::Move(a->transform, {1, 0, 0}, 1.f);
  Tweens::Scale(a->transform, 2.f, 1.f);
  Tween other = Tweens::Move(b->transform, {1, 0, 0}, 1.f);
  // Matches by target whatever the property, so the move and the scale both count, and takes
  // effect without a step.
  EXPECT_EQ(Tweens::KillAll(a->transform), 2);
  EXPECT_FALSE(Tweens::IsTweening(a->transform));
  EXPECT_TRUE(other.IsActive());
}

// ---- transform and property shortcuts ----------------------------------------------------

TEST_F(TweenTest, RotationGoesTheShortWayUnlessAskedForTheFullTurn) {
  GameObject* go = GameObject::Create();
  go->transform->SetEulerAngles({0, 350, 0});
  Tweens::Rotate(go->transform, Vector3{0, 10, 0}, 1.f).SetEase(Ease::Linear);
  world.Step(2);
  // From 350 to 10 the short way is 20 degrees up, which passes 0 at half time; the long way would
  // be at 180. DeltaAngle treats 0 and 360 as equal, so a reading just under 360 passes too.
  EXPECT_NEAR(Mathf::DeltaAngle(go->transform->eulerAngles().y, 0.f), 0.f, 1e-3f);

  GameObject* spinner = GameObject::Create();
  // The short way to 360 is no turn at all. This mode keeps the full turn, so three quarters of
  // the time gives 270.
  Tweens::LocalRotate(spinner->transform, {0, 360, 0}, 1.f, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear);
  world.Step(3);
  EXPECT_NEAR(spinner->transform->localEulerAngles().y, 270.f, 1e-3f);
}

TEST_F(TweenTest, PunchScaleSwingsOutAndSettlesBackWhereItStarted) {
  struct Case {
    int vibrato;
    float elasticity;
  };
  // Covers a punch without vibrato, one that swings both ways, and one whose elasticity of 0 keeps
  // it from swinging below the start.
  for (const Case c : {Case{0, 1.f}, Case{4, 1.f}, Case{4, 0.f}}) {
    GameObject* go = GameObject::Create();
    go->transform->SetLocalScale({2, 2, 2});
    Tweens::PunchScale(go->transform, {0.5f, 0.5f, 0.f}, 1.f, c.vibrato, c.elasticity);
    float most = 2.f, least = 2.f;
    // Fine frames, so that sampling catches the peak to within 0.01. The second takes 64 of them,
    // and the loop's last six run after the end.
    world.frameTime = 1.f / 64.f;
    for (int i = 0; i < 70; ++i) {
      world.Step();
      const Vector3 s = go->transform->localScale();
      // The punch has no z part, so that axis must not move.
      EXPECT_FLOAT_EQ(s.z, 2.f);
      most = std::max(most, s.x);
      least = std::min(least, s.x);
    }
    EXPECT_EQ(go->transform->localScale(), Vector3(2, 2, 2)) << c.vibrato;
    // Start scale 2 plus the full punch of 0.5.
    EXPECT_NEAR(most, 2.5f, 0.01f) << c.vibrato;
    if (c.vibrato == 0 || c.elasticity == 0.f)
      EXPECT_FLOAT_EQ(least, 2.f) << c.vibrato;
    else
      EXPECT_LT(least, 1.9f);
  }
}

TEST_F(TweenTest, CurveEaseReplacesTheEase) {
  // The curve reaches 1 at time 0.5, so the first quarter second is already halfway, 5 of 10, and
  // the second arrives.
  FloatTo(10.f, 1.f).SetEase(Curve::Linear(0.f, 0.f, 0.5f, 1.f));
  world.Step();
  EXPECT_FLOAT_EQ(value, 5.f);
  world.Step();
  EXPECT_FLOAT_EQ(value, 10.f);  // the curve holds its last key
}

// Stand-ins for the UI toolkit's types: an alpha field, and accessors for colour and fill.
class Group : public Component {
 public:
  float alpha = 1.f;
};
struct Picture {
  Color color() const { return _color; }
  void SetColor(const Color& c) { _color = c; }
  float fillAmount() const { return _fill; }
  void SetFillAmount(float f) { _fill = f; }
  // Four different channel values, so a fade that disturbed the colour would show.
  Color _color{0.2f, 0.4f, 0.6f, 1.f};
  float _fill = 0.f;
};

TEST_F(TweenTest, PropertyShortcutsWorkOnFieldsAndAccessors) {
  Material* material = Material::Create("Fade", Color(1.f, 0.5f, 0.25f, 1.f));
  Camera* camera = GameObject::Create("Cam")->AddComponent<Camera>();
  Group* group = GameObject::Create()->AddComponent<Group>();
  Picture picture;
  Tweens::Fade(material, 0.2f, 1.f).SetEase(Ease::Linear);
  Tweens::FieldOfView(camera, 80.f, 1.f).SetEase(Ease::Linear);
  Tweens::Fade(group, 0.f, 1.f).SetEase(Ease::Linear);
  Tweens::Fade(&picture, 0.f, 1.f).SetEase(Ease::Linear);
  Tweens::FillAmount(&picture, 1.f, 1.f).SetEase(Ease::Linear);
  // Something else tints the material meanwhile: the fade keeps that colour.
  material->color.g = 0.9f;
  world.Step(2);
  // Alpha is halfway from 1 to 0.2, which is 0.6. Green keeps the 0.9 set from outside because the
  // fade writes alpha alone.
  EXPECT_EQ(material->color, Color(1.f, 0.9f, 0.25f, 0.6f));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 70.f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(picture.color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_FLOAT_EQ(picture.fillAmount(), 0.5f);
  EXPECT_TRUE(Tweens::IsTweening(camera));
}

TEST_F(TweenTest, IntAndVectorValuesInterpolate) {
  int count = 10;
  Vector2 v2{0, 0};
  Color color = Color::black;
  Tween::To([&] { return count; }, [&](int c) { count = c; }, 20, 1.f).SetEase(Ease::Linear);
  Tween::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{4, -8}, 1.f)
      .SetEase(Ease::Linear);
  Tween::To([&] { return color; }, [&](Color c) { color = c; }, Color::white, 1.f)
      .SetEase(Ease::Linear);
  world.Step(1);
  EXPECT_EQ(count, 12);  // 12.5 rounds to even
  EXPECT_EQ(v2, Vector2(1, -2));
  // Black and white are both opaque, so alpha stays at 1 while the other channels reach a quarter.
  EXPECT_EQ(color, Color(0.25f, 0.25f, 0.25f, 1.f));
  world.Step(3);
  EXPECT_EQ(count, 20);
}

// A throwing callback or value setter is reported; the other tweens of the walk go on, and a
// tween whose setter threw is dropped rather than failing every frame.
TEST(TweenGuard, ThrowingCallbacksAreReportedAndOtherTweensRun) {
  testing::TestWorld world;
  // Has to exist before the steps that log, since the counts below are read from it.
  Log::Capture log;
  GameObject* go = GameObject::Create("mover");
  int setterCalls = 0;
  Tweens::Value(0.f, 1.f, 1.f, [&](float) {
    ++setterCalls;
    throw std::runtime_error("bad setter");
  });
  Tweens::Move(go->transform, {0, 0, 1}, 0.1f).OnComplete([] {
    throw std::runtime_error("bad complete");
  });
  // A value outside the tween's range, so a setter that never ran cannot pass for one that did.
  float last = -1.f;
  Tweens::Value(0.f, 1.f, 0.2f, [&](float v) { last = v; });
  world.Step(30);
  // One call in thirty frames: the tween was dropped at its first throw.
  EXPECT_EQ(setterCalls, 1);
  // The throwing OnComplete comes after the final write, so the move still arrives.
  EXPECT_FLOAT_EQ(go->transform->position().z, 1.f);
  EXPECT_FLOAT_EQ(last, 1.f);
  // One report per exception; a setter retried each frame would add many more.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad setter"));
  // The message names the target's type and object, which is how a failing callback is traced back
  // to its tween.
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Exception in a tween callback of Transform on 'mover': bad complete"));
}

}  // namespace
}  // namespace aegis
