// Scenes own their game objects. One scene is active at a time; a second one holds the objects
// kept alive across loads, and a hidden store holds templates (never awake, never updated).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace aegis {

class GameObject;

namespace detail {
// Changes whenever an object enters or leaves a scene or changes parent: root lists built
// before stay valid while it holds.
inline std::uint64_t g_hierarchyStamp = 1;
}  // namespace detail

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  bool isLoaded = false;
  bool isTemplateStore = false;

  std::vector<GameObject*> GetRootGameObjects() const;
  std::size_t objectCount() const { return _objects.size() - _holes; }
  // In creation order; entries may be null until the end of the frame.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

  // ---- engine state ----
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::size_t _holes = 0;
  void _Add(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> _Remove(GameObject* go);
  void _Compact();

 private:
  mutable std::vector<GameObject*> _roots;
  mutable std::uint64_t _rootsStamp = 0;
};

// Progress of an asynchronous load: 0 → 0.9 while preparing, held at 0.9 until activation is
// allowed, 1 once the scene is active.
class AsyncOperation {
 public:
  float progress = 0.f;
  bool isDone = false;
  bool allowSceneActivation = true;
  Event<AsyncOperation*> completed;

  // ---- engine state ----
  std::string _sceneName;
  int _buildIndex = -1;
  int _framesWaited = 0;
};

class SceneManager {
 public:
  // Fills a fresh scene with its objects; returns false when it cannot (the load is abandoned).
  using Populate = std::function<bool(Scene&)>;

  // The build list: index → scene name. Scene 0 is the boot scene, scene 1 the game scene.
  static void SetBuildList(std::vector<std::string> names);
  static const std::vector<std::string>& BuildList();
  static int sceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }
  // Scenes defined in code take precedence over the data loader.
  static void RegisterScene(std::string name, Populate populate);
  // The data loader: fills a scene from assets/Scenes/<name>.json.
  static void SetLoader(std::function<bool(Scene&, std::string_view name)> loader);

  static Scene* GetActiveScene();
  static Scene* PersistentScene();  // objects kept alive across loads
  static Scene* TemplateStore();

  // The load happens at the end of the current frame: the old scene's objects are destroyed
  // first, then the new ones are created and woken.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Loads right now (tests and start-up); not from inside a callback of the current scene.
  static bool LoadSceneNow(std::string_view name);

  inline static Event<Scene*> sceneLoaded;
  // True while a scene's objects are being torn down (a load replacing it, or a reset): what
  // was waiting in it goes with it, so callbacks can tell this from a lone object's end.
  static bool unloading();

  // Frame-loop entry: advances async loads and applies a pending load.
  static void _EndOfFrame();
  // Destroys every scene and starts over with an empty active scene (tests, shutdown).
  static void _ResetAll();
};

}  // namespace aegis
