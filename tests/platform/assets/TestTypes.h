// Reflected types used by the data-layer tests: one of every field kind, a small polymorphic
// family, an asset and components that point at each other.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/core/BoundEvent.h"
#include "platform/core/Curve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace aegis::testing {

// The values have a gap, so an enumerator's position (1 for Angry) cannot pass for its value (5).
enum class Mood { Calm = 0, Angry = 5 };
BOOST_DESCRIBE_ENUM(Mood, Calm, Angry)

struct Inner {
  int a = 0;
  std::string s;
};
// The empty first list says that there are no bases; a new field has to be added to the second
// list to be visible to reflection.
BOOST_DESCRIBE_STRUCT(Inner, (), (a, s))

class Shape : public Object {
 public:
  float size = 1.f;
  // Pure virtual, so a Shape field must hold one of the derived classes.
  virtual float Area() const = 0;
  BOOST_DESCRIBE_CLASS(Shape, (Object), (size), (), ())
};
class Circle : public Shape {
 public:
  float radius = 1.f;
  float Area() const override { return 3.14159f * radius * radius; }
  BOOST_DESCRIBE_CLASS(Circle, (Shape), (radius), (), ())
};
class Square : public Shape {
 public:
  float side = 1.f;
  float Area() const override { return side * side; }
  BOOST_DESCRIBE_CLASS(Square, (Shape), (side), (), ())
};

// `bumps` is left out of the description below: it is a counter for the tests, not data. Bump is
// listed, so an event can name it as its method.
class TestAsset : public DataAsset {
 public:
  int number = 0;
  Ref<TestAsset> other;
  int bumps = 0;
  void Bump(int n) { bumps += n; }
  BOOST_DESCRIBE_CLASS(TestAsset, (DataAsset), (number, other, Bump), (), ())
};

// A sibling of TestAsset with no fields: it is an asset too, but not one that a Ref<TestAsset> may
// hold.
class OtherAsset : public DataAsset {
 public:
  BOOST_DESCRIBE_CLASS(OtherAsset, (DataAsset), (), (), ())
};

// A new field belongs in the describe list below as well, since reflection sees nothing else.
struct AllKinds {
  bool flag = false;
  int count = 0;
  std::int64_t big = 0;
  std::uint8_t small = 0;
  float ratio = 0.f;
  double precise = 0.0;
  std::string text;
  Mood mood = Mood::Calm;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion rot;
  Color tint;
  std::vector<int> list;
  std::array<float, 3> triple{};
  // std::vector<bool> hands out proxies instead of bool references, so code that works on the
  // elements of `list` by reference does not fit it.
  std::vector<bool> bits;
  Inner inner;
  std::optional<int> maybe;
  std::shared_ptr<Shape> shape;
  std::vector<std::shared_ptr<Shape>> shapes;
  Curve curve;
  Ref<TestAsset> asset;
  BoundEvent1<int> onHit;
};
BOOST_DESCRIBE_STRUCT(AllKinds, (),
                      (flag, count, big, small, ratio, precise, text, mood, v2, v3, v4, rot, tint,
                       list, triple, bits, inner, maybe, shape, shapes, curve, asset, onHit))

// Counts its wake-ups; points at things in its own hierarchy and outside it.
class Linker : public Behaviour {
 public:
  int hp = 10;
  Ref<GameObject> other;
  Ref<Linker> peer;
  Ref<TestAsset> config;
  Ref<GameObject> prefab;
  std::vector<Ref<Transform>> points;
  BoundEvent onPoke;
  // Not described, so files cannot set it and it starts from zero in each object.
  int awakes = 0;
  void Awake() override { ++awakes; }
  void Poke() { ++hp; }
  BOOST_DESCRIBE_CLASS(Linker, (Behaviour), (hp, other, peer, config, prefab, points, onPoke, Poke),
                       (), ())
};

// Plain values with no references, which suits checks of overrides and of the enabled flag.
class Mover : public Behaviour {
 public:
  float speed = 1.f;
  Mood mood = Mood::Calm;
  BOOST_DESCRIBE_CLASS(Mover, (Behaviour), (speed, mood), (), ())
};

}  // namespace aegis::testing
