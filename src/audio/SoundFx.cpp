#include "audio/SoundFx.h"

#include "audio/SoundPlayer.h"
#include "platform/services/Prefs.h"

namespace aegis {

void SoundFx::Awake() {
  SoundPlayer::UpdateSound.Add(this, &SoundFx::UpdateSound);
  UpdateSound();
}

void SoundFx::OnDestroy() { SoundPlayer::UpdateSound.Remove(this, &SoundFx::UpdateSound); }

void SoundFx::UpdateSound() {
  if (audioSource) audioSource->mute = Prefs::GetInt("SoundState", 1) == 0;
}

void SoundFx::Play(AudioClip* clip, float volume) {
  if (!clip || !audioSource) return;
  audioSource->clip = clip;
  audioSource->volume = volume;
  audioSource->Play();
  audioSource->loop = false;
  DestroyAfter(clip->length() + 0.1f);
}

void SoundFx::Play(AudioClip* clip) {
  if (!clip || !audioSource) return;
  audioSource->clip = clip;
  audioSource->Play();
  DestroyAfter(clip->length() + 0.1f);
}

// The clip plays on real time (the audio clock), so its player goes after real seconds too: in
// slow motion a game-time delay would keep every finished player around ten times as long.
void SoundFx::DestroyAfter(float seconds) {
  if (!isActiveAndEnabled()) {  // no routine can run on it; game time is the fallback
    Destroy(gameObject, seconds);
    return;
  }
  StopAllCoroutines();  // a replay restarts the countdown
  StartCoroutine(DestroyAfterRoutine(seconds));
}

Routine SoundFx::DestroyAfterRoutine(float seconds) {
  co_await WaitForSecondsRealtime{seconds};
  Destroy(gameObject);
}

void SoundFx::PlayLoop(AudioClip* clip, float volume) {
  if (!clip || !audioSource) return;
  audioSource->clip = clip;
  audioSource->volume = volume;
  audioSource->loop = true;
  audioSource->Play();
}

void SoundFx::StopLoop() { Destroy(gameObject); }

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::SoundFx);
