// Checks the whole resource folder: loads every data asset, template and scene, instantiates
// every template, and reports each problem on the error log (file, JSON path, expected and
// found). Nothing wakes: scenes are built into a hidden scratch scene.
#pragma once

#include <filesystem>

namespace aegis {

// 0 when the folder is clean, 1 when anything was reported. Prints a summary line to stdout.
// The resource root is `dir` while it runs, and restored afterwards.
int ValidateAssets(const std::filesystem::path& dir);

}  // namespace aegis
