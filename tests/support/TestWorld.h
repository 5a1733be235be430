// A headless world for unit tests: fresh engine state, fixed frame time, frame stepping.
#pragma once

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace aegis::testing {

class TestWorld {
 public:
  TestWorld() { Engine::Reset(); }
  ~TestWorld() { Engine::Reset(); }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  float frameTime = 1.f / 60.f;

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) PlayerLoop::RunFrame(frameTime);
  }
  // Steps until `done` holds (checked before each frame); false if it never did.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 100000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      PlayerLoop::RunFrame(frameTime);
    }
    return done();
  }
  // Scripted primary pointer (screen pixels, origin bottom-left): takes effect in the next
  // frame's input phase, so press, move and release each show in that frame.
  void SetPointer(Vector2 position, bool held) { Input::SetScriptedPointer(position, held); }
  // Presses at `position` for one frame, then releases (a tap).
  void Tap(Vector2 position) {
    SetPointer(position, true);
    Step();
    SetPointer(position, false);
    Step();
  }

  void StepSeconds(float seconds) {
    const int frames = static_cast<int>(seconds / frameTime + 0.5f);
    Step(frames);
  }
};

}  // namespace aegis::testing
