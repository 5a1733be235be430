// Shared pieces of the physics tests: a component that records contact callbacks, and
// builders for bodies and colliders.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace aegis::testing {

// Records the contact callbacks of its object as "enter <other object>", "exit ...",
// "collision ..."; keeps the collisions too.
class ContactLog : public Behaviour {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  std::vector<Vector3> positionsAtEnter;  // this object's position when each enter arrived

  void OnTriggerEnter(Collider* other) override {
    events.push_back("enter " + other->GetName());
    positionsAtEnter.push_back(transform->position());
  }
  void OnTriggerExit(Collider* other) override { events.push_back("exit " + other->GetName()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("collision " + c.collider->GetName());
    collisions.push_back(c);
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
};

enum class BodyKind { None, Dynamic, Kinematic };

struct Thing {
  GameObject* go;
  Rigidbody* rb;  // null without a body
  ContactLog* log;
};

inline Thing MakeThing(const std::string& name, const Vector3& position, BodyKind kind,
                       bool gravity = false) {
  GameObject* go = GameObject::Create(name);
  go->transform->SetPosition(position);
  Rigidbody* rb = nullptr;
  if (kind != BodyKind::None) {
    rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kind == BodyKind::Kinematic);
    rb->SetUseGravity(gravity);
  }
  return {go, rb, go->AddComponent<ContactLog>()};
}

inline BoxCollider* AddBox(GameObject* go, const Vector3& size, bool trigger = false) {
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  return box;
}

inline SphereCollider* AddSphere(GameObject* go, float radius, bool trigger = false) {
  auto* s = go->AddComponent<SphereCollider>();
  s->SetRadius(radius);
  s->SetIsTrigger(trigger);
  return s;
}

// A static floor whose top face is at y = 0.
inline GameObject* MakeFloor() {
  GameObject* floor = GameObject::Create("Floor");
  floor->transform->SetPosition({0.f, -0.5f, 0.f});
  AddBox(floor, {40.f, 1.f, 40.f});
  return floor;
}

}  // namespace aegis::testing
