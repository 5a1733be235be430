// A throw-away resource folder for one test: files written on demand, the root pointed at it
// while the test runs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/Resources.h"

namespace aegis::testing {

class TempAssets {
 public:
  TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aegis-assets-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    _dir = pattern;
    _previous = Resources::Root();
    Resources::UnloadAll();
    Resources::SetRoot(_dir);
  }
  ~TempAssets() {
    Resources::UnloadAll();
    Resources::SetRoot(_previous);
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  // `rel` without ".json": "Templates/Enemy".
  void Write(const std::string& rel, const std::string& text) const {
    const auto file = _dir / (rel + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void Remove(const std::string& rel) const { std::filesystem::remove(_dir / (rel + ".json")); }
  const std::filesystem::path& dir() const { return _dir; }

 private:
  std::filesystem::path _dir;
  std::filesystem::path _previous;
};

}  // namespace aegis::testing
