#include "world/Emojy.h"

#include <algorithm>
#include <stdexcept>

#include "config/ConfigHandler.h"
#include "config/EmojyConfig.h"
#include "config/ObjectConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace aegis {

namespace {
EmojyConfig* Config() {
  try {
    return ConfigHandler::Emojy();
  } catch (const std::exception& e) {
    static bool told = false;
    if (!told) Log::Error(std::string("Emoji: ") + e.what());
    told = true;
    return nullptr;
  }
}
}  // namespace

const std::vector<Ref<Object>>& EmojyContainer::Sprites() const {
  static const std::vector<Ref<Object>> none;
  EmojyConfig* c = Config();
  switch (type) {
    case EmojyType::Popups:
      return c ? c->popup : none;
    case EmojyType::Step3:
      return c ? c->stepThree : none;
    case EmojyType::Step4:
      return c ? c->stepFour : none;
    case EmojyType::ReturnPillow:
      return c ? c->returnPillow : none;
  }
  throw std::out_of_range("EmojyContainer: no picture list for emoji type " +
                          std::to_string(static_cast<int>(type)));
}

int EmojyContainer::Count() const {
  EmojyConfig* c = Config();
  return c ? c->stackSize : 3;
}

Object* EmojyContainer::GetSprite() {
  const std::vector<Ref<Object>>& all = Sprites();
  if (all.empty()) return nullptr;
  std::vector<Object*> fresh;
  for (const Ref<Object>& s : all)
    if (std::find(emojyInJob.begin(), emojyInJob.end(), s) == emojyInJob.end())
      fresh.push_back(s.get());
  if (fresh.empty())
    for (const Ref<Object>& s : all) fresh.push_back(s.get());
  Object* pick = fresh[static_cast<std::size_t>(Random::Range(0, static_cast<int>(fresh.size())))];
  emojyInJob.emplace_back(pick);
  // A stack size shrunk since the last draw trims the history in one go.
  const std::size_t keep = static_cast<std::size_t>(std::max(0, Count()));
  if (emojyInJob.size() > keep)
    emojyInJob.erase(emojyInJob.begin(),
                     emojyInJob.begin() + static_cast<std::ptrdiff_t>(emojyInJob.size() - keep));
  return pick;
}

EmojyContainer& EmojyLogic::PopupEmojy() {
  static EmojyContainer c(EmojyType::Popups);
  return c;
}
EmojyContainer& EmojyLogic::ThreeEmojy() {
  static EmojyContainer c(EmojyType::Popups);
  return c;
}
EmojyContainer& EmojyLogic::FourEmojy() {
  static EmojyContainer c(EmojyType::Popups);
  return c;
}
EmojyContainer& EmojyLogic::ReturnPillowEmojy() {
  static EmojyContainer c(EmojyType::Popups);
  return c;
}

}  // namespace aegis
