// Puts the shield across the path of the unreflected bullet that will reach the shield line
// first; taps through popups between levels.
#include "Bot.h"

#include <cmath>
#include <limits>

#include "combat/BulletProjectile.h"
#include "combat/Game.h"
#include "control/PlayerMovement.h"
#include "game/GameLogic.h"
#include "game/Params.h"
#include "platform/core/PlayerLoop.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "ui/PopupTapper.h"

namespace aegis::app {
namespace {

struct BotState {
  bool holding = false;
  Vector2 pointer;
};

BotState& S() {
  static BotState s;
  return s;
}

// Where the shield's drag law sends the shield for pointer `p` (mirrors PlayerMovement).
Vector3 DragTarget(const PlayerMovement& pm, const Camera& cam, Vector2 p) {
  const Params* params = Params::Instance.get();
  const Vector2 c = params ? (params->isBiggerDragSetupEnabled ? params->biggerDragSettings
                                                               : params->initDragSettings)
                           : Vector2{1.f, 2.37f};
  const Vector3 w = cam.ScreenPointToRay(p).GetPoint(static_cast<float>(pm.distCamToWorld));
  return {pm.prevPlayerPosition.x + (w.x - pm.prevMouseWorldPos.x) * c.x, 0.f,
          pm.prevPlayerPosition.z + (w.z - pm.prevMouseWorldPos.z) * c.y};
}

// The x where the most urgent unreflected bullet crosses the line z = `lineZ`.
bool UrgentCrossing(float lineZ, float& x) {
  float best = std::numeric_limits<float>::infinity();
  for (BulletProjectile* b : FindObjectsOfType<BulletProjectile>()) {
    const MoveInDirection* m = b->moveInDirection.get();
    if (!m || b->IsDestroingProcess || m->isInversed || m->moveSpeed <= 0.f) continue;
    const Vector3 pos = b->transform->position();
    const Vector3 d = m->moveDir;
    if (d.z > -1e-3f || pos.z < lineZ - 0.2f) continue;  // not coming at the shield line
    const float dz = lineZ - pos.z;
    const float time = dz / (d.z * m->moveSpeed);
    if (time < best) {
      best = time;
      x = pos.x + d.x * (dz / d.z);
    }
  }
  return std::isfinite(best);
}

void Step(bool idle) {
  BotState& s = S();
  GameLogic* logic = GameLogic::Instance.get();
  Game* director = Game::Instance.get();
  PlayerMovement* pm = director ? director->PlayerMovement() : nullptr;
  Camera* cam = Camera::main();
  if (idle || !logic || !logic->IsPlaying() || !pm || !cam) {
    if (s.holding) Input::SetScriptedPointer(s.pointer, false);
    s.holding = false;
    return;
  }
  const Vector3 shield = pm->transform->position();
  if (!s.holding || pm->prevInitClickPosition == Vector3::zero) {
    // Grab at the shield, as a finger would.
    const Vector3 sp = cam->WorldToScreenPoint(shield);
    s.pointer = {sp.x, sp.y};
    s.holding = true;
    Input::SetScriptedPointer(s.pointer, true);
    return;
  }
  float x = 0.f;
  if (!UrgentCrossing(shield.z, x)) x = shield.x;
  const Vector3 want{x, 0.f, shield.z};
  // One Newton step on the drag law, with its slope measured at the current pointer.
  const Vector3 t0 = DragTarget(*pm, *cam, s.pointer);
  const Vector3 tx = DragTarget(*pm, *cam, s.pointer + Vector2{1.f, 0.f});
  const Vector3 tz = DragTarget(*pm, *cam, s.pointer + Vector2{0.f, 1.f});
  const float a = tx.x - t0.x, b = tz.x - t0.x, c = tx.z - t0.z, d = tz.z - t0.z;
  const float det = a * d - b * c;
  if (std::fabs(det) > 1e-9f) {
    const float ex = want.x - t0.x, ez = want.z - t0.z;
    s.pointer.x += (d * ex - b * ez) / det;
    s.pointer.y += (a * ez - c * ex) / det;
  }
  const float w = static_cast<float>(Input::screenWidth());
  const float h = static_cast<float>(Input::screenHeight());
  s.pointer.x = std::fmin(std::fmax(s.pointer.x, 0.f), w - 1.f);
  s.pointer.y = std::fmin(std::fmax(s.pointer.y, 0.f), h - 1.f);
  Input::SetScriptedPointer(s.pointer, true);
}

}  // namespace

void EnableBot(bool idle) {
  PopupTapper::Enable(0.5f);
  // After the tapper's hook: while a level plays, the bot's pointer wins.
  PlayerLoop::AddHook(LoopPhase::PreLateUpdate, [idle](float) { Step(idle); });
}

}  // namespace aegis::app
