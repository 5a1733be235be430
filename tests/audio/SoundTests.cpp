// The sound catalogue and its players: variants, settings keys, the no-repeat and end-callback
// plays, looping effects and the music holders.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>

#include "audio/BGMusic.h"
#include "audio/BackgroundMusic.h"
#include "audio/BackgroundSound.h"
#include "audio/SoundPlayer.h"
#include "audio/SoundSystem.h"
#include "game/GameTestSupport.h"
#include "platform/core/Instantiate.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

// A silent 16-bit mono WAV of `seconds`.
void WriteWav(const std::filesystem::path& file, float seconds) {
  const std::uint32_t rate = 44100, n = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(n * 2);
  for (std::uint32_t i = 0; i < n; ++i) u16(static_cast<std::uint16_t>((i % 50) * 200));
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(files.dir() / "Sounds");
    for (const char* clip : {"A", "B", "C", "Long"}) {
      WriteWav(files.dir() / "Sounds" / (std::string(clip) + ".wav"),
               clip == std::string("Long") ? 1.f : 0.2f);
      files.Write(std::string("Sounds/") + clip,
                  R"({"$type": "AudioClip", "file": ")" + std::string(clip) + R"(.wav"})");
    }
    files.Write("Templates/SoundFx", R"({"objects": [{"components": [
        {"$type": "AudioSource", "id": "src", "playOnAwake": false},
        {"$type": "SoundFx", "audioSource": "#src"}]}]})");
    // "Three" has three one-clip variants over two assets; "Half" one clip and one empty.
    files.Write("Configs/SoundConfig", R"({"$type": "SoundConfig", "SoundsList": [
        {"Key": "Three", "clips": ["@Sounds/A"]},
        {"Key": "Three", "clips": ["@Sounds/B"]},
        {"Key": "Pair", "Volume": 0.5, "clips": ["@Sounds/A", "@Sounds/B"]},
        {"Key": "One", "clips": ["@Sounds/A"]},
        {"Key": "Long", "clips": ["@Sounds/Long"]},
        {"Key": "Half", "clips": ["@Sounds/A"]},
        {"Key": "Half", "clips": []}]})");
    files.Write("Sounds/More", R"({"$type": "SoundConfig", "SoundsList": [
        {"Key": "Three", "clips": ["@Sounds/C"]},
        {"Key": "BackgroundMusic", "Volume": 0.4, "clips": ["@Sounds/Long"]}]})");
  }

  static constexpr const char* kSystem =
      R"({"$type": "SoundSystem", "_fxTemplate": "@Templates/SoundFx",
          "_collections": ["@Configs/SoundConfig", "@Sounds/More"]})";

  // A scene with the sound system, after `before` objects (JSON, comma-terminated).
  SoundSystem* Load(const std::string& before = "") {
    EXPECT_TRUE(LoadScene(
        files, "Sound",
        R"({"objects": [)" + before + R"({"name": "Sound", "components": [)" + kSystem + "]}]}"));
    return FindObjectOfType<SoundSystem>();
  }
  static std::vector<SoundFx*> Players() { return FindObjectsOfType<SoundFx>(); }
  static std::string ClipOf(const SoundFx* fx) { return fx->audioSource->clip->GetName(); }

  TestWorld world;
  TempAssets files;
  TempDataFolder data;
};

TEST_F(SoundTest, VariantsOfANamePlayEvenlyAndAnEmptyVariantPlaysNothing) {
  Load();
  for (int i = 0; i < 300; ++i) SoundPlayer::PlaySoundFx("Three");
  std::map<std::string, int> byClip;
  for (SoundFx* fx : Players()) ++byClip[ClipOf(fx)];
  ASSERT_EQ(byClip.size(), 3u);
  for (const auto& [clip, count] : byClip) EXPECT_NEAR(count, 100, 30) << clip;

  world.Step();  // let the first batch go
  const std::size_t before = Players().size();
  for (int i = 0; i < 200; ++i) SoundPlayer::PlaySoundFx("Half");
  EXPECT_NEAR(static_cast<int>(Players().size() - before), 100, 30);
}

TEST_F(SoundTest, PlayersLastTheirClipPlusATenthAndHonourTheSettingsKeys) {
  Load();
  EXPECT_EQ(Prefs::GetInt("sound_enabled"), 1);  // written when absent
  EXPECT_EQ(Prefs::GetInt("music_enabled"), 1);
  SoundPlayer::PlaySoundFx("One");
  ASSERT_EQ(Players().size(), 1u);
  const Ref<SoundFx> fx(Players()[0]);
  EXPECT_FALSE(fx->audioSource->mute);
  EXPECT_TRUE(fx->audioSource->isPlaying());
  world.StepSeconds(0.25f);
  EXPECT_TRUE(fx);
  world.StepSeconds(0.1f);
  EXPECT_FALSE(fx);

  // "SoundState" 0: players still made, muted, until InvokeEvents makes them read it again.
  SoundPlayer::PlaySoundFx("Long");
  Prefs::SetInt("SoundState", 0);
  SoundPlayer::PlaySoundFx("Long");
  std::vector<SoundFx*> two = Players();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_FALSE(two[0]->audioSource->mute);
  EXPECT_TRUE(two[1]->audioSource->mute);
  SoundPlayer::InvokeEvents();
  EXPECT_TRUE(two[0]->audioSource->mute);

  // "sound_enabled" 0: nothing is made at all.
  SoundPlayer::SetSoundEnabled(false);
  EXPECT_EQ(Prefs::GetInt("sound_enabled"), 0);
  SoundPlayer::PlaySoundFx("Long");
  EXPECT_EQ(Players().size(), 2u);
}

TEST_F(SoundTest, SilenceUnknownNamesAndAMissingSystemPlayNothing) {
  SoundPlayer::PlaySoundFx("One");  // nothing registered yet
  EXPECT_EQ(SoundPlayer::getContainer("One"), nullptr);
  Prefs::SetInt("sound_enabled", 0);
  SoundSystem* system = Load();
  EXPECT_EQ(Prefs::GetInt("sound_enabled"), 0);  // an existing value is kept
  Prefs::SetInt("sound_enabled", 1);
  for (const char* name : {"-", "Nope"}) SoundPlayer::PlaySoundFx(name);
  SoundPlayer::PlayLoopFX("-");
  EXPECT_TRUE(Players().empty());
  ASSERT_NE(SoundPlayer::getContainer("Pair"), nullptr);
  EXPECT_EQ(SoundPlayer::getContainer("Pair")->Volume, 0.5f);

  Object::Destroy(system->gameObject);
  world.Step();
  SoundPlayer::PlaySoundFx("One");
  EXPECT_TRUE(Players().empty());
  EXPECT_EQ(SoundPlayer::getContainer("One"), nullptr);
}

TEST_F(SoundTest, NotRepeatAlternatesAndRemembersTheLastClipAcrossRuns) {
  Load();
  Prefs::SetString("OldSoundName_Pair", "A");  // left by an earlier run
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    SoundPlayer::PlayNotRepeatSoundFx("Pair");
    played.push_back(ClipOf(Players().back()));
  }
  EXPECT_EQ(played, (std::vector<std::string>{"B", "A", "B", "A"}));
  EXPECT_EQ(Prefs::GetString("OldSoundName_Pair"), "A");
  EXPECT_EQ(Players().back()->audioSource->volume, 0.5f);

  // One clip: a plain play, nothing remembered.
  SoundPlayer::PlayNotRepeatSoundFx("One");
  EXPECT_EQ(Players().size(), 5u);
  EXPECT_FALSE(Prefs::HasKey("OldSoundName_One"));
}

TEST_F(SoundTest, NotPlayingSkipsTheClipStillSoundingUnderThatName) {
  SoundSystem* system = Load();
  SoundPlayer::PlayNotPlaying("One");
  SoundPlayer::PlayNotPlaying("One");
  EXPECT_EQ(Players().size(), 1u);
  world.StepSeconds(0.4f);  // ended and destroyed
  EXPECT_TRUE(Players().empty());
  SoundPlayer::PlayNotPlaying("One");
  EXPECT_EQ(Players().size(), 1u);
  EXPECT_EQ(system->playingClips.size(), 1u);
}

TEST_F(SoundTest, EndCallbacksRunWhenTheClipHasFinishedOrAtOnceWhenNothingPlays) {
  int calls = 0;
  SoundPlayer::PlayCoroSoundFX("Long", [&] { ++calls; });  // no system: at once
  EXPECT_EQ(calls, 1);
  Load();
  SoundPlayer::PlayCoroSoundFX("Nope", [&] { ++calls; });
  EXPECT_EQ(calls, 2);

  SoundPlayer::PlayCoroSoundFX("Long", [&] { ++calls; });
  world.StepSeconds(0.9f);
  EXPECT_EQ(calls, 2);
  world.StepSeconds(0.2f);
  EXPECT_EQ(calls, 3);

  Prefs::SetInt("sound_enabled", 0);
  SoundPlayer::PlayCoroSoundFX("Long", [&] { ++calls; });
  EXPECT_EQ(calls, 4);
  EXPECT_TRUE(Players().empty());
}

// A chain that waits on a sound (a popup after its jingle) must go on whatever happens to the
// system meanwhile, and exactly once.
TEST_F(SoundTest, AnEndCallbackRunsOnceWhenTheSystemStopsWhileItsClipPlays) {
  struct Case {
    const char* what;
    void (*stop)(SoundSystem*);
  };
  const Case cases[] = {
      {"system destroyed", [](SoundSystem* s) { Object::Destroy(s->gameObject); }},
      {"system's object deactivated", [](SoundSystem* s) { s->gameObject->SetActive(false); }},
      {"system disabled", [](SoundSystem* s) { s->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundSystem* system = Load();
    int calls = 0;
    SoundPlayer::PlayCoroSoundFX("Long", [&] { ++calls; });
    world.StepSeconds(0.3f);
    EXPECT_EQ(calls, 0);
    c.stop(system);
    world.Step();
    EXPECT_EQ(calls, 1);
    world.StepSeconds(1.f);  // the clip ends: no second call
    EXPECT_EQ(calls, 1);
  }
}

// The audio clock is real time; its players must not linger (or, at time scale 0, stay for
// good) because the game runs slowed.
TEST_F(SoundTest, InSlowMotionPlayersAndEndCallbacksKeepRealTime) {
  Load();
  Time::timeScale = 0.1f;
  int calls = 0;
  SoundPlayer::PlayCoroSoundFX("One", [&] { ++calls; });
  ASSERT_EQ(Players().size(), 1u);
  const Ref<SoundFx> fx(Players()[0]);
  world.StepSeconds(0.25f);
  EXPECT_EQ(calls, 1);  // 0.2 s clip
  EXPECT_TRUE(fx);
  world.StepSeconds(0.1f);
  EXPECT_FALSE(fx);  // 0.1 s after the clip, in real seconds
  Time::timeScale = 1.f;
}

TEST_F(SoundTest, ALoopedEffectRunsOncePerNameUntilStopped) {
  SoundSystem* system = Load();
  SoundPlayer::PlayLoopFX("One");
  SoundPlayer::PlayLoopFX("One");
  ASSERT_EQ(Players().size(), 1u);
  EXPECT_TRUE(Players()[0]->audioSource->loop);
  SoundPlayer::StopLoopFX("Pair");  // not looping: nothing
  world.StepSeconds(1.f);           // loops outlive their clip
  ASSERT_EQ(Players().size(), 1u);
  SoundPlayer::StopLoopFX("One");
  world.Step();
  EXPECT_TRUE(Players().empty());
  EXPECT_TRUE(system->fxloop.empty());
}

TEST_F(SoundTest, BGMusicReusesStoppedSourcesAndSpendsNoneOnUnknownTracks) {
  Load();
  BGMusic* music = GameObject::Create("Music")->AddComponent<BGMusic>();
  EXPECT_EQ(BGMusic::Instance.get(), music);
  music->Play("One");
  music->Play("One");
  ASSERT_EQ(music->GetComponents<AudioSource>().size(), 1u);
  AudioSource* first = music->inGame.at("One").get();
  EXPECT_TRUE(first->loop);
  EXPECT_TRUE(first->isPlaying());

  music->Stop("One");
  EXPECT_FALSE(first->isPlaying());
  music->Play("Nope");
  EXPECT_EQ(music->sources.size(), 1u);
  music->Play("Pair");
  EXPECT_EQ(music->inGame.at("Pair").get(), first);
  EXPECT_EQ(music->inGame.at("Pair")->volume, 0.5f);
  music->Play("Long");
  EXPECT_EQ(music->GetComponents<AudioSource>().size(), 2u);

  music->ClearSounds();
  EXPECT_TRUE(music->inGame.empty());
  EXPECT_EQ(music->sources.size(), 2u);
}

TEST_F(SoundTest, BackgroundMusicStartsOnlyWhenItsHolderPrecedesTheSystem) {
  struct Case {
    bool before;
    int musicState;
    bool playing, muted;
  };
  for (const Case& c :
       {Case{true, 1, true, false}, Case{true, 0, true, true}, Case{false, 1, false, false}}) {
    SCOPED_TRACE(std::string(c.before ? "before" : "after") + ", MusicState " +
                 std::to_string(c.musicState));
    Engine::Reset();
    Resources::UnloadAll();
    Prefs::SetInt("MusicState", c.musicState);
    const std::string holder =
        R"({"name": "Music", "components": [{"$type": "AudioSource", "id": "src", "playOnAwake": false,
            "loop": true}, {"$type": "BackgroundSound", "src": "#src"}]})";
    if (c.before) {
      Load(holder + ",");
    } else {
      Load();
      ASSERT_TRUE(SceneManager::GetActiveScene());
      files.Write("Templates/Music", R"({"objects": [)" + holder + "]}");
      Instantiate(Resources::LoadTemplate("Templates/Music"));
    }
    AudioSource* src = BackgroundSound::Instance->src.get();
    EXPECT_EQ(src->isPlaying(), c.playing);
    EXPECT_EQ(src->mute, c.muted);
    if (c.playing) {
      EXPECT_EQ(src->clip->GetName(), "Long");
      EXPECT_EQ(src->volume, 0.4f);
      EXPECT_TRUE(src->loop);
    }
  }
}

// The music holder with a looping source, as the scenes have it.
constexpr const char* kMusicHolder =
    R"({"name": "Music", "components": [{"$type": "AudioSource", "id": "src", "playOnAwake": false,
        "loop": true}, {"$type": "BackgroundSound", "src": "#src", "switchSeconds": 0.5}]},)";

TEST_F(SoundTest, ATrackSwitchFadesTheOldTrackOutInRealTimeThenStartsTheNewOne) {
  Load(kMusicHolder);
  BackgroundSound* music = BackgroundSound::Instance.get();
  AudioSource* src = music->src.get();
  ASSERT_EQ(music->Track(), "BackgroundMusic");
  std::vector<std::string> started;
  BackgroundSound::TrackStarted.Add([&](const std::string& name) { started.push_back(name); });
  Prefs::SetInt("MusicState", 0);
  SoundPlayer::InvokeEvents();

  Time::timeScale = 0.1f;  // slow motion does not stretch the switch
  music->PlayTrack("Pair");
  music->PlayTrack("Pair");  // already coming: the fade goes on
  world.StepSeconds(0.25f);
  EXPECT_EQ(src->clip->GetName(), "Long");
  EXPECT_NEAR(src->volume, 0.2f, 0.03f);  // half way down from 0.4
  world.StepSeconds(0.3f);
  Time::timeScale = 1.f;
  EXPECT_EQ(music->Track(), "Pair");
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->volume, 0.5f);
  EXPECT_TRUE(src->mute);  // the music switch holds across tracks
  EXPECT_EQ(started, std::vector<std::string>{"Pair"});

  const float into = src->time();
  music->PlayTrack("Pair");  // playing: not started again
  music->PlayTrack("Nope");  // no container: nothing
  world.Step();
  EXPECT_GT(src->time(), into);
  EXPECT_EQ(music->Track(), "Pair");
  EXPECT_EQ(started.size(), 1u);

  src->Stop();  // a stopped track starts again, at once
  music->PlayTrack("Pair");
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(started.size(), 2u);

  music->PlayTrack("BackgroundMusic");
  world.Step();
  music->SetEnabled(false);  // the fade ends with the holder: the switch completes at once
  EXPECT_EQ(src->clip->GetName(), "Long");
  EXPECT_EQ(src->volume, 0.4f);
  EXPECT_EQ(started.size(), 3u);
}

// The boot scene's holder outlives its scene; the next scene's holder takes its source over, so
// the music goes on through the load rather than starting again.
TEST_F(SoundTest, AHolderTakesOverTheMusicThatOutlivedItsScene) {
  Load(R"({"name": "Music", "components": [{"$type": "AudioSource", "id": "src",
      "playOnAwake": false, "loop": true}, {"$type": "BackgroundSound", "src": "#src"},
      {"$type": "BackgroundMusic"}]},)");
  AudioSource* kept = BackgroundSound::Instance->src.get();
  world.StepSeconds(0.3f);
  ASSERT_TRUE(kept->isPlaying());
  const float into = kept->time();

  Load(kMusicHolder);  // the next scene: its own holder and system
  BackgroundSound* music = BackgroundSound::Instance.get();
  EXPECT_EQ(music->src.get(), kept);
  world.Step();
  EXPECT_EQ(FindObjectsOfType<BackgroundSound>().size(), 1u);  // the old holder went
  EXPECT_GT(kept->time(), into);
  EXPECT_EQ(music->Track(), "BackgroundMusic");
  int sounding = 0;
  for (AudioSource* s : FindObjectsOfType<AudioSource>()) sounding += s->isPlaying();
  EXPECT_EQ(sounding, 1);
}

TEST_F(SoundTest, TheOlderMusicHolderMutesWhenMusicIsDisabled) {
  for (int enabled : {1, 0}) {
    Prefs::SetInt("music_enabled", enabled);
    GameObject* go = GameObject::Create("OldMusic");
    go->AddComponent<AudioSource>();
    go->AddComponent<BackgroundMusic>();
  }
  std::vector<AudioSource*> sources = FindObjectsOfType<AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_FALSE(sources[0]->mute);
  EXPECT_TRUE(sources[1]->mute);
  EXPECT_EQ(sources[0]->gameObject->scene(), SceneManager::PersistentScene());
}

}  // namespace
}  // namespace aegis::testing
