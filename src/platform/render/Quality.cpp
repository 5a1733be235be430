/*
 * Turns a quality level into render settings, keeps it in the preferences under a short name, and
 * lowers it when frames run late. ParseQuality and QualityName must agree on the names, since one
 * reads back what the other stored.
 */
#include "platform/render/Quality.h"

#include "platform/core/Log.h"
#include "platform/services/Prefs.h"

namespace aegis {

QualitySettings SettingsOf(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low:
      return {0, 0, 0.25f, 0.7f};
    case QualityLevel::Medium:
      return {2, 1024, 0.5f, 1.f};
    case QualityLevel::High:
      break;
  }
  return {4, 2048, 1.f, 1.f};
}

std::optional<QualityLevel> ParseQuality(std::string_view name) {
  if (name == "low") return QualityLevel::Low;
  if (name == "medium") return QualityLevel::Medium;
  if (name == "high") return QualityLevel::High;
  return std::nullopt;
}

const char* QualityName(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low:
      return "low";
    case QualityLevel::Medium:
      return "medium";
    case QualityLevel::High:
      break;
  }
  return "high";
}

QualityLevel StoredQuality() {
  if (!Prefs::HasKey(kQualityKey)) return QualityLevel::High;
  const std::string stored = Prefs::GetString(kQualityKey);
  if (auto level = ParseQuality(stored)) return *level;
  Log::Error("preferences: " + std::string(kQualityKey) + " holds '" + stored +
             "', not low, medium or high; using high");
  return QualityLevel::High;
}

void StoreQuality(QualityLevel level) { Prefs::SetString(kQualityKey, QualityName(level)); }

std::optional<QualityLevel> QualityGovernor::Frame(QualityLevel current, double workMs,
                                                   double periodMs) {
  // Without a period there is no deadline, so the frame is not counted.
  if (periodMs <= 0) return std::nullopt;
  ++_frames;
  _late += workMs > periodMs;
  if (_frames < kWindow) return std::nullopt;
  // More than half must be late: 61 of 120 steps down, 60 does not. Low has nothing below it.
  const bool stepDown = _late * 2 > _frames && current != QualityLevel::Low;
  // Both counts restart whatever the answer, so windows never overlap.
  _frames = _late = 0;
  if (!stepDown) return std::nullopt;
  // Relies on the levels being numbered one apart, with the cheaper one lower.
  return static_cast<QualityLevel>(static_cast<int>(current) - 1);
}

}  // namespace aegis
