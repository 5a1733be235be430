/*
 * Holds the game objects of each scene in a list with one slot per object, and swaps the active
 * scene when a load is due. LoadScene notes one name and LoadSceneAsync queues an operation;
 * _EndOfFrame later hands both kinds to Activate, which tears down the old scene before filling a
 * new one. LoadSceneNow goes to Activate directly. The manager's shared state sits in a single
 * SceneState, and the global hierarchy stamp tells each scene when its cached root list is out of
 * date.
 */
#include "platform/core/Scene.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectMemory.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"

namespace aegis {

void Scene::_Add(std::unique_ptr<GameObject> go) {
  ++detail::g_hierarchyStamp;
  go->_scene = this;
  // The size before the push is the slot the object is about to get; _Remove finds it by this
  // index without a search.
  go->_sceneIndex = _objects.size();
  _objects.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::_Remove(GameObject* go) {
  // Leaves a hole, closed by _Compact at the end of the frame: creation order (which finds and
  // wake order follow) is kept without shifting the list once per destroyed object.
  ++detail::g_hierarchyStamp;
  // The moved-from slot turns null while later objects keep their indices. The caller now owns the
  // object, which must belong to this scene, since its index is used unchecked.
  std::unique_ptr<GameObject> out = std::move(_objects[go->_sceneIndex]);
  ++_holes;
  return out;
}

void Scene::_Compact() {
  if (_holes == 0) return;
  ++detail::g_hierarchyStamp;
  // Stable compaction in place: w is the next free slot and never passes r. With [A, null, B, C],
  // A stays at 0, B moves to 1, C to 2, and the list shrinks to 3.
  std::size_t w = 0;
  for (std::size_t r = 0; r < _objects.size(); ++r) {
    if (!_objects[r]) continue;
    _objects[r]->_sceneIndex = w;
    if (w != r) _objects[w] = std::move(_objects[r]);
    ++w;
  }
  _objects.resize(w);
  _holes = 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  // Asked every frame by some, over scenes of thousands of objects that seldom change.
  if (_rootsStamp != detail::g_hierarchyStamp) {
    _roots.clear();
    for (const auto& go : _objects)
      if (go && !go->transform->parent()) _roots.push_back(go.get());
    _rootsStamp = detail::g_hierarchyStamp;
  }
  // Returned as a copy, so a caller such as DestroyAll can walk it while objects leave the scene
  // and the cache is rebuilt.
  return _roots;
}

namespace {

// The active scene exists from the start, empty and unnamed, so GetActiveScene has something to
// return before the first load.
struct SceneState {
  std::unique_ptr<Scene> active = std::make_unique<Scene>();
  std::unique_ptr<Scene> persistent = [] {
    auto s = std::make_unique<Scene>();
    s->name = "DontDestroyOnLoad";
    s->isLoaded = true;
    return s;
  }();
  std::unique_ptr<Scene> templates = [] {
    auto s = std::make_unique<Scene>();
    s->name = "Templates";
    s->isTemplateStore = true;
    return s;
  }();
  std::vector<std::string> buildList;
  // std::less<> lets Activate look up a string_view without building a string.
  std::map<std::string, SceneManager::Populate, std::less<>> codeScenes;
  std::function<bool(Scene&, std::string_view)> loader;
  std::string pendingLoad;
  bool hasPendingLoad = false;
  std::vector<std::shared_ptr<AsyncOperation>> async;
};

SceneState& S() {
  // Built on first use, so it is ready even for calls made while other globals are being
  // initialised.
  static SceneState s;
  return s;
}

// A count rather than a flag: a nested DestroyAll that ends does not make unloading() false for
// the outer one.
int g_unloading = 0;  // DestroyAll calls under way

// Destroys every object of a scene now: OnDisable, then OnDestroy, roots last. An OnDestroy may
// leave something behind (a bullet its spark): those are live too and go in a further pass, so
// that nothing is freed while still registered with a system.
void DestroyAll(Scene& scene) {
  struct Unloading {
    Unloading() { ++g_unloading; }
    ~Unloading() { --g_unloading; }
  } unloading;
  // The limit ends the loop even if callbacks keep creating objects; the clear below frees
  // whatever is left.
  for (int pass = 0; pass < 8; ++pass) {
    const std::vector<GameObject*> roots = scene.GetRootGameObjects();
    if (roots.empty()) break;
    for (GameObject* root : roots) Object::DestroyImmediate(root);
  }
  scene._objects.clear();
  // The null slots went with the list; a stale count would make objectCount wrap below zero.
  scene._holes = 0;
  ++detail::g_hierarchyStamp;
}

// Gives -1 for a name outside the build list; such a scene can still be loaded by name.
int IndexOf(std::string_view name) {
  const auto& list = S().buildList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

bool Activate(std::string_view name) {
  SceneState& st = S();
  // Map iterators survive insertions, so a callback that registers a scene during the teardown
  // leaves this one usable.
  auto it = st.codeScenes.find(name);
  if (it == st.codeScenes.end() && !st.loader) {
    Log::Error("Scene '" + std::string(name) + "' is not known and no scene loader is set");
    return false;
  }
  // The teardown runs before the new Scene is made, so callbacks asking for the active scene still
  // get the old one. An unknown name has returned above, with the old scene untouched.
  if (st.active) DestroyAll(*st.active);
  PlayerLoop::_ProcessDestroys();
  object_memory::Tidy();
  st.active = std::make_unique<Scene>();
  Scene& scene = *st.active;
  scene.name = std::string(name);
  scene.buildIndex = IndexOf(name);
  bool ok;
  {
    ConstructionScope scope;
    ok = it != st.codeScenes.end() ? it->second(scene) : st.loader(scene, name);
  }
  // Set even when filling failed: nothing is rolled back, the partly filled scene stays active and
  // sceneLoaded still fires. Only the log and the result tell the difference.
  scene.isLoaded = true;
  PlayerLoop::_ResetLevelTime();
  if (!ok) Log::Error("Scene '" + std::string(name) + "' did not load completely");
  SceneManager::sceneLoaded.Invoke(&scene);
  return ok;
}

// The empty result for a bad index is what both index overloads take as "load nothing".
std::string NameOf(int buildIndex) {
  const auto& list = S().buildList;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " is not in the build list");
    return {};
  }
  return list[static_cast<std::size_t>(buildIndex)];
}

}  // namespace

void SceneManager::SetBuildList(std::vector<std::string> names) {
  S().buildList = std::move(names);
}
const std::vector<std::string>& SceneManager::BuildList() { return S().buildList; }
void SceneManager::RegisterScene(std::string name, Populate populate) {
  S().codeScenes[std::move(name)] = std::move(populate);
}
void SceneManager::SetLoader(std::function<bool(Scene&, std::string_view)> loader) {
  S().loader = std::move(loader);
}

bool SceneManager::unloading() { return g_unloading > 0; }

Scene* SceneManager::GetActiveScene() { return S().active.get(); }
Scene* SceneManager::PersistentScene() { return S().persistent.get(); }
Scene* SceneManager::TemplateStore() { return S().templates.get(); }

void SceneManager::LoadScene(int buildIndex) {
  std::string name = NameOf(buildIndex);
  if (!name.empty()) LoadScene(name);
}
void SceneManager::LoadScene(std::string_view name) {
  // There is one pending name, so the last call before the end of the frame wins.
  S().pendingLoad = std::string(name);
  S().hasPendingLoad = true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  std::string name = NameOf(buildIndex);
  if (name.empty()) return nullptr;
  return LoadSceneAsync(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->_sceneName = std::string(name);
  op->_buildIndex = IndexOf(name);
  // The queue shares ownership, so the load goes on even if the caller drops the operation.
  S().async.push_back(op);
  return op;
}

bool SceneManager::LoadSceneNow(std::string_view name) { return Activate(name); }

void SceneManager::_EndOfFrame() {
  SceneState& st = S();
  // An asynchronous load reports progress over a few frames (reading is quick, but callers
  // drive progress bars from it), then waits for permission to activate.
  for (std::size_t i = 0; i < st.async.size(); ++i) {
    // This copy keeps the operation alive after it is erased from the queue.
    auto op = st.async[i];
    // Progress runs 0.3, 0.6, 0.9, so the earliest activation comes on the third call.
    ++op->_framesWaited;
    if (op->progress < 0.9f)
      op->progress = std::min(0.9f, 0.3f * static_cast<float>(op->_framesWaited));
    if (op->progress >= 0.9f && op->allowSceneActivation) {
      // Erased before activating, so loads queued by callbacks cannot shift the entry to be
      // removed.
      st.async.erase(st.async.begin() + static_cast<std::ptrdiff_t>(i));
      Activate(op->_sceneName);
      op->progress = 1.f;
      op->isDone = true;
      op->completed.Invoke(op.get());
      break;  // one activation per frame
    }
  }
  // Comes after the asynchronous loads: if both fall in one frame, both activate and this scene
  // remains.
  if (st.hasPendingLoad) {
    st.hasPendingLoad = false;
    Activate(st.pendingLoad);
  }
}

void SceneManager::_ResetAll() {
  SceneState& st = S();
  DestroyAll(*st.active);
  DestroyAll(*st.persistent);
  DestroyAll(*st.templates);
  PlayerLoop::_ProcessDestroys();
  object_memory::Tidy();
  st.active = std::make_unique<Scene>();
  // Cleared after the teardown, so loads requested by dying objects are dropped too. The build
  // list, registered scenes and loader are kept.
  st.async.clear();
  st.hasPendingLoad = false;
}

}  // namespace aegis
