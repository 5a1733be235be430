// The `--events` line that ends a run with its frame times.
#pragma once

#include <string>

#include "platform/core/FramePacer.h"

namespace aegis {

// {"event":"frames","count":N,"work_p50_ms":…,"work_p99_ms":…,"interval_p50_ms":…,
// "interval_p99_ms":…}; milliseconds to 1/100.
std::string FramesEventLine(const FrameTimeSummary& summary);

}  // namespace aegis
