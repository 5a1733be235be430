// Data layer: the cached configuration lookup against one string-keyed hash lookup, and a full
// load of the game scene from its file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "Ratios.h"
#include "config/ConfigHandler.h"
#include "config/GameConfig.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace {

using namespace aegis;

void BM_ConfigHandlerMainCached(benchmark::State& state) {
  Engine::Reset();
  if (!ConfigHandler::Main()) state.SkipWithError("Configs/GameConfig did not load");
  for (auto _ : state) benchmark::DoNotOptimize(ConfigHandler::Main());
}
BENCHMARK(BM_ConfigHandlerMainCached);

// What a cache keyed by class name would cost: one find of a key like the configs' names.
void BM_UnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::string, void*> map;
  for (const char* n : {"aegis.GameConfig", "aegis.LevelsConfig", "aegis.SoundConfig",
                        "aegis.VisualConfig", "aegis.PopupsConfig", "aegis.FakeShadowConfig",
                        "aegis.TrajectoryConfig", "aegis.EmojyConfig"})
    map.emplace(n, nullptr);
  std::string key = "aegis.GameConfig";
  benchmark::DoNotOptimize(key);
  for (auto _ : state) benchmark::DoNotOptimize(map.find(key));
}
BENCHMARK(BM_UnorderedMapFind);
AEGIS_BENCH_RATIO("config_cached_lookup_vs_map", "BM_ConfigHandlerMainCached",
                  "BM_UnorderedMapFind");

// The floor: reading a pointer kept in a global, as a hand-wired singleton would.
GameConfig* g_config = nullptr;
void BM_PlainPointerRead(benchmark::State& state) {
  Engine::Reset();
  g_config = ConfigHandler::Main();
  GameConfig* volatile* slot = &g_config;
  for (auto _ : state) benchmark::DoNotOptimize(*slot);
}
BENCHMARK(BM_PlainPointerRead);
AEGIS_BENCH_RATIO("config_cached_lookup", "BM_ConfigHandlerMainCached", "BM_PlainPointerRead");

// Every object, component and template instance of the game scene, made again each time
// (templates stay loaded after the first pass, as in play).
void BM_LoadGameScene(benchmark::State& state) {
  Engine::Reset();
  std::ifstream in(Resources::Root() / "Scenes/Game.json");
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().find("\"components\"") == std::string::npos) {
    state.SkipWithError("the game scene has no objects yet");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SceneManager::LoadSceneNow("Game"));
  Engine::Reset();
}
BENCHMARK(BM_LoadGameScene)->Unit(benchmark::kMicrosecond);

}  // namespace
