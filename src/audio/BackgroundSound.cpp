#include "audio/BackgroundSound.h"

#include "audio/SoundPlayer.h"
#include "audio/SoundSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Prefs.h"

namespace aegis {

void BackgroundSound::Awake() {
  // The boot scene's holder outlives its scene. The next scene's holder takes its source over,
  // so the menu loop goes on through the load instead of starting again from the top.
  if (BackgroundSound* previous = Instance.get(); previous && previous != this) {
    AudioSource* theirs = previous->src.get();
    if (theirs && theirs->gameObject->scene() == SceneManager::PersistentScene()) {
      if (AudioSource* own = src.get(); own && own != theirs) own->Stop();
      src = theirs;
      if (!previous->_switching) _track = previous->_track;  // a switch under way ends with it
      Destroy(previous);
    }
  }
  Instance = this;
  SoundPlayer::UpdateMusic.Add(this, &BackgroundSound::UpdateMusic);
  UpdateMusic();
}

void BackgroundSound::OnDestroy() {
  SoundPlayer::UpdateMusic.Remove(this, &BackgroundSound::UpdateMusic);
}

// The fade ends with the holder's routines; the switch then completes at once.
void BackgroundSound::OnDisable() {
  if (!_switching) return;
  _switching = false;
  StartTrack(_track);
}

void BackgroundSound::UpdateMusic() {
  if (src) src->mute = Prefs::GetInt("MusicState", 1) == 0;
}

void BackgroundSound::SetBackground() { PlayTrack("BackgroundMusic"); }

void BackgroundSound::PlayTrack(const std::string& key) {
  AudioSource* source = src.get();
  if (!source || (key == _track && (_switching || source->isPlaying()))) return;
  if (!SoundPlayer::getContainer(key)) return;
  StopAllCoroutines();
  _switching = false;
  if (source->isPlaying() && switchSeconds > 0.f && isActiveAndEnabled())
    StartCoroutine(FadeThenStart(key));
  else
    StartTrack(key);
}

void BackgroundSound::StartTrack(const std::string& key) {
  AudioSource* source = src.get();
  const SoundContainer* c = SoundPlayer::getContainer(key);
  if (!source || !c) return;
  _track = key;
  source->clip = RandomClip(*c);
  source->volume = c->Volume;
  source->Play();
  TrackStarted.Invoke(key);
}

// Real time: the tutorial's slow motion must not stretch the switch.
Routine BackgroundSound::FadeThenStart(std::string key) {
  _track = key;
  _switching = true;
  const float from = src ? src->volume : 0.f;
  for (float t = 0.f; t < switchSeconds && src; t += Time::unscaledDeltaTime) {
    src->volume = from * (1.f - t / switchSeconds);
    co_await NextFrame{};
  }
  _switching = false;
  StartTrack(key);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::BackgroundSound);
