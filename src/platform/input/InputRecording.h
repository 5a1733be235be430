// Recorded input: one entry per frame with the pointer, the keys and the touches as the game saw
// them, written as JSON so a run can be replayed exactly (--record FILE, --input FILE).
//
// File: {"format":"aegis-input","version":1,"screen":[w,h],"frames":[{...}, ...]}; a frame holds
// "x","y" (pointer, pixels) and only what is set: "b" held, "d" pressed, "u" released, "c" click
// count of a press, "k"/"kd"/"ku" keys held/pressed/released by name, "t" touches as
// [fingerId, x, y, dx, dy, "Phase"].
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/input/InputTypes.h"

namespace aegis {

class InputState;

struct InputFrame {
  struct Key {
    KeyCode key = KeyCode::None;
    bool held = false, down = false, up = false;
  };
  Vector2 pointer;
  bool held = false, down = false, up = false;
  int clicks = 0;
  std::vector<Key> keys;  // keys held or with an edge in this frame
  std::vector<Touch> touches;
};

// Records every frame from Start to Stop. One recorder is active at a time; starting another
// stops the first.
class InputRecorder {
 public:
  InputRecorder() = default;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  ~InputRecorder();  // writes the file if still recording

  // Creates the file at once, so a bad path is reported at the start (one error line, false).
  bool Start(const std::filesystem::path& file);
  // Writes the frames recorded so far; false (with an error line) if the file cannot be written.
  bool Stop();
  bool recording() const { return _recording; }
  const std::vector<InputFrame>& frames() const { return _frames; }

  void _Capture(const InputState& s);

 private:
  std::filesystem::path _file;
  std::vector<InputFrame> _frames;
  int _width = 0, _height = 0;
  bool _recording = false;
};

// Plays a recording back: from the frame after Start, each frame's input is the recorded one
// and SDL's pointer, key and touch events are ignored. After the last frame everything is
// released and live input resumes.
class InputReplay {
 public:
  InputReplay() = default;
  InputReplay(const InputReplay&) = delete;
  InputReplay& operator=(const InputReplay&) = delete;
  ~InputReplay();

  // Reads the whole file. A missing or malformed file gives one error line naming the file and
  // what is wrong, returns false and leaves nothing to replay.
  bool Load(const std::filesystem::path& file);
  // False when nothing is loaded.
  bool Start();
  void Stop();
  bool playing() const { return _playing; }
  // True once every frame was played.
  bool finished() const { return _loaded && _next >= _frames.size(); }
  std::size_t frameCount() const { return _frames.size(); }
  const std::vector<InputFrame>& frames() const { return _frames; }

  // One frame of input into `s`; false when the recording is over.
  bool _Apply(InputState& s);

 private:
  std::vector<InputFrame> _frames;
  int _width = 0, _height = 0;
  std::size_t _next = 0;
  bool _loaded = false;
  bool _playing = false;
};

}  // namespace aegis
