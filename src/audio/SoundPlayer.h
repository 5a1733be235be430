// The static face of the sound system: game code plays sounds by name ("Click", "Win" …) and
// never touches clips. Without a registered, live SoundSystem every call plays nothing.
#pragma once

#include <functional>
#include <string>

#include "audio/SoundContainer.h"
#include "platform/core/Event.h"

namespace aegis {

class SoundSystem;

class SoundPlayer {
 public:
  using UpdateSoundDelegate = Event<>;
  using UpdateMusicDelegate = Event<>;

  // Set when a catalogue is built; reads as absent once its object is destroyed.
  inline static Ref<SoundSystem> soundSystem;
  // Every live SoundFx listens here, the live BackgroundSound on UpdateMusic.
  inline static UpdateSoundDelegate UpdateSound;
  inline static UpdateMusicDelegate UpdateMusic;
  // Each effect player started, by sound name (the app prints them).
  inline static Event<const std::string&> AnyPlayed;

  // "-" is silence and ignored by these three.
  static void PlaySoundFx(const std::string& soundName);
  static void PlayLoopFX(const std::string& soundName);
  static void StopLoopFX(const std::string& soundName);
  static void PlayNotRepeatSoundFx(const std::string& soundName);
  static void PlayNotPlaying(const std::string& soundName);
  // `act` runs when the clip has finished, or at once when nothing can play.
  static void PlayCoroSoundFX(const std::string& sname, std::function<void()> act);
  static const SoundContainer* getContainer(const std::string& name_);
  static void SetSoundEnabled(bool soundEnabled);
  static void SetMusicEnabled(bool musicEnabled);
  // Registers the first live SoundSystem of the scene, or the one given.
  static void Initialize();
  static void Initialize(SoundSystem* system);
  // Live players read "MusicState" and "SoundState" again: music first, then effects.
  static void InvokeEvents();
};

}  // namespace aegis
