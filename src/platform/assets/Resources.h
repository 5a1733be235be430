// The resource folder (assets/): data assets and templates by path, one shared instance per
// path for the whole process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/assets/DataAsset.h"

namespace aegis {

class GameObject;
struct TemplateInfo;
class RefResolver;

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
  // Whether the folder has a file at `path` (loaded or not); for optional assets, quietly.
  static bool Exists(std::string_view path);
  // Forgets every loaded asset and template, destroying them (tests, the validator, engine
  // reset: templates die with the template store there, and assets may point at them).
  static void UnloadAll();

  // The resource path of a loaded asset, template original or component on one; "" otherwise.
  static std::string PathOf(const Object* o);

  // Resolves "@path" references for values read outside a template or scene file; "#id" has
  // nothing to refer to there and is refused.
  static RefResolver* FolderRefs();

  // Rises with every UnloadAll, so caches keyed by type can tell their entries went stale.
  static std::uint32_t Generation() { return _generation; }
  // `slot` is set to null by every UnloadAll from now on: a cache that is one pointer read
  // while its value lives. The slot must outlive the resource system (a static).
  static void ClearOnUnload(void** slot);

  // ---- loader internals ----
  // "path[#id[/Class]]" (after the '@') as an object fitting `want` where possible. With
  // `deferAssets`, a data asset not loaded yet is made now and read the first time a handle to
  // it is used (its errors are reported then).
  static Object* _Resolve(std::string_view text, const ClassInfo* want, std::string& error,
                          bool deferAssets = false);
  // A template for a nested instance; refused (with `error`) while it is still being loaded.
  static GameObject* _TemplateForInstance(std::string_view path, std::string& error);
  static const TemplateInfo* _InfoOf(const GameObject* original);
  // Loads a file's text as if it were `path` in the folder (fuzzing, tests). Replaces nothing
  // already loaded under that path.
  static Object* _LoadText(std::string_view text, std::string_view path);
  // Whether `path` names a data asset, a template, or no readable file.
  enum class FileKind { None, Asset, Hierarchy };
  static FileKind _KindOf(std::string_view path);
  inline static std::uint32_t _generation = 1;
};

}  // namespace aegis
