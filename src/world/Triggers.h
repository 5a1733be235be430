// Trigger volumes placed in scenes: one reports the player, one fails the level, one destroys
// whatever enters. A trigger group switches all its members off as soon as one fires, so a set
// of alternative volumes fires once.
#pragma once

#include <vector>

#include "platform/core/BoundEvent.h"
#include "platform/core/Event.h"
#include "platform/physics/Collider.h"
#include "util/ExtendedMono.h"

namespace aegis {

class Trigger : public ExtendedMono {
 public:
  Event<Collider*> TriggerEntered;

  // The trigger's own collider, made a trigger volume when first looked up.
  Collider* GetCollider();
  void Enable();
  void Disable();
  bool IsOn() const { return _isOn; }

  void Awake() override;
  void OnTriggerEnter(Collider* other) final;

  BOOST_DESCRIBE_CLASS(Trigger, (ExtendedMono), (Enable, Disable), (), ())

 protected:
  virtual void OnTriggerEntered(Collider* /*other*/) {}

 private:
  Ref<Collider> _collider;
  bool _isOn = true;
};

class PlayerTrigger : public Trigger {
 public:
  BoundEvent OnPlayerEntered;

  BOOST_DESCRIBE_CLASS(PlayerTrigger, (Trigger), (OnPlayerEntered), (), ())

 protected:
  void OnTriggerEntered(Collider* other) override;
};

// Fails the level when the player enters.
class GameOverTrigger : public Trigger {
 public:
  BOOST_DESCRIBE_CLASS(GameOverTrigger, (Trigger), (), (), ())

 protected:
  void OnTriggerEntered(Collider* other) override;
};

// Destroys whatever enters (at the end of the frame, never inside the physics step).
class DestructiveTrigger : public Trigger {
 public:
  BOOST_DESCRIBE_CLASS(DestructiveTrigger, (Trigger), (), (), ())

 protected:
  void OnTriggerEntered(Collider* other) override;
};

class TriggerGroup : public Behaviour {
 public:
  std::vector<Ref<Trigger>> _triggers;

  void Start() override;
  void OnDestroy() override;
  // Disables every member; members already destroyed are skipped.
  void OnTriggerEntered(Collider* other);

  BOOST_DESCRIBE_CLASS(TriggerGroup, (Behaviour), (_triggers), (), ())

 private:
  bool _subscribed = false;
};

}  // namespace aegis
