/*
 * Builds a catalogue from sound names to containers and turns each play request into a new
 * SoundFx. A request passes through GetContainer and RandomClip, then PlayReturn or PlayLoop,
 * which check that sound is enabled before making a player. Loops, last players and waiting end
 * actions are kept in maps so later calls can find them. WaitPool must have run first, as lookups
 * give null until isInit is set.
 */
#include "audio/SoundSystem.h"

#include "audio/BackgroundSound.h"
#include "audio/SoundPlayer.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/services/Prefs.h"

namespace aegis {

namespace {
bool SoundEnabled() { return Prefs::GetInt("sound_enabled", 0) == 1; }
}  // namespace

// Range leaves out its upper bound: three clips give index 0, 1 or 2. The result is also null when
// the chosen entry is empty, so callers must accept null.
AudioClip* RandomClip(const SoundContainer& container) {
  if (container.clips.empty()) return nullptr;
  const int i = Random::Range(0, static_cast<int>(container.clips.size()));
  return container.clips[static_cast<std::size_t>(i)].get();
}

// The defaults are written only when absent, so a saved choice survives. SoundEnabled reads a
// missing key as off, so without this a first run would be silent.
void SoundSystem::Awake() {
  if (!Prefs::HasKey("sound_enabled")) Prefs::SetInt("sound_enabled", 1);
  if (!Prefs::HasKey("music_enabled")) Prefs::SetInt("music_enabled", 1);
  WaitPool();
}

// Its one step runs at once on creation; routines of a behaviour only start once it is live,
// so the step is a plain call here.
void SoundSystem::WaitPool() {
  for (const Ref<SoundConfig>& config : _collections) {
    if (!config) continue;
    // Stores pointers into SoundsList, so that list must not grow or shrink while the catalogue is
    // in use. A name found in several configs collects all its containers.
    for (const SoundContainer& c : config->SoundsList) _nameToSoundList[c.Key].push_back(&c);
  }
  // Registration and isInit come before the music starts, because container lookups return null
  // until then.
  SoundPlayer::Initialize(this);
  isInit = true;
  if (BackgroundSound* music = BackgroundSound::Instance.get()) music->SetBackground();
}

const SoundContainer* SoundSystem::GetContainer(const std::string& soundName) const {
  if (!isInit) return nullptr;
  auto it = _nameToSoundList.find(soundName);
  if (it == _nameToSoundList.end() || it->second.empty()) return nullptr;
  // Picks a container first, and RandomClip then picks within it. If a name has one container with
  // 1 clip and another with 3, the lone clip plays half the time and each of the others one time
  // in six.
  const int i = Random::Range(0, static_cast<int>(it->second.size()));
  return it->second[static_cast<std::size_t>(i)];
}

// Null means nothing was started: not built yet, sound off, no clip or no player made. AnyPlayed
// is therefore raised only for real plays.
SoundFx* SoundSystem::PlayReturn(AudioClip* clip, float volume, const std::string& soundName) {
  if (!isInit || !SoundEnabled() || !clip) return nullptr;
  SoundFx* fx = Instantiate(_fxTemplate.get());
  if (!fx) return nullptr;
  fx->Play(clip, volume);
  SoundPlayer::AnyPlayed.Invoke(soundName);
  return fx;
}

void SoundSystem::Play(AudioClip* clip, float volume, const std::string& soundName) {
  PlayReturn(clip, volume, soundName);
}

void SoundSystem::PlaySoundFx(const std::string& soundName) {
  if (const SoundContainer* c = GetContainer(soundName)) Play(RandomClip(*c), c->Volume, soundName);
}

void SoundSystem::PlayLoopFx(const std::string& soundName) {
  if (const SoundContainer* c = GetContainer(soundName))
    PlayLoop(RandomClip(*c), soundName, c->Volume);
}

void SoundSystem::PlayLoop(AudioClip* clip, const std::string& key, float volume) {
  // A key already in fxloop is left alone, so repeated calls don't stack loops and a single
  // StopLoop ends the sound.
  if (!isInit || fxloop.count(key) || !SoundEnabled() || !clip) return;
  SoundFx* fx = Instantiate(_fxTemplate.get());
  if (!fx) return;
  fx->PlayLoop(clip, volume);
  fxloop[key] = fx;
  SoundPlayer::AnyPlayed.Invoke(key);
}

void SoundSystem::StopLoop(const std::string& key) {
  auto it = fxloop.find(key);
  if (it == fxloop.end()) return;
  if (SoundFx* fx = it->second.get()) fx->StopLoop();
  fxloop.erase(it);
}

void SoundSystem::PlayNotRepeatSoundFx(const std::string& soundName) {
  const SoundContainer* c = GetContainer(soundName);
  if (!c) return;
  std::vector<AudioClip*> existing;
  for (const Ref<AudioClip>& clip : c->clips)
    if (clip) existing.push_back(clip.get());
  if (existing.empty()) return;
  // With one usable clip there is no other to choose, so it may repeat.
  if (existing.size() < 2) {
    PlaySoundFx(soundName);
    return;
  }
  const std::string key = "OldSoundName_" + soundName;
  const std::string last = Prefs::GetString(key, "_");
  std::vector<AudioClip*> others;
  // Clips are compared by name. With A, B and C and B remembered, the pick is between A and C; if
  // all share the remembered name, nothing plays.
  for (AudioClip* clip : existing)
    if (clip->GetName() != last) others.push_back(clip);
  if (others.empty()) return;
  AudioClip* pick =
      others[static_cast<std::size_t>(Random::Range(0, static_cast<int>(others.size())))];
  // Remembered before Play, so the choice counts even when sound is off.
  Prefs::SetString(key, pick->GetName());
  Play(pick, c->Volume, soundName);
}

void SoundSystem::ReformateNull() {
  for (auto it = playingClips.begin(); it != playingClips.end();)
    it = it->second ? std::next(it) : playingClips.erase(it);
}

void SoundSystem::PLayNotPlaying(const std::string& soundName) {
  if (!isInit) return;
  ReformateNull();
  const SoundContainer* c = GetContainer(soundName);
  if (!c) return;
  // The clip is chosen before the check, so only the same clip is held back. If A is sounding and
  // B is drawn, B starts over it and takes its place in playingClips.
  AudioClip* clip = RandomClip(*c);
  auto it = playingClips.find(soundName);
  if (it != playingClips.end()) {
    const SoundFx* fx = it->second.get();
    const AudioSource* src = fx ? fx->audioSource.get() : nullptr;
    if (src && clip && src->clip.get() == clip && src->isPlaying()) return;
  }
  // May store an empty reference when nothing started; ReformateNull drops it on the next call.
  playingClips[soundName] = PlayReturn(clip, c->Volume, soundName);
}

void SoundSystem::PlayEndAction(const std::string& soundName, std::function<void()> endAction) {
  const SoundContainer* c = GetContainer(soundName);
  // A disabled system can't run the watching routine, so the action is called straight away and no
  // sound plays.
  if (!c || !isActiveAndEnabled()) {
    if (endAction) endAction();
    return;
  }
  const std::uint64_t id = ++_nextEndAction;
  // Stored before the routine starts, since the routine can reach CallEndAction without waiting
  // when nothing plays.
  if (endAction) _endActions.emplace(id, std::move(endAction));
  StartCoroutine(PlaySoundFxIE(RandomClip(*c), id, c->Volume, soundName));
}

// The clip's own clock runs on real time, so slow motion neither holds back nor hurries the
// end action.
Routine SoundSystem::PlaySoundFxIE(Ref<AudioClip> clip, std::uint64_t endAction, float volume,
                                   std::string soundName) {
  // An empty player skips the loop, and one destroyed midway ends it, so the action is called in
  // both cases.
  const Ref<SoundFx> player(PlayReturn(clip.get(), volume, soundName));
  while (player && player->audioSource && player->audioSource->isPlaying()) co_await NextFrame{};
  CallEndAction(endAction);
}

void SoundSystem::CallEndAction(std::uint64_t id) {
  auto it = _endActions.find(id);
  if (it == _endActions.end()) return;
  // Moved out and erased before the call, so the action runs once and may itself request another
  // PlayEndAction.
  std::function<void()> action = std::move(it->second);
  _endActions.erase(it);
  action();
}

void SoundSystem::OnDisable() {
  std::map<std::uint64_t, std::function<void()>> orphaned;
  // Emptying the map first means a late CallEndAction finds nothing to run twice, and actions that
  // add new entries don't disturb the loop below.
  orphaned.swap(_endActions);
  if (SceneManager::unloading()) return;  // the waiting flow goes with its scene
  for (auto& [id, action] : orphaned) action();
}

// Affects plays started from now on; players already sounding are not touched here.
void SoundSystem::SetSoundEnabled(bool soundEnabled) {
  Prefs::SetInt("sound_enabled", soundEnabled ? 1 : 0);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::SoundSystem);
