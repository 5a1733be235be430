// Base of the components that switch their own object on or off by the selected theme or skin.
// They take part from the moment their copy is built, active or not, so an object saved
// switched off still comes on under its theme, and one that has never been active follows every
// change. Switching off happens at once; a switch on asked for while the copy is still being
// built waits for the next input or render phase, whichever comes first, so that nothing of it
// wakes before it is complete.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class SwitchedVariant : public Behaviour {
 public:
  // Whether the object should be on now.
  virtual bool Wanted() const = 0;
  void Apply();

  void OnValidate() override;
  void Awake() override { Subscribe(); }
  void Start() override { Apply(); }

 protected:
  // Derived classes remove their listeners in their destructor when IsSubscribed(): the object
  // may never have woken, so OnDestroy is not enough.
  virtual void AddListeners() = 0;
  bool IsSubscribed() const { return _subscribed; }

 private:
  void Subscribe();
  bool _subscribed = false;
};
BOOST_DESCRIBE_STRUCT(SwitchedVariant, (Behaviour), ())

}  // namespace aegis
