/*
 * Turns a fixed step or measured clock time into PlayerLoop::RunFrame calls and lets the pacer
 * close each frame. Run repeats Frame until a bound or the stop callback ends it. The first Frame
 * sets the time base that later real-time frames measure from.
 */
#include "platform/core/FrameDriver.h"

#include <algorithm>

#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"

namespace aegis {

void FrameDriver::Frame() {
  if (!_started) {
    _started = true;
    _last = Clock::now();
    _pacer.Start();
  }
  if (_mode == Mode::Fixed) {
    _pacer.SetTargetRate(0);  // as fast as the CPU allows; only measured
    PlayerLoop::RunFrame(_fixedFrameTime);
    _pacer.FrameDone();
    return;
  }
  const auto t = Clock::now();
  // Close to zero on the first frame, because _last was set just above.
  float dt = std::chrono::duration<float>(t - _last).count();
  _last = t;
  dt = std::min(dt, 0.25f);
  _pacer.SetTargetRate(Time::targetFrameRate);
  PlayerLoop::RunFrame(dt);
  _pacer.FrameDone();
}

long FrameDriver::Run(long maxFrames, double maxSeconds, const std::function<bool()>& stop) {
  long frames = 0;
  double elapsed = 0;
  const auto start = Clock::now();
  for (;;) {
    if (maxFrames >= 0 && frames >= maxFrames) break;
    // The small tolerance keeps a sum that rounds just below the bound from costing an extra
    // frame.
    if (maxSeconds >= 0 && elapsed >= maxSeconds - 1e-9) break;
    if (stop && stop()) break;
    Frame();
    ++frames;
    // Multiplying instead of adding up steps keeps rounding errors from accumulating.
    elapsed = _mode == Mode::Fixed ? frames * static_cast<double>(_fixedFrameTime)
                                   : std::chrono::duration<double>(Clock::now() - start).count();
  }
  return frames;
}

}  // namespace aegis
