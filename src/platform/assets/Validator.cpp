/*
 * Walks a resource folder, loads what it finds and counts the errors logged on the way.
 * ValidateAssets sorts the files into JSON and media, then sends each JSON file down one of four
 * routes: build list, scene, template or data asset. Helpers return nothing; they report through
 * Log::Error, and the capture opened at the start turns those lines into the result. Scenes and
 * template copies share one scratch scene, which has to be emptied after each file so that objects
 * do not carry over into the next check.
 */
#include "platform/assets/Validator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/assets/Hierarchy.h"
#include "platform/assets/MediaChecks.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace aegis {

namespace fs = std::filesystem;

namespace {

// Counts the object itself plus its descendants: a root with two children, one of which has a
// child, gives 4.
int CountObjects(const GameObject* g) {
  int n = 1;
  for (const Transform* c : g->transform->children()) n += CountObjects(c->gameObject);
  return n;
}

// One line per value out of range: file, the object's path in its hierarchy, class, field.
void CheckValuesOf(const std::string& file, const Object* o, const std::string& where) {
  // CheckValues appends to this list, so an object with nothing wrong logs nothing. For data
  // assets `where` is empty and the line goes straight from file to class.
  std::vector<std::string> problems;
  o->CheckValues(problems);
  const ClassInfo* cls = o->GetClass();
  for (const std::string& p : problems)
    Log::Error(file + ": " + where + (cls ? cls->Label() : std::string("Object")) + " " + p);
}

// Depth first, with the path growing by one name per level: a Hand under Arm under Body is
// reported as 'Body/Arm/Hand'.
void CheckHierarchy(const std::string& file, const GameObject* g, const std::string& parent) {
  const std::string path = parent.empty() ? g->GetName() : parent + "/" + g->GetName();
  for (const auto& c : g->_components) CheckValuesOf(file, c.get(), "'" + path + "' ");
  for (const Transform* t : g->transform->children()) CheckHierarchy(file, t->gameObject, path);
}

// Fonts, textures and sounds are read whole and checked against what their headers claim.
void CheckMedia(const fs::path& dir, const std::string& rel) {
  const std::string ext = fs::path(rel).extension().string();
  std::string (*check)(const unsigned char*, std::size_t) = ext == ".ttf"   ? &media::CheckTrueType
                                                            : ext == ".png" ? &media::CheckPng
                                                            : ext == ".wav" ? &media::CheckWav
                                                                            : nullptr;
  // Files with other extensions are passed over without being read or reported.
  if (!check) return;
  std::vector<unsigned char> bytes;
  std::string error;
  if (!media::ReadFile(dir / rel, bytes, error)) {
    Log::Error(rel + ": " + error);
    return;
  }
  if (std::string bad = check(bytes.data(), bytes.size()); !bad.empty())
    Log::Error(rel + ": " + bad);
}

// Destroys the roots, then resets the object list and its hole count together, so the scene starts
// the next file empty.
void ClearScratch(Scene& scratch) {
  for (GameObject* root : scratch.GetRootGameObjects()) Object::DestroyImmediate(root);
  scratch._objects.clear();
  scratch._holes = 0;
}

void CheckTemplate(const std::string& path, Scene& scratch) {
  GameObject* original = Resources::LoadTemplate(path);
  if (!original) return;  // already reported
  CheckHierarchy(path + ".json", original, "");
  GameObject* copy = InstantiateIn(original, nullptr, &scratch);
  if (!copy) {
    // Object counts are compared over the whole tree, component counts on the root alone. A
    // mismatch in components therefore prints two equal object counts.
    Log::Error(path + ".json: the template failed to instantiate");
  } else if (CountObjects(copy) != CountObjects(original) ||
             copy->_components.size() != original->_components.size()) {
    Log::Error(path + ".json: an instance of the template does not match it (" +
               std::to_string(CountObjects(copy)) + " objects instead of " +
               std::to_string(CountObjects(original)) + ")");
  }
  ClearScratch(scratch);
}

void CheckBuildList() {
  for (const std::string& name : SceneLoader::ReadBuildList()) {
    // Tests only that the file exists; its contents are checked when the main loop reaches that
    // scene. A list that could not be read is empty here and was already logged.
    if (!fs::exists(Resources::Root() / "Scenes" / (name + ".json")))
      Log::Error("Scenes/BuildList.json: scene '" + name + "' has no file Scenes/" + name +
                 ".json");
  }
}

}  // namespace

int ValidateAssets(const fs::path& dir) {
  const fs::path previous = Resources::Root();
  Resources::SetRoot(dir);
  // Assets loaded earlier are dropped so that each file is read afresh from `dir` and its load
  // errors appear again. Pointers to assets or templates held by the caller do not survive this
  // call.
  Resources::UnloadAll();
  Log::Capture capture(false);  // counts, while the lines still reach the terminal

  std::vector<std::string> paths, media;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Log::Error("validate: " + dir.string() + " is not a folder");
  } else {
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      // Forward slashes on every platform, which the "Scenes/" tests below rely on.
      std::string rel = fs::relative(it->path(), dir, ec).generic_string();
      if (it->path().extension() != ".json") {
        media.push_back(rel);
        continue;
      }
      // Drops the five characters of ".json", since resource paths carry no extension:
      // "Templates/Bullet.json" becomes "Templates/Bullet".
      rel.resize(rel.size() - 5);
      paths.push_back(rel);
    }
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(paths.begin(), paths.end());
    std::sort(media.begin(), media.end());
  }

  // Hidden like the template store, so nothing in it wakes.
  Scene scratch;
  scratch.name = "(validate)";
  scratch.isTemplateStore = true;
  for (const std::string& p : paths) {
    // Has to come before the prefix test, which the build list would also match and then be loaded
    // as a scene.
    if (p == "Scenes/BuildList") {
      CheckBuildList();
    } else if (p.rfind("Scenes/", 0) == 0) {
      // Dropping the 7 characters of "Scenes/" gives the name Load expects. Its result is ignored
      // because failures are already logged, and the objects that could be made are still checked.
      SceneLoader::Load(scratch, p.substr(7));
      for (GameObject* root : scratch.GetRootGameObjects()) CheckHierarchy(p + ".json", root, "");
      ClearScratch(scratch);
    } else {
      switch (Resources::_KindOf(p)) {
        case Resources::FileKind::Hierarchy:
          CheckTemplate(p, scratch);
          break;
        case Resources::FileKind::Asset:
          if (const Object* asset = Resources::Load(p)) CheckValuesOf(p + ".json", asset, "");
          break;
        case Resources::FileKind::None:
          Log::Error(p + ".json: cannot be read");
          break;
      }
    }
  }

  for (const std::string& m : media) CheckMedia(dir, m);

  // Taken before the final unload, so only errors logged up to this point count. The file total in
  // the summary covers JSON files, not media: 12 JSON files and 3 sounds print as 12 files.
  const std::size_t problems = capture.Count(LogLevel::Error);
  std::printf("validate %s: %zu files, %zu problem%s\n", dir.string().c_str(), paths.size(),
              problems, problems == 1 ? "" : "s");
  std::fflush(stdout);
  Resources::UnloadAll();
  Resources::SetRoot(previous);
  return problems ? 1 : 0;
}

}  // namespace aegis
