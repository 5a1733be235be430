// A headless UI world: one overlay canvas at a chosen screen size, rect helpers and pointer
// gestures driven through the scripted pointer, one input phase per frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace aegis::testing {

class UiWorld {
 public:
  explicit UiWorld(int width = 1080, int height = 1920) {
    Input::SetScreenSize(width, height);
    GameObject* go = GameObject::Create("Canvas");
    canvas = go->AddComponent<Canvas>();
    root = RectTransform::Of(go);
    world.Step();
  }

  TestWorld world;
  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;

  // A rectangle under `parent` (default: the canvas).
  RectTransform* Rect(const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                      Vector2 anchoredPosition, Vector2 sizeDelta,
                      RectTransform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, (parent ? parent : root)->transform);
    RectTransform* rt = RectTransform::Of(go);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = anchoredPosition;
    rt->sizeDelta = sizeDelta;
    return rt;
  }
  // A centred box at `position` (canvas units from the parent's centre).
  RectTransform* Box(const std::string& name, Vector2 position, Vector2 size,
                     RectTransform* parent = nullptr) {
    return Rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
  }
  template <class T>
  T* Add(RectTransform* rt) {
    return rt->gameObject->AddComponent<T>();
  }

  // Screen pixels of a canvas point given from the canvas centre.
  Vector2 Screen(Vector2 fromCentre) const {
    const float k = canvas->scale();
    return Vector2(static_cast<float>(Input::screenWidth()) * 0.5f,
                   static_cast<float>(Input::screenHeight()) * 0.5f) +
           fromCentre * k;
  }

  void Step(int frames = 1) { world.Step(frames); }
  void Press(Vector2 screen) {
    Input::SetScriptedPointer(screen, true);
    world.Step();
  }
  void MoveHeld(Vector2 screen) { Press(screen); }
  void Release(Vector2 screen) {
    Input::SetScriptedPointer(screen, false);
    world.Step();
  }
  void Hover(Vector2 screen) { Release(screen); }
  void Click(Vector2 screen) {
    Press(screen);
    Release(screen);
  }
};

}  // namespace aegis::testing
