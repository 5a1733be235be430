/*
 * Reads the setting once, in Awake, so a later change doesn't reach the source; a missing key
 * leaves it unmuted.
 */
#include "audio/BackgroundMusic.h"

#include "platform/audio/AudioSource.h"
#include "platform/services/Prefs.h"

namespace aegis {

void BackgroundMusic::Awake() {
  DontDestroyOnLoad(gameObject);
  if (Prefs::HasKey("music_enabled") && Prefs::GetInt("music_enabled") == 0)
    if (AudioSource* source = GetComponent<AudioSource>()) source->mute = true;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::BackgroundMusic);
