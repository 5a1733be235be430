/*
 * Moves audio sources between the map of playing tracks and the idle stack, adding a new source
 * only when the stack has none left to give.
 */
#include "audio/BGMusic.h"

#include "audio/SoundPlayer.h"
#include "audio/SoundSystem.h"

namespace aegis {

void BGMusic::Play(const std::string& key) {
  if (inGame.count(key)) return;
  const SoundContainer* c = SoundPlayer::getContainer(key);
  if (!c) return;
  AudioSource* source = nullptr;
  // Idle sources may have been destroyed while waiting; such entries are popped and dropped until
  // a live one turns up.
  while (!source && !sources.empty()) {
    source = sources.back().get();
    sources.pop_back();
  }
  if (!source) {
    source = gameObject->AddComponent<AudioSource>();
    source->playOnAwake = false;
  }
  source->volume = c->Volume;
  source->clip = RandomClip(*c);
  source->loop = true;
  source->Play();
  inGame[key] = source;
}

void BGMusic::Stop(const std::string& key) {
  auto it = inGame.find(key);
  if (it == inGame.end()) return;
  if (AudioSource* source = it->second.get()) {
    source->Stop();
    sources.emplace_back(source);
  }
  // The entry goes even when its source is gone, otherwise Play would take the track for still
  // playing.
  inGame.erase(it);
}

void BGMusic::ClearSounds() {
  for (auto& [key, ref] : inGame) {
    if (AudioSource* source = ref.get()) {
      source->Stop();
      sources.emplace_back(source);
    }
  }
  inGame.clear();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::BGMusic);
