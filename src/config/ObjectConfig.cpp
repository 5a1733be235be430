#include "config/ObjectConfig.h"

#include <unordered_map>

namespace aegis {

namespace {
// The cache by class; it owns nothing (the assets belong to the resource system) and is
// emptied only when the resource system unloads everything (engine reset in tests).
struct Cache {
  std::unordered_map<const ClassInfo*, ObjectConfig*> map;
  std::uint32_t generation = 0;
};
Cache& TheCache() {
  static Cache c;
  return c;
}
}  // namespace

ObjectConfig::~ObjectConfig() = default;

ObjectConfig* ObjectConfig::GetConfig(const ClassInfo* type) {
  Cache& cache = TheCache();
  if (cache.generation != Resources::Generation()) {
    cache.map.clear();
    cache.generation = Resources::Generation();
  }
  if (auto it = cache.map.find(type); it != cache.map.end()) return it->second;
  auto* config = dynamic_cast<ObjectConfig*>(Resources::Load("Configs/" + type->name));
  if (!config) throw ConfigError("Имя конфига " + type->fullName + " занято не конфигом");
  cache.map.emplace(type, config);
  return config;
}

}  // namespace aegis
