// Pointer routing: events reach the topmost raycast target under the pointer (through its
// parents' handlers), canvas groups block or let through, unusable buttons swallow clicks
// without raising them, and only press and release over the same control is a click.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace aegis {
namespace {

// Logs the pointer events its object receives.
class PointerLog : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // One list is shared by all instances, so events from different objects land in a single
  // sequence and their relative order can be compared.
  static inline std::vector<std::string> log;
  void OnPointerDown(const PointerEventData&) override { log.push_back(GetName() + ".down"); }
  void OnPointerUp(const PointerEventData&) override { log.push_back(GetName() + ".up"); }
  void OnPointerClick(const PointerEventData&) override { log.push_back(GetName() + ".click"); }
  void OnPointerEnter(const PointerEventData&) override { log.push_back(GetName() + ".enter"); }
  void OnPointerExit(const PointerEventData&) override { log.push_back(GetName() + ".exit"); }
};

// Members are public because the setup lambdas in the routing table are not members of the
// fixture, yet reach into it through a UiPointer reference.
class UiPointer : public ::testing::Test {
 public:
  testing::UiWorld ui{1080, 1920};
  // Names in the order the buttons raised their clicks. GoogleTest builds a new fixture for each
  // test, so this starts empty.
  std::vector<std::string> clicks;

  // A 300 × 300 button with an image, logging its clicks.
  Button* MakeButton(const std::string& name, Vector2 at, RectTransform* parent = nullptr) {
    RectTransform* rt = ui.Box(name, at, {300, 300}, parent);
    ui.Add<Image>(rt);
    Button* b = ui.Add<Button>(rt);
    // The name is captured by value: the parameter is a reference and may be gone by the time the
    // button is clicked.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // The log is static and outlives the fixture, so without this a test would also see the events
  // of the tests before it.
  void SetUp() override { PointerLog::log.clear(); }
};

// Setup runs when both buttons exist but before the first frame after their creation. An empty
// clicked list with overUi true means the click was swallowed; with overUi false there was nothing
// to hit.
struct RoutingCase {
  const char* name;
  std::function<void(UiPointer&, Button* under, Button* over)> setup;
  std::vector<std::string> clicked;
  bool overUi;
};

// Two buttons overlap at the screen centre; "Over" is the later sibling, drawn on top.
class UiPointerRouting : public UiPointer, public ::testing::WithParamInterface<RoutingCase> {};

// Under spans x from -250 to 50 and Over from -50 to 250, so the screen centre lies inside both
// and only the routing rules decide which one gets the click.
TEST_P(UiPointerRouting, ClickReachesTheRightTarget) {
  Button* under = MakeButton("Under", {-100, 0});
  Button* over = MakeButton("Over", {100, 0});
  GetParam().setup(*this, under, over);
  ui.Step();
  ui.Click(ui.Screen({0, 0}));
  EXPECT_EQ(clicks, GetParam().clicked);
  // One more frame with the pointer up at the same place, so the over-UI answer is read with
  // nothing held.
  ui.Hover(ui.Screen({0, 0}));
  EXPECT_EQ(EventSystem::IsPointerOverGameObject(), GetParam().overUi);
}

const RoutingCase kRouting[] = {
    {"TopmostWins", [](UiPointer&, Button*, Button*) {}, {"Over"}, true},
    {"SiblingOrderDecides",
     [](UiPointer&, Button* under, Button*) { under->transform->SetAsLastSibling(); },
     {"Under"},
     true},
    {"LaterCanvasOrderOnTop",
     [](UiPointer&, Button* under, Button*) {
       // Under was created first and would lose on sibling order; moved to a canvas with a higher
       // sorting order, it has to win.
       GameObject* go = GameObject::Create("Popup Canvas");
       go->AddComponent<Canvas>()->sortingOrder = 5;
       under->transform->SetParent(go->transform, false);
     },
     {"Under"},
     true},
    {"GroupNotBlockingLetsThrough",
     [](UiPointer& t, Button*, Button* over) {
       // The group sits on the button's own object. Over stops catching the pointer, but Under is
       // still there, so the pointer still counts as being over UI.
       t.ui.Add<CanvasGroup>(over->GetComponent<RectTransform>())->blocksRaycasts = false;
     },
     {"Under"},
     true},
    {"GroupNotInteractableBlocksWithoutClick",
     [](UiPointer& t, Button*, Button* over) {
       // Unlike blocksRaycasts, this leaves Over catching the pointer: its click is not raised,
       // and Under does not get it either.
       t.ui.Add<CanvasGroup>(over->GetComponent<RectTransform>())->interactable = false;
     },
     {},
     true},
    {"NotInteractableButtonSwallowsClick",
     [](UiPointer&, Button*, Button* over) { over->interactable = false; },
     {},
     true},
    {"NoRaycastTargetPassesThrough",
     [](UiPointer&, Button*, Button* over) { over->GetComponent<Image>()->raycastTarget = false; },
     {"Under"},
     true},
    {"TransparentStillBlocks",
     [](UiPointer&, Button*, Button* over) { over->GetComponent<Image>()->color.a = 0.f; },
     {"Over"},
     true},
    {"FullyTransparentGroupStillBlocks",
     [](UiPointer& t, Button*, Button* over) {
       // Hit testing must not depend on visibility: a group at zero alpha draws nothing but still
       // takes the click.
       t.ui.Add<CanvasGroup>(over->GetComponent<RectTransform>())->alpha = 0.f;
     },
     {"Over"},
     true},
    {"NothingUnderPointer",
     [](UiPointer&, Button* under, Button* over) {
       // Both have to go: hiding only Over would uncover Under at the same point.
       under->gameObject->SetActive(false);
       over->gameObject->SetActive(false);
     },
     {},
     false},
    // A label inside the button is what the pointer hits; the button above it handles it.
    {"ChildGraphicClicksParentButton",
     [](UiPointer& t, Button*, Button* over) {
       // Anchors from 0 to 1 with no extra size stretch the label over the whole button, so it
       // covers the clicked point.
       RectTransform* label = t.ui.Rect("Label", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0},
                                        over->GetComponent<RectTransform>());
       t.ui.Add<Text>(label)->text = "Go";
     },
     {"Over"},
     true},
};

// The row name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, UiPointerRouting, ::testing::ValuesIn(kRouting),
                         [](const auto& info) { return std::string(info.param.name); });

// A covers x from -350 to -50 and B from 50 to 350, so they never overlap, and the point 600 above
// the centre is clear of both.
TEST_F(UiPointer, ClickNeedsPressAndReleaseOnTheSameControl) {
  MakeButton("A", {-200, 0});
  MakeButton("B", {200, 0});
  const Vector2 a = ui.Screen({-200, 0}), b = ui.Screen({200, 0}), empty = ui.Screen({0, 600});
  ui.Press(a);
  ui.MoveHeld(b);
  ui.Release(b);
  // The reverse case: a press that began on nothing must not turn into a click when it is released
  // over a button.
  ui.Press(empty);
  ui.MoveHeld(a);
  ui.Release(a);
  EXPECT_TRUE(clicks.empty());
  // Leaving and coming back while held still clicks.
  ui.Press(a);
  // This repeats the first gesture up to leaving A; the only difference that matters is that the
  // release happens back on A.
  ui.MoveHeld(empty);
  ui.MoveHeld(a);
  ui.Release(a);
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(UiPointer, HandlersOnAncestorsGetDownUpClickInOrder) {
  // The panel carries the log but has no image; only the 100 × 100 icon in its middle can be hit.
  // Events seen on the panel have therefore come up from its child.
  RectTransform* panel = ui.Box("Panel", {0, 0}, {600, 600});
  panel->gameObject->AddComponent<PointerLog>();
  RectTransform* icon = ui.Box("Icon", {0, 0}, {100, 100}, panel);
  ui.Add<Image>(icon);
  ui.Step();
  ui.Hover(ui.Screen({0, 300 + 50}));  // outside the panel, which has no graphic of its own
  // Entering and pressing happen in the same frame here, and the enter must be logged before the
  // down.
  ui.Click(ui.Screen({0, 0}));
  ui.Hover(ui.Screen({0, 400}));
  EXPECT_EQ(PointerLog::log, (std::vector<std::string>{"Panel.enter", "Panel.down", "Panel.up",
                                                       "Panel.click", "Panel.exit"}));
}

TEST_F(UiPointer, UpGoesToThePressedObjectWhereverTheRelease) {
  RectTransform* a = ui.Box("A", {-200, 0}, {200, 200});
  ui.Add<Image>(a);
  a->gameObject->AddComponent<PointerLog>();
  RectTransform* b = ui.Box("B", {200, 0}, {200, 200});
  ui.Add<Image>(b);
  b->gameObject->AddComponent<PointerLog>();
  ui.Step();
  ui.Press(ui.Screen({-200, 0}));
  ui.MoveHeld(ui.Screen({200, 0}));
  ui.Release(ui.Screen({200, 0}));
  // Enter and exit follow the pointer even while it is held, but the up belongs to A, where the
  // press began. B gets no up, and neither object gets a click.
  EXPECT_EQ(PointerLog::log,
            (std::vector<std::string>{"A.enter", "A.down", "A.exit", "B.enter", "A.up"}));
}

TEST_F(UiPointer, ButtonDestroyedByItsClickIsGoneNextFrame) {
  Button* b = MakeButton("Self", {0, 0});
  // Listeners run in the order they were added if the name is to be logged first; either way the
  // button is destroyed from inside its own click.
  b->onClick.AddListener([b] { Object::Destroy(b->gameObject); });
  ui.Step();
  ui.Click(ui.Screen({0, 0}));
  // The second click lands where the button was and must add no second entry.
  ui.Click(ui.Screen({0, 0}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Self"});
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

}  // namespace
}  // namespace aegis
