/*
 * Registers itself with GameLogic on Awake, copies the level's start piece on Generate and
 * destroys that copy on ClearLevel.
 */
#include "game/EnvGenerate.h"

#include "game/GameLogic.h"
#include "platform/core/Instantiate.h"

namespace aegis {

void EnvGenerate::Awake() { GameLogic::IGenerators.emplace_back(this); }

void EnvGenerate::Generate() {
  const LevelInfo* info = Info();
  if (!info || !info->startElement) return;
  // Only the latest copy is remembered, so ClearLevel has to run before another Generate.
  _environment = Instantiate(info->startElement->gameObject);
}

void EnvGenerate::ClearLevel() {
  if (_environment) Destroy(_environment.get());
  _environment = nullptr;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::EnvGenerate);
