// Reusable copies of one template. Copies handed out are remembered by instance id, so only
// those come back; a copy destroyed while idle is never handed out again.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

namespace aegis {

class ObjectPool : public Behaviour {
 public:
  Ref<GameObject> poolTemplate;
  int startCount = 0;
  Ref<Transform> parent;  // idle copies live under it

  void StartPool();
  // An idle copy, or a new one (without parent) when none is left; its active state is left
  // as it is. Null only without a template.
  GameObject* GetObject();
  // Takes back a copy it handed out; anything else, or a copy returned twice, changes nothing.
  void ReturnO(GameObject* obj);

  std::size_t idleCount() const { return pool.size(); }
  std::size_t outCount() const { return outPool.size(); }

  BOOST_DESCRIBE_CLASS(ObjectPool, (Behaviour), (poolTemplate, startCount, parent), (StartPool), ())

 private:
  std::vector<Ref<GameObject>> pool;  // a stack: the last returned goes out first
  std::unordered_map<int, Ref<GameObject>> outPool;
};

}  // namespace aegis
