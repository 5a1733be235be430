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
  Destroy(gameObject, clip->length() + 0.1f);
}

void SoundFx::Play(AudioClip* clip) {
  if (!clip || !audioSource) return;
  audioSource->clip = clip;
  audioSource->Play();
  Destroy(gameObject, clip->length() + 0.1f);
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
