/*
 * Converts per-frame input to JSON and back. While recording, each _Capture call copies the
 * InputState into an InputFrame held in memory, and Stop writes them all as one document. For
 * replay, Load parses and checks the whole file first, Start rewinds and attaches to Input, and
 * each _Apply call then puts one frame into the InputState, scaled from the recorded screen size
 * to the current one. ToJson and ReadFrame must agree on keys and defaults, because whatever is
 * false or empty is left out of the file.
 */
#include "platform/input/InputRecording.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"

namespace aegis {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "aegis-input";
constexpr int kVersion = 1;

// A name's position is the numeric value of its TouchPhase: ToJson indexes with the phase and
// ReadFrame casts the position back. The order therefore has to follow the enum, and the search in
// ReadFrame counts on five entries.
constexpr const char* kPhaseNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

// The member pointer picks which of held, down or up to test, so one function builds all three key
// lists. A key with two flags set appears in two lists.
json KeyList(const std::vector<InputFrame::Key>& keys, bool InputFrame::Key::*flag) {
  json list = json::array();
  for (const auto& k : keys)
    if (k.*flag) list.push_back(std::string(KeyCodeName(k.key)));
  return list;
}

json ToJson(const InputFrame& f) {
  json j = {{"x", f.pointer.x}, {"y", f.pointer.y}};
  if (f.held) j["b"] = 1;
  if (f.down) j["d"] = 1;
  if (f.up) j["u"] = 1;
  // The click count only means something on a press, so it is written only together with "d".
  if (f.down) j["c"] = f.clicks;
  json k = KeyList(f.keys, &InputFrame::Key::held);
  json kd = KeyList(f.keys, &InputFrame::Key::down);
  json ku = KeyList(f.keys, &InputFrame::Key::up);
  if (!k.empty()) j["k"] = std::move(k);
  if (!kd.empty()) j["kd"] = std::move(kd);
  if (!ku.empty()) j["ku"] = std::move(ku);
  if (!f.touches.empty()) {
    json t = json::array();
    for (const Touch& touch : f.touches)
      t.push_back({touch.fingerId, touch.position.x, touch.position.y, touch.deltaPosition.x,
                   touch.deltaPosition.y, kPhaseNames[static_cast<int>(touch.phase)]});
    j["t"] = std::move(t);
  }
  return j;
}

// Reading: the first problem found is thrown as the JSON path and what was expected there.
struct Bad {
  std::string what;
};

// For required values: a missing key is an error here, whereas Flag takes it as false.
float Number(const json& j, const char* key, const std::string& at) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) throw Bad{at + "." + key + ": expected a number"};
  return it->get<float>();
}

// A missing key means false because ToJson writes only flags that are set. Any non-zero integer
// counts as true; a fractional number such as 1.0 is rejected.
bool Flag(const json& j, const char* key, const std::string& at) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number_integer()) return it->get<int>() != 0;
  throw Bad{at + "." + key + ": expected 0, 1 or a boolean"};
}

// Runs once per list on the same frame and merges by key: a name in both "k" and "kd" becomes one
// entry with held and down set. Two entries would not work, since _Apply hands each to
// SetKeyFrame, which overwrites all three flags, and the last would win.
void ReadKeys(const json& j, const char* key, const std::string& at, InputFrame& f,
              bool InputFrame::Key::*flag) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array()) throw Bad{at + "." + key + ": expected a list of key names"};
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& name = (*it)[i];
    const std::string where = at + "." + key + "[" + std::to_string(i) + "]";
    if (!name.is_string()) throw Bad{where + ": expected a key name"};
    const std::optional<KeyCode> code = KeyCodeFromName(name.get<std::string>());
    if (!code) throw Bad{where + ": unknown key \"" + name.get<std::string>() + "\""};
    // Looked up again for every name, because push_back may move the entries and leave an older
    // pointer dangling.
    InputFrame::Key* entry = nullptr;
    for (auto& k : f.keys)
      if (k.key == *code) entry = &k;
    if (entry == nullptr) {
      f.keys.push_back(InputFrame::Key{*code});
      entry = &f.keys.back();
    }
    entry->*flag = true;
  }
}

InputFrame ReadFrame(const json& j, const std::string& at) {
  if (!j.is_object()) throw Bad{at + ": expected an object"};
  InputFrame f;
  f.pointer = Vector2(Number(j, "x", at), Number(j, "y", at));
  f.held = Flag(j, "b", at);
  f.down = Flag(j, "d", at);
  f.up = Flag(j, "u", at);
  if (auto c = j.find("c"); c != j.end()) {
    if (!c->is_number_integer() || c->get<int>() < 1) throw Bad{at + ".c: expected a count ≥ 1"};
    f.clicks = c->get<int>();
  }
  ReadKeys(j, "k", at, f, &InputFrame::Key::held);
  ReadKeys(j, "kd", at, f, &InputFrame::Key::down);
  ReadKeys(j, "ku", at, f, &InputFrame::Key::up);
  if (auto t = j.find("t"); t != j.end()) {
    if (!t->is_array()) throw Bad{at + ".t: expected a list of touches"};
    for (std::size_t i = 0; i < t->size(); ++i) {
      const json& e = (*t)[i];
      const std::string where = at + ".t[" + std::to_string(i) + "]";
      // The size test must come before the element tests, which index up to e[5].
      if (!e.is_array() || e.size() != 6 || !e[0].is_number_integer() || !e[1].is_number() ||
          !e[2].is_number() || !e[3].is_number() || !e[4].is_number() || !e[5].is_string())
        throw Bad{where + ": expected [fingerId, x, y, dx, dy, \"Phase\"]"};
      Touch touch;
      touch.fingerId = e[0].get<int>();
      touch.position = Vector2(e[1].get<float>(), e[2].get<float>());
      touch.deltaPosition = Vector2(e[3].get<float>(), e[4].get<float>());
      const std::string phase = e[5].get<std::string>();
      int p = 0;
      while (p < 5 && phase != kPhaseNames[p]) ++p;
      // An index of 5 means the search ran past the last name, so the cast below only sees 0 to 4.
      if (p == 5) throw Bad{where + ": unknown phase \"" + phase + "\""};
      touch.phase = static_cast<TouchPhase>(p);
      f.touches.push_back(touch);
    }
  }
  return f;
}

}  // namespace

// ---- recorder -------------------------------------------------------------------------------

InputRecorder::~InputRecorder() {
  if (_recording) Stop();
}

bool InputRecorder::Start(const std::filesystem::path& file) {
  if (_recording) Stop();
  // Opening with trunc empties an existing file right away; the content follows in Stop.
  std::ofstream probe(file, std::ios::trunc);
  if (!probe) {
    Log::Error("input recording " + file.string() + ": cannot create the file");
    return false;
  }
  _file = file;
  _frames.clear();
  // The screen size is taken once, here, and becomes the reference from which a replay scales
  // every frame.
  _width = Input::screenWidth();
  _height = Input::screenHeight();
  _recording = true;
  Input::_SetRecorder(this);
  return true;
}

bool InputRecorder::Stop() {
  if (!_recording) return false;
  // Cleared before detaching and writing, so a further Stop, such as the destructor's, returns at
  // once and the file is written a single time.
  _recording = false;
  Input::_DetachRecorder(this);
  std::ofstream out(_file, std::ios::trunc);
  // One frame per line: diffable, and still one JSON document.
  out << "{\"format\":\"" << kFormat << "\",\"version\":" << kVersion << ",\"screen\":[" << _width
      << "," << _height << "],\"frames\":[";
  // The separator goes before each frame, not after it, so the last one has no trailing comma and
  // an empty recording is still valid JSON.
  for (std::size_t i = 0; i < _frames.size(); ++i)
    out << (i ? ",\n" : "\n") << ToJson(_frames[i]).dump();
  out << "\n]}\n";
  // Buffered data may fail only when it reaches the disk; flushing first lets the check below see
  // that.
  out.flush();
  if (!out) {
    Log::Error("input recording " + _file.string() + ": cannot write the file");
    return false;
  }
  return true;
}

// Reads the finished state of a frame, so it has to run after that frame's events were applied. Of
// the mouse buttons only button 0 is kept.
void InputRecorder::_Capture(const InputState& s) {
  InputFrame f;
  f.pointer = s.pointer();
  f.held = s.button(0);
  f.down = s.buttonDown(0);
  f.up = s.buttonUp(0);
  f.clicks = f.down ? s.clickCount() : 0;
  for (int i = 1; i < kKeyCodeCount; ++i) {
    const auto k = static_cast<KeyCode>(i);
    // A key released in this frame is no longer held, so the edges are tested too; otherwise its
    // release would be lost.
    if (s.key(k) || s.keyDown(k) || s.keyUp(k))
      f.keys.push_back(InputFrame::Key{k, s.key(k), s.keyDown(k), s.keyUp(k)});
  }
  f.touches = s.touches();
  _frames.push_back(std::move(f));
}

// ---- replay ---------------------------------------------------------------------------------

InputReplay::~InputReplay() { Stop(); }

// The old recording is dropped before anything is read, so a failed load leaves _loaded false and
// Start refuses to run.
bool InputReplay::Load(const std::filesystem::path& file) {
  Stop();
  _frames.clear();
  _next = 0;
  _loaded = false;
  const std::string name = "input replay " + file.string() + ": ";
  const std::optional<std::string> text = ReadTextFile(file);
  if (!text) {
    Log::Error(name + "cannot open the file");
    return false;
  }
  json doc;
  try {
    doc = json::parse(*text);
  } catch (const json::parse_error& e) {
    Log::Error(name + "not valid JSON (at byte " + std::to_string(e.byte) + ")");
    return false;
  }
  try {
    if (!doc.is_object()) throw Bad{"(root): expected an object"};
    if (doc.value("format", std::string()) != kFormat)
      throw Bad{std::string("format: expected \"") + kFormat + "\""};
    if (doc.value("version", 0) != kVersion)
      throw Bad{"version: expected " + std::to_string(kVersion)};
    const auto screen = doc.find("screen");
    // Both sizes must be positive because _Apply divides by them.
    if (screen == doc.end() || !screen->is_array() || screen->size() != 2 ||
        !(*screen)[0].is_number_integer() || !(*screen)[1].is_number_integer() ||
        (*screen)[0].get<int>() <= 0 || (*screen)[1].get<int>() <= 0)
      throw Bad{"screen: expected [width, height] in pixels"};
    const auto frames = doc.find("frames");
    if (frames == doc.end() || !frames->is_array()) throw Bad{"frames: expected a list"};
    // Frames are collected in a local list and moved over only when all of them were read, so an
    // error in a late frame leaves _frames empty.
    std::vector<InputFrame> read;
    read.reserve(frames->size());
    for (std::size_t i = 0; i < frames->size(); ++i)
      read.push_back(ReadFrame((*frames)[i], "frames[" + std::to_string(i) + "]"));
    _frames = std::move(read);
    _width = (*screen)[0].get<int>();
    _height = (*screen)[1].get<int>();
  } catch (const Bad& bad) {
    Log::Error(name + bad.what);
    return false;
  } catch (const json::exception& e) {
    // Catches type errors raised by the JSON library itself, for example a "format" that holds a
    // number: value() uses its default only for a missing key and throws on a wrong type.
    Log::Error(name + e.what());
    return false;
  }
  _loaded = true;
  return true;
}

// Always begins at the first frame, so a loaded recording can be played several times.
bool InputReplay::Start() {
  if (!_loaded) return false;
  _next = 0;
  _playing = true;
  Input::_SetReplay(this);
  return true;
}

void InputReplay::Stop() {
  if (!_playing) return;
  _playing = false;
  Input::_DetachReplay(this);
}

// The end is noticed one call after the last frame: with three frames, calls one to three return
// true and the fourth releases everything and returns false.
bool InputReplay::_Apply(InputState& s) {
  if (_next >= _frames.size()) {
    // ReleaseAll gives held keys and buttons their release edge; the touches are then removed
    // outright.
    s.ReleaseAll();
    s.SetTouches({});
    _playing = false;
    return false;
  }
  const InputFrame& f = _frames[_next++];
  // Recorded on another screen size: keep positions at the same place relative to the screen.
  const float sx = static_cast<float>(s.width()) / static_cast<float>(_width);
  // Each axis has its own factor: recorded at width 540 and played at 1080, sx is 2 and x = 100
  // becomes 200.
  const float sy = static_cast<float>(s.height()) / static_cast<float>(_height);
  auto scale = [&](Vector2 v) { return Vector2(v.x * sx, v.y * sy); };
  s.SetPointerFrame(scale(f.pointer), f.held, f.down, f.up, f.clicks);
  // A frame lists only keys with something set, so all are cleared first; otherwise a key held in
  // the previous frame and absent from this one would stay held.
  for (int i = 1; i < kKeyCodeCount; ++i)
    s.SetKeyFrame(static_cast<KeyCode>(i), false, false, false);
  for (const auto& k : f.keys) s.SetKeyFrame(k.key, k.held, k.down, k.up);
  // Scaled in a copy, because the recorded frames must stay unchanged for the next playback.
  std::vector<Touch> touches = f.touches;
  for (Touch& t : touches) {
    t.position = scale(t.position);
    t.deltaPosition = scale(t.deltaPosition);
  }
  s.SetTouches(std::move(touches));
  return true;
}

}  // namespace aegis
