// The selected visual theme: its position in the configured list, stored under
// "SELECTED_VISUAL_VARIANT" (absent or -1: the configured start theme).
#pragma once

#include "platform/core/Event.h"
#include "store/VisualData.h"

namespace aegis {

class VisualConfig;

class VisualManager {
 public:
  static constexpr const char* Key = "SELECTED_VISUAL_VARIANT";
  // With the newly selected theme.
  inline static Event<VisualData*> OnChangeVisual;

  // A stored position outside the list reads as the start theme, with one error line. Null
  // only when there is no configuration or it names no theme at all.
  static VisualData* SelectedVisual();
  // A theme that is not in the list changes nothing (one error line).
  static void SetSelectedVisual(VisualData* value);
  // The theme after the current one, wrapping to the first.
  static void NextVisual();

  // The configuration, or null (reported once) when it is missing.
  static VisualConfig* Config();
};

}  // namespace aegis
