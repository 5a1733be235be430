// Plays the states of an AnimatorController on the object it sits on and the transforms below
// it. Live animators are advanced once per frame after the tweens and before LateUpdate, so
// LateUpdate code sees this frame's pose.
//
// Bindings (transform paths, component fields) are resolved on first use and by Rebind().
// Disabling the animator freezes it where it is; enabling it again carries on from there.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace aegis {

class Transform;

class Animator : public Behaviour {
 public:
  Ref<AnimatorController> controller;
  float speed = 1.f;             // multiplies every state's own speed; 0 holds the pose
  bool ignoreTimeScale = false;  // advance by real time (plays at time scale 0)

  // Play's default: start the state from its beginning unless it is already the current one,
  // which then carries on (so calling Play every frame does not freeze it).
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  // Switches to `stateName` at `normalizedTime` (0 = its start, 0.5 = halfway). Only layer 0
  // exists (-1 means it too). An unknown state logs a warning and keeps the current one.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  // Stays set until a transition testing it is taken, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  struct StateInfo {
    std::string_view name;       // empty without a state
    float normalizedTime = 0.f;  // passes of the clip so far (looping states go beyond 1)
    float length = 0.f;          // seconds of one pass
    float speed = 1.f;           // the state's speed
    bool loop = false;
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
  };
  StateInfo GetCurrentStateInfo(int layer = 0) const;
  std::string_view GetCurrentStateName() const;
  bool HasState(int layer, std::string_view stateName) const;

  // Resolves the bindings again and goes back to the default state with default parameters.
  void Rebind();
  // Advances by `deltaTime` seconds (times `speed`): events, transitions, then the pose. The
  // frame loop calls it for live animators; call it yourself to step a disabled one.
  void Advance(float deltaTime);

  // SetEnabled is listed so that a bound event can stop the animation (a body going limp).
  BOOST_DESCRIBE_CLASS(Animator, (Behaviour),
                       (controller, speed, ignoreTimeScale, SetTrigger, ResetTrigger, Rebind,
                        SetEnabled),
                       (), ())

  void _OnLiveChanged(bool live) override;
  int _liveIndex = -1;

 private:
  struct Param {
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  struct FloatBinding {
    Ref<Component> component;
    void* field = nullptr;
    int kind = 0;  // 0 float, 1 int, 2 bool
  };
  // What a transform track last wrote: a held pose is not written again, so that a still
  // bone (and the bodies below it) is not marked as moved every frame.
  struct Written {
    template <class Stored>
    struct Channel {
      Vector3 sample;  // as sampled (Euler angles for rotations)
      Stored stored;   // as the transform then held it
      bool valid = false;
    };
    Channel<Vector3> position, scale;
    Channel<Quaternion> rotation;
  };
  struct StateBindings {
    std::vector<Ref<Transform>> transforms;  // one per transform track of the clip
    std::vector<Written> written;            // one per transform track
    std::vector<FloatBinding> floats;        // one per float track
  };

  bool EnsureBound();
  void Enter(int state, float normalizedTime);
  bool TakeTransition();
  bool Holds(const AnimatorCondition& c) const;
  void FireEvents(float from, float to);
  void Sample();
  float StateLength() const;
  bool StateLoops() const;
  Param* FindParam(std::string_view name, const char* op);
  const Param* FindParam(std::string_view name, const char* op) const;
  void WarnOnce(const std::string& message) const;

  const AnimatorController* _bound = nullptr;
  std::vector<Param> _params;
  std::vector<StateBindings> _bindings;
  int _state = -1;
  float _time = 0.f;              // seconds into the current state (not wrapped)
  bool _eventsFromStart = false;  // the next advance includes events at the very start time
  int _enters = 0;                // counts state entries, to tell when an event switched state
  mutable std::vector<std::string> _warned;
};

}  // namespace aegis
