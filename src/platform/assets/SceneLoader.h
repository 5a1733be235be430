// Scenes from assets/Scenes/<name>.json and the build list from assets/Scenes/BuildList.json
// ({"scenes": ["Boot", "Game"]}: index 0 is the boot scene).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace aegis {

class Scene;

class SceneLoader {
 public:
  // Fills `scene` with the file's objects. False when the file is missing or broken, or any
  // value in it was bad (the objects that could be made are kept).
  static bool Load(Scene& scene, std::string_view name);
  static bool LoadText(Scene& scene, std::string_view text, const std::string& file);
  // The scene names of the build list; empty (with an error line) when it cannot be read.
  static std::vector<std::string> ReadBuildList();
  // Makes the scene manager load data scenes and sets its build list from the folder.
  static void Install();
};

}  // namespace aegis
