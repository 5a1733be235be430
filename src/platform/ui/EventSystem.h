// Routes the primary pointer to the UI once per frame, in the input phase right after the input
// pump: it lays the canvases out, finds the topmost raycast target under the pointer and sends
// enter / exit, down, up, click and drag events (see PointerEvents.h).
//
// The world should ignore a pointer the UI took: game code asks IsPointerOverGameObject()
// before acting on a press (Input itself is not filtered, so code that means "any tap" still
// sees every one).
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

namespace aegis {

class GameObject;

class EventSystem {
 public:
  // Whether the pointer is over a UI raycast target this frame (decided in the input phase).
  static bool IsPointerOverGameObject();
  static bool IsPointerOverGameObject(int pointerId);  // -1: the primary pointer

  // The topmost raycast target at a screen point, from this frame's layout; nullptr if none.
  static GameObject* RaycastTop(const Vector2& screen);
  // Every raycast target there, topmost first.
  static void RaycastAll(const Vector2& screen, std::vector<GameObject*>& out);

  // The primary pointer's event state (what handlers receive).
  static const PointerEventData& pointer();

  // Presses that move further than this (pixels) start a drag.
  inline static float pixelDragThreshold = 10.f;
  // False: nothing is dispatched (layout and raycasts still answer).
  inline static bool sendEvents = true;

  // The frame's work (PlayerLoop input phase).
  static void _Process();
  static void _Reset();
};

}  // namespace aegis
