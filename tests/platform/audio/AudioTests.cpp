// Audio: the sources' clocks (clip end, loops, pause), the mixer channels behind them, and
// clips from files and data assets. Runs on SDL's dummy driver.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;

// The rate the tests expect from decoded clips; a file written at this rate needs no resampling.
constexpr int kRate = 44100;

// Builds a quiet mono sine in memory; 0.5 s gives 22050 samples. The caller owns the clip and has
// to keep it while a source plays it.
std::unique_ptr<AudioClip> Tone(float seconds, const char* name = "tone") {
  const int samples = static_cast<int>(std::lround(seconds * kRate));
  auto clip = AudioClip::Create(name, samples, 1, kRate);
  std::vector<float> data(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) data[static_cast<std::size_t>(i)] = 0.2f * std::sin(i * 0.05f);
  clip->SetData(data);
  return clip;
}

// Channels the mixer is really playing on, and the volume of one of them.
int MixerPlaying() { return Mix_Playing(-1); }
// Passing -1 asks for the channel count or the volume without changing it. The first playing
// channel is reported, so the answer is clear when one sound plays; -1 means silence.
int MixerVolumeOfPlaying() {
  for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
    if (Mix_Playing(i)) return Mix_Volume(i, -1);
  return -1;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AudioSystem::Init(true)); }
  // The pause flag is static and outlives the fixture, so it is reset even when a test stops
  // halfway.
  void TearDown() override { AudioSystem::SetPaused(false); }

  AudioSource* Source(AudioClip* clip, bool loop = false) {
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    // Cleared so that a source sounds when the test calls Play and not by being enabled.
    s->playOnAwake = false;
    s->clip = clip;
    s->loop = loop;
    return s;
  }

  testing::TestWorld world;  // 60 frames per second
};

// The clip lasts 30 frames. After 24 the clock reads 0.4 s; 12 more pass the end, which stops the
// source and puts its time back to zero.
TEST_F(AudioTest, ClipEndsByTheFrameClock) {
  auto clip = Tone(0.5f);
  AudioSource* s = Source(clip.get());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(MixerPlaying(), 1);
  world.Step(24);  // 0.4 s
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.4f, 1e-3f);
  world.Step(12);  // 0.6 s
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.f);
  // Headless the sound is cut with the clock, so channels never pile up at high speed.
  EXPECT_EQ(MixerPlaying(), 0);
}

TEST_F(AudioTest, LoopKeepsPlayingAndCanBeEndedWithTheRound) {
  auto clip = Tone(0.5f);
  AudioSource* s = Source(clip.get(), true);
  s->Play();
  world.Step(78);  // 1.3 s
  EXPECT_TRUE(s->isPlaying());
  // 1.3 s is two full rounds of 0.5 s plus 0.3 s, and time() counts within the current round.
  EXPECT_NEAR(s->time(), 0.3f, 1e-3f);
  EXPECT_EQ(MixerPlaying(), 1);

  s->loop = false;  // ends at the end of this round, 0.2 s on
  // Nine frames bring the round from 0.3 to 0.45 s, still short of the end; four more bring it
  // past 0.5 s.
  world.Step(9);
  EXPECT_TRUE(s->isPlaying());
  world.Step(4);
  EXPECT_FALSE(s->isPlaying());

  // Switched on while playing once: it goes round again, on the mixer too.
  s->loop = false;
  s->Play();
  s->loop = true;
  world.Step(42);  // 0.7 s
  EXPECT_TRUE(s->isPlaying());
  // 0.7 s is one round and 0.2 s of the next.
  EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
  EXPECT_EQ(MixerPlaying(), 1);
}

TEST_F(AudioTest, PauseStopsTheClock) {
  auto clip = Tone(0.5f);
  AudioSource* a = Source(clip.get());
  AudioSource* b = Source(clip.get());
  a->Play();
  b->Play();
  // Both sources have now played 0.2 s.
  world.Step(12);
  b->Pause();
  EXPECT_FALSE(b->isPlaying());
  AudioSystem::SetPaused(true);  // window lost focus
  // Two seconds is far longer than the clip, so a clock that kept running would have ended `a`.
  world.Step(120);
  AudioSystem::SetPaused(false);
  // `b` was paused on its own and stays so; `a` goes on where it was.
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  EXPECT_NEAR(a->time(), 0.2f, 1e-3f);
  // Mix_Paused(-1) counts the paused channels; the one left is b's.
  EXPECT_EQ(Mix_Paused(-1), 1);
  b->UnPause();
  world.Step(12);
  // b's clock resumes from 0.2 s and gains 12 frames, another 0.2 s.
  EXPECT_NEAR(b->time(), 0.4f, 1e-3f);
  EXPECT_EQ(Mix_Paused(-1), 0);
}

TEST_F(AudioTest, DisabledOrDestroyedSourcesFreeTheirChannels) {
  auto clip = Tone(2.f);
  struct Row {
    const char* what;
    void (*end)(AudioSource*);
  } rows[] = {
      {"disabled", [](AudioSource* s) { s->SetEnabled(false); }},
      {"object deactivated", [](AudioSource* s) { s->gameObject->SetActive(false); }},
      {"destroyed", [](AudioSource* s) { Object::Destroy(s->gameObject); }},
      {"component destroyed", [](AudioSource* s) { Object::Destroy(s); }},
  };
  // Rows share the fixture, so one that left a channel playing would also upset the count of two
  // in the next row.
  for (const Row& r : rows) {
    AudioSource* s = Source(clip.get());
    s->Play();
    // The clip and the one-shot take a channel each, and both have to be released.
    s->PlayOneShot(clip.get());
    world.Step();
    ASSERT_EQ(MixerPlaying(), 2) << r.what;
    r.end(s);
    world.Step();
    EXPECT_EQ(MixerPlaying(), 0) << r.what;
  }
}

TEST_F(AudioTest, PlayOnAwakePlaysEachTimeItIsEnabled) {
  auto clip = Tone(1.f);
  GameObject* go = GameObject::Create("speaker");
  // Deactivated before the source is added, so the clip can be set before the source is first
  // enabled.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = clip.get();
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  // Enabling again starts the clip from the beginning; it does not resume.
  EXPECT_EQ(s->time(), 0.f);
}

TEST_F(AudioTest, OverlappingOneShotsGetMoreChannels) {
  auto clip = Tone(1.f);
  AudioSource* s = Source(clip.get());
  // Eight more than there are channels, so the mixer has to grow and no one-shot may be dropped or
  // cut off by another.
  const int voices = AudioSystem::channelCount() + 8;
  for (int i = 0; i < voices; ++i) s->PlayOneShot(clip.get(), 0.5f);
  EXPECT_EQ(MixerPlaying(), voices);
  EXPECT_GE(AudioSystem::channelCount(), voices);
  // One-shots keep going when the clip is (re)started and end with their own clip.
  s->Play();
  world.Step(30);
  // The extra one is the clip itself.
  EXPECT_EQ(MixerPlaying(), voices + 1);
  // 61 frames in total, just over the second that the clip and the one-shots last.
  world.Step(31);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(MixerPlaying(), 0);
}

TEST_F(AudioTest, VolumeMuteAndMasterReachThePlayingSound) {
  auto clip = Tone(1.f);
  AudioSource* s = Source(clip.get());
  s->volume = 0.5f;
  s->Play();
  // Half of the mixer's full volume of 128.
  EXPECT_EQ(MixerVolumeOfPlaying(), 64);
  struct Row {
    float volume;
    bool mute;
    float master;
    // Source volume times master times 128: 0.5 and 0.5 give 32. Values outside the 0 to 1 range
    // are clamped, so 2 gives 128 and -1 gives 0.
    int mixer;  // 0–128
  } rows[] = {{1.f, false, 1.f, 128},
              {1.f, true, 1.f, 0},
              {0.5f, false, 0.5f, 32},
              {2.f, false, 1.f, 128},
              {-1.f, false, 1.f, 0}};
  for (const Row& r : rows) {
    s->volume = r.volume;
    s->mute = r.mute;
    // Static, so it outlasts the source; the last row leaves it at 1.
    AudioListener::volume = r.master;
    // Changes made while playing are checked after a frame has passed them on to the mixer.
    world.Step();
    EXPECT_EQ(MixerVolumeOfPlaying(), r.mixer) << r.volume << " " << r.mute << " " << r.master;
    EXPECT_TRUE(s->isPlaying()) << "muted sources still play";
  }
}

TEST_F(AudioTest, PitchSpeedsTheClock) {
  auto clip = Tone(1.f);
  AudioSource* s = Source(clip.get());
  s->pitch = 2.f;
  s->Play();
  world.Step(27);
  EXPECT_TRUE(s->isPlaying());
  // 27 frames are 0.45 s, doubled by the pitch to 0.9 s. Four more make about 1.03 s, past the end
  // of the clip.
  EXPECT_NEAR(s->time(), 0.9f, 1e-3f);
  world.Step(4);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, NoSoundDeviceFallsBackToTheDummyDriver) {
  const char* was = getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned. `was` is still needed
  // to tell an unset variable from an empty one.
  const std::string saved = was ? was : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Log::Capture capture;
  EXPECT_TRUE(AudioSystem::Init(false));
  EXPECT_TRUE(AudioSystem::usingDummyDriver());
  // A second failed attempt falls back again but must not repeat the warning.
  AudioSystem::Init(false);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u) << "told once";
  if (was)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  // Clips made before survive the reopening.
  auto clip = Tone(0.5f);
  AudioSource* s = Source(clip.get());
  s->Play();
  // Opens the device again under a clip and a source that already exist; the source must then play
  // on one channel.
  ASSERT_TRUE(AudioSystem::Init(true));
  s->Play();
  EXPECT_EQ(MixerPlaying(), 1);
}

// The device looked for on a worker while the window comes up ends as a direct open would, for
// whatever the main thread asks next.
TEST_F(AudioTest, ADeviceLookedForOnAWorkerEndsAsADirectOpenWould) {
  const char* was = getenv("SDL_AUDIODRIVER");
  const std::string saved = was ? was : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // SetUp has already opened the device, and BeginInit should start from a closed system.
  AudioSystem::Shutdown();
  const struct {
    const char* next;
    bool headless, shutdownFirst;
  } rows[] = {
      {"a windowed Init falls back to the dummy driver", false, false},
      {"a headless Init opens the dummy driver", true, false},
      {"a Shutdown before any Init leaves nothing open", false, true},
  };
  for (const auto& row : rows) {
    // Starts the search; the call that follows has to settle its outcome whether or not the worker
    // is done.
    AudioSystem::BeginInit();
    if (row.shutdownFirst) {
      AudioSystem::Shutdown();
      EXPECT_FALSE(AudioSystem::isOpen()) << row.next;
      // This row has already shut down and has no Init to check.
      continue;
    }
    EXPECT_TRUE(AudioSystem::Init(row.headless)) << row.next;
    EXPECT_TRUE(AudioSystem::usingDummyDriver()) << row.next;
    // Closes the device so that the next row starts from the same state.
    AudioSystem::Shutdown();
  }
  if (was)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  // The rows leave audio closed; opening it and playing a tone shows that nothing from the worker
  // lingers.
  ASSERT_TRUE(AudioSystem::Init(true));
  auto clip = Tone(0.5f);
  Source(clip.get())->Play();
  EXPECT_EQ(MixerPlaying(), 1);
}

// ---- clips from files ---------------------------------------------------------------------

void WriteWav(const fs::path& file, int rate, int channels, int frames) {
  // The numbers go out in the machine's byte order, which fits WAV on little-endian machines.
  auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(frames * channels * 2);
  std::ofstream o(file, std::ios::binary);
  o.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus the
  // samples.
  u32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, static_cast<std::uint16_t>(channels));
  u32(o, static_cast<std::uint32_t>(rate));
  u32(o, static_cast<std::uint32_t>(rate * channels * 2));
  u16(o, static_cast<std::uint16_t>(channels * 2));
  u16(o, 16);
  o.write("data", 4);
  u32(o, bytes);
  // A repeatable ramp that wraps within 0 to 16383: sample 443 is 16391, which becomes 7. The
  // exactness test computes the same formula.
  for (int i = 0; i < frames * channels; ++i) u16(o, static_cast<std::uint16_t>((i * 37) & 0x3fff));
}

class AudioFiles : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "aegis-audio-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the path is read back from `pattern` afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _dir = pattern;
  }
  // Loaded assets and the resource root are shared state, so they are reset before the folder goes
  // and the base fixture finishes.
  void TearDown() override {
    Resources::UnloadAll();
    Resources::SetRoot({});
    fs::remove_all(_dir);
    AudioTest::TearDown();
  }
  fs::path _dir;
};

TEST_F(AudioFiles, WavFileIsDecodedToTheMixerFormat) {
  WriteWav(_dir / "beep.wav", 22050, 1, 5512);  // 0.25 s
  AudioClip* clip = AudioClip::LoadFile(_dir / "beep.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetName(), "beep");
  // 5512 frames at 22050 Hz come to just under 0.25 s; the tolerance also leaves room for
  // resampling.
  EXPECT_NEAR(clip->length(), 0.25f, 2e-3f);
  EXPECT_EQ(clip->frequency(), kRate);
  EXPECT_EQ(clip->channels(), 2);
  // The same file reached by another spelling of its path gives the same clip.
  EXPECT_EQ(AudioClip::LoadFile(_dir / "." / "beep.wav"), clip) << "one clip per file";

  AudioSource* s = Source(clip);
  s->Play();
  // 14 frames are about 0.23 s; two more make 0.27 s, past the end.
  world.Step(14);
  EXPECT_TRUE(s->isPlaying());
  world.Step(2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFiles, PcmAtTheMixerRateKeepsEverySampleExactly) {
  // Mono is doubled into both channels, stereo copied; neither may lose a bit on the way. The
  // long ones (a second and a half) get buffers of their own rather than from the heap.
  for (int frames : {300, 70000}) {
    for (int channels : {1, 2}) {
      SCOPED_TRACE(std::to_string(frames) + " frames");
      // Each combination needs its own name, because loading a known path returns the clip already
      // made.
      const fs::path file =
          _dir / ("pcm" + std::to_string(channels) + "-" + std::to_string(frames) + ".wav");
      WriteWav(file, kRate, channels, frames);
      AudioClip* clip = AudioClip::LoadFile(file);
      ASSERT_NE(clip, nullptr);
      ASSERT_EQ(clip->samples(), frames);
      const std::vector<float> data = clip->GetData();
      ASSERT_EQ(data.size(), static_cast<std::size_t>(frames) * 2);
      for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
          // The mask applies last, to the whole product. Stereo frame 10, channel 1 is sample 21,
          // written as 777; in mono both output channels expect the frame's single sample.
          const int written = (f * channels + (channels == 2 ? c : 0)) * 37 & 0x3fff;
          // Compared for equality, not nearness: a 14-bit integer divided by a power of two is
          // exact in a float.
          ASSERT_EQ(data[static_cast<std::size_t>(f * 2 + c)],
                    static_cast<float>(written) / 32768.f)
              << channels << " channel(s), frame " << f << ", channel " << c;
        }
      }
    }
  }
}

TEST_F(AudioFiles, ClipAssetNamesItsSoundFile) {
  fs::create_directories(_dir / "Sounds" / "wav");
  WriteWav(_dir / "Sounds" / "wav" / "click.wav", 44100, 2, 4410);
  // The file name inside the asset is relative to the asset's own folder, not to the resource
  // root. The temporary stream closes at the end of the statement, so the file is complete before
  // it is loaded.
  std::ofstream(_dir / "Sounds" / "Click.json")
      << R"({"$type":"AudioClip","file":"wav/click.wav"})";
  std::ofstream(_dir / "Sounds" / "Broken.json") << R"({"$type":"AudioClip","file":"none.ogg"})";
  Resources::SetRoot(_dir);
  auto* click = Resources::Load<AudioClip>("Sounds/Click");
  ASSERT_NE(click, nullptr);
  EXPECT_NEAR(click->length(), 0.1f, 1e-3f);

  Log::Capture capture;
  auto* broken = Resources::Load<AudioClip>("Sounds/Broken");
  ASSERT_NE(broken, nullptr) << "the asset exists, it just has no sound";
  EXPECT_EQ(broken->length(), 0.f);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, (_dir / "Sounds" / "none.ogg").string()));
}

TEST_F(AudioFiles, BadSoundFileIsOneErrorNamingIt) {
  std::ofstream(_dir / "noise.wav") << "RIFF but not really";
  // A short file whose header claims 2 GB of samples: refused before anything is allocated.
  WriteWav(_dir / "huge.wav", 22050, 1, 100);
  {
    std::fstream f(_dir / "huge.wav", std::ios::binary | std::ios::in | std::ios::out);
    const std::uint32_t claim = 2'000'000'000u;
    // Byte 40 holds the size of the data chunk: 36 bytes of RIFF and format header, then the four
    // letters of "data". Opening for both reading and writing keeps the rest of the file, and the
    // block closes it before the load.
    f.seekp(40);
    f.write(reinterpret_cast<const char*>(&claim), 4);
  }
  for (const fs::path& file : {_dir / "noise.wav", _dir / "absent.ogg", _dir / "huge.wav"}) {
    Log::Capture capture;
    EXPECT_EQ(AudioClip::LoadFile(file), nullptr);
    // Counts lines of every level, so a warning beside the error would fail too.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, file.string()));
  }
}

}  // namespace
}  // namespace aegis
