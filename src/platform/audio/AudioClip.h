// Sound data. Three ways to get one:
//  - a data asset: "Sounds/Click.json" = {"$type":"AudioClip","file":"Click.wav"} loaded through
//    Resources (references "@Sounds/Click"); `file` is relative to the asset's folder;
//  - AudioClip::LoadFile("…/Click.ogg"), one shared clip per file;
//  - AudioClip::Create: PCM made in code, filled with SetData.
// Files (WAV, OGG) are decoded to the mixer's format when loaded, so their samples and
// frequency are the mixer's (44.1 kHz stereo); clips made in code keep their own.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"

struct Mix_Chunk;

namespace aegis {

class AudioClip : public DataAsset {
 public:
  std::string file;  // sound file of a clip asset

  AudioClip();
  ~AudioClip() override;

  // nullptr and one error line naming the file when it cannot be read or decoded.
  static AudioClip* LoadFile(const std::filesystem::path& path);
  // Silence of `samples` sample frames; nullptr (with an error line) for sizes out of range.
  static std::unique_ptr<AudioClip> Create(std::string name, int samples, int channels,
                                           int frequency);

  float length() const;                     // seconds; 0 for a clip without data
  int samples() const { return _samples; }  // sample frames (one per channel set)
  int channels() const { return _channels; }
  int frequency() const { return _frequency; }
  bool loaded() const { return _samples > 0; }

  // Interleaved samples in [-1, 1], from sample frame `offset` on. False when it does not fit
  // or the clip was loaded from a file (those are read-only).
  bool SetData(const std::vector<float>& data, int offset = 0);
  // All samples, interleaved, in [-1, 1].
  std::vector<float> GetData() const;

  void OnLoaded() override;

  // ---- engine side ----
  // The sound to give the mixer at `pitch` (resampled copies are kept per pitch); nullptr when
  // the mixer is closed or there is nothing to play.
  Mix_Chunk* _Chunk(float pitch);
  // Frees what the mixer holds (before it closes); rebuilt on the next _Chunk.
  void _ReleaseChunks();

 private:
  bool Decode(const std::filesystem::path& path);

  std::filesystem::path _source;  // decoded file, empty for clips made in code
  std::vector<float> _data;       // clips made in code
  int _samples = 0, _channels = 0, _frequency = 0;
  Mix_Chunk* _base = nullptr;          // mixer format, pitch 1
  std::map<int, Mix_Chunk*> _pitched;  // by pitch × 100

  BOOST_DESCRIBE_CLASS(AudioClip, (DataAsset), (file), (), ())
};

}  // namespace aegis
