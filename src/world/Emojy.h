// Emoji pictures drawn at random while avoiding the most recent ones, which are remembered so
// that a popup can show the history of the last steps.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/describe/enum.hpp>

#include "platform/core/Object.h"

namespace aegis {

enum class EmojyType : std::int32_t { Popups = 0, Step3 = 1, Step4 = 2, ReturnPillow = 3 };
BOOST_DESCRIBE_ENUM(EmojyType, Popups, Step3, Step4, ReturnPillow)

class EmojyContainer {
 public:
  explicit EmojyContainer(EmojyType t) : type(t) {}

  const EmojyType type;
  // Oldest first; at most Count() entries.
  std::vector<Ref<Object>> emojyInJob;

  // The configured list of its type; std::out_of_range for a value outside the enumeration,
  // empty when the configuration is missing.
  const std::vector<Ref<Object>>& Sprites() const;
  int Count() const;

  // A picture not among the recent ones when there is one; null (and nothing remembered) when
  // the list is empty.
  Object* GetSprite();
};

// The four containers; all of the Popups kind, which the step-complete popup uses.
struct EmojyLogic {
  static EmojyContainer& PopupEmojy();
  static EmojyContainer& ThreeEmojy();
  static EmojyContainer& FourEmojy();
  static EmojyContainer& ReturnPillowEmojy();
};

}  // namespace aegis
