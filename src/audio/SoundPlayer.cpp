/*
 * Forwards sound requests by name to the registered SoundSystem, which picks the clip and creates
 * the player. The system is looked up again on each call, so requests made before registration or
 * after its destruction fall through quietly. The shared events live here too, and a reset hook
 * empties them along with the registration.
 */
#include "audio/SoundPlayer.h"

#include "audio/BackgroundSound.h"
#include "audio/SoundSystem.h"
#include "platform/core/Engine.h"

namespace aegis {

namespace {
// Registered during static initialisation. The statics outlive the objects of a run, so without
// the reset old handlers would stay in the events.
const bool kResetHook = [] {
  Engine::AddResetHook([] {
    SoundPlayer::soundSystem = nullptr;
    SoundPlayer::UpdateSound.Clear();
    SoundPlayer::UpdateMusic.Clear();
    SoundPlayer::AnyPlayed.Clear();
    BackgroundSound::TrackStarted.Clear();
  });
  return true;
}();
}  // namespace

void SoundPlayer::PlaySoundFx(const std::string& soundName) {
  if (soundName == "-") return;
  if (SoundSystem* s = soundSystem.get()) s->PlaySoundFx(soundName);
}

void SoundPlayer::PlayLoopFX(const std::string& soundName) {
  if (soundName == "-") return;
  if (SoundSystem* s = soundSystem.get()) s->PlayLoopFx(soundName);
}

void SoundPlayer::StopLoopFX(const std::string& soundName) {
  if (soundName == "-") return;
  if (SoundSystem* s = soundSystem.get()) s->StopLoop(soundName);
}

void SoundPlayer::PlayNotRepeatSoundFx(const std::string& soundName) {
  if (SoundSystem* s = soundSystem.get()) s->PlayNotRepeatSoundFx(soundName);
}

void SoundPlayer::PlayNotPlaying(const std::string& soundName) {
  if (SoundSystem* s = soundSystem.get()) s->PLayNotPlaying(soundName);
}

// With no system `act` still runs, at once, so a flow that continues from it is not left waiting.
void SoundPlayer::PlayCoroSoundFX(const std::string& sname, std::function<void()> act) {
  if (SoundSystem* s = soundSystem.get())
    s->PlayEndAction(sname, std::move(act));
  else if (act)
    act();
}

// Null without a system or for an unknown name. Where a name has several containers, two calls may
// return different ones.
const SoundContainer* SoundPlayer::getContainer(const std::string& name_) {
  SoundSystem* s = soundSystem.get();
  return s ? s->GetContainer(name_) : nullptr;
}

void SoundPlayer::SetSoundEnabled(bool soundEnabled) {
  if (SoundSystem* s = soundSystem.get()) s->SetSoundEnabled(soundEnabled);
}

void SoundPlayer::SetMusicEnabled(bool musicEnabled) {
  if (SoundSystem* s = soundSystem.get()) s->SetMusicEnabled(musicEnabled);
}

void SoundPlayer::Initialize() { soundSystem = FindObjectOfType<SoundSystem>(); }
void SoundPlayer::Initialize(SoundSystem* system) { soundSystem = system; }

void SoundPlayer::InvokeEvents() {
  UpdateMusic.Invoke();
  UpdateSound.Invoke();
}

}  // namespace aegis
