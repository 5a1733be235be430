// Keeps an interface canvas's panels inside the screen's safe area, and tells when the
// orientation or the resolution changes.
#pragma once

#include <vector>

#include "platform/core/BoundEvent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace aegis {

class CanvasHelper : public Behaviour {
 public:
  Ref<Canvas> canvas;
  Ref<RectTransform> rectTransform;
  Ref<RectTransform> safeAreaTransform;
  Ref<RectTransform> safeAreaTransformNotDown;  // keeps its own left edge
  Ref<RectTransform> upPanel;                   // the strip above the safe area

  inline static std::vector<Ref<CanvasHelper>> helpers;
  inline static bool screenChangeVarsInitialized = false;
  inline static ScreenOrientation lastOrientation = ScreenOrientation::Portrait;
  inline static Vector2 lastResolution;
  inline static Rect lastSafeArea;
  inline static BoundEvent onOrientationChange;
  inline static BoundEvent onResolutionChange;
  static bool isLandscape() { return _isLandscape; }

  static Vector2 GetCanvasSize();
  static Vector2 GetSafeAreaSize();
  // Anchors of a safe area inside a canvas of `pixels` size: (min, max).
  static std::pair<Vector2, Vector2> SafeAnchors(const Rect& safeArea, const Vector2& pixels);

  void ApplySafeArea();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(CanvasHelper, (Behaviour),
                       (canvas, rectTransform, safeAreaTransform, safeAreaTransformNotDown,
                        upPanel),
                       (), ())

 private:
  static void OrientationChanged();
  static void ResolutionChanged();
  static void SafeAreaChanged();
  inline static bool _isLandscape = false;
};

}  // namespace aegis
