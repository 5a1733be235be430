// Base of the level generators: the current level and the scene's LevelLogic.
#pragma once

#include "game/LevelLogic.h"

namespace aegis {

class Generator : public Behaviour {
 public:
  LevelInfo* Info() const { return LevelLogic::CurrentInfo(); }

  BOOST_DESCRIBE_CLASS(Generator, (Behaviour), (), (), ())

 protected:
  // LevelLogic::Instance if alive, else the LevelLogic on this object; found on first use.
  LevelLogic* Logic();

  Ref<LevelLogic> _logic;
};

}  // namespace aegis
