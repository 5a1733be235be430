// Base of every engine object (game objects, components, data assets) and the weak handles
// that game code keeps instead of raw pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace aegis {

class ClassInfo;
class GameObject;
class Transform;
class Component;

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Game objects and components come from per-size pools (ObjectMemory.h), so that what a
  // frame walks sits close together and objects made and destroyed in play do not scatter
  // over the heap. The deleting destructor passes the real size.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // Unique for the process, never reused; negative for objects living in a scene.
  int GetInstanceID() const { return _instanceId; }

  // Game objects and data assets carry names; components answer with their object's.
  virtual const std::string& GetName() const;
  virtual void SetName(std::string) {}

  // For the asset validator: appends one line per stored value outside its sane range, as
  // "field: what is wrong". The game itself does not call it.
  virtual void CheckValues(std::vector<std::string>& /*problems*/) const {}

  // Class of the most derived type (as reflected; found by its C++ type on first ask).
  const ClassInfo* GetClass() const;

  // Queues destruction at the end of the frame, or `delay` seconds of game time later.
  static void Destroy(Object* obj, float delay = 0.f);
  // Destroys now. Never call it on the object whose callback is running.
  static void DestroyImmediate(Object* obj);
  // Moves a root game object (or a component's object) into the scene that survives loads.
  static void DontDestroyOnLoad(Object* obj);

  // True once Destroy was called (the object still exists until the end of the frame).
  bool IsDestroyRequested() const { return _destroyRequested; }

  // Slot of the handle table; used by Ref<T>.
  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;
  mutable const ClassInfo* _class = nullptr;

 private:
  int _instanceId;

 public:
  // Last, so that derived classes can pack small members into the tail padding.
  bool _destroyRequested = false;
};

// The handle table: a slot per live object with a generation that changes when it dies, so a
// handle to a dead object reads as empty without any lookup structure.
class ObjectTable {
 public:
  struct Slot {
    Object* ptr = nullptr;
    std::uint32_t generation = 1;
    bool pending = false;  // the object is not complete yet: the first read completes it
  };
  static void Register(Object* o);
  static void Unregister(Object* o);
  // Counts objects gone from the table: while it holds, every pointer taken since still lives
  // and is still the object it was (caches keyed by pointers rely on this).
  static std::uint64_t Releases() { return _releases; }
  static Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
    const auto& s = Slots()[slot];
    if (s.generation != generation) return nullptr;
    if (s.pending) [[unlikely]]
      return Complete(slot);
    return s.ptr;
  }
  // Loading on demand: an object marked pending is handed to the completer (once) the first
  // time a handle to it is read, before the reader gets it.
  static void SetPending(Object* o, bool pending);
  static void SetCompleter(void (*complete)(Object*));
  static Object* Complete(std::uint32_t slot);
  static inline std::uint64_t _releases = 0;
  // Inline: every handle read goes through here.
  static std::vector<Slot>& Slots() {
    // Slot 0 is never handed out, so a zeroed handle can never resolve.
    static std::vector<Slot> slots(1);
    return slots;
  }
  static std::size_t LiveCount();
};

// Weak handle: empty by default, reads as empty once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  T* get() const {
    if (_generation == 0) return nullptr;
    return static_cast<T*>(ObjectTable::Resolve(_slot, _generation));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  void Reset(const T* p = nullptr) {
    if (p) {
      const Object* o = static_cast<const Object*>(p);
      _slot = o->_slot;
      _generation = o->_generation;
    } else {
      _slot = 0;
      _generation = 0;
    }
  }
  Ref& operator=(const T* p) {
    Reset(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  // True when the handle was set once and its object has died since.
  bool IsExpired() const { return _generation != 0 && get() == nullptr; }
  // True while the object lives, without completing one that is loaded on demand: for checks
  // that only ask whether a reference holds, which should not load what it names.
  bool IsLive() const {
    return _generation != 0 && ObjectTable::Slots()[_slot].generation == _generation;
  }

  using element_type = T;

 private:
  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

}  // namespace aegis
