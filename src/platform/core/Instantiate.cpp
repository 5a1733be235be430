/*
 * Duplicates a game object hierarchy in two passes. CopyTree walks the source depth first,
 * creating objects and components and recording each old-to-new pair. InstantiateImpl then places
 * the root and rewrites the copied references through those pairs. The pair table and the list of
 * copied components live for a single call.
 */
#include "platform/core/Instantiate.h"

#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"

namespace aegis {

namespace {

using RemapTable = std::unordered_map<const Object*, Object*>;

GameObject* CopyTree(const GameObject* src, Transform* parent, Scene* scene, RemapTable& map,
                     std::vector<Component*>& copies) {
  // The scene is passed only when there is no parent, so only a parentless root uses it.
  GameObject* dst = GameObject::Create(src->GetName(), parent, parent ? nullptr : scene);
  dst->layer = src->layer;
  dst->_tag = src->_tag;
  dst->_activeSelf = src->_activeSelf;
  const Transform* st = src->transform;
  dst->transform->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
  dst->transform->SetLocalScale(st->localScale());
  map[src] = dst;
  map[st] = dst->transform;
  // Starts at 1 because the transform's values were already copied above, into the transform that
  // dst came with.
  for (std::size_t i = 1; i < src->_components.size(); ++i) {
    const Component* sc = src->_components[i].get();
    const ClassInfo* cls = sc->GetClass();
    if (!cls || !cls->createObject) {
      Log::Error("Instantiate: component of " + src->GetName() + " cannot be copied (" +
                 (cls ? cls->Label() : std::string("unknown class")) + ")");
      continue;
    }
    Object* o = cls->createObject();
    // References copied here still point at the source's objects until InstantiateImpl remaps
    // them.
    CopyFields(cls, cls->selfOf(o), cls->selfOf(const_cast<Component*>(sc)));
    auto* c = static_cast<Component*>(o);
    c->_enabled = sc->_enabled;
    dst->_Attach(std::unique_ptr<Component>(c), cls);
    map[sc] = c;
    copies.push_back(c);
  }
  for (const Transform* child : st->children())
    CopyTree(child->gameObject, dst->transform, scene, map, copies);
  return dst;
}

GameObject* InstantiateImpl(const GameObject* original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation) {
  if (!original) {
    Log::Error("Instantiate: the object to copy is missing");
    return nullptr;
  }
  RemapTable map;
  std::vector<Component*> copies;
  GameObject* root;
  {
    // The inner block ends this scope before the return, but after placement, remapping and
    // _RecomputeActive.
    ConstructionScope scope;
    root = CopyTree(original, parent, SceneManager::GetActiveScene(), map, copies);
    if (position) root->transform->SetPosition(*position);
    if (rotation) root->transform->SetRotation(*rotation);
    // Has to wait for the whole tree: a component may refer to a child or later sibling that has
    // no entry in the map while CopyTree is still running.
    for (Component* c : copies) {
      const ClassInfo* cls = c->GetClass();
      VisitRefs(cls, cls->selfOf(c), [&](Object*& ref) {
        if (!ref) return;
        auto it = map.find(ref);
        if (it != map.end()) ref = it->second;
      });
    }
    root->_RecomputeActive();
  }
  return root;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  // Null position and rotation leave the root with the local values CopyTree gave it.
  return InstantiateImpl(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  return InstantiateImpl(original, parent, &position, &rotation);
}

namespace detail {
Component* MatchingComponent(const Component* original, GameObject* copy) {
  if (!copy) return nullptr;
  const auto& src = original->gameObject->_components;
  for (std::size_t i = 0; i < src.size(); ++i)
    if (src[i].get() == original && i < copy->_components.size()) return copy->_components[i].get();
  return nullptr;
}
}  // namespace detail

}  // namespace aegis
