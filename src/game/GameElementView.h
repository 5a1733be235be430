// Editor-side view of a piece: its background renderer and the piece. Does nothing at run time.
#pragma once

#include "game/GameElement.h"
#include "platform/render/Renderer.h"

namespace aegis {

class GameElementView : public Behaviour {
 public:
  Ref<Renderer> background;
  Ref<GameElement> gameElement;

  BOOST_DESCRIBE_CLASS(GameElementView, (Behaviour), (background, gameElement), (), ())
};

}  // namespace aegis
