/*
 * Keeps one main voice and any number of one-shots for a source, each with its own clock and a
 * mixer channel claimed by token. Starting a voice registers the source with AudioSystem, which
 * then calls _Advance once per frame until it returns false. _Advance moves the clocks, pushes
 * volume and loop changes to the mixer and retires finished voices. The clocks decide what counts
 * as playing, so a voice that got no channel still runs its full length.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace aegis {

AEGIS_REGISTER_CLASS(AudioSource);
AEGIS_REGISTER_CLASS(AudioListener);

// Stop also untracks the source, so AudioSystem's list is not left pointing at a destroyed object.
AudioSource::~AudioSource() { Stop(); }

// Maps the product of the volumes to the mixer's 0–128: volume 0.5, scale 1 and master 0.5 give
// 0.25, so 32. volumeScale has no upper limit of its own, so a scale of 2 can lift volume 0.5 to
// the full 128.
int AudioSource::TargetVolume(const Voice& v) const {
  if (mute) return 0;
  const float master = std::clamp(AudioListener::volume, 0.f, 1.f);
  const float level = std::clamp(volume, 0.f, 1.f) * std::max(0.f, v.volumeScale) * master;
  return std::clamp(static_cast<int>(std::lround(level * 128.f)), 0, 128);
}

// Each start takes a new token, so calls still holding an older one cannot touch a channel that
// has since passed to another voice.
void AudioSource::StartVoice(Voice& v) {
  v.token = AudioSystem::_NextToken();
  v.mixerLoops = v.loop;
  v.appliedVolume = TargetVolume(v);
  AudioClip* c = v.clip.get();
  v.channel =
      AudioSystem::_Play(c ? c->_Chunk(v.pitch) : nullptr, v.loop, v.appliedVolume, v.token);
}

void AudioSource::StopVoice(Voice& v) {
  AudioSystem::_Halt(v.channel, v.token);
  v.channel = -1;
}

void AudioSource::Track() {
  _active = true;
  AudioSystem::_Track(this);
}

void AudioSource::Play() {
  if (!_live) {
    Log::Warning("AudioSource on " + gameObject->GetName() + ": a disabled source cannot play");
    return;
  }
  // One pause flag covers the whole source, so starting a sound also resumes whatever was paused
  // on it.
  UnPause();
  if (_mainOn) StopVoice(_main);
  _mainOn = false;
  AudioClip* c = clip.get();
  if (c == nullptr || c->length() <= 0.f) {
    // With no playable clip, one-shots still sounding keep the source active; otherwise it is
    // fully reset and untracked.
    if (_shots.empty()) Stop();
    return;
  }
  _main = Voice{};
  _main.clip = c;
  _main.length = c->length();
  _main.pitch = std::clamp(pitch, 0.1f, 3.f);
  _main.loop = loop;
  StartVoice(_main);
  _mainOn = true;
  Track();
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!_live) {
    Log::Warning("AudioSource on " + gameObject->GetName() + ": a disabled source cannot play");
    return;
  }
  if (oneShot == nullptr || oneShot->length() <= 0.f) return;
  UnPause();
  Voice v;
  v.clip = oneShot;
  v.length = oneShot->length();
  v.pitch = std::clamp(pitch, 0.1f, 3.f);
  v.volumeScale = volumeScale;
  StartVoice(v);
  _shots.push_back(v);
  Track();
}

void AudioSource::Stop() {
  if (_mainOn) StopVoice(_main);
  _mainOn = false;
  _main.time = 0;
  for (Voice& v : _shots) StopVoice(v);
  _shots.clear();
  _paused = false;
  if (_active) AudioSystem::_Untrack(this);
  _active = false;
}

void AudioSource::Pause() {
  if (!_active || _paused) return;
  _paused = true;
  _ReapplyPause();
}

void AudioSource::UnPause() {
  if (!_paused) return;
  _paused = false;
  if (AudioSystem::paused()) return;  // resumes with everything else
  if (_mainOn) AudioSystem::_PauseChannel(_main.channel, _main.token, false);
  for (const Voice& v : _shots) AudioSystem::_PauseChannel(v.channel, v.token, false);
}

void AudioSource::_ReapplyPause() {
  if (!_paused) return;
  if (_mainOn) AudioSystem::_PauseChannel(_main.channel, _main.token, true);
  for (const Voice& v : _shots) AudioSystem::_PauseChannel(v.channel, v.token, true);
}

bool AudioSource::isPlaying() const { return !_paused && (_mainOn || !_shots.empty()); }
float AudioSource::time() const { return _mainOn ? static_cast<float>(_main.time) : 0.f; }
float AudioSource::clipLength() const {
  const AudioClip* c = clip.get();
  return c ? c->length() : 0.f;
}

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::_OnLiveChanged(bool live) {
  Behaviour::_OnLiveChanged(live);
  if (!live)
    Stop();
  else if (playOnAwake && clip)
    Play();
}

bool AudioSource::_Advance(double dt) {
  // Returning true keeps a paused source tracked with its clocks frozen.
  if (_paused) return true;
  // Ends a voice whose clock ran out. Headless, the mixer runs slower than the game, so the
  // sound is cut to match; in a window it is left to finish its last few milliseconds.
  auto finish = [](Voice& v) {
    if (AudioSystem::_HaltAtClockEnd())
      AudioSystem::_Halt(v.channel, v.token);
    else
      AudioSystem::_Release(v.channel, v.token);
    v.channel = -1;
  };
  auto keepVolume = [this](Voice& v) {
    const int target = TargetVolume(v);
    if (target == v.appliedVolume) return;
    v.appliedVolume = target;
    AudioSystem::_SetVolume(v.channel, v.token, target);
  };

  if (_mainOn) {
    Voice& v = _main;
    // The remaining time is divided by pitch to get real milliseconds: 1.5 s left at pitch 1.5
    // expires after 1000 ms.
    if (v.loop != loop) {
      v.loop = loop;
      // The mixer loops forever once told to: end it with the current round.
      if (!loop && v.mixerLoops)
        AudioSystem::_Expire(v.channel, v.token,
                             static_cast<int>(std::ceil((v.length - v.time) / v.pitch * 1000.0)));
    }
    keepVolume(v);
    v.time += dt * v.pitch;
    if (v.time >= v.length) {
      if (v.loop && !v.clip) {
        finish(v);
        _mainOn = false;
      } else if (v.loop) {
        // Keeps the overshoot so rounds do not drift: 2.1 s into a 2 s clip becomes 0.1 s.
        v.time = std::fmod(v.time, v.length);
        if (!v.mixerLoops) {
          // Looping was switched on while the sound played once: start it again, looping.
          finish(v);
          StartVoice(v);
        }
      } else {
        finish(v);
        v.time = 0;
        _mainOn = false;
      }
    }
  }
  for (Voice& v : _shots) {
    keepVolume(v);
    v.time += dt * v.pitch;
    if (v.time >= v.length) finish(v);
  }
  // finish leaves the time at or past the length, so this same test removes exactly the shots
  // ended above.
  std::erase_if(_shots, [](const Voice& v) { return v.time >= v.length; });
  _active = _mainOn || !_shots.empty();
  return _active;
}

}  // namespace aegis
