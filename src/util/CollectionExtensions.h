// Picks from sequences and scene-object shortcuts (components, layers, tags).
#pragma once

#include <iterator>
#include <limits>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "util/Errors.h"
#include "util/TransformExtensions.h"

namespace aegis {

struct CollectionExtensions {
  // A uniformly random element; null for an empty sequence.
  template <class Seq>
  static auto RandomElement(Seq& sequence) -> decltype(&*std::begin(sequence)) {
    const auto n = static_cast<int>(std::size(sequence));
    if (n == 0) return nullptr;
    return &*(std::begin(sequence) + Random::Range(0, n));
  }

  // The transform nearest to p; throws ArgumentError ("array") when there is none.
  template <class Range>
  static Transform* FindClosestPoint(const Range& components, const Vector3& p) {
    auto* c = TransformExtensions::FindClosed(components, p);
    if (!c) throw ArgumentError("array", "array argument empty");
    return c->transform;
  }
};

struct SceneObjectExtension {
  template <class T>
  static T* GetOrAddComponent(GameObject* go) {
    if (T* c = go->GetComponent<T>()) return c;
    return go->AddComponent<T>();
  }
  static void MoveToLayer(Transform* root, int layer) {
    root->gameObject->layer = layer;
    for (Transform* c : root->children()) MoveToLayer(c, layer);
  }
  static void MoveToTag(Transform* root, std::string_view tag, bool needChildren) {
    root->gameObject->SetTag(tag);
    if (!needChildren) return;
    for (Transform* c : root->children()) MoveToTag(c, tag, true);
  }
  static bool IsInLayerMask(const GameObject* go, unsigned mask) {
    return go->layer >= 0 && go->layer < 32 && ((mask >> go->layer) & 1u) != 0;
  }
};

}  // namespace aegis
