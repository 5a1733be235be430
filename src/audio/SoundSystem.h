// The sound catalogue of the game scene (built from its SoundConfig assets on creation) and the
// plays behind SoundPlayer. Each play creates a SoundFx from the template; nothing is pooled.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio/SoundContainer.h"
#include "audio/SoundFx.h"
#include "config/SoundConfig.h"
#include "platform/core/Routine.h"

namespace aegis {

class SoundSystem : public Behaviour {
 public:
  Ref<SoundFx> _fxTemplate;
  std::vector<Ref<SoundConfig>> _collections;  // the catalogue, in order

  // Per name, the player PLayNotPlaying started last.
  std::map<std::string, Ref<SoundFx>> playingClips;
  // Per key, the running looped player.
  std::map<std::string, Ref<SoundFx>> fxloop;
  // Containers of each name, in catalogue order (they belong to the SoundConfig assets).
  const std::map<std::string, std::vector<const SoundContainer*>>& nameToSoundList() const {
    return _nameToSoundList;
  }
  bool isInit = false;

  void PlaySoundFx(const std::string& soundName);
  void PlayLoopFx(const std::string& soundName);
  void StopLoop(const std::string& key);
  // A clip other than the one this name played last (remembered in the preference store).
  void PlayNotRepeatSoundFx(const std::string& soundName);
  // Nothing when the chosen clip is already sounding under this name.
  void PLayNotPlaying(const std::string& soundName);
  // Plays once and calls `endAction` when the clip has finished (at once when nothing plays).
  void PlayEndAction(const std::string& soundName, std::function<void()> endAction);
  // One container of the name, at random; null when unknown or not built yet.
  const SoundContainer* GetContainer(const std::string& soundName) const;
  // Drops the playingClips entries whose player is gone.
  void ReformateNull();
  void SetSoundEnabled(bool soundEnabled);
  // Has no effect.
  void SetMusicEnabled(bool /*musicEnabled*/) {}

  void Awake() override;
  // End actions still waiting on their clip are called here: the routines watching the clips
  // end with the system, and a chain that waits on a sound must not stall. Not when the scene
  // unloads: the chain goes with it.
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(SoundSystem, (Behaviour), (_fxTemplate, _collections), (), ())

 private:
  // `soundName` only names the play for SoundPlayer::AnyPlayed.
  void Play(AudioClip* clip, float volume, const std::string& soundName);
  SoundFx* PlayReturn(AudioClip* clip, float volume, const std::string& soundName);
  void PlayLoop(AudioClip* clip, const std::string& key, float volume);
  void WaitPool();
  Routine PlaySoundFxIE(Ref<AudioClip> clip, std::uint64_t endAction, float volume,
                        std::string soundName);
  void CallEndAction(std::uint64_t id);

  std::map<std::string, std::vector<const SoundContainer*>> _nameToSoundList;
  // End actions of the clips PlaySoundFxIE is watching, by request.
  std::map<std::uint64_t, std::function<void()>> _endActions;
  std::uint64_t _nextEndAction = 0;
};

// A random clip of the container; null when it has none.
AudioClip* RandomClip(const SoundContainer& container);

}  // namespace aegis
