// The input toolkit's demo scene (aegis --scene InputLab): every provider drives a gauge, and
// the readers' commands turn, hop and pause a cube, so each can be tried by mouse and keyboard.
#pragma once

#include <memory>
#include <string>

#include "control/InputProviders.h"
#include "control/InputReaders.h"
#include "platform/ui/Text.h"
#include "ui/ProgressVisualizers.h"

namespace aegis {

class InputLab : public Behaviour {
 public:
  Ref<TapInputProvider> _tap;
  Ref<HoldInputProvider> _hold;
  Ref<SwipeInputProvider> _swipe;
  Ref<TorsionInputProvider> _torsion;
  Ref<ProgressVisualizerBase> _tapGauge;
  Ref<ProgressVisualizerBase> _holdGauge;
  Ref<ProgressVisualizerBase> _swipeGauge;
  Ref<ProgressVisualizerBase> _torsionGauge;
  Ref<KeyInputReader> _keys;
  Ref<TouchInputReader> _touch;
  Ref<SwipeInputReader> _swipeReader;
  Ref<Transform> _cube;
  Ref<Text> _status;
  float _keyTurn = 30.f;  // degrees per arrow key

  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(InputLab, (Behaviour),
                       (_tap, _hold, _swipe, _torsion, _tapGauge, _holdGauge, _swipeGauge,
                        _torsionGauge, _keys, _touch, _swipeReader, _cube, _status, _keyTurn),
                       (), ())

 private:
  void Turn(float degrees, const std::string& by);
  void Hop(const std::string& by);
  std::string _last = "none yet";
};

}  // namespace aegis
