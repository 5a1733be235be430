// Spell weapons, headless, on one core.
//
//   spell_targeting   BM_SpellTargeting / BM_SpellTargetingBare. One physics step's targeting:
//                     50 weapons each find the nearest living enemy inside their range box among
//                     500 registered enemy damageables (a tenth of them dead), walking the live
//                     registry. The baseline: the same search over a plain vector of the same
//                     positions and alive flags.
//   BM_ArenaFrame     the Arena scene's full frame (everything the frame loop does bar drawing,
//                     one physics step per frame) with 500 enemies standing about and 50
//                     endlessly firing water weapons; reports the median and 99th-percentile
//                     frame in ms (p50_ms, p99_ms) and the live projectiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "Ratios.h"
#include "arena/ArenaDirector.h"
#include "arena/ArenaEnemy.h"
#include "arena/ArenaFighter.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Instantiate.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "spells/SimpleProjectileWeapon.h"
#include "spells/SpellsConfig.h"
#include "spells/WaterFamily.h"

namespace {

using namespace aegis;
using Clock = std::chrono::steady_clock;

constexpr int kEnemies = 500;
constexpr int kWeapons = 50;
constexpr float kField = 40.f;

std::shared_ptr<SimpleSpellData> TargetingStats() {
  auto d = std::make_shared<SimpleSpellData>();
  d->_stats._cubicDistance = {16, 16};
  return d;
}

// Uniform over a kField-sided square centred on the origin, so each coordinate runs from -20 to
// 20. Height is zero for enemies and weapons alike, so the 50-unit height limit in the bare search
// never rejects anything.
Vector3 RandomPoint() {
  return {Random::Range(-kField / 2, kField / 2), 0.f, Random::Range(-kField / 2, kField / 2)};
}

// Both targeting benchmarks build one of these, so they search the same world. positions[i] and
// alive[i] describe the same enemy, and weaponAt[i] is where weapons[i] stands; the vectors must
// be filled in step for the bare loop to mirror the registry.
struct TargetingScene {
  std::vector<SimpleProjectileWeapon*> weapons;
  std::vector<Vector3> positions, weaponAt;
  std::vector<char> alive;
  std::shared_ptr<SimpleSpellData> data = TargetingStats();

  TargetingScene() {
    Engine::Reset();
    // The fixed seed gives each benchmark the same enemy and weapon positions; without it the
    // ratio would compare different searches.
    Random::InitState(1);
    for (int i = 0; i < kEnemies; ++i) {
      GameObject* go = GameObject::Create("Enemy");
      const Vector3 p = RandomPoint();
      go->transform->SetPosition(p);
      // The object is inactive while the component is added and set up, so the team and the hit
      // points are in place before it is switched on.
      go->SetActive(false);
      auto* d = go->AddComponent<Damageable>();
      d->_team = Team::Enemy;
      d->_maxHp = 10;
      go->SetActive(true);
      // Indices 0, 10, ... 490 are killed: 50 dead and 450 living. This comes after activation,
      // and the flag stored below is read back from IsAlive() rather than worked out from i.
      if (i % 10 == 0) d->Kill();
      positions.push_back(p);
      alive.push_back(d->IsAlive());
    }
    Damageable* owner = GameObject::Create("Owner")->AddComponent<Damageable>();
    SpellData spell;
    // The spell shares ownership of data, so the stats the benchmarks read through scene.data are
    // the ones handed to the weapons.
    spell._spellData = data;
    for (int i = 0; i < kWeapons; ++i) {
      GameObject* go = GameObject::Create("Weapon");
      const Vector3 p = RandomPoint();
      go->transform->SetPosition(p);
      auto* w = go->AddComponent<SimpleProjectileWeapon>();
      w->Init(owner, spell);
      weapons.push_back(w);
      weaponAt.push_back(p);
    }
  }
  ~TargetingScene() { Engine::Reset(); }
};

void BM_SpellTargeting(benchmark::State& state) {
  TargetingScene scene;
  const StatBase& stat = scene.data->Stats();
  int found = 0;
  for (auto _ : state) {
    for (SimpleProjectileWeapon* w : scene.weapons) {
      Damageable* t = w->FindTarget(stat);
      found += t != nullptr;
      benchmark::DoNotOptimize(t);
    }
  }
  // Weapons that found a target per pass, at most kWeapons. The bare benchmark reports the same
  // counter, so equal values show that the two searches agree.
  state.counters["found"] = found / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpellTargeting)->Unit(benchmark::kMicrosecond);

void BM_SpellTargetingBare(benchmark::State& state) {
  TargetingScene scene;
  const Vector2 box = scene.data->Stats().Distance();
  // The range is a full width centred on the weapon, hence the halves. It is read from the same
  // stats the weapons are given, so changing TargetingStats() changes both sides.
  const float hx = box.x * 0.5f, hz = box.y * 0.5f;
  int found = 0;
  for (auto _ : state) {
    for (const Vector3& at : scene.weaponAt) {
      int best = -1;
      float bestSq = std::numeric_limits<float>::infinity();
      for (std::size_t i = 0; i < scene.positions.size(); ++i) {
        const Vector3& p = scene.positions[i];
        // The same search in the same order: distance, then box, then alive.
        const float sq = (p - at).sqrMagnitude();
        // Starting from infinity, any first candidate passes. The comparison is strict, so of two
        // enemies at the same distance the earlier one is kept.
        if (!(sq < bestSq)) continue;
        // Joined with | rather than ||, so all three comparisons are evaluated and only one branch
        // follows. An enemy exactly on the edge counts as inside.
        const int outside = int(std::fabs(p.x - at.x) > hx) | int(std::fabs(p.z - at.z) > hz) |
                            int(std::fabs(p.y - at.y) > 50.f);
        // bestSq is updated only past this check; otherwise a dead or out-of-range enemy close by
        // would hide a valid one further away.
        if (outside || !scene.alive[i]) continue;
        bestSq = sq;
        best = static_cast<int>(i);
      }
      found += best >= 0;
      benchmark::DoNotOptimize(best);
    }
  }
  state.counters["found"] = found / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpellTargetingBare)->Unit(benchmark::kMicrosecond);
AEGIS_BENCH_RATIO("spell_targeting", "BM_SpellTargeting", "BM_SpellTargetingBare");

// ---- the Arena's frame ----------------------------------------------------------------------

constexpr int kFrames = 300;
// Untimed frames that let the weapons fill the air with projectiles before the first sample is
// taken.
constexpr int kWarmup = 30;

// Returns false as soon as a piece of the scene is missing, leaving what was already set up to the
// caller. The asset root and the scene loader come before LoadSceneNow, which asks for the Arena
// by name.
bool BuildArena() {
  Engine::Reset();
  Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
  Random::InitState(1);
  SceneLoader::Install();
  Input::Init(true);
  RendererOptions ro;
  ro.headless = true;
  RenderSystem::Init(ro);
  if (!SceneManager::LoadSceneNow("Arena")) return false;
  ArenaDirector* director = FindObjectOfType<ArenaDirector>();
  ArenaFighter* fighter = FindObjectOfType<ArenaFighter>();
  const SpellsConfig* config = ObjectConfig::GetConfig<SpellsConfig>();
  if (!director || !fighter || !config || config->StartSpells().empty()) return false;
  // Keeps the enemy count at the kEnemies spawned below.
  director->spawnWaves = false;
  // 25 × 20 enemies 1.2 apart, standing, too tough to die during the run.
  for (int i = 0; i < kEnemies; ++i) {
    // x runs from -14.4 to 14.4 and z from -11.4 to 11.4, so the block is centred on the origin.
    // Enemy 26 is in column 1, row 1, at (-13.2, -10.2).
    const Vector3 p{-14.4f + 1.2f * (i % 25), 0.f, -11.4f + 1.2f * (i / 25)};
    ArenaEnemy* e = director->Spawn(nullptr, p);
    if (!e) return false;
    e->walking = false;
    // The maximum is raised first so that ResetHP() works from the new value.
    e->damageable->SetMAXHp(1000000);
    e->damageable->ResetHP();
  }
  SpellData spell = config->StartSpells()[0];  // the water start spell
  // Set on a local copy, so the entry in the config keeps its own setting.
  spell._isInfinityAmmo = true;
  WeaponBase* original = spell.Data()->WeaponBaseTemplate();
  for (int i = 0; i < kWeapons; ++i) {
    GameObject* holder = GameObject::Create("Turret");
    // Ten columns 2.4 apart and five rows 5 apart, one unit up. Turret 23 is in column 3, row 2,
    // at (-4.8, 1, 0).
    holder->transform->SetPosition({-12.f + 2.4f * (i % 10), 1.f, -10.f + 5.f * (i / 10)});
    WeaponBase* w = Instantiate(original, holder->transform);
    w->Init(fighter->damageable, spell);
    w->OnStartUse();
    w->StartShot();
  }
  PlayerLoop::RunFrame(Time::fixedDeltaTime);
  return true;
}

void BM_ArenaFrame(benchmark::State& state) {
  if (!BuildArena()) {
    state.SkipWithError("the Arena did not load");
    Engine::Reset();
    return;
  }
  for (int i = 0; i < kWarmup; ++i) PlayerLoop::RunFrame(Time::fixedDeltaTime);
  std::vector<double> ms;
  ms.reserve(kFrames);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    PlayerLoop::RunFrame(Time::fixedDeltaTime);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    // The library only keeps the total time, so every frame is stored here as well for the
    // percentiles.
    ms.push_back(s * 1000.0);
  }
  // Counted before Engine::Reset(), which takes the scene down.
  const std::size_t shots = FindObjectsOfType<WaterProjectile>().size();
  Engine::Reset();
  RenderSystem::Shutdown();
  Input::Shutdown();
  std::sort(ms.begin(), ms.end());
  // With 300 samples sorted upwards these are indices 150 and 297. The fixed iteration count
  // guarantees that ms is not empty, which both lookups rely on.
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["projectiles"] = static_cast<double>(shots);
}
BENCHMARK(BM_ArenaFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
