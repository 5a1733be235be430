// Keyframe animation as a data asset (assets/Animations/*.json):
//   {"$type": "AnimationClip", "loop": true,
//    "transforms": [{"path": "Body/Arm", "rotation": [{"time": 0, "value": [0, 0, 0]},
//                                                      {"time": 0.5, "value": [0, 0, 90]}]}],
//    "floats": [{"path": "", "component": "CanvasGroup", "property": "alpha",
//                "keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 1}]}],
//    "events": [{"time": 0.5, "function": "EndAnimation"}]}
// Paths name transforms below the animator's object ("" is that object itself). Keys are in
// ascending time and sampled linearly; a float track with a curve uses the curve instead.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/core/Curve.h"
#include "platform/core/Math.h"

namespace aegis {

struct Vector3Key {
  float time = 0.f;  // seconds
  Vector3 value;
};
BOOST_DESCRIBE_STRUCT(Vector3Key, (), (time, value))

struct FloatKey {
  float time = 0.f;
  float value = 0.f;
};
BOOST_DESCRIBE_STRUCT(FloatKey, (), (time, value))

// Local placement of one transform; an empty key list leaves that part alone.
struct TransformTrack {
  std::string path;
  std::vector<Vector3Key> position;
  // Euler angles in degrees, interpolated per axis, so keys 0 → 360 make a full turn.
  std::vector<Vector3Key> rotation;
  std::vector<Vector3Key> scale;
};
BOOST_DESCRIBE_STRUCT(TransformTrack, (), (path, position, rotation, scale))

// A float, int or bool field of a component (by class name) on the object at `path`. Ints are
// rounded, bools are true above 0.5.
struct FloatTrack {
  std::string path;
  std::string component;
  std::string property;
  std::vector<FloatKey> keys;
  Curve curve;
};
BOOST_DESCRIBE_STRUCT(FloatTrack, (), (path, component, property, keys, curve))

// Calls the operation `function` on every component of the animator's object that has it,
// when playback passes `time`. The argument given is the one the operation takes.
struct AnimationEvent {
  float time = 0.f;
  std::string function;
  float floatParameter = 0.f;
  int intParameter = 0;
  std::string stringParameter;
};
BOOST_DESCRIBE_STRUCT(AnimationEvent, (),
                      (time, function, floatParameter, intParameter, stringParameter))

class AnimationClip : public DataAsset {
 public:
  // Seconds; 0 means "up to the last key or event".
  float length = 0.f;
  bool loop = false;
  std::vector<TransformTrack> transforms;
  std::vector<FloatTrack> floats;
  std::vector<AnimationEvent> events;

  // The playing length: `length`, or else the latest key or event time.
  float Length() const;
  // Loaded clips are data, read-only from then on: their length is found once.
  void OnLoaded() override { _loadedLength = Length(); }

  static Vector3 Sample(const std::vector<Vector3Key>& keys, float time);
  static float Sample(const std::vector<FloatKey>& keys, float time);
  static float Sample(const FloatTrack& track, float time);

  BOOST_DESCRIBE_CLASS(AnimationClip, (DataAsset), (length, loop, transforms, floats, events), (),
                       ())

 private:
  float _loadedLength = -1.f;  // < 0: not loaded from a file (a clip made in code)
};

}  // namespace aegis
