/*
 * Turns the mouse state of each frame into pointer events on UI objects. _Process updates the
 * position, refreshes the layout, casts for the topmost target, then sends hover changes, press or
 * drag, and release, in that order. One static State carries the press, drag and hover objects
 * from frame to frame and is what the queries read. Handlers may destroy objects, so these are
 * held as Refs and fetched again after dispatching.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace aegis {

namespace {

struct State {
  PointerEventData data;
  bool over = false;
  bool havePosition = false;
};

State& S() {
  static State s;
  return s;
}

GameObject* ParentOf(GameObject* go) {
  Transform* p = go ? go->transform->parent() : nullptr;
  return p ? p->gameObject : nullptr;
}

bool IsSelfOrAncestor(GameObject* maybeAncestor, GameObject* go) {
  for (; go; go = ParentOf(go))
    if (go == maybeAncestor) return true;
  return false;
}

// Exit up from the old object and enter up from the new one, each stopping below the first
// object they share, so moving between a control and its own children leaves it hovered.
void MoveHover(PointerEventData& d, GameObject* to) {
  GameObject* from = d.pointerEnter.get();
  // Climbs from the new object to the first one that also holds the old one. From a label to the
  // button around it, that is the button: the label exits and nothing enters. With no old object
  // it ends null and the whole new chain enters.
  GameObject* common = to;
  while (common && !IsSelfOrAncestor(common, from)) common = ParentOf(common);
  d.pointerEnter = to;
  // Both chains are collected before any handler runs, because a handler may destroy or reparent
  // objects and break a walk in progress.
  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* g = from; g && g != common; g = ParentOf(g)) exits.emplace_back(g);
  for (GameObject* g = to; g && g != common; g = ParentOf(g)) enters.emplace_back(g);
  for (auto& r : exits)
    ExecuteEvents::Execute<IPointerExitHandler>(
        r.get(), [&](IPointerExitHandler* h) { h->OnPointerExit(d); });
  for (auto& r : enters)
    ExecuteEvents::Execute<IPointerEnterHandler>(
        r.get(), [&](IPointerEnterHandler* h) { h->OnPointerEnter(d); });
}

}  // namespace

bool EventSystem::IsPointerOverGameObject() { return S().over; }
bool EventSystem::IsPointerOverGameObject(int pointerId) {
  // Only one pointer is tracked, so ids other than -1 and 0 read as not over the UI.
  return (pointerId == -1 || pointerId == 0) && S().over;
}

const PointerEventData& EventSystem::pointer() { return S().data; }

GameObject* EventSystem::RaycastTop(const Vector2& screen) {
  const ui_detail::Node* n = ui_detail::UiSystem::Raycast(screen);
  return n ? n->graphic->gameObject : nullptr;
}

void EventSystem::RaycastAll(const Vector2& screen, std::vector<GameObject*>& out) {
  std::vector<const ui_detail::Node*> nodes;
  ui_detail::UiSystem::RaycastAll(screen, nodes);
  out.clear();
  for (const ui_detail::Node* n : nodes) out.push_back(n->graphic->gameObject);
}

void EventSystem::_Reset() { S() = State{}; }

void EventSystem::_Process() {
  State& s = S();
  PointerEventData& d = s.data;
  const Vector3 mp = Input::mousePosition();
  const Vector2 pos{mp.x, mp.y};
  // The first frame has no earlier position, so its delta is zero instead of a jump from the
  // origin.
  d.delta = s.havePosition ? pos - d.position : Vector2::zero;
  d.position = pos;
  s.havePosition = true;
  if (!ui_detail::UiSystem::HasCanvases()) {
    s.over = false;
    // With no canvas left, hover, press and drag are dropped without exit or up events. The
    // position is kept so that the next delta stays right.
    if (d.pointerEnter || d.pointerPress || d.pointerDrag) {
      const PointerEventData keep = d;
      d = PointerEventData{};
      d.position = keep.position;
    }
    return;
  }
  ui_detail::UiSystem::Refresh();
  const ui_detail::Node* hit = ui_detail::UiSystem::Raycast(pos);
  GameObject* target = hit ? hit->graphic->gameObject : nullptr;
  s.over = target != nullptr;
  // Comes after `over` is set, so IsPointerOverGameObject still answers while dispatch is off.
  if (!sendEvents) return;
  // Handlers may destroy anything; the target is looked up again after each round of them.
  const Ref<GameObject> targetRef(target);

  if (target != d.pointerEnter.get()) MoveHover(d, target);
  target = targetRef.get();

  const bool pressed = Input::GetMouseButtonDown(0);
  if (pressed) {
    d.button = PointerButton::Left;
    d.pressPosition = pos;
    d.clickCount = Input::clickCount();
    d.clickTime = Time::unscaledTime;
    d.eligibleForClick = true;
    d.dragging = false;
    d.rawPointerPress = target;
    GameObject* down = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        target, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
    target = targetRef.get();
    // The object that took the down event owns the press. If none did, the one that would take the
    // click does, so a control with only a click handler can still be clicked.
    d.pointerPress = down ? down : ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
  } else if (Input::GetMouseButton(0) && (d.delta.x != 0.f || d.delta.y != 0.f)) {
    if (GameObject* drag = d.pointerDrag.get()) {
      // Squared lengths avoid a root: at a threshold of 10, a move of (6, 8) gives 100 >= 100 and
      // starts the drag. The distance counts from the press position, so slow moves add up.
      if (!d.dragging &&
          (pos - d.pressPosition).sqrMagnitude() >= pixelDragThreshold * pixelDragThreshold) {
        d.dragging = true;
        ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                  [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
        // Dragging something else than what took the press ends that press without a click.
        if (GameObject* press = d.pointerPress.get(); press && press != drag) {
          ExecuteEvents::Execute<IPointerUpHandler>(
              press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
          d.pointerPress = nullptr;
        }
        // When one object owns both press and drag it stays eligible, so releasing over it still
        // clicks.
        if (d.pointerPress.get() != drag) d.eligibleForClick = false;
      }
      // Fetched again because the begin-drag or up handlers may have destroyed the dragged object.
      if (GameObject* again = d.pointerDrag.get())
        ExecuteEvents::Execute<IDragHandler>(again, [&](IDragHandler* h) { h->OnDrag(d); });
    }
  }

  // Not an else of the press branch, so a press and release within one frame are both handled.
  if (Input::GetMouseButtonUp(0)) {
    GameObject* press = d.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(press,
                                              [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
    // Up handlers may change the layout; the click goes where the pointer is now.
    press = d.pointerPress.get();
    target = targetRef.get();
    // A click needs the release to resolve to the same handler that holds the press; sliding off a
    // button before letting go cancels it.
    GameObject* under = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    if (press && press == under && d.eligibleForClick)
      ExecuteEvents::Execute<IPointerClickHandler>(
          press, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
    // End of drag follows the click and is sent only if the threshold was passed.
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(d); });
    // Cleared last, since the handlers above receive this same data and may read it.
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
  }
}

}  // namespace aegis
