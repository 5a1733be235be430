// Events bound in data: a list of persistent calls (target object, operation name, optional
// constant argument) resolved by reflection when raised, plus runtime listeners added from
// code. Raising runs the persistent calls first, then the listeners, each over a snapshot.
//
//   BoundEvent onClick;              // no argument
//   BoundEvent1<float> onValue;      // one argument: int, float, bool, std::string or an object
//
// Copies (templates instantiated, fields copied) take the persistent calls only; listeners
// belong to the code that added them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace aegis {

struct PersistentCall {
  Ref<Object> target;
  std::string method;
  // Passed instead of the event's own argument; std::monostate passes the event's.
  Argument argument;
  friend bool operator==(const PersistentCall& a, const PersistentCall& b) {
    return a.target == b.target && a.method == b.method && a.argument == b.argument;
  }
};

// What every bound event has, whatever its argument: the data loader fills `calls` here.
class BoundEventBase {
 public:
  std::vector<PersistentCall> calls;

 protected:
  // A call whose target is gone is skipped; one naming a missing operation, or one that
  // cannot take the argument, logs an error and is skipped.
  void InvokePersistent(const Argument& own) const;
};

namespace detail {
template <class T>
using EventParam = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

template <class T>
constexpr bool kBoundEventArg = std::is_same_v<T, int> || std::is_same_v<T, float> ||
                                std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                                (std::is_pointer_v<T> && std::is_convertible_v<T, Object*>);

template <class T>
Argument ToArgument(const T& v) {
  if constexpr (std::is_pointer_v<T>)
    return Argument(static_cast<Object*>(v));
  else
    return Argument(v);
}
}  // namespace detail

template <class... Args>
class BasicBoundEvent : public BoundEventBase {
  static_assert(sizeof...(Args) <= 1, "a bound event takes no argument or one");
  static_assert((detail::kBoundEventArg<Args> && ...),
                "bound event arguments: int, float, bool, std::string or an object pointer");
  using Listeners = Event<detail::EventParam<Args>...>;

 public:
  using Token = typename Listeners::Token;
  using Callback = typename Listeners::Callback;

  BasicBoundEvent() = default;
  BasicBoundEvent(const BasicBoundEvent& o) : BoundEventBase(o) {}
  BasicBoundEvent& operator=(const BasicBoundEvent& o) {
    calls = o.calls;
    return *this;
  }

  Token AddListener(Callback fn) { return _listeners.Add(std::move(fn)); }
  // A member operation of an object: skipped once the object is destroyed.
  template <class T, class M>
  void AddListener(T* obj, M method) {
    _listeners.Add(obj, method);
  }
  bool RemoveListener(Token token) { return _listeners.Remove(token); }
  template <class T, class M>
  bool RemoveListener(T* obj, M method) {
    return _listeners.Remove(obj, method);
  }
  // Runtime listeners only; the persistent calls stay.
  void RemoveAllListeners() { _listeners.Clear(); }
  std::size_t listenerCount() const { return _listeners.size(); }

  void Invoke(detail::EventParam<Args>... args) const {
    if (!calls.empty()) {
      if constexpr (sizeof...(Args) == 0)
        InvokePersistent(Argument{});
      else
        InvokePersistent(detail::ToArgument(args...));
    }
    _listeners.Invoke(args...);
  }
  void operator()(detail::EventParam<Args>... args) const { Invoke(args...); }

 private:
  Listeners _listeners;
};

using BoundEvent = BasicBoundEvent<>;
template <class T>
using BoundEvent1 = BasicBoundEvent<T>;

// For serializers holding a field of kind Opaque "BoundEvent": its persistent calls, or null
// when `type` is not a bound event. `arg` receives the kind of the event's own argument.
BoundEventBase* AsBoundEvent(const TypeDesc* type, void* value, ArgKind* arg = nullptr);

namespace detail {

void RegisterBoundEventType(const TypeDesc* type, ArgKind arg, BoundEventBase* (*cast)(void*));
void VisitBoundEventRefs(BoundEventBase& e, const std::function<void(Object*&)>& visit);

template <class... Args>
struct CustomType<BasicBoundEvent<Args...>> {
  static constexpr bool value = true;
  static void Fill(TypeDesc& d) {
    using E = BasicBoundEvent<Args...>;
    d.kind = TypeKind::Opaque;
    d.opaque = "BoundEvent";
    d.equal = [](const void* a, const void* b) {
      return static_cast<const E*>(a)->calls == static_cast<const E*>(b)->calls;
    };
    d.visitRefs = [](void* p, const std::function<void(Object*&)>& visit) {
      VisitBoundEventRefs(*static_cast<E*>(p), visit);
    };
    ArgKind arg = ArgKind::None;
    if constexpr (sizeof...(Args) == 1) arg = ArgKindOf<Args...>();
    RegisterBoundEventType(&d, arg, [](void* p) -> BoundEventBase* { return static_cast<E*>(p); });
  }
};

}  // namespace detail

}  // namespace aegis
