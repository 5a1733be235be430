// Evenly spaced zone lines between a bar's two boards.
#pragma once

#include <vector>

#include "platform/ui/RectTransform.h"

namespace aegis {

class FillingBarZones : public Behaviour {
 public:
  Ref<RectTransform> LeftBoard;
  Ref<RectTransform> RightBoard;
  Ref<RectTransform> lineTemplate;
  std::vector<Ref<RectTransform>> inGame;

  // Replaces the lines with `count` new ones; returns one zone's width as a share of the bar.
  float SetLines(int count);

  BOOST_DESCRIBE_CLASS(FillingBarZones, (Behaviour),
                       (LeftBoard, RightBoard, lineTemplate, SetLines), (), ())
};

}  // namespace aegis
