// Base of the controls: whether it can be used, the tint of its target graphic by state
// (normal, highlighted under the pointer, pressed, disabled), and pointer tracking. A control
// is usable when `interactable` is set and the canvas groups above allow it.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UiTypes.h"

namespace aegis {

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  Selectable() { _wantsUiLayout = true; }

  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  Ref<Graphic> targetGraphic;  // none: the graphic on the same object
  ColorBlock colors;

  bool IsInteractable() const;
  bool isPointerInside() const { return _inside; }
  bool isPointerDown() const { return _down; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void _OnUiLayout() override;

  BOOST_DESCRIBE_CLASS(Selectable, (UIBehaviour), (interactable, transition, targetGraphic, colors),
                       (), ())

 protected:
  enum class State { Normal, Highlighted, Pressed, Disabled };
  // `groupsAllow`: what the canvas groups above allow (looked up when not given).
  State CurrentState(int groupsAllow = -1) const;
  // Sets the tint at once (instant) or starts a fade to it.
  void ApplyState(bool instant);

 private:
  bool _inside = false, _down = false;
  State _shown = State::Normal;
  Color _from = Color::white, _to = Color::white;
  float _fadeStart = 0.f, _fadeDuration = 0.f;
};

}  // namespace aegis
