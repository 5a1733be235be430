// The mixer behind every AudioSource: opens the sound device (or SDL's silent dummy driver when
// headless or when no device opens), hands out channels, and runs the sources' clocks.
#pragma once

#include <cstdint>

struct Mix_Chunk;

namespace aegis {

class AudioSource;
class AudioClip;

class AudioSystem {
 public:
  // Opens the mixer: headless uses the dummy driver; otherwise the default device, falling back
  // to the dummy driver (with one log line) when it does not open. False when even that fails:
  // sources then keep their clocks but make no sound. Clips loaded from files need the mixer;
  // loading one before Init opens the dummy driver.
  static bool Init(bool headless);
  // Windowed start-up: starts the attempt at the default device on a worker thread, so that the
  // window and GL come up meanwhile (a machine without sound spends ~0.1 s finding that out).
  // The next Init (or Shutdown) waits for it, falls back on the main thread and logs there.
  static void BeginInit();
  static void Shutdown();
  static bool isOpen();
  static bool usingDummyDriver();

  // Pauses every sound and the sources' clocks (window lost focus); sources paused one by one
  // stay paused when this ends.
  static void SetPaused(bool paused);
  static bool paused();

  static int channelCount();  // mixer channels allocated; more are added when all are busy

  // ---- engine side ----
  static bool _EnsureOpen();
  // Starts `chunk` on a free channel for `token`; -1 when the mixer is closed or out of channels.
  static int _Play(Mix_Chunk* chunk, bool loop, int volume, std::uint64_t token);
  // These act only while `token` still owns the channel.
  static void _Halt(int channel, std::uint64_t token);
  static void _Release(int channel, std::uint64_t token);  // forget it, let the sound finish
  static void _PauseChannel(int channel, std::uint64_t token, bool pause);
  static void _SetVolume(int channel, std::uint64_t token, int volume);  // 0–128
  static void _Expire(int channel, std::uint64_t token, int ms);
  static std::uint64_t _NextToken();
  // A source with a voice is advanced every frame until it is silent.
  static void _Track(AudioSource* s);
  static void _Untrack(AudioSource* s);
  static void _TrackClip(AudioClip* c);
  static void _UntrackClip(AudioClip* c);
  static void _Advance(float realDeltaTime);
  // Halt non-looping sounds when their clock ends (headless runs go faster than real time).
  static bool _HaltAtClockEnd();
};

}  // namespace aegis
