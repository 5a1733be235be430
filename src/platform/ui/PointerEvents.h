// Pointer events of the UI. A component receives one by implementing its handler interface
// beside its component base:
//
//   class PointerDown : public Behaviour, public IPointerDownHandler {
//     void OnPointerDown(const PointerEventData& e) override { OnDown.Invoke(); }
//   };
//
// The event system raycasts the pointer against the canvases every frame (in the input phase)
// and sends each event to the nearest object, from the topmost raycast target up through its
// parents, that has an enabled component implementing the handler.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace aegis {

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
  int pointerId = -1;  // -1: the primary pointer (mouse or first finger)
  PointerButton button = PointerButton::Left;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // moved since the previous frame
  Vector2 pressPosition;  // where the current press started
  int clickCount = 0;     // presses in the current quick series (Input::clickCount)
  float clickTime = 0.f;  // unscaled time of the last press
  bool dragging = false;
  bool eligibleForClick = false;

  Ref<GameObject> pointerEnter;     // topmost raycast target under the pointer
  Ref<GameObject> pointerPress;     // took the press (down handler, else click handler)
  Ref<GameObject> rawPointerPress;  // the raycast target that was pressed
  Ref<GameObject> pointerDrag;      // nearest drag handler of the pressed target
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Press and release over the same handler.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Once the pointer moved past EventSystem::pixelDragThreshold while pressed.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
// Every frame the pressed pointer moves (from the press on; dragging tells whether it began).
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

namespace ExecuteEvents {

// Whether `go` has an enabled component (live in the hierarchy) implementing H.
template <class H>
bool HasHandler(const GameObject* go) {
  if (!go) return false;
  for (const auto& c : go->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

// `go` or its nearest ancestor with a handler H; nullptr if none.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
  for (; go; go = go->transform->parent() ? go->transform->parent()->gameObject : nullptr)
    if (HasHandler<H>(go)) return go;
  return nullptr;
}

// Calls `f(handler)` on every enabled handler H of `go` itself; false if there was none.
// Handlers may destroy anything, so each is looked at again before its call.
template <class H, class F>
bool Execute(GameObject* go, F&& f) {
  if (!go) return false;
  std::vector<Ref<Component>> found;
  for (const auto& c : go->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) found.emplace_back(c.get());
  for (const Ref<Component>& r : found) {
    Component* c = r.get();
    if (c && c->isActiveAndEnabled()) f(dynamic_cast<H*>(c));
  }
  return !found.empty();
}

// Execute on the nearest handler up from `go`; returns the object that handled it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
  GameObject* target = GetEventHandler<H>(go);
  if (target) Execute<H>(target, std::forward<F>(f));
  return target;
}

}  // namespace ExecuteEvents

}  // namespace aegis
