/*
 * Builds scene objects from JSON and plugs that ability into the scene manager. The loader hook is
 * registered during static initialisation, when no folder is read yet; Install registers it again
 * and adds the build list from the resource root. Load turns a name into a file's text and passes
 * it to LoadText, which creates objects first and reads their fields second. Failures are logged
 * and come back as false or an empty list.
 */
#include "platform/assets/SceneLoader.h"

#include "platform/assets/Hierarchy.h"
#include "platform/assets/Json.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/TextFile.h"

namespace aegis {

namespace {

// Any program that links the data layer loads data scenes; Install adds the build list once
// the folder is known.
const bool kLoaderSet = [] {
  SceneManager::SetLoader(
      [](Scene& s, std::string_view name) { return SceneLoader::Load(s, name); });
  return true;
}();

}  // namespace

// Text that does not parse leaves the scene untouched. The result is worked out before the
// construction scope ends, so it does not cover what happens when the objects wake.
bool SceneLoader::LoadText(Scene& scene, std::string_view text, const std::string& file) {
  Json doc;
  if (!ParseJson(text, file, doc)) return false;
  ConstructionScope scope;  // nothing wakes before every field is set
  HierarchyLoader loader(file, &scene);
  loader.CreateObjects(doc);
  loader.ReadFields();
  return loader.errors() == 0;
}

bool SceneLoader::Load(Scene& scene, std::string_view name) {
  const std::string rel = "Scenes/" + std::string(name) + ".json";
  const std::optional<std::string> text = ReadTextFile(Resources::Root() / rel);
  if (!text) {
    Log::Error("Scenes: '" + std::string(name) + "' not found (no " +
               (Resources::Root() / rel).string() + ")");
    return false;
  }
  return LoadText(scene, *text, rel);
}

std::vector<std::string> SceneLoader::ReadBuildList() {
  const std::string rel = "Scenes/BuildList.json";
  const std::optional<std::string> text = ReadTextFile(Resources::Root() / rel);
  if (!text) {
    Log::Error("Scenes: no build list (no " + (Resources::Root() / rel).string() + ")");
    return {};
  }
  Json j;
  if (!ParseJson(*text, rel, j)) return {};
  JsonReader reader(rel);
  std::vector<std::string> names;
  if (!j.is_object() || !j.contains("scenes")) {
    reader.Error("", "expected {\"scenes\": [\"Boot\", ...]}, found " + DescribeJson(j));
    return {};
  }
  // A stray key is logged but does not spoil the list: {"scenes": ["Boot"], "x": 1} still returns
  // Boot.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "scenes") reader.Error(it.key(), "unknown field of the build list");
  if (!reader.Read(TypeOf<std::vector<std::string>>(), &names, j["scenes"], "scenes")) return {};
  return names;
}

void SceneLoader::Install() {
  SceneManager::SetLoader([](Scene& s, std::string_view name) { return Load(s, name); });
  std::vector<std::string> names = ReadBuildList();
  // An empty list, from a failed read or an empty array, leaves the manager's current build list
  // in place.
  if (!names.empty()) SceneManager::SetBuildList(std::move(names));
}

}  // namespace aegis
