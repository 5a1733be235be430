// Store items: lock states, unlocking with coins, selection, progress items and the panel of
// buttons, across a store that is closed and opened again.
#include <gtest/gtest.h>

#include "economy/CurrencyStorage.h"
#include "economy/EconomyTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "store/StoreBaseHandler.h"
#include "store/StorePanelController.h"
#include "store/StorePopup.h"
#include "store/VisualHandler.h"
#include "store/VisualManager.h"

namespace aegis::testing {
namespace {

// A fixture that opens and closes a whole store screen around theme items written as asset files.
// Open spawns the screen and binds its panel, States sums up the buttons as a short string, and
// Close removes the screen. Locks, selection and coins live in Prefs, so a second Open in the same
// test shows what was really saved.
class Store : public EconomyTest {
 protected:
  // Theme items: A unlocked, B locked for 100 coins, C locked and free.
  void Items() {
    Item("A", "Crystals", 0, false);
    Item("B", "Crystals", 100, true);
    Item("C", "None", 0, true);
  }
  // Writes one theme item. The lock given here is its start state, which holds until a lock is
  // stored for its id.
  void Item(const std::string& id, const std::string& lock, int price, bool locked) {
    files.Write("Store/" + id, R"({"$type": "StoreVisualData", "id": ")" + id +
                                   R"(", "LockedElementType": "Theme", "lockType": ")" + lock +
                                   R"(", "priceValue": )" + std::to_string(price) +
                                   R"(, "isStartLocked": )" + (locked ? "true" : "false") + "}");
  }
  // A store screen as it opens: the theme handler with `ids`, a popup and a panel with one
  // button per item.
  struct Opened {
    // Plain pointers into the spawned screen, valid until Close destroys the root.
    GameObject* root;
    VisualHandler* handler;
    StorePanelController* panel;
    std::vector<StoreElementButton*> buttons;
  };
  Opened Open(const std::vector<std::string>& ids = {"A", "B", "C"}) {
    std::string themes, buttons, refs;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // Item 1 gets button b1 with its own lock1, sel1 and icon1. Buttons and themes are listed in
      // the order of `ids`, so a button's index is also its item's index.
      const std::string n = std::to_string(i);
      themes += std::string(i ? "," : "") + "\"@Store/" + ids[i] + "\"";
      refs += std::string(i ? "," : "") + "\"#b" + n + "/StoreElementButton\"";
      buttons += std::string(i ? "," : "") + R"({"id": "b)" + n + R"(", "components": [
          {"$type": "StoreElementButton", "_locker": "#lock)" +
                 n + R"(", "_selectionEffect": "#sel)" + n + R"(",
           "_icon": "#icon)" +
                 n + R"(/Image"}],
          "children": [{"id": "lock)" +
                 n + R"("}, {"id": "sel)" + n + R"("},
                       {"id": "icon)" +
                 n + R"(", "components": [{"$type": "Image"}]}]})";
    }
    // Handler, popup and panel share one root, so destroying that root takes the whole store away.
    // The counter gives every screen its own asset name.
    GameObject* root = Spawn("Store" + std::to_string(++opened), R"({"id": "root", "name": "Store",
      "components": [{"$type": "VisualHandler", "_themes": [)" + themes +
                                                                     R"(]},
                     {"$type": "StorePopup"}, {"$type": "StorePanelController", "_buttons": [)" +
                                                                     refs + R"(]}],
      "children": [)" + buttons + "]}");
    world.Step();
    Opened o{
        root, root->GetComponent<VisualHandler>(), root->GetComponent<StorePanelController>(), {}};
    // The popup in this scene lists no panels, so the panel is bound to the handler by hand, after
    // the step that let the components start.
    o.panel->Init(root->GetComponent<StorePopup>(), o.handler);
    for (const auto& b : o.panel->_buttons) o.buttons.push_back(b.get());
    return o;
  }
  void Close(const Opened& o) {
    Object::Destroy(o.root);
    // The step completes the destruction, so the old handler is gone before a test opens the store
    // again.
    world.Step();
  }
  // Each button as L (locked), U (unlocked) or S (unlocked and selected).
  static std::string States(const Opened& o) {
    std::string s;
    for (StoreElementButton* b : o.buttons) {
      const bool locked = b->_locker->activeSelf();
      const bool selected = b->_selectionEffect->activeSelf();
      // The lock wins over the selection effect: a locked button reads L even if its effect is on.
      s += locked ? 'L' : (selected ? 'S' : 'U');
    }
    return s;
  }
  int opened = 0;
};

TEST_F(Store, FreshInstallSelectsTheFirstUnlockedItem) {
  Items();
  Opened o = Open();
  EXPECT_EQ(o.handler->SelectedIDEGet(), "A");
  EXPECT_EQ(o.handler->GetSelectedContainer()->id, "A");
  EXPECT_EQ(States(o), "SLL");
}

TEST_F(Store, UnlockingPaysOnlyWhatItsKindCosts) {
  Items();
  Opened o = Open();
  // This only points the handler at B. The selection in use is still A, as the check after the
  // failed purchase shows.
  o.handler->SetSelectedAsID("B");
  int done = 0;
  // One coin short. The attempt must leave no trace: same balance, no lock key, same selection,
  // and the callback not run.
  CurrencyStorage::SetCoinsCount(99);
  o.handler->ShowAtLockedE([&] { ++done; });
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 99.0);
  EXPECT_FALSE(Prefs::HasKey("Theme_locked_B"));
  EXPECT_EQ(o.handler->SelectedIDEGet(), "A");
  EXPECT_EQ(done, 0);

  CurrencyStorage::SetCoinsCount(100);  // exactly the price buys
  o.handler->ShowAtLockedE([&] { ++done; });
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 0.0);
  EXPECT_EQ(Prefs::GetString("Theme_locked_B"), "False");
  EXPECT_EQ(Prefs::GetString("SelectedPlayerID_Theme"), "B");
  // Only the successful attempt runs its callback, so the count is 1 after two tries.
  EXPECT_EQ(done, 1);

  o.handler->SetSelectedAsID("C");
  // C has the lock kind "None", so it opens with a balance of 0. The callback can be left out.
  o.handler->ShowAtLockedE();
  EXPECT_EQ(Prefs::GetString("Theme_locked_C"), "False");
  EXPECT_EQ(o.handler->SelectedIDEGet(), "C");
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 0.0);
}

TEST_F(Store, StatesHoldAcrossAReopenedStore) {
  Items();
  Opened first = Open();
  CurrencyStorage::SetCoinsCount(150);
  first.handler->SetSelectedAsID("B");
  first.handler->ShowAtLockedE();
  // Init is called again to bring the buttons up to date with the purchase before they are read: A
  // unlocked, B bought and selected, C still locked.
  first.panel->Init(first.root->GetComponent<StorePopup>(), first.handler);
  EXPECT_EQ(States(first), "USL");
  // Pressing an unlocked item selects it; a locked one does nothing.
  first.buttons[0]->OnDown();
  first.buttons[2]->OnDown();
  EXPECT_EQ(States(first), "SUL");
  Close(first);

  Opened again = Open();
  // These buttons are new objects, so the states can only come from what was stored. A is selected
  // because it was pressed last, and B stays bought.
  EXPECT_EQ(States(again), "SUL");
  EXPECT_EQ(again.handler->SelectedIDEGet(), "A");
  // 150 coins less the 100 for B. Reopening the store charges nothing more.
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 50.0);
  Close(again);
  // The handler came twice; its themes are listed once.
  EXPECT_EQ(StoreBaseHandler::InJobContainersVisuals.size(), 3u);
}

TEST_F(Store, UnknownIdsAndDamagedValuesKeepWhatStands) {
  Items();
  Opened o = Open();
  Log::Capture log;
  o.handler->SetSelectedAsID("B");
  o.handler->SetSelectedAsID("Z");
  // B is at index 1, and the unknown id leaves the handler pointing there instead of resetting it.
  EXPECT_EQ(o.handler->_selected, 1);
  o.handler->SetCurrentAsID("Z");
  EXPECT_EQ(o.handler->SelectedIDEGet(), "A");
  // A refused selection must not be written either, or the next launch would start from an id that
  // no item has.
  EXPECT_FALSE(Prefs::HasKey("SelectedPlayerID_Theme"));
  // One error for each of the two calls with "Z".
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);

  // A stored lock that is neither "True" nor "False" reads as the start state, reported once;
  // case does not matter.
  log.Clear();
  Prefs::SetString("Theme_locked_B", "maybe");
  Prefs::SetString("Theme_locked_C", "fALSE");
  // Elements come in the order A, B, C, so items[1] is B with the damaged value and items[2] is C
  // with the odd capitals.
  const auto items = o.handler->Elements();
  EXPECT_TRUE(items[1]->IsLocked());
  // The second read is there for the error count below: the same damaged value is reported once,
  // not on every read.
  EXPECT_TRUE(items[1]->IsLocked());
  EXPECT_FALSE(items[2]->IsLocked());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Theme_locked_B"));
  // A stored selection no item has falls back to the first unlocked item.
  Prefs::SetString("SelectedPlayerID_Theme", "gone");
  EXPECT_EQ(o.handler->SelectedIDEGet(), "A");
}

TEST_F(Store, FinishedProgressItemsStartOverButTheLast) {
  Items();
  // Three items that each take two levels. They follow A and B in the list, so they sit at indexes
  // 2 to 4.
  for (const char* id : {"X", "Y", "Z"}) Item(id, "LevelProgressCountNotStore", 2, true);
  Opened o = Open({"A", "B", "X", "Y", "Z"});
  const auto items = o.handler->Elements();
  CurrencyStorage::SetCoinsCount(100);
  o.handler->SetSelectedAsID("B");
  o.handler->ShowAtLockedE();  // B bought: it must stay bought
  // Finishes all three, which leaves no progress item to work towards.
  for (UnlockableItemData* item : {items[2], items[3], items[4]}) {
    item->SetProgress(2);
    item->SetIsLocked(false);
  }
  // With everything earned, the call locks X and Y again, sets them back to 0 and hands out X as
  // the next goal. Z, the last one, keeps its progress of 2 and stays open.
  EXPECT_EQ(StoreBaseHandler::GetContainerInJobOpener(), items[2]);
  EXPECT_TRUE(items[2]->IsLocked());
  EXPECT_TRUE(items[3]->IsLocked());
  EXPECT_EQ(items[3]->Progress(), 0);
  EXPECT_FALSE(items[4]->IsLocked());
  EXPECT_EQ(items[4]->Progress(), 2);
  // B was paid for with coins, so the restart of the progress items must not take it back.
  EXPECT_FALSE(items[1]->IsLocked());
  // This one returns the selected item, B since its purchase, and not the item being worked
  // towards.
  EXPECT_EQ(StoreBaseHandler::GetCurrentContainerInJobOpener(), items[1]);
  StoreBaseHandler::CheckProgressVisual();
  // CheckProgressVisual counts one step for the item in progress, so X goes from 0 to 1.
  EXPECT_EQ(items[2]->Progress(), 1);
}

// Records the themes it is told of; the first one to hear removes the other.
class Recorder : public VisualObserverBase {
 public:
  void OnVisualChanged(StoreVisualData* theme) override {
    heard.push_back(theme ? theme->id : "none");
    // The other recorder is destroyed at once, in the middle of the notification, which is what
    // puts the observer list to the test. Clearing the pointer afterwards keeps this to a single
    // time.
    if (victim) Object::DestroyImmediate(victim->gameObject);
    victim = nullptr;
  }
  std::vector<std::string> heard;
  Recorder* victim = nullptr;
  BOOST_DESCRIBE_CLASS(Recorder, (VisualObserverBase), (), (), ())
};
AEGIS_REGISTER_CLASS(Recorder);

TEST_F(Store, ObserversHearEachSelectionOverASnapshot) {
  Items();
  Opened o = Open();
  auto* first = GameObject::Create("First")->AddComponent<Recorder>();
  auto* second = GameObject::Create("Second")->AddComponent<Recorder>();
  auto* third = GameObject::Create("Third")->AddComponent<Recorder>();
  first->victim = second;
  o.handler->SetSelectedAsID("C");
  // Pointing at C tells nobody; this call sends the notification. C is still locked, so observers
  // hear of items that are not yet bought.
  o.handler->SetVisualAsSelectedE();
  EXPECT_EQ(first->heard, std::vector<std::string>{"C"});
  // Third hears the change exactly once: it is neither skipped nor told twice when second drops
  // out of the list during the round.
  EXPECT_EQ(third->heard, std::vector<std::string>{"C"});
  // Three recorders less the destroyed one. Second itself cannot be asked what it heard, as it no
  // longer exists.
  EXPECT_EQ(VisualHandler::Observers.size(), 2u);
}

TEST_F(Store, ThemeItemSelectionBecomesTheGamesTheme) {
  files.Write("Visuals/Day", R"({"$type": "VisualData"})");
  files.Write("Visuals/Dusk", R"({"$type": "VisualData"})");
  // Day is the start theme, so finding Dusk at the end can only come from the selection made
  // below.
  files.Write("Configs/VisualConfig", R"({"$type": "VisualConfig",
      "_allVisualVatiantsInGame": ["@Visuals/Day", "@Visuals/Dusk"], "_selectedFromStart": "@Visuals/Day"})");
  files.Write(
      "Store/A",
      R"({"$type": "StoreVisualData", "id": "A", "LockedElementType": "Theme", "data": "@Visuals/Day"})");
  files.Write(
      "Store/B",
      R"({"$type": "StoreVisualData", "id": "B", "LockedElementType": "Theme", "data": "@Visuals/Dusk"})");
  Opened o = Open({"A", "B"});
  // The observer links the two sides: it takes the item the handler selects and makes that item's
  // `data` the game's theme. The step lets it start listening before the selection changes.
  GameObject::Create("Theme")->AddComponent<VisualThemeObserver>();
  world.Step();
  o.handler->SetCurrentAsID("B");
  EXPECT_EQ(VisualManager::SelectedVisual()->GetName(), "Dusk");
  // The theme is stored as its position in the config's list, where Day is 0 and Dusk is 1.
  EXPECT_EQ(Prefs::GetInt("SELECTED_VISUAL_VARIANT"), 1);
}

}  // namespace
}  // namespace aegis::testing
