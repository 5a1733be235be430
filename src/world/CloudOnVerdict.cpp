/*
 * Listens for the level's verdict while enabled and, on a win, spawns a cloud above its unit
 * unless that unit is dead.
 */
#include "world/CloudOnVerdict.h"

#include "game/GameLogic.h"
#include "platform/core/Instantiate.h"

AEGIS_REGISTER_CLASS(aegis::CloudOnVerdict);

namespace aegis {

void CloudOnVerdict::OnEnable() {
  // The flag pairs every Add with one Remove, so a repeated enable cannot spawn two clouds.
  if (_subscribed) return;
  GameLogic::VerdictGiven.Add(this, &CloudOnVerdict::OnVerdict);
  _subscribed = true;
}

void CloudOnVerdict::OnDisable() {
  if (!_subscribed) return;
  GameLogic::VerdictGiven.Remove(this, &CloudOnVerdict::OnVerdict);
  _subscribed = false;
}

void CloudOnVerdict::OnVerdict(bool win, const std::string&) {
  Unit* u = _unit.get();
  if (!win || !cloud || (u && u->IsDead())) return;
  CloudHandler* c =
      Instantiate(cloud.get(), transform->position() + Vector3::up * height, Quaternion::identity);
  if (c) c->Initialize(winEmotion);
}

}  // namespace aegis
