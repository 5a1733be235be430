// How a widget shows and hides its root: at once (TransformRoot) or with a fade of a canvas
// group (UIElementProvider). Embedded in the widget's data with a "$type".
#pragma once

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

namespace aegis {

class RootProviderBase : public Object {
 public:
  virtual bool IsActive() const = 0;
  virtual GameObject* Root() const = 0;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void DisableInstantly() = 0;
};
BOOST_DESCRIBE_STRUCT(RootProviderBase, (Object), ())

class TransformRoot final : public RootProviderBase {
 public:
  Ref<Transform> _root;

  bool IsActive() const override { return _root && _root->gameObject->activeSelf(); }
  GameObject* Root() const override { return _root ? _root->gameObject : nullptr; }
  void Enable() override {
    if (_root) _root->gameObject->SetActive(true);
  }
  void Disable() override { DisableInstantly(); }
  void DisableInstantly() override {
    if (_root) _root->gameObject->SetActive(false);
  }

  BOOST_DESCRIBE_CLASS(TransformRoot, (RootProviderBase), (_root), (), ())
};

// Fades on real time, so it also works while the game is slowed or paused.
class UIElementProvider final : public RootProviderBase {
 public:
  Ref<CanvasGroup> _canvasGroup;
  float _animationDuration = 0.2f;  // seconds

  bool IsActive() const override { return _canvasGroup && _canvasGroup->gameObject->activeSelf(); }
  GameObject* Root() const override { return _canvasGroup ? _canvasGroup->gameObject : nullptr; }
  void Enable() override;
  void EnableInstantly();
  void Disable() override;
  void DisableInstantly() override;

  BOOST_DESCRIBE_CLASS(UIElementProvider, (RootProviderBase), (_canvasGroup, _animationDuration),
                       (), ())

 private:
  Tween _fade;
};

}  // namespace aegis
