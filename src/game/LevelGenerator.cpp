/*
 * Lays pieces end to end along +z: the start piece at z = 0, then listed or random pieces, then
 * the finish piece, whose point goes to LevelLogic. Create records what it makes in
 * _objectsInGame, oldest first, and ClearLevel and UpdateInfinity use that list to find what to
 * destroy. Awake registers the generator with GameLogic, which clears before it generates on a
 * restart.
 */
#include "game/LevelGenerator.h"

#include <cmath>

#include "game/GameLogic.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace aegis {

namespace {
const GameElement* RandomPiece(const LevelInfo& info) {
  if (info.gameElements.empty()) return nullptr;
  const int i = Random::Range(0, static_cast<int>(info.gameElements.size()));
  return info.gameElements[static_cast<std::size_t>(i)].get();
}
}  // namespace

void LevelGenerator::Awake() { GameLogic::IGenerators.emplace_back(this); }

GameElement* LevelGenerator::Create(const GameElement* piece, float z) {
  GameElement* made = Instantiate(piece, _root.get());
  if (!made) return nullptr;
  made->transform->SetPositionAndRotation(Vector3(0.f, 0.f, z), Quaternion::identity);
  _objectsInGame.emplace_back(made);
  return made;
}

void LevelGenerator::Generate() {
  const LevelInfo* info = Info();
  if (!info) return;
  const GameElement* startPiece = info->startElement.get();
  if (!startPiece) {
    Log::Error("LevelGenerator: level " + info->GetName() + " has no startElement");
    return;
  }
  GameElement* start = Create(startPiece, 0.f);
  // The number of loop steps. Listed order takes one per element plus the finish: 3 elements give
  // 4 steps, and index 3 places the finish. In random order it is only a ceiling, as reaching the
  // level's distance ends the loop sooner.
  const float a = info->randomOrder ? _createDistance / _step
                                    : static_cast<float>(info->gameElements.size()) + 1.f;
  // Negated so that NaN, from 0 / 0, returns here too.
  if (!(a > 0.f)) return;
  if (!std::isfinite(a)) {
    Log::Error("LevelGenerator: _step must be above 0 for random order");
    return;
  }
  float edge = start->Size().z * 0.5f;
  for (int index = 0; static_cast<float>(index) < a; ++index) {
    const bool finish = info->randomOrder ? std::fabs(edge) >= info->distance
                                          : static_cast<float>(index) == a - 1.f;
    const GameElement* piece =
        finish ? info->finishElement.get()
               : (info->randomOrder ? RandomPiece(*info) : info->gameElements[index].get());
    if (!piece) {
      Log::Error("LevelGenerator: level " + info->GetName() + " is missing its " +
                 (finish ? "finishElement" : "game element " + std::to_string(index)));
      return;
    }
    // A piece is positioned by its centre, so it goes half its depth past the edge. With depths of
    // 10 the edge starts at 5, the next piece sits at 10 and the edge moves to 15.
    GameElement* made = Create(piece, edge + piece->Size().z * 0.5f);
    if (!made) return;
    if (finish) {
      if (LevelLogic* logic = Logic()) logic->SetFinishPoint(made->Point());
      return;
    }
    edge += made->Size().z;
  }
}

void LevelGenerator::ClearLevel() {
  for (const Ref<GameElement>& piece : _objectsInGame)
    if (piece) Destroy(piece->gameObject);
  _objectsInGame.clear();
  // The finish piece is being destroyed, so its point must not outlive it in LevelLogic.
  if (LevelLogic* logic = Logic()) logic->SetFinishPoint(nullptr);
}

void LevelGenerator::UpdateInfinity() {
  const LevelInfo* info = Info();
  GameLogic* game = GameLogic::Instance.get();
  aegis::Player* player = game ? game->Player() : nullptr;
  if (!info || !player || _objectsInGame.empty()) return;
  const float playerZ = player->transform->position().z;
  GameElement* oldest = _objectsInGame.front().get();
  // One call removes at most one piece and adds at most one.
  if (oldest && oldest->transform->position().z > playerZ + _destroyDistance) {
    Destroy(oldest->gameObject);
    _objectsInGame.erase(_objectsInGame.begin());
  }
  if (_objectsInGame.empty()) return;
  GameElement* newest = _objectsInGame.back().get();
  LevelLogic* logic = Logic();
  if (!newest || !logic || !logic->FinishPoint()) return;
  const float newestZ = newest->transform->position().z;
  if (newestZ <= playerZ - _createDistance) return;
  const float z = newestZ - newest->Size().z * 0.5f;
  // With a distance of 100, the finish is due once |z| reaches 99.
  if (std::fabs(z) >= info->distance - 1.f) {
    if (GameElement* made = info->finishElement ? Create(info->finishElement.get(), z) : nullptr)
      logic->SetFinishPoint(made->Point());
  } else if (const GameElement* piece = RandomPiece(*info)) {
    Create(piece, z);
  }
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::LevelGenerator);
