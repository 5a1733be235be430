// Emoji pictures drawn at random from the configured lists, avoiding the most recent ones; the
// recent ones are kept so the step-complete popup can show the emojis of the last steps.
#pragma once

#include <vector>

#include "platform/core/Reflection.h"
#include "platform/ui/Sprite.h"

namespace aegis {

enum class EmojyType : int { Popups = 0, Step3 = 1, Step4 = 2, ReturnPillow = 3 };
BOOST_DESCRIBE_ENUM(EmojyType, Popups, Step3, Step4, ReturnPillow)

class EmojyContainer {
 public:
  explicit EmojyContainer(EmojyType t) : type(t) {}

  const EmojyType type;
  std::vector<Ref<Sprite>> emojyInJob;  // the latest draws, oldest first

  // The configured pictures of the type (none without a configuration, with its error line).
  std::vector<Sprite*> Sprites() const;
  int Count() const;  // the configuration's stackSize
  // A picture not among the recent ones (any when all are recent); null with no pictures.
  Sprite* GetSprite();
  // The latest draw, or null.
  Sprite* Current() const;
};

class EmojyLogic {
 public:
  // All four are made with the type Popups; the step-complete popup uses PopupEmojy.
  static EmojyContainer& PopupEmojy();
  static EmojyContainer& ThreeEmojy();
  static EmojyContainer& FourEmojy();
  static EmojyContainer& ReturnPillowEmojy();
};

}  // namespace aegis
