// Labels and sprites kept turned to the camera, and small scene helpers: a line down to the
// ground and a constant rotation.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Canvas.h"

namespace aegis {

class FakeShadowConfig;

class BillboardBase : public Behaviour {
 public:
  Ref<Transform> Target;
  void Init(Transform* target) { Target = target; }
  virtual void LookAtTarget() = 0;
  BOOST_DESCRIBE_CLASS(BillboardBase, (Behaviour), (), (), ())
};

// Turns as the main camera is turned (plus an offset), so it always faces the screen.
class CameraBillboard : public BillboardBase {
 public:
  Vector3 rotationOffset;  // Euler degrees

  void Awake() override;
  void Update() override { LookAtTarget(); }
  void LookAtTarget() override;

  BOOST_DESCRIBE_CLASS(CameraBillboard, (BillboardBase), (rotationOffset), (), ())
};

// A world-space label that leaves its owner for the camera's hierarchy and follows the owner
// from there, _yOffset above it; it goes when the owner goes.
class UIBillboard : public BillboardBase {
 public:
  Ref<Canvas> _canvas;
  float _yOffset = 1.5f;
  Ref<Camera> _camera;

  void Awake() override;
  void Update() override;
  void OnBecameVisible() override { SetEnabled(true); }
  void OnBecameInvisible() override { SetEnabled(false); }
  void LookAtTarget() override {}

  BOOST_DESCRIBE_CLASS(UIBillboard, (BillboardBase), (_canvas, _yOffset), (), ())
};

class DirectionBillboard : public Behaviour {
 public:
  Vector3 _direction;  // quarter turns per axis
  void LateUpdate() override;
  BOOST_DESCRIBE_CLASS(DirectionBillboard, (Behaviour), (_direction), (), ())
};

class LookAtCamera : public Behaviour {
 public:
  void LateUpdate() override;
  BOOST_DESCRIBE_CLASS(LookAtCamera, (Behaviour), (), (), ())
};

class LineToFakeShadowGround : public Behaviour {
 public:
  void Awake() override;
  void Update() override;
  BOOST_DESCRIBE_CLASS(LineToFakeShadowGround, (Behaviour), (), (), ())

 private:
  Ref<LineRenderer> _line;
  FakeShadowConfig* _config = nullptr;
};

class RotateObject : public Behaviour {
 public:
  Vector3 _directionAndSpeed;  // degrees per second about x, y and z
  void Update() override;
  BOOST_DESCRIBE_CLASS(RotateObject, (Behaviour), (_directionAndSpeed), (), ())
};

}  // namespace aegis
