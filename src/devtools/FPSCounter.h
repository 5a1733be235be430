// A frame-rate label, refreshed every `_hudRefreshRate` seconds of real time.
#pragma once

#include "platform/ui/Text.h"

namespace aegis {

class FPSCounter : public Behaviour {
 public:
  Ref<Text> _fpsText;
  float _hudRefreshRate = 1.f;  // seconds
  float _timer = 0.f;           // unscaled time of the next refresh

  // "FPS: " and the whole frames per second; empty for a frame of no length.
  static std::string FormatFps(float unscaledFrameTime);

  void Update() override;

  BOOST_DESCRIBE_CLASS(FPSCounter, (Behaviour), (_fpsText, _hudRefreshRate), (), ())
};

}  // namespace aegis
