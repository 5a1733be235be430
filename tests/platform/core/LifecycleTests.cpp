// Lifecycle order, destruction, handles and copying of the core object model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Instantiate.h"
#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

std::vector<std::string> g_log;

// Logs every hook as "id.Hook" so a test can compare whole sequences.
class Recorder : public Behaviour {
 public:
  std::string id = "r";
  std::function<void(Recorder*)> onUpdate;
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate(this);
  }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void Log(const char* hook) { g_log.push_back(id + "." + hook); }
  BOOST_DESCRIBE_CLASS(Recorder, (Behaviour), (id), (), ())
};

using Log = std::vector<std::string>;

Recorder* Make(const std::string& id, Transform* parent = nullptr, bool active = true) {
  GameObject* go = GameObject::Create(id, parent);
  go->SetActive(active);
  auto* r = go->AddComponent<Recorder>();
  return r;
}

struct LifecycleCase {
  const char* name;
  std::function<void(testing::TestWorld&)> run;
  Log expected;
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
  testing::TestWorld world;
  g_log.clear();
  GetParam().run(world);
  EXPECT_EQ(g_log, GetParam().expected);
}

// Note: Recorder's id is set after AddComponent, so Awake/OnEnable of a freshly added
// component log with the default id "r"; later hooks use the chosen id.
INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleOrder,
    ::testing::Values(
        // Created on an active object: Awake and OnEnable at once, Start before first Update.
        LifecycleCase{"Create",
                      [](auto& w) {
                        Make("a");
                        g_log.push_back("--");
                        w.Step(2);
                      },
                      {"r.Awake", "r.OnEnable", "--", "r.Start", "r.Update", "r.Update"}},
        // Created inactive: nothing until activated, then the full start.
        LifecycleCase{"CreateInactiveThenActivate",
                      [](auto& w) {
                        Recorder* r = Make("a", nullptr, false);
                        w.Step();
                        g_log.push_back("--");
                        r->gameObject->SetActive(true);
                        w.Step();
                      },
                      {"--", "r.Awake", "r.OnEnable", "r.Start", "r.Update"}},
        // Disable / enable: no second Awake or Start; no Update while disabled.
        LifecycleCase{"EnableDisable",
                      [](auto& w) {
                        Recorder* r = Make("a");
                        w.Step();
                        r->SetEnabled(false);
                        w.Step();
                        r->SetEnabled(true);
                        w.Step();
                      },
                      {"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnDisable", "r.OnEnable",
                       "r.Update"}},
        // A disabled component on an active object is awake but never started.
        LifecycleCase{"DisabledComponentAwakesOnly",
                      [](auto& w) {
                        GameObject* go = GameObject::Create("a");
                        go->SetActive(false);
                        auto* r = go->AddComponent<Recorder>();
                        r->SetEnabled(false);
                        go->SetActive(true);
                        w.Step(2);
                      },
                      {"r.Awake"}},
        // Reparenting under an inactive parent disables; moving back enables again.
        LifecycleCase{"ReparentUnderInactiveParent",
                      [](auto& w) {
                        GameObject* parent = GameObject::Create("p");
                        parent->SetActive(false);
                        Recorder* r = Make("a");
                        w.Step();
                        r->transform->SetParent(parent->transform);
                        w.Step();
                        r->transform->SetParent(nullptr);
                        w.Step();
                      },
                      {"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnDisable", "r.OnEnable",
                       "r.Update"}},
        // Deactivating a parent disables the behaviours of its children.
        LifecycleCase{"DeactivateParent",
                      [](auto& w) {
                        GameObject* parent = GameObject::Create("p");
                        Make("a", parent->transform);
                        w.Step();
                        parent->SetActive(false);
                        w.Step();
                        parent->SetActive(true);
                        w.Step();
                      },
                      {"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnDisable", "r.OnEnable",
                       "r.Update"}},
        // Instantiate wakes only the copy; templates never wake.
        LifecycleCase{"Instantiate",
                      [](auto& w) {
                        GameObject* t =
                            GameObject::Create("t", nullptr, SceneManager::TemplateStore());
                        t->AddComponent<Recorder>()->id = "t";
                        w.Step();
                        g_log.push_back("--");
                        Instantiate(t);
                        w.Step();
                      },
                      {"--", "t.Awake", "t.OnEnable", "t.Start", "t.Update"}},
        // Destroy takes effect at the end of the frame: this frame still updates.
        LifecycleCase{"DestroyAtEndOfFrame",
                      [](auto& w) {
                        Recorder* r = Make("a");
                        r->id = "a";
                        w.Step();
                        r->onUpdate = [](Recorder* self) { Object::Destroy(self->gameObject); };
                        w.Step(3);
                      },
                      {"r.Awake", "r.OnEnable", "a.Start", "a.Update", "a.Update", "a.OnDisable",
                       "a.OnDestroy"}},
        // Destroy with a delay waits that much game time (10 frames of 1/60 s ≈ 0.15 s).
        LifecycleCase{"DestroyWithDelay",
                      [](auto& w) {
                        Recorder* r = Make("a");
                        r->id = "a";
                        w.Step();
                        Object::Destroy(r->gameObject, 0.05f);
                        g_log.clear();
                        w.Step(4);
                      },
                      {"a.Update", "a.Update", "a.Update", "a.OnDisable", "a.OnDestroy"}},
        // A component added during Update starts at the beginning of the next frame and
        // updates from then on.
        LifecycleCase{"AddedDuringUpdate",
                      [](auto& w) {
                        Recorder* r = Make("a");
                        r->id = "a";
                        r->onUpdate = [](Recorder* self) {
                          self->onUpdate = nullptr;
                          GameObject::Create("b")->AddComponent<Recorder>()->id = "b";
                        };
                        w.Step(2);
                      },
                      {"r.Awake", "r.OnEnable", "a.Start", "a.Update", "r.Awake", "r.OnEnable",
                       "b.Start", "a.Update", "b.Update"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreObjects, DestroyDuringUpdateOfAnotherIsSafe) {
  testing::TestWorld world;
  g_log.clear();
  Recorder* killer = Make("k");
  Recorder* victim = Make("v");
  killer->id = "k";
  victim->id = "v";
  world.Step();
  killer->onUpdate = [v = Ref<GameObject>(victim->gameObject)](Recorder*) {
    if (v) Object::DestroyImmediate(v.get());
  };
  g_log.clear();
  world.Step(2);
  EXPECT_EQ(g_log, (Log{"k.Update", "v.OnDisable", "v.OnDestroy", "k.Update"}));
}

TEST(CoreObjects, HandlesExpireWhenTheObjectIsDestroyed) {
  testing::TestWorld world;
  GameObject* go = GameObject::Create("a");
  Ref<GameObject> h = go;
  Ref<Transform> t = go->transform;
  Object::Destroy(go);
  EXPECT_TRUE(h) << "still alive until the end of the frame";
  world.Step();
  EXPECT_FALSE(h);
  EXPECT_FALSE(t);
  EXPECT_TRUE(h.IsExpired());
  // The slot is reused by a new object, yet the old handle stays empty.
  GameObject* other = GameObject::Create("b");
  EXPECT_EQ(h.get(), nullptr);
  EXPECT_EQ(Ref<GameObject>(other).get(), other);
}

class Linker : public Behaviour {
 public:
  Ref<GameObject> child;
  Ref<Transform> outside;
  std::vector<Ref<Component>> parts;
  int count = 0;
  BOOST_DESCRIBE_CLASS(Linker, (Behaviour), (child, outside, parts, count), (), ())
};
AEGIS_REGISTER_CLASS(Linker);

TEST(CoreObjects, InstantiateRemapsInnerHandlesAndKeepsOuterOnes) {
  testing::TestWorld world;
  GameObject* outside = GameObject::Create("outside");
  GameObject* root = GameObject::Create("root", nullptr, SceneManager::TemplateStore());
  GameObject* kid = GameObject::Create("kid", root->transform);
  kid->transform->SetLocalPosition({0, 2, 0});
  auto* link = root->AddComponent<Linker>();
  link->child = kid;
  link->outside = outside->transform;
  link->parts = {kid->transform, root->transform};
  link->count = 7;

  GameObject* copy = Instantiate(root, Vector3(5, 0, 0), Quaternion::identity);
  auto* cl = copy->GetComponent<Linker>();
  ASSERT_NE(cl, nullptr);
  GameObject* copiedKid = copy->transform->Find("kid")->gameObject;
  EXPECT_NE(copiedKid, kid);
  EXPECT_EQ(cl->child.get(), copiedKid);
  EXPECT_EQ(cl->outside.get(), outside->transform);
  ASSERT_EQ(cl->parts.size(), 2u);
  EXPECT_EQ(cl->parts[0].get(), copiedKid->transform);
  EXPECT_EQ(cl->parts[1].get(), copy->transform);
  EXPECT_EQ(cl->count, 7);
  EXPECT_EQ(copiedKid->transform->position(), Vector3(5, 2, 0));
  // The original is untouched.
  EXPECT_EQ(link->child.get(), kid);
}

// Objects come from pools: a copy made where a destroyed one lay must start as a new one, with
// the template's values, a fresh wake-up, and no old handle reaching it.
class Waking : public Behaviour {
 public:
  int count = 0;
  int awakes = 0, starts = 0;
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
  BOOST_DESCRIBE_CLASS(Waking, (Behaviour), (count), (), ())
};
AEGIS_REGISTER_CLASS(Waking);

TEST(CoreObjects, ACopyInTheMemoryOfADestroyedOneStartsAfresh) {
  testing::TestWorld world;
  GameObject* root = GameObject::Create("bullet", nullptr, SceneManager::TemplateStore());
  GameObject::Create("trail", root->transform);
  root->AddComponent<Waking>()->count = 7;

  GameObject* first = Instantiate(root, Vector3::zero, Quaternion::identity);
  world.Step();
  auto* w = first->GetComponent<Waking>();
  w->count = 99;
  first->transform->Find("trail")->SetLocalPosition({0, 5, 0});
  const Ref<GameObject> oldObject = first;
  const Ref<Waking> oldPart = w;
  const void* oldMemory = first;
  Object::Destroy(first);
  world.Step();

  GameObject* second = Instantiate(root, Vector3::zero, Quaternion::identity);
#if !defined(AEGIS_SANITIZE)
  EXPECT_EQ(static_cast<const void*>(second), oldMemory) << "the pool hands the freed slot out";
#else
  (void)oldMemory;
#endif
  EXPECT_EQ(oldObject.get(), nullptr);
  EXPECT_EQ(oldPart.get(), nullptr);
  world.Step();
  auto* fresh = second->GetComponent<Waking>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->count, 7);
  EXPECT_EQ(fresh->awakes, 1);
  EXPECT_EQ(fresh->starts, 1);
  EXPECT_EQ(second->transform->Find("trail")->localPosition(), Vector3::zero);
}

TEST(CoreObjects, FindAndComponentQueries) {
  testing::TestWorld world;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform);
  GameObject* c = GameObject::Create("c", b->transform);
  auto* rc = c->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), rb) << "depth first, nearer first";
  EXPECT_EQ(c->GetComponentInParent<Recorder>(), rc);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>().size(), 2u);
  b->SetActive(false);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), rb);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 0u) << "inactive objects are skipped";
  b->SetActive(true);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
  EXPECT_EQ(GameObject::Find("a/b/c"), c);
  EXPECT_EQ(a->transform->Find("b/c"), c->transform);
}

TEST(CoreObjects, RootListFollowsTheHierarchyAtOnce) {
  testing::TestWorld world;
  Scene* scene = SceneManager::GetActiveScene();
  const auto roots = [scene] { return scene->GetRootGameObjects(); };
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  EXPECT_EQ(roots(), (std::vector<GameObject*>{a, b}));
  b->transform->SetParent(a->transform);
  EXPECT_EQ(roots(), (std::vector<GameObject*>{a}));
  GameObject* c = GameObject::Create("c");
  b->transform->SetParent(nullptr);
  EXPECT_EQ(roots(), (std::vector<GameObject*>{a, b, c})) << "creation order, not parenting order";
  Object::DestroyImmediate(a);
  EXPECT_EQ(roots(), (std::vector<GameObject*>{b, c}));
  world.Step();  // the scene closes its holes
  EXPECT_EQ(roots(), (std::vector<GameObject*>{b, c}));
}

TEST(CoreObjects, TransformsKeepWorldPlacementWhenReparented) {
  testing::TestWorld world;
  GameObject* p = GameObject::Create("p");
  p->transform->SetPosition({1, 0, 0});
  p->transform->SetRotation(Quaternion::Euler(0, 90, 0));
  p->transform->SetLocalScale({2, 2, 2});
  GameObject* c = GameObject::Create("c");
  c->transform->SetPosition({1, 0, 2});
  c->transform->SetParent(p->transform);
  EXPECT_EQ(c->transform->position(), Vector3(1, 0, 2));
  EXPECT_EQ(c->transform->localPosition(), Vector3(-1, 0, 0));  // +z of world is -x locally
  c->transform->SetParent(p->transform, false);
  c->transform->SetParent(nullptr, false);
  EXPECT_EQ(c->transform->localPosition(), Vector3(-1, 0, 0));
  // A cycle is refused.
  c->transform->SetParent(p->transform);
  p->transform->SetParent(c->transform);
  EXPECT_EQ(p->transform->parent(), nullptr);
}

// Marking stops at transforms already dirty, and versions are summed up the hierarchy: every
// change up the chain, read or not in between, must still reach the leaf.
TEST(CoreObjects, TransformsSeeEveryChangeUpTheHierarchy) {
  testing::TestWorld world;
  Transform* a = GameObject::Create("a")->transform;
  Transform* b = GameObject::Create("b", a)->transform;
  Transform* c = GameObject::Create("c", b)->transform;
  Transform* other = GameObject::Create("other")->transform;
  c->SetLocalPosition({0, 0, 1});
  std::uint32_t seen = c->changeVersion();
  const auto changed = [&] {
    const std::uint32_t v = c->changeVersion();
    const bool differs = v != seen;
    seen = v;
    return differs;
  };
  EXPECT_FALSE(changed());
  a->SetPosition({1, 0, 0});
  a->SetPosition({2, 0, 0});  // the leaf is still dirty from the first move
  EXPECT_TRUE(changed());
  EXPECT_EQ(c->position(), Vector3(2, 0, 1));
  (void)b->position();  // the middle is clean again, the leaf too
  a->SetPosition({3, 0, 0});
  EXPECT_EQ(c->position(), Vector3(3, 0, 1));
  EXPECT_TRUE(changed());
  // Moving under a parent whose versions happen to sum the same still counts as a change.
  b->SetParent(other, false);
  EXPECT_TRUE(changed());
  EXPECT_EQ(c->position(), Vector3(0, 0, 1));
  b->SetParent(a, false);
  EXPECT_TRUE(changed());
  EXPECT_FALSE(changed());
  c->SetHasChanged(false);
  EXPECT_FALSE(c->hasChanged());
  a->SetRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(c->hasChanged());
  EXPECT_EQ(c->position(), Vector3(4, 0, 0));
}

// Matrices are built only when read, and a child at its parent's origin takes the parent's

// A child that was read and then left (moved under another parent, destroyed) follows only its
// new parent, and one that comes back follows the old one again.
TEST(CoreObjects, TransformsForgetChildrenThatLeave) {
  testing::TestWorld world;
  Transform* a = GameObject::Create("a")->transform;
  Transform* other = GameObject::Create("other")->transform;
  Transform* b = GameObject::Create("b", a)->transform;
  GameObject* gone = GameObject::Create("gone", a);
  (void)b->position();
  (void)gone->transform->position();
  Object::DestroyImmediate(gone);
  b->SetParent(other, false);
  a->SetPosition({1, 0, 0});  // neither may be visited now
  EXPECT_EQ(b->position(), Vector3::zero);
  other->SetPosition({5, 0, 0});
  EXPECT_EQ(b->position(), Vector3(5, 0, 0));
  b->SetParent(a, false);
  EXPECT_EQ(b->position(), Vector3(1, 0, 0));
  a->SetPosition({2, 0, 0});
  EXPECT_EQ(b->position(), Vector3(2, 0, 0));
}
// position without one: whatever is read first after a change, every value must be current.
TEST(CoreObjects, TransformMatricesFollowChangesWhateverIsReadFirst) {
  testing::TestWorld world;
  Transform* a = GameObject::Create("a")->transform;
  Transform* b = GameObject::Create("b", a)->transform;  // at a's origin
  Transform* c = GameObject::Create("c", b)->transform;
  b->SetLocalRotation(Quaternion::Euler(10, 0, 30));
  b->SetLocalScale({1, 2, 1});
  c->SetLocalPosition({0.5f, 1, -2});
  const auto expectAll = [&] {
    const Matrix4x4 ma = Matrix4x4::TRS(a->localPosition(), a->localRotation(), a->localScale());
    const Matrix4x4 mb = ma * Matrix4x4::TRS(Vector3::zero, b->localRotation(), b->localScale());
    const Matrix4x4 mc = mb * Matrix4x4::TRS(c->localPosition(), c->localRotation(), Vector3::one);
    EXPECT_EQ(b->position(), ma.MultiplyPoint3x4(Vector3::zero));
    EXPECT_EQ(c->position(), mb.MultiplyPoint3x4(c->localPosition()));
    EXPECT_EQ(c->localToWorldMatrix(), mc);
    EXPECT_EQ(b->localToWorldMatrix(), mb);
    EXPECT_EQ(a->localToWorldMatrix(), ma);
  };
  a->SetLocalScale({2, 1, 3});
  a->SetPosition({1, 2, 3});
  expectAll();
  a->SetPosition({-4, 0, 1});
  (void)c->position();  // builds b's matrix on the way
  expectAll();
  a->SetRotation(Quaternion::Euler(0, 45, 0));
  (void)b->position();  // no matrix needed for it
  expectAll();
  a->SetRotation(Quaternion::Euler(0, -45, 5));
  (void)c->localToWorldMatrix();
  expectAll();
}

TEST(CoreObjects, DontDestroyOnLoadSurvivesSceneLoads) {
  testing::TestWorld world;
  SceneManager::RegisterScene("One", [](Scene&) {
    GameObject::Create("plain");
    return true;
  });
  SceneManager::RegisterScene("Two", [](Scene&) { return true; });
  SceneManager::SetBuildList({"One", "Two"});
  SceneManager::LoadSceneNow("One");
  GameObject* keep = GameObject::Create("keep");
  Object::DontDestroyOnLoad(keep);
  Ref<GameObject> plain = GameObject::Find("plain");
  ASSERT_TRUE(plain);
  SceneManager::LoadScene(1);
  world.Step();
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Two");
  EXPECT_FALSE(plain);
  EXPECT_EQ(GameObject::Find("keep"), keep);
}

TEST(CoreObjects, AsyncLoadReportsProgressAndWaitsForActivation) {
  testing::TestWorld world;
  SceneManager::RegisterScene("Next", [](Scene&) {
    GameObject::Create("inside");
    return true;
  });
  SceneManager::SetBuildList({"Boot", "Next"});
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    world.Step();
    seen.push_back(op->progress);
  }
  EXPECT_FLOAT_EQ(seen.back(), 0.9f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(GameObject::Find("inside"), nullptr);
  op->allowSceneActivation = true;
  world.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_NE(GameObject::Find("inside"), nullptr);
}

struct Target : Behaviour {
  int got = 0;
  std::string text;
  void SetCount(int v) { got = v; }
  void SetText(std::string t) { text = std::move(t); }
  void Bump() { ++got; }
  BOOST_DESCRIBE_CLASS(Target, (Behaviour), (got, SetCount, SetText, Bump), (), (text))
};

struct Unnamed : Behaviour {
  BOOST_DESCRIBE_CLASS(Unnamed, (Behaviour), (), (), ())
};
struct Spelled : Behaviour {};
struct Qualified : Behaviour {};
AEGIS_REGISTER_CLASS(Spelled);

}  // namespace
}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::Qualified);

namespace aegis {
namespace {

// Class names are the spelling a class is registered with, whatever the compiler calls it
// (these live in an anonymous namespace); an unregistered class has none.
TEST(CoreReflection, ClassNamesComeFromRegistration) {
  EXPECT_EQ(ClassOf<Spelled>()->name, "Spelled");
  EXPECT_EQ(ClassOf<Spelled>()->fullName, "aegis.Spelled");
  EXPECT_EQ(ClassOf<Qualified>()->name, "Qualified");
  EXPECT_EQ(ClassOf<Qualified>()->fullName, "aegis.Qualified");
  EXPECT_EQ(ClassRegistry::Find("Spelled"), ClassOf<Spelled>());
  EXPECT_EQ(ClassRegistry::Find("aegis.Qualified"), ClassOf<Qualified>());
  EXPECT_EQ(ClassOf<Unnamed>()->name, "");
  EXPECT_EQ(ClassOf<Unnamed>()->Label(), "unregistered Behaviour");
}

TEST(CoreReflection, CallsOperationsByNameWithConvertedArguments) {
  testing::TestWorld world;
  auto* t = GameObject::Create("t")->AddComponent<Target>();
  EXPECT_TRUE(InvokeMethod(t, "SetCount", 4.6f));  // float → int rounds
  EXPECT_EQ(t->got, 5);
  EXPECT_TRUE(InvokeMethod(t, "Bump", std::string("ignored")));
  EXPECT_EQ(t->got, 6);
  EXPECT_TRUE(InvokeMethod(t, "SetText", std::string("hi")));
  EXPECT_EQ(t->text, "hi");
  EXPECT_FALSE(InvokeMethod(t, "SetText", 3)) << "no number → string conversion";
  EXPECT_FALSE(InvokeMethod(t, "Missing"));
  const ClassInfo* cls = ClassOf<Target>();
  ASSERT_NE(cls->FindField("got"), nullptr);
  ASSERT_NE(cls->FindField("text"), nullptr) << "private fields are listed too";
  EXPECT_EQ(cls->FindField("got")->type->kind, TypeKind::Int);
}

}  // namespace
}  // namespace aegis

namespace aegis {
namespace {

// The test world's scripted pointer reaches game code through the input state, one edge a frame.
class TapCounter : public Behaviour {
 public:
  int downs = 0, ups = 0, heldFrames = 0;
  void Update() override {
    downs += Input::GetMouseButtonDown(0);
    ups += Input::GetMouseButtonUp(0);
    heldFrames += Input::GetMouseButton(0);
  }
};

TEST(CoreTestWorld, ScriptedPointerGivesOneEdgePerFrame) {
  testing::TestWorld world;
  auto* c = GameObject::Create("c")->AddComponent<TapCounter>();
  world.Step();
  world.Tap(Vector2(100, 200));
  EXPECT_EQ(c->downs, 1);
  EXPECT_EQ(c->ups, 1);
  EXPECT_EQ(c->heldFrames, 1);
  EXPECT_EQ(Input::mousePosition().x, 100.f);
}

}  // namespace
}  // namespace aegis
