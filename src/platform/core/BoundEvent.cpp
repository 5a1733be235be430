/*
 * Raises the persistent calls of a bound event by looking up each operation by name on its target,
 * and lets code that holds just a type descriptor and a raw pointer reach those calls.
 * Registration appends to one process-wide table, which AsBoundEvent searches, so a type must be
 * registered before it is recognised. The reference visitor walks the same call list so that its
 * caller can replace object pointers.
 */
#include "platform/core/BoundEvent.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Log.h"

namespace aegis {

namespace {

struct BoundEventType {
  const TypeDesc* type;
  ArgKind arg;
  BoundEventBase* (*cast)(void*);
};

// A function-local static exists from its first use, so registration also works during static
// initialisation of another source file.
std::vector<BoundEventType>& Types() {
  static std::vector<BoundEventType> v;
  return v;
}

}  // namespace

void BoundEventBase::InvokePersistent(const Argument& own) const {
  // A call may edit this list; the raise goes on over the calls it started with.
  const std::vector<PersistentCall> snapshot = calls;
  for (const PersistentCall& call : snapshot) {
    Object* target = call.target.get();
    if (!target) continue;
    const ClassInfo* cls = target->GetClass();
    const MethodInfo* m = cls ? cls->FindMethod(call.method) : nullptr;
    const std::string className = cls ? cls->Label() : std::string("Object");
    if (!m) {
      Log::Error("BoundEvent: " + className + " has no operation '" + call.method + "' (object '" +
                 target->GetName() + "')");
      continue;
    }
    // An operation without argument may listen to an event that has one.
    static const Argument kNone;
    const Argument& arg = m->arg == ArgKind::None                                 ? kNone
                          : std::holds_alternative<std::monostate>(call.argument) ? own
                                                                                  : call.argument;
    // Stays true when the call throws, so that failure is reported once and not also as a bad
    // argument.
    bool called = true;
    try {
      called = InvokeMethod(target, call.method, arg);
    } catch (...) {
      detail::ReportCallbackError(("bound event call " + call.method).c_str(), target,
                                  std::current_exception());
    }
    if (!called)
      Log::Error("BoundEvent: " + className + "." + call.method +
                 " cannot take the argument given (object '" + target->GetName() + "')");
  }
}

BoundEventBase* AsBoundEvent(const TypeDesc* type, void* value, ArgKind* arg) {
  for (const BoundEventType& t : Types()) {
    if (t.type != type) continue;
    if (arg) *arg = t.arg;
    // The cast must go through the exact event type, because a void pointer cannot be converted
    // straight to a base class.
    return t.cast(value);
  }
  return nullptr;
}

namespace detail {

void RegisterBoundEventType(const TypeDesc* type, ArgKind arg, BoundEventBase* (*cast)(void*)) {
  Types().push_back(BoundEventType{type, arg, cast});
}

void VisitBoundEventRefs(BoundEventBase& e, const std::function<void(Object*&)>& visit) {
  for (PersistentCall& call : e.calls) {
    Object* target = call.target.get();
    // The visitor may change the pointer, so it gets a local copy that is then written back to the
    // Ref.
    visit(target);
    call.target = target;
    if (auto* obj = std::get_if<Object*>(&call.argument)) visit(*obj);
  }
}

}  // namespace detail

}  // namespace aegis
