// Stop the swinging indicator with a tap: the fill swings 0 -> 1 -> 0 ... at the speed its curve
// gives for each moment of a swing, and Value (0 -> 1 within each swing) is read when it stops.
#pragma once

#include <functional>

#include "platform/core/Curve.h"
#include "ui/MinigameBase.h"
#include "util/CallbackTimer.h"

namespace aegis {

// What the swing is shown on; a progress visualizer implements it.
class IFillingView {
 public:
  virtual ~IFillingView() = default;
  virtual void UpdateFilling(float value) = 0;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void ChangeDirection() = 0;
};

class TimingMinigame : public MinigameBase {
 public:
  Ref<Behaviour> _visualizer;  // an IFillingView; may be absent
  Curve _pendulumCurve;        // elapsed time of a swing -> speed factor; its last key is the swing

  // Refused with one error line when the curve has no length (no swing could ever complete).
  // A second activation after a completed one replaces the first one's callbacks.
  void Activate(std::function<void()> started, std::function<void()> completed) override;
  void Deactivate() override;
  // Only while the level plays: advances the swing, and a tap this frame stops it.
  void OnUpdate() override;

  float Interval() const { return _interval; }

  void Awake() override;
  void Update() override { OnUpdate(); }

  BOOST_DESCRIBE_CLASS(TimingMinigame, (MinigameBase), (_visualizer, _pendulumCurve), (), ())

 private:
  IFillingView* View() const;

  float _interval = 0.f;
  // Repeats the swing: each completed interval flips the view's direction and starts over.
  CallbackTimer _timer{0.f, nullptr};
  BoundEvent::Token _startedListener = 0;
  BoundEvent::Token _completedListener = 0;
};

}  // namespace aegis
