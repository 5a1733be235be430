// Components: the unit of behaviour attached to a game object, with the lifecycle hooks the
// frame loop calls. A class overrides only the hooks it needs; Update, LateUpdate and
// FixedUpdate are visited only for classes that override them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace aegis {

class Collider;
struct Collision;
class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  const std::string& GetName() const override;
  void SetName(std::string n) override;

  // ---- lifecycle hooks (called by the engine only) ----
  // Once, when its object is first active in the hierarchy (even if this component is disabled).
  // Siblings may not have had their Awake yet, but all fields are set.
  virtual void Awake() {}
  // Each time the component becomes enabled and its object active in the hierarchy.
  virtual void OnEnable() {}
  // Once, before the first Update / FixedUpdate / LateUpdate. All siblings exist and are awake.
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // Each physics step, before the step itself.
  virtual void FixedUpdate() {}
  // Contacts, after the physics step, on the main thread.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  // From the renderer, when any renderer of the object enters or leaves every camera's view.
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  // Each time it stops being enabled and active (also right before OnDestroy).
  virtual void OnDisable() {}
  // When destroyed, if Awake ran.
  virtual void OnDestroy() {}
  // After fields were set from data or copied, before Awake: rebuild derived state here.
  virtual void OnValidate() {}

  // Components that are not behaviours are always enabled.
  bool enabled() const { return _enabled; }
  bool isActiveAndEnabled() const { return _live; }
  bool CompareTag(std::string_view tag) const;
  const std::string& tag() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // ---- engine state; not for game code ----
  // Small members first: they pack into the tail of Object, keeping a component's engine part
  // within one cache line.
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _live = false;  // OnEnable ran and OnDisable did not since
  bool _startQueued = false;
  int _loopSlot[3] = {-1, -1, -1};

 public:
  // Set when the component is attached and never changed afterwards.
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;

  // Brings the component's enabled state in line with its object; calls the hooks that follow.
  void _SyncState();
  // The one place a component turns live or not: lists, routines, the engine hook, then the
  // game hook (OnEnable / OnDisable).
  void _GoLive(bool live);
  // Hook for subclasses with engine-side registration (renderers, bodies, routines).
  virtual void _OnLiveChanged(bool /*live*/) {}
};

class Routine;
struct RoutineHandle;

// A component that can be enabled and disabled, own waiting routines and delayed calls.
class Behaviour : public Component {
 public:
  void SetEnabled(bool value);

  // Waiting routines: they run until done, stopped, or this behaviour is disabled or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Delayed calls of a described operation of this component, by name, in game seconds.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;
  bool IsInvoking() const;

  void _OnLiveChanged(bool live) override;
};

BOOST_DESCRIBE_STRUCT(Object, (), ())
BOOST_DESCRIBE_STRUCT(Component, (Object), ())
BOOST_DESCRIBE_STRUCT(Behaviour, (Component), ())

namespace detail {
template <class T>
std::uint32_t HookMaskOf() {
  std::uint32_t m = 0;
  // &T::Update names the class of its nearest declaration, so a class that does not override
  // it gets Component's member type back.
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnBecameVisible), void (Component::*)()> ||
                !std::is_same_v<decltype(&T::OnBecameInvisible), void (Component::*)()>)
    m |= kHookVisibility;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>)
    m |= kHookTrigger;
  return m;
}
}  // namespace detail

}  // namespace aegis
