#include "audio/BackgroundSound.h"

#include "audio/SoundPlayer.h"
#include "audio/SoundSystem.h"
#include "platform/services/Prefs.h"

namespace aegis {

void BackgroundSound::Awake() {
  Instance = this;
  SoundPlayer::UpdateMusic.Add(this, &BackgroundSound::UpdateMusic);
  UpdateMusic();
}

void BackgroundSound::OnDestroy() {
  SoundPlayer::UpdateMusic.Remove(this, &BackgroundSound::UpdateMusic);
}

void BackgroundSound::UpdateMusic() {
  if (src) src->mute = Prefs::GetInt("MusicState", 1) == 0;
}

void BackgroundSound::SetBackground() {
  if (!src) return;
  const SoundContainer* c = SoundPlayer::getContainer("BackgroundMusic");
  if (!c) return;
  src->clip = RandomClip(*c);
  src->volume = c->Volume;
  src->Play();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::BackgroundSound);
