// The resource folder (assets/): data assets and templates by path, one shared instance per
// path for the whole process.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/assets/DataAsset.h"

namespace aegis {

class GameObject;

class Resources {
 public:
  // The folder: --assets DIR, then $AEGIS_ASSETS, then assets/ next to the executable, then the
  // source tree's assets/.
  static void SetRoot(const std::filesystem::path& dir);
  static const std::filesystem::path& Root();

  // "Configs/GameConfig" → assets/Configs/GameConfig.json. Absent or unreadable: nullptr and
  // one error line naming the path.
  static DataAsset* Load(std::string_view path);
  // Also nullptr (with the error line) when the asset is of another class.
  template <class T>
  static T* Load(std::string_view path) {
    return dynamic_cast<T*>(LoadAs(path, ClassOf<T>()));
  }
  // A template ("Templates/Bullet" → assets/Templates/Bullet.json): the hidden original that
  // Instantiate copies. nullptr and an error line when missing or broken.
  static GameObject* LoadTemplate(std::string_view path);

  static DataAsset* LoadAs(std::string_view path, const ClassInfo* expected);
  // Forgets every loaded asset and template (tests).
  static void UnloadAll();
};

}  // namespace aegis
