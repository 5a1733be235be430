#include "platform/audio/AudioSystem.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"

namespace aegis {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;  // sample frames per mix: about 23 ms of latency
// The dummy driver's thread sleeps a whole chunk between mixes, and closing waits for it to
// wake: a short chunk lets a headless run end at once.
constexpr int kDummyChunkSize = 256;
constexpr int kStartVoices = 32;
constexpr int kMaxVoices = 1024;

struct State {
  bool open = false;
  bool dummy = false;
  bool headless = false;
  bool paused = false;
  bool warnedFull = false;
  std::vector<std::uint64_t> owner;  // token owning each mixer channel; 0 = nobody
  std::vector<AudioSource*> tracked;
  std::vector<AudioClip*> clips;
  std::uint64_t nextToken = 0;
  // BeginInit's attempt at the default device; its results are read after the join.
  // An SDL thread, so that SDL frees its per-thread state (the error text) when it ends.
  SDL_Thread* opener = nullptr;
  bool openerOk = false;
  std::string openerError;
};

// Never destroyed: sources and clips that die during exit may still reach it.
State& S() {
  static State* s = new State;
  return *s;
}

bool Owns(int channel, std::uint64_t token) {
  const State& s = S();
  return s.open && token != 0 && channel >= 0 &&
         static_cast<std::size_t>(channel) < s.owner.size() &&
         s.owner[static_cast<std::size_t>(channel)] == token;
}

// Sends the process's stderr to /dev/null while it lives: the sound library prints pages of
// device-probe errors of its own where there is no sound card, and our one line says it all.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    _saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (_saved < 0) return;
    std::fflush(stderr);
    ::dup2(_saved, STDERR_FILENO);
    ::close(_saved);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int _saved = -1;
};

// The sound library's device-probe messages, dropped (no sound card is reported in one line).
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// On a worker thread stderr must stay the process's own, so instead of QuietStderr the ALSA
// library (loaded by SDL on demand, found here without its headers) is told to keep quiet while
// the device is probed, and given its own reporting back afterwards.
class QuietAlsaWhile {
 public:
  QuietAlsaWhile() {
    _lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (_lib) _set = reinterpret_cast<SetHandler>(::dlsym(_lib, "snd_lib_error_set_handler"));
    if (_set) _set(&QuietAlsa);
  }
  ~QuietAlsaWhile() {
    if (_set) _set(nullptr);  // the library's default handler again
    if (_lib) ::dlclose(_lib);
  }
  QuietAlsaWhile(const QuietAlsaWhile&) = delete;
  QuietAlsaWhile& operator=(const QuietAlsaWhile&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  void* _lib = nullptr;
  SetHandler _set = nullptr;
};

// One attempt at opening the mixer; on failure everything is closed again and `error` says why.
// Touches no SDL hint unless `dummy`, so the default device may be tried off the main thread.
bool Open(bool dummy, std::string& error, bool quietStderr = true) {
  std::optional<QuietStderr> quiet;
  if (quietStderr) quiet.emplace();
  // Override priority: it must win over an SDL_AUDIODRIVER naming a driver that does not work.
  if (dummy) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (ok) {
    // No format changes allowed: SDL converts for the device, and clips can rely on this format.
    ok = Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kChannels,
                             dummy ? kDummyChunkSize : kChunkSize, nullptr, 0) == 0;
    if (!ok) {
      error = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  } else {
    error = SDL_GetError();
  }
  if (dummy) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  // The mixer marks a paused channel with the tick count of the pause, so a pause in SDL's first
  // millisecond would read as none: start after it.
  while (ok && SDL_GetTicks64() == 0) SDL_Delay(1);
  return ok;
}

const bool s_installed = [] {
  // Clocks advance at the start of the frame by the time that passed since the last one, so a
  // sound started during a frame counts from that frame on.
  PlayerLoop::AddHook(
      LoopPhase::Input, [](float dt) { AudioSystem::_Advance(dt); }, 100);
  Engine::AddResetHook([] {
    State& s = S();
    s.tracked.clear();
    if (s.open) {
      Mix_HaltChannel(-1);
      Mix_Resume(-1);
      std::fill(s.owner.begin(), s.owner.end(), 0);
    }
    s.paused = false;
    AudioListener::volume = 1.f;
  });
  return true;
}();

}  // namespace

void AudioSystem::BeginInit() {
  State& s = S();
  if (s.open || s.opener) return;
  s.openerOk = false;
  s.openerError.clear();
  // SDL's own start-up (its main-thread state, the event queue the audio and video parts share)
  // is not guarded against two threads: it happens here, before the worker and the window start.
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  auto search = [](void*) -> int {
    State& st = S();
    const QuietAlsaWhile quiet;
    st.openerOk = Open(false, st.openerError, false);
    return 0;
  };
  s.opener = SDL_CreateThread(search, "audio device", nullptr);
  if (!s.opener) SDL_QuitSubSystem(SDL_INIT_EVENTS);  // Init opens the device itself
}

bool AudioSystem::Init(bool headless) {
  (void)s_installed;
  State& s = S();
  // A begun attempt at the default device: its answer stands in for the first Open below.
  std::optional<bool> begun;
  std::string error;
  if (s.opener) {
    SDL_WaitThread(s.opener, nullptr);
    s.opener = nullptr;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);  // BeginInit's hold
    if (!headless) {
      begun = s.openerOk;
      error = s.openerError;
    } else if (s.openerOk) {  // a device, where the dummy driver is wanted now
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!begun) {
    if (s.open && s.headless == headless) return true;
    if (s.open) Shutdown();
  }
  s.headless = headless;
  bool dummy = headless;
  bool ok = begun ? *begun : Open(dummy, error);
  if (!ok && !dummy) {
    static bool told = false;
    if (!told) {
      told = true;
      Log::Warning("audio: no sound device (" + error + "); playing silently");
    }
    dummy = true;
    ok = Open(true, error);
  }
  if (!ok) {
    Log::Error("audio: cannot open the mixer (" + error + "); the game runs without sound");
    return false;
  }
  s.open = true;
  s.dummy = dummy;
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kStartVoices);
  s.owner.assign(kStartVoices, 0);
  if (s.paused) Mix_Pause(-1);
  return true;
}

void AudioSystem::Shutdown() {
  State& s = S();
  if (s.opener) {
    SDL_WaitThread(s.opener, nullptr);
    s.opener = nullptr;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);  // BeginInit's hold
    if (s.openerOk && !s.open) {         // opened, never taken up by Init
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!s.open) return;
  Mix_HaltChannel(-1);
  for (AudioClip* c : s.clips) c->_ReleaseChunks();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.owner.clear();
  s.open = false;
  s.dummy = false;
}

bool AudioSystem::isOpen() { return S().open; }
bool AudioSystem::usingDummyDriver() { return S().open && S().dummy; }
bool AudioSystem::paused() { return S().paused; }
int AudioSystem::channelCount() { return static_cast<int>(S().owner.size()); }
bool AudioSystem::_HaltAtClockEnd() { return !S().open || S().headless || S().dummy; }
std::uint64_t AudioSystem::_NextToken() { return ++S().nextToken; }

bool AudioSystem::_EnsureOpen() { return S().open || Init(true); }

void AudioSystem::SetPaused(bool paused) {
  State& s = S();
  if (s.paused == paused) return;
  s.paused = paused;
  if (!s.open) return;
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  Mix_Resume(-1);
  for (AudioSource* src : s.tracked) src->_ReapplyPause();
}

int AudioSystem::_Play(Mix_Chunk* chunk, bool loop, int volume, std::uint64_t token) {
  State& s = S();
  if (!s.open || chunk == nullptr) return -1;
  const int loops = loop ? -1 : 0;
  // The channel is picked here so its volume is set before the sound starts: nothing but this
  // thread starts sounds, so a free channel stays free until we use it.
  auto freeChannel = [&] {
    for (int i = 0; i < static_cast<int>(s.owner.size()); ++i)
      if (Mix_Playing(i) == 0) return i;
    return -1;
  };
  int channel = freeChannel();
  if (channel < 0 && static_cast<int>(s.owner.size()) < kMaxVoices) {
    const int n = std::min(kMaxVoices, static_cast<int>(s.owner.size()) * 2);
    Mix_AllocateChannels(n);
    s.owner.resize(static_cast<std::size_t>(n), 0);
    channel = freeChannel();
  }
  if (channel >= 0) {
    Mix_Volume(channel, volume);
    if (Mix_PlayChannel(channel, chunk, loops) < 0) channel = -1;
  }
  if (channel >= 0) {
    if (s.paused) Mix_Pause(channel);
    s.owner[static_cast<std::size_t>(channel)] = token;
  }
  if (channel < 0 && !s.warnedFull) {
    s.warnedFull = true;
    Log::Warning(std::string("audio: a sound could not start (") + Mix_GetError() + ")");
  }
  return channel;
}

void AudioSystem::_Halt(int channel, std::uint64_t token) {
  if (!Owns(channel, token)) return;
  Mix_HaltChannel(channel);
  S().owner[static_cast<std::size_t>(channel)] = 0;
}

void AudioSystem::_Release(int channel, std::uint64_t token) {
  if (Owns(channel, token)) S().owner[static_cast<std::size_t>(channel)] = 0;
}

void AudioSystem::_PauseChannel(int channel, std::uint64_t token, bool pause) {
  if (!Owns(channel, token)) return;
  if (pause)
    Mix_Pause(channel);
  else
    Mix_Resume(channel);
}

void AudioSystem::_SetVolume(int channel, std::uint64_t token, int volume) {
  if (Owns(channel, token)) Mix_Volume(channel, std::clamp(volume, 0, MIX_MAX_VOLUME));
}

void AudioSystem::_Expire(int channel, std::uint64_t token, int ms) {
  if (Owns(channel, token)) Mix_ExpireChannel(channel, std::max(1, ms));
}

void AudioSystem::_Track(AudioSource* src) {
  auto& t = S().tracked;
  if (std::find(t.begin(), t.end(), src) == t.end()) t.push_back(src);
}

void AudioSystem::_Untrack(AudioSource* src) { std::erase(S().tracked, src); }

void AudioSystem::_TrackClip(AudioClip* c) { S().clips.push_back(c); }
void AudioSystem::_UntrackClip(AudioClip* c) { std::erase(S().clips, c); }

void AudioSystem::_Advance(float realDeltaTime) {
  State& s = S();
  if (s.paused || s.tracked.empty()) return;
  const double dt = realDeltaTime > 0.f ? realDeltaTime : 0.0;
  // A source may be untracked (stopped) by another's work; walk a copy.
  std::vector<AudioSource*> work = s.tracked;
  for (AudioSource* src : work) {
    if (std::find(s.tracked.begin(), s.tracked.end(), src) == s.tracked.end()) continue;
    if (!src->_Advance(dt)) _Untrack(src);
  }
}

}  // namespace aegis
