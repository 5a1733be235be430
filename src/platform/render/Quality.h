// Quality levels: what the renderer spends per frame, chosen to fit the machine.
//
//   low     no MSAA, no shadow map, a quarter of each effect's particles, the 3D scene drawn
//           at 0.7 of the width and height (about half the pixels) under a full-size UI
//   medium  2x MSAA, 1024 shadow map, half the particles
//   high    4x MSAA, 2048 shadow map, every particle
//
// The level is remembered in the preference store ("QUALITY_LEVEL"); a window whose frames keep
// missing their deadline steps down one level by itself (QualityGovernor).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aegis {

enum class QualityLevel { Low = 0, Medium = 1, High = 2 };

struct QualitySettings {
  int msaa;             // samples; 0 for none
  int shadowMapSize;    // texels a side; 0: no shadows
  float particleShare;  // of each effect's maxParticles
  float renderScale;    // of the frame's width and height the cameras draw at
};

QualitySettings SettingsOf(QualityLevel level);
std::optional<QualityLevel> ParseQuality(std::string_view name);  // "low", "medium", "high"
const char* QualityName(QualityLevel level);

// The stored level; High when none is stored. A damaged value says so once and reads as High.
QualityLevel StoredQuality();
void StoreQuality(QualityLevel level);
inline constexpr std::string_view kQualityKey = "QUALITY_LEVEL";

// Watches frame work against the frame period: when most frames of a window of them run past
// their deadline, it answers one level lower. It waits a window again before the next step.
class QualityGovernor {
 public:
  static constexpr int kWindow = 120;  // frames: two seconds at 60 Hz
  // Returns the level to switch to after this frame, or nothing.
  std::optional<QualityLevel> Frame(QualityLevel current, double workMs, double periodMs);

 private:
  int _frames = 0, _late = 0;
};

}  // namespace aegis
