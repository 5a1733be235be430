/*
 * Creates game objects, hands them to their scene, and maintains their components and cached
 * active state. A change of active state first recomputes the flags of the whole subtree and only
 * then syncs components, so callbacks see settled flags. That recursive sync is held back for
 * objects under construction or in a template store. The static finders share one walk over the
 * active and persistent scenes, which skips inactive objects.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Tags.h"

namespace aegis {

AEGIS_NAME_CLASS(Object);
AEGIS_NAME_CLASS(Component);
AEGIS_NAME_CLASS(Behaviour);
AEGIS_NAME_CLASS(GameObject);
AEGIS_NAME_CLASS(Transform);

// The transform is allocated in the initializer because the member is const; _components takes
// ownership of it below, as its first entry. It does not pass through _Attach, so it is not synced
// here and the version stays 0.
GameObject::GameObject(std::string name) : transform(new Transform()) {
  _name = std::move(name);
  _class = ClassOf<GameObject>();
  transform->gameObject = this;
  transform->transform = transform;
  transform->_class = ClassOf<Transform>();
  _components.emplace_back(transform);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent, Scene* scene) {
  // A given scene wins, then the parent's scene, then the active one.
  if (!scene) scene = parent ? parent->gameObject->_scene : SceneManager::GetActiveScene();
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  // The scene owns the object from here on; go is only a borrowed pointer.
  scene->_Add(std::move(owned));
  if (ConstructionScope::Active()) {
    // Set before parenting, so _LifecycleLive already answers false during the steps below.
    go->_constructing = true;
    ConstructionScope::_Track(go);
  }
  if (parent) go->transform->SetParent(parent, false);
  // The cached flag starts out true, so an inactive parent has to be taken into account here.
  go->_RecomputeActive();
  return go;
}

void GameObject::SetTag(std::string_view tag) {
  if (!Tags::IsDefined(tag)) {
    Log::Error("Tag: " + std::string(tag) + " is not defined.");
    return;
  }
  _tag = std::string(tag);
}

bool GameObject::_LifecycleLive() const { return !_constructing && !_scene->isTemplateStore; }

void GameObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  _RecomputeActive();
  _SyncComponents();
}

void GameObject::_RecomputeActive() {
  Transform* p = transform->parent();
  // Reads the parent's cached flag, which must be up to date, hence the parent-first recursion.
  // Under an inactive parent, a child with _activeSelf true still gets false.
  _activeInHierarchy = _activeSelf && (!p || p->gameObject->_activeInHierarchy);
  for (Transform* c : transform->children()) c->gameObject->_RecomputeActive();
}

void GameObject::_SyncComponents() {
  // Returns before the child loop too, so the whole subtree below this object is skipped.
  if (!_LifecycleLive()) return;
  // Callbacks may add components or children; index loops see the additions.
  for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->_SyncState();
  const auto& kids = transform->children();
  for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject->_SyncComponents();
}

Component* GameObject::_Attach(std::unique_ptr<Component> c, const ClassInfo* cls) {
  Component* raw = c.get();
  raw->_class = cls;
  raw->gameObject = this;
  raw->transform = transform;
  if (cls->hooks & kHookVisibility) ++PlayerLoop::_visibilityListeners;
  _components.push_back(std::move(c));
  // Raised before the sync, so code run from _SyncState already sees the new version.
  ++_componentsVersion;
  raw->_SyncState();
  return raw;
}

Component* GameObject::AddComponent(const ClassInfo* cls) {
  if (!cls || !cls->isComponent || !cls->createObject) {
    Log::Error("AddComponent: " + (cls ? cls->Label() : std::string("null")) +
               " is not a concrete component class");
    return nullptr;
  }
  // Each object keeps the one transform it was built with, so asking for another returns that one.
  if (cls == ClassOf<Transform>()) return transform;
  Object* o = cls->createObject();
  // The isComponent check above is what makes this downcast valid.
  return _Attach(std::unique_ptr<Component>(static_cast<Component*>(o)), cls);
}

Component* GameObject::GetComponent(const ClassInfo* cls) const {
  for (const auto& c : _components)
    if (c->GetClass()->IsSubclassOf(cls)) return c.get();
  return nullptr;
}

namespace detail {
void ForEachActiveObject(const std::function<bool(GameObject*)>& f) {
  for (Scene* s : {SceneManager::GetActiveScene(), SceneManager::PersistentScene()}) {
    const auto& objs = s->objects();
    // Indexing and rereading the size let f append objects: a reallocation does no harm, and the
    // additions are visited too.
    for (std::size_t i = 0; i < objs.size(); ++i) {
      GameObject* go = objs[i].get();
      if (!go || go->IsDestroyRequested() || !go->activeInHierarchy() || go->_constructing)
        continue;
      // A false answer ends the walk over both scenes, not just the current one.
      if (!f(go)) return;
    }
  }
}
}  // namespace detail

namespace {
template <class F>
void ForEachLiveObject(F&& f) {
  detail::ForEachActiveObject(f);
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  const auto slash = name.find('/');
  // Without a slash, substr takes the whole name. For "A/B/C" the head is "A", and "B/C" goes to
  // the transform's Find.
  const std::string_view head = name.substr(0, slash);
  GameObject* found = nullptr;
  ForEachLiveObject([&](GameObject* g) {
    // The first part of a path matches root objects only; a plain name matches at any depth.
    if (slash != std::string_view::npos && g->transform->parent()) return true;
    if (g->GetName() != head) return true;
    if (slash == std::string_view::npos) {
      found = g;
      return false;
    }
    Transform* t = g->transform->Find(name.substr(slash + 1));
    // The walk checked only g, so the object at the end of the path needs its own active check. On
    // a miss the search goes on, since another root may have the same name.
    if (t && t->gameObject->activeInHierarchy()) {
      found = t->gameObject;
      return false;
    }
    return true;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  ForEachLiveObject([&](GameObject* g) {
    if (g->CompareTag(tag)) found = g;
    // Turns false at the first match, which stops the walk.
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachLiveObject([&](GameObject* g) {
    if (g->CompareTag(tag)) out.push_back(g);
    return true;
  });
  return out;
}

}  // namespace aegis
