// A value in [minValue, maxValue] set by pressing or dragging along the slider. The fill rect
// stretches from the start to the value and the handle sits at it; both are placed by anchors
// inside their parents, so they should be children of rects spanning the slider's track.
#pragma once

#include "platform/core/BoundEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace aegis {

class Slider : public Selectable, public IDragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  float value = 0.f;
  BoundEvent1<float> onValueChanged;

  // Clamped (and rounded with wholeNumbers); raises onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 along the slider.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEnable() override;
  void _OnUiLayout() override;

  BOOST_DESCRIBE_CLASS(Slider, (Selectable),
                       (fillRect, handleRect, direction, minValue, maxValue, wholeNumbers, value,
                        onValueChanged, SetValue),
                       (), ())

 private:
  float Constrain(float v) const;
  void PlaceVisuals();
  void SetFromPointer(const PointerEventData& e);
};

}  // namespace aegis
