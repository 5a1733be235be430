// A repeating timer driven by the caller's Update: raises its callback each time the elapsed
// time reaches the interval, then starts over. It fires at most once per Update, so an interval
// of 0 (or a long frame) never makes it fire several times in one call.
#pragma once

#include <functional>

namespace aegis {

class CallbackTimer {
 public:
  CallbackTimer(float interval, std::function<void()> callback)
      : _callback(std::move(callback)), _interval(interval) {}

  float elapsedTime = 0.f;  // seconds

  bool IsStarted() const { return _isStarted; }
  float Interval() const { return _interval; }

  void Update(float dt) {
    if (!_isStarted) return;
    elapsedTime += dt;
    if (elapsedTime >= _interval) {
      elapsedTime = 0.f;
      if (_callback) _callback();
    }
  }
  void Start() { _isStarted = true; }
  void Unpause() { _isStarted = true; }
  void Pause() { _isStarted = false; }
  void Stop() {
    _isStarted = false;
    elapsedTime = 0.f;
  }
  void Reset() { elapsedTime = 0.f; }

 private:
  std::function<void()> _callback;
  float _interval;
  bool _isStarted = false;
};

}  // namespace aegis
