// Plays clips. Whether a source is playing and how far it is come from its own clock, advanced
// by the frame's unscaled time in the frame loop's input phase: the same in a window, headless
// and in tests, whatever the sound device does. The mixer plays what the player hears.
//
// A source stops, and frees its mixer channels, when it is disabled or destroyed; with
// playOnAwake it plays its clip each time it becomes enabled.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace aegis {

class AudioSource : public Behaviour {
 public:
  Ref<AudioClip> clip;
  float volume = 1.f;  // 0–1; changes apply to what is playing within a frame
  float pitch = 1.f;   // playback speed, 0.1–3; taken when playback starts
  bool loop = false;   // may change while playing: turning it off ends after the current round
  bool mute = false;   // silent but still playing (the clock runs)
  bool playOnAwake = true;

  ~AudioSource() override;

  // Starts `clip` from the beginning (one-shots keep going). A disabled source does not play.
  void Play();
  // Plays `oneShot` once over whatever is playing, at volume × volumeScale; not stopped by Play.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.f);
  void Stop();  // everything, one-shots included
  void Pause();
  void UnPause();

  // The clip or a one-shot is sounding (false while paused).
  bool isPlaying() const;
  // Seconds into the clip (within the current round when looping); 0 when stopped.
  float time() const;
  // Seconds of the current clip; 0 without one.
  float clipLength() const;

  void OnDestroy() override;
  void _OnLiveChanged(bool live) override;

  // ---- engine side ----
  struct Voice {
    Ref<AudioClip> clip;
    double time = 0;
    double length = 0;
    float pitch = 1.f;
    float volumeScale = 1.f;
    bool loop = false;        // what the clock does at the end
    bool mixerLoops = false;  // what the mixer was told
    int channel = -1;
    std::uint64_t token = 0;
    int appliedVolume = -1;
  };
  // Advances the clock by `dt` real seconds and keeps the mixer in line; false once silent.
  bool _Advance(double dt);
  // The mixer was paused as a whole and resumes: re-pause this source's channels if it is.
  void _ReapplyPause();

 private:
  void StartVoice(Voice& v);
  void StopVoice(Voice& v);
  int TargetVolume(const Voice& v) const;
  void Track();

  bool _active = false;  // a voice exists (playing or paused)
  bool _paused = false;
  Voice _main;
  bool _mainOn = false;
  std::vector<Voice> _shots;

  BOOST_DESCRIBE_CLASS(AudioSource, (Behaviour),
                       (clip, volume, pitch, loop, mute, playOnAwake, Play, Stop, Pause, UnPause),
                       (), ())
};

}  // namespace aegis
