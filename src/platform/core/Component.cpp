#include "platform/core/Component.h"

#include <vector>

#include "platform/core/CallbackGuard.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Routine.h"

namespace aegis {

#if !defined(AEGIS_SANITIZE)
namespace {

// Fixed-size pools per 16-byte size class; freed slots are reused first, new slots come from
// slabs in address order, so objects made together stay together. Sanitizer builds use the
// global heap so that use-after-free stays visible.
class ComponentPools {
 public:
  void* Allocate(std::size_t size) {
    Pool& p = PoolFor(size);
    if (p.free) {
      FreeSlot* s = p.free;
      p.free = s->next;
      return s;
    }
    if (p.nextInSlab == p.slabEnd) {
      const std::size_t bytes = p.slotSize * kSlotsPerSlab;
      char* slab = static_cast<char*>(::operator new(bytes));
      p.slabs.push_back(slab);
      p.nextInSlab = slab;
      p.slabEnd = slab + bytes;
    }
    void* out = p.nextInSlab;
    p.nextInSlab += p.slotSize;
    return out;
  }
  void Free(void* ptr, std::size_t size) {
    Pool& p = PoolFor(size);
    auto* s = static_cast<FreeSlot*>(ptr);
    s->next = p.free;
    p.free = s;
  }

 private:
  static constexpr std::size_t kSlotsPerSlab = 256;
  struct FreeSlot {
    FreeSlot* next;
  };
  struct Pool {
    std::size_t slotSize = 0;
    FreeSlot* free = nullptr;
    char* nextInSlab = nullptr;
    char* slabEnd = nullptr;
    std::vector<char*> slabs;
  };
  Pool& PoolFor(std::size_t size) {
    const std::size_t cls = (size + 15) / 16;
    if (cls >= _pools.size()) _pools.resize(cls + 1);
    Pool& p = _pools[cls];
    p.slotSize = cls * 16;
    return p;
  }
  std::vector<Pool> _pools;
};

ComponentPools& Pools() {
  // Never destroyed: components of static-lifetime scenes may be freed after main returns.
  static ComponentPools* pools = new ComponentPools();
  return *pools;
}

}  // namespace
#endif

void* Component::operator new(std::size_t size) {
#if defined(AEGIS_SANITIZE)
  return ::operator new(size);
#else
  return Pools().Allocate(size);
#endif
}

void Component::operator delete(void* p, std::size_t size) {
  if (!p) return;
#if defined(AEGIS_SANITIZE)
  ::operator delete(p, size);
#else
  Pools().Free(p, size);
#endif
}

const std::string& Component::GetName() const { return gameObject->GetName(); }
void Component::SetName(std::string n) { gameObject->SetName(std::move(n)); }
bool Component::CompareTag(std::string_view t) const { return gameObject->CompareTag(t); }
const std::string& Component::tag() const { return gameObject->tag(); }

Component::~Component() {
  if (gameObject && _class && (_class->hooks & kHookVisibility)) --PlayerLoop::_visibilityListeners;
}

void Component::_GoLive(bool live) {
  _live = live;
  if (live) {
    PlayerLoop::_Register(this);
  } else {
    PlayerLoop::_Unregister(this);
    // Not left to the virtual below: a subclass that overrides it must not keep routines alive.
    if (auto* b = dynamic_cast<Behaviour*>(this)) Routines::StopAll(b);
  }
  _OnLiveChanged(live);
  if (live)
    GuardedCall("OnEnable", this, [this] { OnEnable(); });
  else
    GuardedCall("OnDisable", this, [this] { OnDisable(); });
}

void Component::_SyncState() {
  GameObject* go = gameObject;
  if (!go->_LifecycleLive() || _destroyRequested) return;
  if (!go->_activeInHierarchy) {
    if (_live) _GoLive(false);
    return;
  }
  if (!_awoken) {
    _awoken = true;
    GuardedCall("Awake", this, [this] { Awake(); });
    // Awake may have changed anything; look again.
    if (!go->_activeInHierarchy || _destroyRequested) return;
  }
  if (_enabled && !_live)
    _GoLive(true);
  else if (!_enabled && _live)
    _GoLive(false);
}

void Behaviour::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  _SyncState();
}

void Behaviour::_OnLiveChanged(bool) {}

}  // namespace aegis
