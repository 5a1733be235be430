/*
 * Draws random sprites while avoiding recent ones. GetSprite reads the candidates and the history
 * length from the configuration on each draw, then records its pick in the container's history,
 * which Current reads. The four containers live for the whole program and are emptied by an engine
 * reset hook.
 */
#include "config/ConfigHandler.h"
#include "config/EmojyConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "world/EmojyLogic.h"

namespace aegis {

std::vector<Sprite*> EmojyContainer::Sprites() const {
  std::vector<Sprite*> out;
  EmojyConfig* config = nullptr;
  try {
    config = ConfigHandler::Emojy();
  } catch (const ConfigError& e) {
    Log::Error(e.what());
  }
  if (!config) return out;
  // A type outside the enumeration falls through the switch and keeps the popup list.
  const std::vector<Ref<Sprite>>* list = &config->popup;
  switch (type) {
    case EmojyType::Popups:
      list = &config->popup;
      break;
    case EmojyType::Step3:
      list = &config->stepThree;
      break;
    case EmojyType::Step4:
      list = &config->stepFour;
      break;
    case EmojyType::ReturnPillow:
      list = &config->returnPillow;
      break;
  }
  for (const Ref<Sprite>& s : *list)
    if (s) out.push_back(s.get());
  return out;
}

int EmojyContainer::Count() const {
  try {
    if (EmojyConfig* config = ConfigHandler::Emojy()) return config->stackSize;
  } catch (const ConfigError&) {
  }
  // Used without a configuration; nothing is logged here, as Sprites reports the error.
  return 3;
}

Sprite* EmojyContainer::GetSprite() {
  const std::vector<Sprite*> all = Sprites();
  if (all.empty()) return nullptr;
  std::vector<Sprite*> fresh;
  for (Sprite* s : all) {
    bool recent = false;
    for (const Ref<Sprite>& r : emojyInJob) recent = recent || r.get() == s;
    if (!recent) fresh.push_back(s);
  }
  // With five pictures and a history of three, two are fresh; with three pictures all soon become
  // recent, and the draw takes any.
  const std::vector<Sprite*>& from = fresh.empty() ? all : fresh;
  Sprite* pick = from[static_cast<std::size_t>(Random::Range(0, static_cast<int>(from.size())))];
  emojyInJob.emplace_back(pick);
  const int keep = Count();
  // The oldest go first. A negative size counts as 0, since the loop would otherwise erase from an
  // empty list; at 0 even the new pick is dropped.
  while (static_cast<int>(emojyInJob.size()) > (keep > 0 ? keep : 0))
    emojyInJob.erase(emojyInJob.begin());
  return pick;
}

Sprite* EmojyContainer::Current() const {
  return emojyInJob.empty() ? nullptr : emojyInJob.back().get();
}

namespace {
EmojyContainer& Container(int which) {
  static EmojyContainer containers[4] = {
      EmojyContainer(EmojyType::Popups), EmojyContainer(EmojyType::Popups),
      EmojyContainer(EmojyType::Popups), EmojyContainer(EmojyType::Popups)};
  // The static initialiser runs once, so the hook is added a single time however often a container
  // is fetched.
  static const bool hooked = (Engine::AddResetHook([] {
                                for (EmojyContainer& c : containers) c.emojyInJob.clear();
                              }),
                              true);
  (void)hooked;
  return containers[which];
}
}  // namespace

EmojyContainer& EmojyLogic::PopupEmojy() { return Container(0); }
EmojyContainer& EmojyLogic::ThreeEmojy() { return Container(1); }
EmojyContainer& EmojyLogic::FourEmojy() { return Container(2); }
EmojyContainer& EmojyLogic::ReturnPillowEmojy() { return Container(3); }

}  // namespace aegis
