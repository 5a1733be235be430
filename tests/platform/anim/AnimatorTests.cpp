// The animator: clip sampling, state switching, parameters and transitions, speeds, events, and
// clips and controllers read from data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace aegis {

// Receives animated fields and animation events.
class Dial : public Behaviour {
 public:
  // Clips write these three fields by name. They differ in type because the float keys have to be
  // converted for the int and the bool.
  float level = 0.f;
  int notch = 0;
  bool lit = false;
  int ends = 0;
  int tags = 0;
  std::string lastTag;
  void End() { ++ends; }
  void Tag(std::string tag) {
    ++tags;
    lastTag = std::move(tag);
  }
  // Lists the members that clips and events can reach by text. The counters and lastTag are left
  // out, as only the tests read them.
  BOOST_DESCRIBE_CLASS(Dial, (Behaviour), (level, notch, lit, End, Tag), (), ())
};
AEGIS_REGISTER_CLASS(Dial);

namespace {

// Moves the root along x from `from` to `to` over `length` seconds.
std::unique_ptr<AnimationClip> Slide(float from, float to, float length = 1.f, bool loop = false) {
  // The empty path means the animator's own object. Only position has keys; the empty rotation and
  // scale tracks leave those parts of the pose without any.
  auto clip = std::make_unique<AnimationClip>();
  clip->SetName("Slide");
  clip->loop = loop;
  clip->transforms.push_back({"", {{0.f, {from, 0, 0}}, {length, {to, 0, 0}}}, {}, {}});
  return clip;
}

class AnimTest : public ::testing::Test {
 protected:
  // Four frames make one second. Expected values below are counted in these quarter seconds, which
  // floats hold exactly.
  AnimTest() { world.frameTime = 0.25f; }
  testing::TestWorld world;
  AnimatorController controller;
  // Owns the clips, since a state keeps only a raw pointer. Clearing controller.states between
  // table rows therefore leaves the old clips alive.
  std::vector<std::unique_ptr<AnimationClip>> clips;
  GameObject* go = GameObject::Create("Rig");

  // Use the returned reference before the next AddState, because adding to the list may move the
  // states. With no default state named, the first one added is where the animator starts.
  AnimatorState& AddState(std::string name, std::unique_ptr<AnimationClip> clip) {
    AnimatorState& s = controller.states.emplace_back();
    s.name = std::move(name);
    s.clip = clip.get();
    clips.push_back(std::move(clip));
    return s;
  }
  void AddParameter(std::string name, AnimatorParameterType type) {
    controller.parameters.push_back({std::move(name), type});
  }
  Animator* MakeAnimator() {
    Animator* a = go->AddComponent<Animator>();
    a->controller = &controller;
    return a;
  }
  float X() const { return go->transform->localPosition().x; }
};

TEST_F(AnimTest, PoseAtHalfTheClipIsHalfwayBetweenKeys) {
  Transform* arm =
      GameObject::Create("Arm", GameObject::Create("Body", go->transform)->transform)->transform;
  Dial* dial = arm->gameObject->AddComponent<Dial>();
  auto clip = std::make_unique<AnimationClip>();
  // The path is relative to the animator's object and so leaves out "Rig". The three tracks are
  // position, rotation and scale.
  clip->transforms.push_back({"Body/Arm",
                              {{0.f, {0, 0, 0}}, {1.f, {2, 4, 0}}},
                              {{0.f, {0, 0, 0}}, {1.f, {0, 90, 0}}},
                              {{0.f, {1, 1, 1}}, {1.f, {3, 1, 1}}}});
  clip->floats.push_back({"Body/Arm", "Dial", "level", {{0.f, 0.f}, {1.f, 10.f}}, {}});
  clip->floats.push_back({"Body/Arm", "Dial", "notch", {{0.f, 0.f}, {1.f, 9.f}}, {}});
  clip->floats.push_back({"Body/Arm", "Dial", "lit", {{0.f, 0.f}, {1.f, 1.f}}, {}});
  AddState("Swing", std::move(clip));
  MakeAnimator();
  // Two frames put the clip at 0.5 s, so the position is half of (2, 4, 0) and the scale's x is
  // halfway from 1 to 3.
  world.Step(2);
  EXPECT_EQ(arm->localPosition(), Vector3(1, 2, 0));
  EXPECT_NEAR(arm->localEulerAngles().y, 45.f, 1e-3f);
  EXPECT_EQ(arm->localScale(), Vector3(2, 1, 1));
  EXPECT_FLOAT_EQ(dial->level, 5.f);
  EXPECT_EQ(dial->notch, 4);  // 4.5 rounds to even
  EXPECT_FALSE(dial->lit);    // exactly 0.5 is not above it
}

TEST_F(AnimTest, ClipsHoldTheirLastKeyOrWrapWhenLooping) {
  struct Case {
    bool clipLoops;
    std::optional<bool> stateLoop;
    float expected;  // x after 1.5 s of a 0 → 1 slide over 1 s
  };
  // The state's own loop setting, when present, overrides the clip's; when empty, the clip's
  // counts. After 1.5 s a looping slide has wrapped to 0.5, and the others hold at 1.
  for (const Case c : {Case{false, {}, 1.f}, Case{true, {}, 0.5f}, Case{true, false, 1.f},
                       Case{false, true, 0.5f}}) {
    controller.states.clear();
    AddState("Slide", Slide(0.f, 1.f, 1.f, c.clipLoops)).loop = c.stateLoop;
    Animator* a = MakeAnimator();
    world.Step(6);
    EXPECT_FLOAT_EQ(X(), c.expected) << c.clipLoops << " " << c.stateLoop.value_or(false);
    // Removed at once, so that the next row's animator is the only one moving the shared object.
    Object::DestroyImmediate(a);
  }
}

TEST_F(AnimTest, PlaySwitchesStatesAndRestartsOnlyWhenAsked) {
  AddState("A", Slide(0.f, 1.f));
  AddState("B", Slide(10.f, 20.f));
  Animator* a = MakeAnimator();
  world.Step();
  EXPECT_EQ(a->GetCurrentStateName(), "A");
  a->Play("B");
  world.Step();
  // The frame after Play already advances the new state: 10 plus a quarter of the way to 20 is
  // 12.5.
  EXPECT_FLOAT_EQ(X(), 12.5f);
  a->Play("B");  // already playing: carries on
  world.Step();
  EXPECT_FLOAT_EQ(X(), 15.f);
  // A start time makes Play restart even the state that is playing, so x returns to 12.5 instead
  // of reaching 17.5.
  a->Play("B", 0, 0.f);
  world.Step();
  EXPECT_FLOAT_EQ(X(), 12.5f);
  // The time is a fraction of the clip: starting at 0.5 and advancing a quarter gives 0.75, which
  // is 17.5. Layer -1 is accepted as well as 0.
  a->Play("B", -1, 0.5f);
  world.Step();
  EXPECT_FLOAT_EQ(X(), 17.5f);
  EXPECT_TRUE(a->GetCurrentStateInfo().IsName("B"));
  EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().normalizedTime, 0.75f);
}

TEST_F(AnimTest, UnknownStateWarnsAndKeepsTheCurrentOne) {
  AddState("A", Slide(0.f, 1.f));
  Animator* a = MakeAnimator();
  world.Step();
  Log::Capture log;
  a->Play("Missing");
  world.Step();
  // The quotes in the searched text make sure that the warning names the requested state.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Missing'"));
  EXPECT_EQ(a->GetCurrentStateName(), "A");
  EXPECT_FLOAT_EQ(X(), 0.5f);  // not restarted either
}

TEST_F(AnimTest, TriggerIsUsedUpByTheTransitionItFires) {
  AddParameter("Jump", AnimatorParameterType::Trigger);
  // The outer "Jump" is the target state and the inner one the parameter; they merely share a
  // name.
  AddState("Idle", Slide(0.f, 0.f)).transitions.push_back({"Jump", {{"Jump"}}});
  AnimatorState& jump = AddState("Jump", Slide(0.f, 1.f, 0.5f));
  // There is no condition here, only an exit time of 1, so the state is left after one full pass
  // of its 0.5 s clip.
  jump.transitions.push_back({"Idle", {}, true, 1.f});
  Animator* a = MakeAnimator();

  a->SetTrigger("Jump");
  // A trigger that is reset before any frame has run leaves nothing behind for the transition to
  // fire on.
  a->ResetTrigger("Jump");
  world.Step();
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");

  a->SetTrigger("Jump");
  world.Step();
  EXPECT_EQ(a->GetCurrentStateName(), "Jump");
  EXPECT_FALSE(a->GetBool("Jump"));
  world.Step(2);  // half a second: the jump has played once and goes back
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  world.Step(3);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");  // the trigger is not set any more
}

TEST_F(AnimTest, ConditionsCompareParameters) {
  struct Case {
    AnimatorParameterType type;
    ConditionMode mode;
    float threshold;
    float set;  // value written to the parameter (bools: non-zero)
    bool moves;
  };
  using P = AnimatorParameterType;
  using M = ConditionMode;
  // Greater is strict, so a value equal to the threshold of 0.5 does not move the state.
  const Case cases[] = {
      {P::Float, M::Greater, 0.5f, 0.6f, true}, {P::Float, M::Greater, 0.5f, 0.5f, false},
      {P::Float, M::Less, 0.5f, 0.4f, true},    {P::Int, M::Equal, 3.f, 3.f, true},
      {P::Int, M::Equal, 3.f, 2.f, false},      {P::Int, M::NotEqual, 3.f, 2.f, true},
      {P::Bool, M::IsSet, 0.f, 1.f, true},      {P::Bool, M::IsNotSet, 0.f, 1.f, false},
      {P::Bool, M::IsNotSet, 0.f, 0.f, true},
  };
  for (const Case& c : cases) {
    controller.parameters.clear();
    controller.states.clear();
    AddParameter("p", c.type);
    AddState("A", Slide(0.f, 1.f)).transitions.push_back({"B", {{"p", c.mode, c.threshold}}});
    AddState("B", Slide(0.f, 1.f));
    Animator* a = MakeAnimator();
    // Set before the first step, so that single frame both sees the value and takes the
    // transition.
    if (c.type == P::Float) a->SetFloat("p", c.set);
    if (c.type == P::Int) a->SetInteger("p", static_cast<int>(c.set));
    if (c.type == P::Bool) a->SetBool("p", c.set != 0.f);
    world.Step();
    EXPECT_EQ(a->GetCurrentStateName(), c.moves ? "B" : "A")
        << static_cast<int>(c.type) << " " << static_cast<int>(c.mode) << " " << c.set;
    Object::DestroyImmediate(a);
  }
}

TEST_F(AnimTest, SpeedsMultiplyAndDisabledAnimatorsHold) {
  struct Case {
    float animatorSpeed, stateSpeed;
    bool enabled, ignoreTimeScale;
    float timeScale;
    float expected;  // x after one quarter-second frame of a 0 → 1 slide over 1 s
  };
  // Clip time per frame is 0.25 s times both speeds and the time scale: 2 * 0.5 * 0.25 = 0.25. The
  // last row ignores the time scale and so moves even at 0.
  const Case cases[] = {
      {1.f, 1.f, true, false, 1.f, 0.25f},  {2.f, 1.f, true, false, 1.f, 0.5f},
      {2.f, 0.5f, true, false, 1.f, 0.25f}, {0.f, 1.f, true, false, 1.f, 0.f},
      {1.f, 1.f, false, false, 1.f, 0.f},   {1.f, 1.f, true, false, 0.f, 0.f},
      {1.f, 1.f, true, true, 0.f, 0.25f},
  };
  for (const Case& c : cases) {
    controller.states.clear();
    AddState("Slide", Slide(0.f, 1.f)).speed = c.stateSpeed;
    // Puts x back to 0, because a row whose animator stands still could otherwise show the
    // position left by the row before.
    go->transform->SetLocalPosition({});
    Animator* a = MakeAnimator();
    a->speed = c.animatorSpeed;
    a->ignoreTimeScale = c.ignoreTimeScale;
    a->SetEnabled(c.enabled);
    Time::timeScale = c.timeScale;
    world.Step();
    EXPECT_FLOAT_EQ(X(), c.expected)
        << c.animatorSpeed << " " << c.stateSpeed << " " << c.enabled << " " << c.ignoreTimeScale;
    // The time scale is global, so a changed value would slow or stop the rows and tests that
    // follow.
    Time::timeScale = 1.f;
    Object::DestroyImmediate(a);
  }
}

TEST_F(AnimTest, EventsCallOperationsOncePerPass) {
  struct Case {
    bool loop;
    int tags, ends;  // after 1.5 s of a 1 s clip with events at 0 and 0.5
  };
  // The looping clip passes 0 at the start and at 1 s, and 0.5 at 0.5 s and 1.5 s, so each event
  // fires twice. The event at 1.5 s counts although the last frame lands exactly on it.
  for (const Case c : {Case{false, 1, 1}, Case{true, 2, 2}}) {
    Dial* dial = go->AddComponent<Dial>();
    controller.states.clear();
    auto clip = Slide(0.f, 1.f, 1.f, c.loop);
    // Each event holds a time, an operation name, then a float, an int and a text argument. Tag
    // takes the text.
    clip->events = {{0.f, "Tag", 0.f, 0, "start"}, {0.5f, "End", 0.f, 0, ""}};
    AddState("A", std::move(clip));
    Animator* a = MakeAnimator();
    world.Step();
    EXPECT_EQ(dial->lastTag, "start");
    // The first frame covers 0 to 0.25 s, enough for the event at 0 but not for the one at 0.5.
    EXPECT_EQ(dial->ends, 0);
    world.Step(5);
    EXPECT_EQ(dial->tags, c.tags) << c.loop;
    EXPECT_EQ(dial->ends, c.ends) << c.loop;
    Object::DestroyImmediate(a);
    // The receiver goes too, so the next row starts with a new one whose counters are zero.
    Object::DestroyImmediate(dial);
  }
}

TEST_F(AnimTest, ClipAndControllerLoadFromData) {
  Log::Capture log;
  // Loaded before the controller, whose Slide state refers to this clip by its path.
  ASSERT_TRUE(Resources::_LoadText(R"({"$type": "AnimationClip", "loop": true,
      "transforms": [{"path": "", "position": [{"time": 0, "value": [0, 0, 0]},
                                               {"time": 2, "value": [4, 0, 0]}]}]})",
                                   "Animations/TestSlide"));
  // The cast gives null for any other type, which the assertion below catches. The default state
  // is listed second, so starting in it shows that the name wins over the order.
  auto* loaded = dynamic_cast<AnimatorController*>(Resources::_LoadText(
      R"({"$type": "AnimatorController",
          "parameters": [{"name": "Go", "type": "Bool"}],
          "defaultState": "Still",
          "states": [{"name": "Slide", "clip": "@Animations/TestSlide", "speed": 2},
                     {"name": "Still",
                      "transitions": [{"to": "Slide",
                                       "conditions": [{"parameter": "Go", "mode": "IsSet"}]}]}]})",
      "Animations/TestRig"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  Animator* a = go->AddComponent<Animator>();
  a->controller = loaded;
  world.Step();
  EXPECT_EQ(a->GetCurrentStateName(), "Still");
  a->SetBool("Go", true);
  world.Step(2);  // into Slide, then a quarter second at speed 2
  // The slide covers 4 units in 2 s. The first frame only enters the state; the second advances
  // 0.25 * 2 = 0.5 s, which is 1 unit.
  EXPECT_FLOAT_EQ(X(), 1.f);
}

}  // namespace
}  // namespace aegis
