// Clips the graphics below it (drawing and pointer hits) to its own rectangle's screen bounds.
#pragma once

#include "platform/ui/UIBehaviour.h"

namespace aegis {

class RectMask2D : public UIBehaviour {
 public:
  BOOST_DESCRIBE_CLASS(RectMask2D, (UIBehaviour), (), (), ())
};

}  // namespace aegis
