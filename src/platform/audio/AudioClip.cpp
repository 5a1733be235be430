#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/assets/MediaChecks.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace aegis {

AEGIS_REGISTER_CLASS(AudioClip);

namespace {

struct MixFormat {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
};

bool QueryFormat(MixFormat& m) {
  return AudioSystem::isOpen() && Mix_QuerySpec(&m.frequency, &m.format, &m.channels) != 0;
}

// A chunk that owns its SDL_malloc'd buffer, so Mix_FreeChunk frees both.
Mix_Chunk* OwnedChunk(Uint8* buffer, Uint32 bytes) {
  auto* c = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  if (c == nullptr) {
    SDL_free(buffer);
    return nullptr;
  }
  c->allocated = 1;
  c->abuf = buffer;
  c->alen = bytes;
  c->volume = MIX_MAX_VOLUME;
  return c;
}

// Converts PCM of one format and rate into the mixer's; nullptr on failure or no data.
Mix_Chunk* Convert(const void* data, int bytes, SDL_AudioFormat format, int channels,
                   int frequency) {
  MixFormat m;
  if (!QueryFormat(m) || bytes <= 0 || frequency <= 0) return nullptr;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format, static_cast<Uint8>(channels), frequency, m.format,
                         static_cast<Uint8>(m.channels), m.frequency);
  if (stream == nullptr) return nullptr;
  Mix_Chunk* chunk = nullptr;
  if (SDL_AudioStreamPut(stream, data, bytes) == 0 && SDL_AudioStreamFlush(stream) == 0) {
    const int available = SDL_AudioStreamAvailable(stream);
    if (available > 0) {
      auto* buffer = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(available)));
      const int got = buffer ? SDL_AudioStreamGet(stream, buffer, available) : -1;
      if (got > 0)
        chunk = OwnedChunk(buffer, static_cast<Uint32>(got));
      else
        SDL_free(buffer);
    }
  }
  SDL_FreeAudioStream(stream);
  return chunk;
}

constexpr std::size_t kMapFrom = 256 * 1024;  // bytes; smaller buffers come from SDL_malloc

// Sample buffers of decoded files, mapped with their pages already in place: a music loop's
// megabytes would otherwise take a page fault every 4 KB as they are written. By address, so
// whoever frees the chunk unmaps them (Mix_FreeChunk leaves a buffer it does not own).
std::unordered_map<const void*, std::size_t>& Mapped() {
  static auto* m = new std::unordered_map<const void*, std::size_t>;
  return *m;
}

Uint8* MapBuffer(std::size_t bytes) {
  if (bytes < kMapFrom) return static_cast<Uint8*>(SDL_malloc(bytes));
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                 -1, 0);
  if (p == MAP_FAILED) return nullptr;
  Mapped()[p] = bytes;
  return static_cast<Uint8*>(p);
}

// Frees a chunk and its buffer, whoever made them; `mixerOpen` false after Mix_CloseAudio.
void FreeChunk(Mix_Chunk* c, bool mixerOpen) {
  if (c == nullptr) return;
  Uint8* buffer = c->abuf;
  if (mixerOpen) {
    Mix_FreeChunk(c);  // also halts channels still playing it
  } else {
    if (c->allocated) SDL_free(c->abuf);
    SDL_free(c);
  }
  if (auto it = Mapped().find(buffer); it != Mapped().end()) {
    munmap(buffer, it->second);
    Mapped().erase(it);
  }
}

// A plain 16-bit PCM WAVE file already at the mixer's rate, mono or in the mixer's channels,
// copied straight into a chunk (mono doubled). The general converter goes through floats and
// costs a music loop tens of milliseconds; nullptr leaves the file to it. `d` passed CheckWav.
Mix_Chunk* CopyPcm16(const unsigned char* d, std::size_t size, const MixFormat& m) {
  if (m.format != AUDIO_S16LSB || m.channels < 1) return nullptr;
  int channels = 0;
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::size_t length = media::LE32(d + at + 4);
    const unsigned char* body = d + at + 8;
    if (std::memcmp(d + at, "fmt ", 4) == 0) {
      if (length < 16 || media::LE16(body) != 1 || media::LE16(body + 14) != 16 ||
          media::LE32(body + 4) != static_cast<std::uint32_t>(m.frequency))
        return nullptr;
      channels = media::LE16(body + 2);
      if (channels != 1 && channels != m.channels) return nullptr;
    } else if (std::memcmp(d + at, "data", 4) == 0) {
      if (channels == 0) return nullptr;
      const std::size_t frames = length / (2u * static_cast<std::size_t>(channels));
      const std::size_t out = frames * 2u * static_cast<std::size_t>(m.channels);
      if (frames == 0 || out > static_cast<std::size_t>(INT32_MAX)) return nullptr;
      Uint8* buffer = MapBuffer(out);
      if (buffer == nullptr) return nullptr;
      if (channels == m.channels) {
        std::memcpy(buffer, body, out);
      } else if (m.channels == 2) {
        // Both halves of each frame at once, a loop the compiler vectorises.
        for (std::size_t f = 0; f < frames; ++f) {
          std::uint16_t v;
          std::memcpy(&v, body + f * 2, 2);
          const std::uint32_t both = v | std::uint32_t{v} << 16;
          std::memcpy(buffer + f * 4, &both, 4);
        }
      } else {
        const auto w = static_cast<std::size_t>(m.channels) * 2u;
        for (std::size_t f = 0; f < frames; ++f)
          for (std::size_t c = 0; c < w; c += 2) std::memcpy(buffer + f * w + c, body + f * 2, 2);
      }
      auto* c = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
      if (c == nullptr) {
        if (out < kMapFrom) {
          SDL_free(buffer);
        } else {
          munmap(buffer, out);
          Mapped().erase(buffer);
        }
        return nullptr;
      }
      c->allocated = out < kMapFrom ? 1 : 0;  // else FreeChunk unmaps it
      c->abuf = buffer;
      c->alen = static_cast<Uint32>(out);
      c->volume = MIX_MAX_VOLUME;
      return c;
    }
    at += 8 + length + (length & 1);
  }
  return nullptr;
}

// Clips loaded by file path; never freed, like data assets.
std::unordered_map<std::string, AudioClip*>& FileClips() {
  static auto* m = new std::unordered_map<std::string, AudioClip*>;
  return *m;
}

}  // namespace

AudioClip::AudioClip() { AudioSystem::_TrackClip(this); }

AudioClip::~AudioClip() {
  AudioSystem::_UntrackClip(this);
  _ReleaseChunks();
}

float AudioClip::length() const {
  return _frequency > 0 ? static_cast<float>(_samples) / static_cast<float>(_frequency) : 0.f;
}

AudioClip* AudioClip::LoadFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
  if (ec) key = path;
  auto& cache = FileClips();
  if (auto it = cache.find(key.string()); it != cache.end()) return it->second;
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(path.stem().string());
  if (!clip->Decode(key)) return nullptr;
  return cache[key.string()] = clip.release();
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels,
                                             int frequency) {
  if (samples <= 0 || channels < 1 || channels > 8 || frequency < 1000 || frequency > 384000 ||
      static_cast<long long>(samples) * channels > (1ll << 31) / 8) {
    Log::Error("AudioClip::Create " + name + ": " + std::to_string(samples) + " samples, " +
               std::to_string(channels) + " channels at " + std::to_string(frequency) +
               " Hz is out of range");
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(std::move(name));
  clip->_samples = samples;
  clip->_channels = channels;
  clip->_frequency = frequency;
  clip->_data.assign(static_cast<std::size_t>(samples) * static_cast<std::size_t>(channels), 0.f);
  return clip;
}

bool AudioClip::SetData(const std::vector<float>& data, int offset) {
  if (!_source.empty() || _channels == 0 || offset < 0) return false;
  const std::size_t start = static_cast<std::size_t>(offset) * static_cast<std::size_t>(_channels);
  if (start + data.size() > _data.size()) return false;
  std::transform(data.begin(), data.end(), _data.begin() + static_cast<std::ptrdiff_t>(start),
                 [](float v) { return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f; });
  _ReleaseChunks();
  return true;
}

std::vector<float> AudioClip::GetData() const {
  if (_source.empty()) return _data;
  std::vector<float> out;
  if (_base == nullptr) return out;
  // Files are held in the mixer's format, 16-bit signed.
  const auto* s = reinterpret_cast<const Sint16*>(_base->abuf);
  out.resize(_base->alen / sizeof(Sint16));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(s[i]) / 32768.f;
  return out;
}

void AudioClip::OnLoaded() {
  if (file.empty()) {
    Log::Error("audio clip " + _path + ": \"file\" names no sound file");
    return;
  }
  std::filesystem::path p = file;
  if (p.is_relative()) p = Resources::Root() / std::filesystem::path(_path).parent_path() / p;
  Decode(p);
}

bool AudioClip::Decode(const std::filesystem::path& path) {
  const std::string what = "audio clip " + (_path.empty() ? GetName() : _path) + ": ";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::Error(what + "cannot read " + path.string());
    return false;
  }
  MixFormat m;
  if (!AudioSystem::_EnsureOpen() || !QueryFormat(m)) {
    Log::Error(what + "cannot decode " + path.string() + ": audio is not available");
    return false;
  }
  std::vector<unsigned char> bytes;
  std::string error;
  if (!media::ReadFile(path, bytes, error)) {
    Log::Error(what + error);
    return false;
  }
  const unsigned char* data = bytes.data();
  const std::size_t size = bytes.size();
  // The decoder allocates what a WAVE header claims; refuse a claim the file cannot back.
  const bool wav = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
  if (wav) {
    if (std::string bad = media::CheckWav(data, size); !bad.empty()) {
      Log::Error(what + path.string() + " " + bad);
      return false;
    }
  }
  Mix_Chunk* chunk = wav ? CopyPcm16(data, size, m) : nullptr;
  if (chunk == nullptr && size <= static_cast<std::size_t>(INT32_MAX))
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
  if (chunk == nullptr) {
    Log::Error(what + "cannot decode " + path.string() + ": " + Mix_GetError());
    return false;
  }
  _ReleaseChunks();
  _source = path;
  _base = chunk;
  _channels = m.channels;
  _frequency = m.frequency;
  const int frameBytes = SDL_AUDIO_BITSIZE(m.format) / 8 * m.channels;
  _samples = static_cast<int>(chunk->alen / static_cast<Uint32>(frameBytes));
  return true;
}

Mix_Chunk* AudioClip::_Chunk(float pitch) {
  MixFormat m;
  if (!QueryFormat(m)) return nullptr;
  if (_base == nullptr) {
    if (!_source.empty()) {
      // The mixer was closed and opened again since this file was decoded.
      Mix_Chunk* chunk = Mix_LoadWAV(_source.c_str());
      if (chunk == nullptr) return nullptr;
      _base = chunk;
    } else if (!_data.empty()) {
      _base = Convert(_data.data(), static_cast<int>(_data.size() * sizeof(float)), AUDIO_F32SYS,
                      _channels, _frequency);
    }
  }
  if (_base == nullptr || std::fabs(pitch - 1.f) < 0.005f) return _base;
  // Pitch by resampling: the data is taken to be at pitch × the mixer rate.
  const int key = static_cast<int>(std::lround(pitch * 100.f));
  if (auto it = _pitched.find(key); it != _pitched.end()) return it->second;
  Mix_Chunk* shifted = Convert(_base->abuf, static_cast<int>(_base->alen), m.format, m.channels,
                               m.frequency * key / 100);
  if (shifted != nullptr) _pitched[key] = shifted;
  return shifted != nullptr ? shifted : _base;
}

void AudioClip::_ReleaseChunks() {
  // Once Mix_CloseAudio has stopped every channel, the memory is ours to free.
  const bool open = AudioSystem::isOpen();
  FreeChunk(_base, open);
  for (auto& [k, c] : _pitched) FreeChunk(c, open);
  _base = nullptr;
  _pitched.clear();
}

}  // namespace aegis
