// The game as a whole, headless, on one core.
//
//   realtime               simulated seconds per wall second of a bot playing the first three
//                          main levels (tutorial marked done, fresh data folder): BM_GameRealtime's
//                          counter "realtime". Also reported: main levels won, simulated seconds.
//   stress_frame_vs_bare   BM_StressFrame / BM_StressBare. The frame: 40 characters from the
//                          shipped templates (10 of them limp and falling), 1,000 shipped bullets
//                          crossing the field, the game's physics settings, one physics step per
//                          frame (frame time = physics step), everything the frame loop does bar
//                          drawing. The baseline: a bare btDiscreteDynamicsWorld rebuilt from that
//                          scene (same bodies, shapes, joints, triggers, layer matrix and solver
//                          passes; bullets as sweeps and contact tests) stepping once, plus the
//                          game's work done by hand: the animated bones replayed from the poses
//                          the engine computed, and each bullet's facing, life and trail. The
//                          _physics lines leave that work out. BM_StressFrame also reports the
//                          median and 99th percentile frame in ms.
//   stress_4000_reflected_vs_plain  the 4,000-bullet frame with one bullet in a hundred reflected
//                          (on the default layer, which meets the others) / the plain one.
#include <benchmark/benchmark.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ratios.h"
#include "combat/BulletProjectile.h"
#include "combat/UnitHolder.h"
#include "devtools/Bot.h"
#include "game/GameLogic.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/DataFolder.h"
#include "platform/services/Prefs.h"
#include "ragdoll/Ragdoll.h"

namespace {

using namespace aegis;
using Clock = std::chrono::steady_clock;

std::filesystem::path Assets() { return std::filesystem::path(AEGIS_SOURCE_DIR) / "assets"; }

// A throw-away data folder for one run; the preference store lives there.
class ScratchData {
 public:
  ScratchData() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aegis-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) _dir = pattern;
    DataFolder::SetOverride(_dir);
    Prefs::Open(_dir);
  }
  ~ScratchData() {
    Prefs::Close();
    DataFolder::SetOverride({});
    std::error_code ec;
    if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

 private:
  std::filesystem::path _dir;
};

// ---- realtime -------------------------------------------------------------------------------

// CPU time of the whole process: on a shared machine wall time measures the neighbours.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

constexpr int kMainLevels = 3;
constexpr float kRealtimeCap = 900.f;  // simulated seconds; a level that never ends stops here

void BM_GameRealtime(benchmark::State& state) {
  double simulated = 0, cpu = 0;
  int won = 0;
  for (auto _ : state) {
    Engine::Reset();
    ScratchData data;
    Prefs::SetInt("LevelNumberT", 2);  // both tutorial levels done
    Prefs::SetInt("TUTORIAL_COMPLETED", 1);
    Resources::SetRoot(Assets());
    Random::InitState(1);
    SceneLoader::Install();
    Input::Init(true);
    AudioSystem::Init(true);
    RendererOptions ro;
    ro.headless = true;
    RenderSystem::Init(ro);
    won = 0;
    const int token =
        GameLogic::VerdictGiven.Add([&won](bool win, const std::string&) { won += win; });
    Bot::Enable(BotMode::Play);
    const double t0 = ProcessCpuSeconds();
    SceneManager::LoadSceneNow(SceneManager::BuildList().at(1));
    const float dt = 1.f / 60.f;
    long frames = 0;
    while (won < kMainLevels && frames * dt < kRealtimeCap) {
      PlayerLoop::RunFrame(dt);
      ++frames;
    }
    cpu = ProcessCpuSeconds() - t0;
    simulated = frames * static_cast<double>(dt);
    Bot::Disable();
    GameLogic::VerdictGiven.Remove(token);
    Engine::Reset();
    RenderSystem::Shutdown();
    AudioSystem::Shutdown();
    Input::Shutdown();
  }
  state.counters["realtime"] = simulated / cpu;
  state.counters["levels_won"] = won;
  state.counters["sim_s"] = simulated;
}
BENCHMARK(BM_GameRealtime)->Iterations(1)->Unit(benchmark::kSecond);
AEGIS_BENCH_COUNTER("realtime", "BM_GameRealtime", "realtime");

// ---- stress frame ---------------------------------------------------------------------------

constexpr int kCharacters = 40;
constexpr int kRagdolls = 10;
constexpr int kFrames = 150;  // a measured run; 3 s of game time, inside a bullet's 6 s of life
constexpr int kWarmup = 5;
constexpr float kBulletSpeed = 6.5f;
constexpr float kField = 20.f;  // bullets fly along x over [-kField, kField) and wrap

// 5 rows of 8 characters; bullets fly in 4 gaps of 5 lanes between the rows, 50 to a lane,
// spaced so that none touches another or a character. Each further thousand flies a level higher.
Vector3 CharacterAt(int i) { return {-10.5f + 3.f * (i % 8), 0.f, 6.f * (i / 8)}; }
Vector3 BulletAt(int i) {
  const int level = i / 1000, lane = i % 1000 / 50, slot = i % 50;
  return {-kField + 0.8f * slot, 1.1f + 0.4f * level, 6.f * (lane / 5) + 2.f + 0.5f * (lane % 5)};
}
float Wrap(float x) { return x >= kField ? x - 2.f * kField : x; }

// The stress scene in a fresh engine: ground, characters, bullets, ragdolls switched on.
bool BuildStressScene(int bulletCount) {
  Engine::Reset();
  Resources::SetRoot(Assets());
  Random::InitState(1);
  // The game's own settings (layers that ignore each other, solver passes), as its scene applies.
  if (auto* settings = Resources::Load<PhysicsSettings>("Configs/PhysicsSettings"))
    Physics::Apply(*settings);
  GameObject* ground = GameObject::Create("Ground");
  ground->transform->SetPosition({0.f, -0.25f, 12.f});
  ground->AddComponent<BoxCollider>()->SetSize({60.f, 0.5f, 40.f});
  GameObject* enemy = Resources::LoadTemplate("Templates/Combat/EnemyTerrorist");
  GameObject* civil = Resources::LoadTemplate("Templates/Combat/CivilHuman");
  GameObject* bullet = Resources::LoadTemplate("Templates/Combat/Bullet");
  if (!enemy || !civil || !bullet) return false;
  std::vector<UnitHolder*> units;
  for (int i = 0; i < kCharacters; ++i) {
    GameObject* go = Instantiate(i % 2 ? civil : enemy, CharacterAt(i), Quaternion::identity);
    if (UnitHolder* u = go->GetComponent<UnitHolder>()) units.push_back(u);
  }
  for (int i = 0; i < bulletCount; ++i) {
    GameObject* go = Instantiate(bullet, BulletAt(i), Quaternion::identity);
    BulletPattern p;
    p.moveSpeed = kBulletSpeed;
    p.moveDir = Vector3::right;
    go->GetComponent<BulletProjectile>()->SetBulletPattern(p);
  }
  PlayerLoop::RunFrame(Time::fixedDeltaTime);  // everything awake and started
  // Every fourth character goes limp, from a little above the ground so that it falls.
  int limp = 0;
  for (std::size_t i = 0; i < units.size() && limp < kRagdolls; i += 4) {
    if (Ragdoll* r = units[i]->RagdollController()) {
      units[i]->transform->SetPosition(units[i]->transform->position() + Vector3{0.f, 1.f, 0.f});
      r->SetIsRagdollActive(true);
      ++limp;
    }
  }
  return true;
}

// What the bench keeps doing to both worlds: bullets that left the field come back in.
void WrapBullets(const std::vector<BulletProjectile*>& bullets) {
  for (BulletProjectile* b : bullets) {
    const Vector3 p = b->transform->position();
    if (p.x >= kField) b->transform->SetPosition({Wrap(p.x), p.y, p.z});
  }
}

void BM_StressFrame(benchmark::State& state) {
  if (!BuildStressScene(static_cast<int>(state.range(0)))) {
    state.SkipWithError("a template did not load");
    return;
  }
  const std::vector<BulletProjectile*> bullets = FindObjectsOfType<BulletProjectile>();
  for (int i = 0; i < kWarmup; ++i) PlayerLoop::RunFrame(Time::fixedDeltaTime);
  std::vector<double> ms;
  ms.reserve(kFrames);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    WrapBullets(bullets);
    PlayerLoop::RunFrame(Time::fixedDeltaTime);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000.0);
  }
  const std::size_t alive = FindObjectsOfType<BulletProjectile>().size();
  Engine::Reset();
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["bullets"] = static_cast<double>(alive);
}
BENCHMARK(BM_StressFrame)
    ->Arg(1000)
    ->Arg(0)
    ->Arg(500)
    ->Arg(4000)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same frame with one bullet in a hundred reflected: on the default layer, which meets the
// others, so the layer has to find bullet against bullet again.
void BM_StressFrameReflected(benchmark::State& state) {
  if (!BuildStressScene(static_cast<int>(state.range(0)))) {
    state.SkipWithError("a template did not load");
    return;
  }
  const std::vector<BulletProjectile*> bullets = FindObjectsOfType<BulletProjectile>();
  for (std::size_t i = 0; i < bullets.size(); i += 100) bullets[i]->gameObject->layer = 0;
  for (int i = 0; i < kWarmup; ++i) PlayerLoop::RunFrame(Time::fixedDeltaTime);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    WrapBullets(bullets);
    PlayerLoop::RunFrame(Time::fixedDeltaTime);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  Engine::Reset();
}
BENCHMARK(BM_StressFrameReflected)
    ->Arg(4000)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// What a few reflected bullets among 4,000 add to the frame (informational; 1.0: nothing).
AEGIS_BENCH_RATIO("stress_4000_reflected_vs_plain", "BM_StressFrameReflected/4000",
                  "BM_StressFrame/4000");

// ---- the bare baseline ----------------------------------------------------------------------

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

// Bare Bullet with the engine's scene. `sweptBullets`: flying triggers stay out of the world and
// find what they touch with their own sweep and contact tests each step, as the engine does;
// otherwise they are continuous bodies in Bullet's broad-phase.
class BareWorld {
 public:
  explicit BareWorld(bool sweptBullets) : BareWorld() { _sweptBullets = sweptBullets; }
  ~BareWorld() {
    for (auto& j : _joints) _world.removeConstraint(j.get());
    for (auto& o : _objects) _world.removeCollisionObject(o.get());
  }
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;

  // Copies every live collider, body and joint of the engine's scene.
  void CopyScene() {
    std::map<const Rigidbody*, std::vector<Collider*>> byBody;
    std::vector<Collider*> statics;
    for (Collider* c : FindObjectsOfType<Collider>()) {
      if (!c->isActiveAndEnabled()) continue;
      if (Rigidbody* rb = c->attachedRigidbody())
        byBody[rb].push_back(c);
      else
        statics.push_back(c);
    }
    for (Collider* c : statics) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(Shape(c, c->transform));
      o->setWorldTransform(Pose(c->transform));
      if (c->isTrigger())
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      _world.addCollisionObject(o.get(), Group(c->gameObject->layer), Mask(c->gameObject->layer));
      _objects.push_back(std::move(o));
    }
    for (auto& [rb, colliders] : byBody) {
      btCollisionShape* shape = nullptr;
      if (colliders.size() == 1 && colliders[0]->transform == rb->transform) {
        shape = Shape(colliders[0], rb->transform);
      } else {
        auto compound = std::make_unique<btCompoundShape>();
        const btTransform inv = Pose(rb->transform).inverse();
        for (Collider* c : colliders)
          compound->addChildShape(inv * Pose(c->transform), Shape(c, c->transform));
        shape = compound.get();
        _shapes.push_back(std::move(compound));
      }
      const bool kinematic = rb->isKinematic();
      if (!kinematic && _sweptBullets && AllTriggers(colliders) && shape->isConvex()) {
        auto bullet = std::make_unique<btCollisionObject>();
        bullet->setCollisionShape(shape);
        bullet->setWorldTransform(Pose(rb->transform));
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        _swept.push_back({bullet.get(), 0.5f * (hi - lo).x()});
        _objects.push_back(std::move(bullet));
        continue;
      }
      const float mass = kinematic ? 0.f : rb->mass();
      btVector3 inertia(0, 0, 0);
      if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      info.m_startWorldTransform = Pose(rb->transform);
      info.m_linearDamping = rb->drag() * Time::fixedDeltaTime;
      info.m_angularDamping = rb->angularDrag() * Time::fixedDeltaTime;
      auto body = std::make_unique<btRigidBody>(info);
      int flags = body->getCollisionFlags();
      if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      bool trigger = true;
      for (Collider* c : colliders) trigger &= c->isTrigger();
      if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      body->setCollisionFlags(flags);
      if (kinematic) body->setActivationState(DISABLE_DEACTIVATION);
      const int layer = colliders[0]->gameObject->layer;
      _world.addRigidBody(body.get(), Group(layer), Mask(layer));
      if (!rb->useGravity()) body->setGravity(btVector3(0, 0, 0));
      if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = 0.5f * (hi - lo);
        const float r = std::min({half.x(), half.y(), half.z()});
        body->setCcdMotionThreshold(r);
        body->setCcdSweptSphereRadius(r);
      }
      if (trigger && !kinematic) {  // a flying bullet
        body->setLinearVelocity(btVector3(kBulletSpeed, 0, 0));
        _bullets.push_back(body.get());
      }
      _bodies[rb] = body.get();
      _objects.push_back(std::move(body));
    }
    for (CharacterJoint* j : FindObjectsOfType<CharacterJoint>()) {
      const Rigidbody* own = j->GetComponent<Rigidbody>();
      auto a = _bodies.find(own), b = _bodies.find(j->connectedBody());
      if (a == _bodies.end() || b == _bodies.end()) continue;
      const btTransform world =
          Pose(j->transform) * btTransform(btQuaternion::getIdentity(), Bt(j->anchor()));
      auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
          *a->second, *b->second, a->second->getWorldTransform().inverse() * world,
          b->second->getWorldTransform().inverse() * world, RO_ZYX);
      c->setLinearLowerLimit(btVector3(0, 0, 0));
      c->setLinearUpperLimit(btVector3(0, 0, 0));
      const float d = 3.14159265f / 180.f;
      c->setAngularLowerLimit(btVector3(j->lowTwistLimit().limit * d, -j->swing1Limit().limit * d,
                                        -j->swing2Limit().limit * d));
      c->setAngularUpperLimit(btVector3(j->highTwistLimit().limit * d, j->swing1Limit().limit * d,
                                        j->swing2Limit().limit * d));
      _world.addConstraint(c.get(), true);
      _joints.push_back(std::move(c));
    }
  }

  // The game's own work on top of physics, done by hand: the animated characters' kinematic
  // bones follow poses recorded from the engine (the engine also samples the clips; the bare
  // side only replays), and each bullet checks its facing, counts down its life and samples its
  // trail as the game does. Without it the bare side is physics only.
  void RecordGameWork(int frames, const std::vector<BulletProjectile*>& bullets) {
    std::vector<std::pair<Rigidbody*, btRigidBody*>> animated;
    for (auto& [rb, body] : _bodies)
      if (rb->isKinematic()) animated.push_back({const_cast<Rigidbody*>(rb), body});
    for (int f = 0; f < frames; ++f) {
      WrapBullets(bullets);
      PlayerLoop::RunFrame(Time::fixedDeltaTime);
      for (auto& [rb, body] : animated) _poses.push_back({body, Pose(rb->transform)});
    }
    _posesPerFrame = animated.size();
    _frames = frames;
    _game.assign(_swept.size(), {});
  }

  void Step() {
    for (btRigidBody* b : _bullets) {
      btTransform& t = b->getWorldTransform();
      if (t.getOrigin().x() >= kField) t.getOrigin().setX(Wrap(t.getOrigin().x()));
    }
    const float dt = Time::fixedDeltaTime;
    const float now = static_cast<float>(_step) * dt;
    if (_frames > 0) {
      const std::size_t frame = static_cast<std::size_t>(_step % _frames) * _posesPerFrame;
      for (std::size_t i = 0; i < _posesPerFrame; ++i)
        _poses[frame + i].first->setWorldTransform(_poses[frame + i].second);
    }
    for (std::size_t k = 0; k < _swept.size(); ++k) {
      SweptBullet& b = _swept[k];
      const btTransform from = b.object->getWorldTransform();
      btTransform to = from;
      to.getOrigin() += btVector3(kBulletSpeed * dt, 0, 0);
      if (kBulletSpeed * dt >= b.radius) {
        AllSweepHits hits(_hits);
        _world.convexSweepTest(static_cast<const btConvexShape*>(b.object->getCollisionShape()),
                               from, to, hits);
      }
      if (to.getOrigin().x() >= kField) to.getOrigin().setX(Wrap(to.getOrigin().x()));
      if (!_game.empty()) {
        BulletWork& g = _game[k];
        g.life -= dt;
        const btVector3 dir(1, 0, 0);
        if (dir != g.facedDir) {
          g.facedDir = dir;
          g.facing = Bt(Quaternion::LookRotation(Vector3::right));
        }
        if (to.getRotation() != g.facing) to.setRotation(g.facing);
        g.trail.Sample(to.getOrigin(), now);
      }
      b.object->setWorldTransform(to);
      AllContacts touching(_hits);
      _world.contactTest(b.object, touching);
    }
    _world.stepSimulation(dt, 0, dt);
    ++_step;
  }
  int objects() const { return _world.getNumCollisionObjects() + static_cast<int>(_swept.size()); }
  long hits() const { return _hits; }
  int joints() const { return static_cast<int>(_joints.size()); }

 private:
  // The game's layer matrix as Bullet's group and mask filter.
  static int Group(int layer) { return static_cast<int>(1u << layer); }
  static int Mask(int layer) {
    unsigned m = 0;
    for (int other = 0; other < 32; ++other)
      if (!Physics::GetIgnoreLayerCollision(layer, other)) m |= 1u << other;
    return static_cast<int>(m);
  }
  static bool AllTriggers(const std::vector<Collider*>& colliders) {
    for (Collider* c : colliders)
      if (!c->isTrigger()) return false;
    return true;
  }
  static btTransform Pose(const Transform* t) {
    return btTransform(Bt(t->rotation()), Bt(t->position()));
  }
  btCollisionShape* Shape(Collider* c, const Transform* t) {
    const Vector3 s = t->lossyScale();
    std::unique_ptr<btCollisionShape> shape;
    Vector3 center;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      shape = std::make_unique<btBoxShape>(Bt(Vector3::Scale(box->size(), s) * 0.5f));
      center = box->center();
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      shape = std::make_unique<btSphereShape>(
          sphere->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
      center = sphere->center();
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
      const float r = cap->radius(), h = std::max(0.f, cap->height() - 2.f * r);
      if (cap->direction() == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (cap->direction() == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        shape = std::make_unique<btCapsuleShape>(r, h);
      center = cap->center();
    } else {
      shape = std::make_unique<btSphereShape>(0.1f);
    }
    btCollisionShape* raw = shape.get();
    _shapes.push_back(std::move(shape));
    if (center == Vector3::zero) return raw;
    auto offset = std::make_unique<btCompoundShape>();
    offset->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(Vector3::Scale(center, s))),
                          raw);
    raw = offset.get();
    _shapes.push_back(std::move(offset));
    return raw;
  }

  BareWorld() : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_solver, &_config) {
    _world.setGravity(Bt(Physics::gravity()));
    _world.getSolverInfo().m_numIterations = Physics::solverIterations();
  }

  struct SweptBullet {
    btCollisionObject* object;
    float radius;
  };
  // A bullet's trail as a hand-written game keeps it: a ring of points that fade after 0.25 s,
  // a new one every 0.1 m (the template's trail).
  struct Trail {
    struct Point {
      btVector3 at;
      float birth;
    };
    std::array<Point, 64> ring;
    std::size_t first = 0, size = 0;
    void Sample(const btVector3& head, float now) {
      while (size > 0 && now - ring[first].birth >= 0.25f) {
        first = (first + 1) % ring.size();
        --size;
      }
      const Point* last = size > 0 ? &ring[(first + size - 1) % ring.size()] : nullptr;
      if ((!last || (head - last->at).length2() >= 0.1f * 0.1f) && size < ring.size()) {
        ring[(first + size) % ring.size()] = {head, now};
        ++size;
      }
    }
  };
  struct BulletWork {
    btVector3 facedDir{0, 0, 0};
    btQuaternion facing = btQuaternion::getIdentity();
    float life = 6.f;
    Trail trail;
  };
  // Each found pair costs what the engine's bookkeeping of it would at least: a count.
  struct AllSweepHits final : btCollisionWorld::ConvexResultCallback {
    explicit AllSweepHits(long& n) : count(n) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
      ++count;
      return m_closestHitFraction;
    }
    long& count;
  };
  struct AllContacts final : btCollisionWorld::ContactResultCallback {
    explicit AllContacts(long& n) : count(n) {}
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      ++count;
      return 0.f;
    }
    long& count;
  };

  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  btDiscreteDynamicsWorld _world;
  bool _sweptBullets = false;
  std::vector<SweptBullet> _swept;
  long _hits = 0;
  std::vector<std::unique_ptr<btCollisionShape>> _shapes;
  std::vector<std::unique_ptr<btCollisionObject>> _objects;
  std::vector<std::unique_ptr<btTypedConstraint>> _joints;
  std::vector<btRigidBody*> _bullets;
  std::map<const Rigidbody*, btRigidBody*> _bodies;
  std::vector<std::pair<btRigidBody*, btTransform>> _poses;  // frame by frame
  std::size_t _posesPerFrame = 0;
  int _frames = 0;
  long _step = 0;
  std::vector<BulletWork> _game;
};

// Arguments: bullets; 1 for bullets as swept queries (the engine's way), 0 for bodies; 1 for
// the game's work by hand as well, 0 for physics only.
void BM_StressBare(benchmark::State& state) {
  if (!BuildStressScene(static_cast<int>(state.range(0)))) {
    state.SkipWithError("a template did not load");
    return;
  }
  BareWorld bare(state.range(1) != 0);
  bare.CopyScene();
  if (state.range(2) != 0)
    bare.RecordGameWork(kWarmup + kFrames, FindObjectsOfType<BulletProjectile>());
  Engine::Reset();
  for (int i = 0; i < kWarmup; ++i) bare.Step();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare.Step();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["objects"] = bare.objects();
  state.counters["hits"] = static_cast<double>(bare.hits());
  state.counters["joints"] = bare.joints();
}
BENCHMARK(BM_StressBare)
    ->Args({1000, 1, 1})
    ->Args({4000, 1, 1})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 0})
    ->Args({4000, 1, 0})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
AEGIS_BENCH_RATIO("stress_frame_vs_bare", "BM_StressFrame/1000", "BM_StressBare/1000/1/1");
AEGIS_BENCH_COUNTER("stress_p50_ms", "BM_StressFrame/1000", "p50_ms");
AEGIS_BENCH_COUNTER("stress_p99_ms", "BM_StressFrame/1000", "p99_ms");
AEGIS_BENCH_RATIO("stress_4000_vs_bare", "BM_StressFrame/4000", "BM_StressBare/4000/1/1");
// Against bare physics alone, which leaves out the animation, the bullets' own logic and their
// trails that the engine's frame runs (informational).
AEGIS_BENCH_RATIO("stress_frame_vs_bare_physics", "BM_StressFrame/1000", "BM_StressBare/1000/1/0");
AEGIS_BENCH_RATIO("stress_4000_vs_bare_physics", "BM_StressFrame/4000", "BM_StressBare/4000/1/0");
// Against bullets in Bullet's broad-phase: how much the engine's choice saves (informational).
AEGIS_BENCH_RATIO("stress_frame_vs_bare_bodies", "BM_StressFrame/1000", "BM_StressBare/1000/0/0");
// What one more bullet adds to the frame at 4,000 against at 500, over the frame without
// bullets (1.0: linear).
AEGIS_BENCH_MARGINAL_RATIO("bullets_scaling", "BM_StressFrame/4000", "BM_StressFrame/500",
                           "BM_StressFrame/0", 500.0 / 4000.0);

}  // namespace
