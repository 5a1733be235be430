// The states and parameters an Animator plays, as a data asset (assets/Animations/*.json):
//   {"$type": "AnimatorController",
//    "parameters": [{"name": "IsBlur", "type": "Bool"}, {"name": "Jump", "type": "Trigger"}],
//    "states": [{"name": "Idle", "clip": "@Animations/Idle",
//                "transitions": [{"to": "Jump", "conditions": [{"parameter": "Jump"}]}]},
//               {"name": "Jump", "clip": "@Animations/Jump",
//                "transitions": [{"to": "Idle", "hasExitTime": true}]}]}
// Transitions cut at once (no cross-fade). One layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/assets/DataAsset.h"

namespace aegis {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
BOOST_DESCRIBE_ENUM(AnimatorParameterType, Float, Int, Bool, Trigger)

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
};
BOOST_DESCRIBE_STRUCT(AnimatorParameter, (), (name, type, defaultFloat, defaultInt, defaultBool))

// IsSet / IsNotSet test bools and triggers; the comparisons test floats and ints against
// `threshold` (ints compare equal when they round to it).
enum class ConditionMode { IsSet, IsNotSet, Greater, Less, Equal, NotEqual };
BOOST_DESCRIBE_ENUM(ConditionMode, IsSet, IsNotSet, Greater, Less, Equal, NotEqual)

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::IsSet;
  float threshold = 0.f;
};
BOOST_DESCRIBE_STRUCT(AnimatorCondition, (), (parameter, mode, threshold))

// Taken when every condition holds and, with `hasExitTime`, the state has played `exitTime`
// (normalized: 1 = one pass of its clip). Triggers it tests are used up when it is taken.
struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.f;
  float offset = 0.f;  // normalized time the destination starts at
};
BOOST_DESCRIBE_STRUCT(AnimatorTransition, (), (to, conditions, hasExitTime, exitTime, offset))

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;  // none: the state holds the pose as it is
  float speed = 1.f;
  std::optional<bool> loop;  // overrides the clip's own flag when given
  std::vector<AnimatorTransition> transitions;
};
BOOST_DESCRIBE_STRUCT(AnimatorState, (), (name, clip, speed, loop, transitions))

class AnimatorController : public DataAsset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  // Checked from every state (never into the state already playing).
  std::vector<AnimatorTransition> anyStateTransitions;

  // Index or -1.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  int DefaultStateIndex() const;

  BOOST_DESCRIBE_CLASS(AnimatorController, (DataAsset),
                       (parameters, states, defaultState, anyStateTransitions), (), ())
};

}  // namespace aegis
