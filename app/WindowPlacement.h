// The window's size, place and fullscreen state, remembered in the preference store between runs.
#pragma once

#include "Options.h"
#include "platform/render/RenderSystem.h"

namespace aegis::app {

// The remembered place, then what the command line asks (--size, --fullscreen, --windowed).
void ApplyWindowPlacement(const Options& opt, RendererOptions& ro);
// Stores the open window's place for the next run; nothing without a window.
void SaveWindowPlacement();

}  // namespace aegis::app
