/*
 * Folds the active scene and four progress counters into one 64-bit number. The order of feeding
 * is part of the result: moving, adding or dropping a value changes the hash of an unchanged
 * state.
 */
#include "devtools/StateHash.h"

#include <cmath>
#include <cstdio>

#include "game/GlobalParameters.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace aegis {
namespace {

class Fnv {
 public:
  void Bytes(const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    // Unsigned multiplication wraps at 64 bits, which the hash relies on.
    for (std::size_t i = 0; i < n; ++i) _h = (_h ^ b[i]) * 1099511628211ull;
  }
  void Int(long long v) { Bytes(&v, sizeof v); }
  // 1.2344 goes in as 1234, and -0.0004 as 0.
  void Float(float f) { Int(std::llround(static_cast<double>(f) * 1000.0)); }
  void Object(Transform* t) {
    const std::string& name = t->gameObject->GetName();
    Bytes(name.data(), name.size());
    const Vector3 p = t->localPosition(), s = t->localScale();
    const Quaternion q = t->localRotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) Float(f);
    for (Transform* c : t->children()) Object(c);
  }
  std::uint64_t value() const { return _h; }

 private:
  std::uint64_t _h = 1469598103934665603ull;
};

}  // namespace

std::uint64_t StateHashValue() {
  Fnv h;
  // Without an active scene only the counters are hashed.
  if (Scene* scene = SceneManager::GetActiveScene())
    for (GameObject* go : scene->GetRootGameObjects()) h.Object(go->transform);
  for (int v : {GlobalParameters::LevelNumber(), GlobalParameters::LevelNumberTutorial(),
                GlobalParameters::AttemptCount(), GlobalParameters::SkinID()})
    h.Int(v);
  return h.value();
}

std::string StateHash() {
  // Sixteen digits and the closing zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(StateHashValue()));
  return text;
}

}  // namespace aegis
