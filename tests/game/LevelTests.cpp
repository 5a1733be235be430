// The level catalogue rule, the generators' layouts and the small level helpers.
#include <gtest/gtest.h>

#include <set>

#include "game/EnvGenerate.h"
#include "game/GameTestSupport.h"
#include "game/GenericGrid.h"
#include "game/GlobalParameters.h"
#include "game/Level.h"
#include "game/LevelGenerator.h"
#include "game/LevelLogic.h"
#include "game/NumberText.h"
#include "game/Stats.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

// Checks how the current level is picked from two stored counters, how a level's pieces are laid
// out along z, and how the small grid, environment and number helpers behave. Tests that need a
// level first write piece, level and catalogue files, then run the code that reads them.
// GeneratorTest adds Build, which puts a LevelLogic and a LevelGenerator on one object; the test
// calls Generate itself once the files are there. Table tests reuse asset names between rows, so
// each row unloads the resources before writing its own. Cleared objects are checked for
// destruction only after a world step.
class LevelTest : public ::testing::Test {
 protected:
  // Members are constructed in this order and destroyed in reverse, so the world exists before the
  // asset and data folders and outlives them.
  TestWorld world;
  TempAssets files;
  TempDataFolder data;
};

// Turns a null level into text, so a table row can expect "(none)" and a failure prints a name
// instead of dereferencing null.
std::string NameOf(const LevelInfo* info) { return info ? info->GetName() : "(none)"; }

TEST_F(LevelTest, CurrentLevelFollowsTheCountersAndStoresTheMainIndexBack) {
  struct Case {
    const char* what;
    std::vector<std::string> tutorial;  // "" = a missing entry
    std::vector<std::string> main;
    int t, g;
    const char* expected;
    int storedT, storedG;
  };
  const std::vector<std::string> t2 = {"T0", "T1"};
  // An index past the end does not wrap by remainder: 7 in a list of five gives 0, not 7 % 5 = 2.
  // A hole in the main list falls back to the first present entry, so index 2 becomes 1 and not 3.
  // A hole in the tutorial list moves forward instead, from 1 over the two holes to 3; when that
  // reaches the list's size, the main list takes over at G.
  const Case cases[] = {
      {"first tutorial level", t2, {"M0", "M1"}, 0, 0, "T0", 0, 0},
      {"tutorial leaves the main index alone", t2, {"M0", "M1"}, 1, 5, "T1", 1, 5},
      {"tutorial done: main at G", t2, {"M0", "M1", "M2"}, 2, 1, "M1", 2, 1},
      {"G beyond the list loops to 0", {"T0"}, {"M0", "M1", "M2", "M3", "M4"}, 1, 7, "M0", 1, 0},
      {"negative G counts as beyond", {}, {"M0", "M1"}, 0, -3, "M0", 0, 0},
      {"missing entry: the first present one", {}, {"", "M1", "", "M3"}, 0, 2, "M1", 0, 1},
      {"every entry missing", {}, {"", ""}, 0, 1, "(none)", 0, 1},
      {"empty main list after the tutorial", {"T0"}, {}, 1, 0, "(none)", 1, 0},
      // Missing tutorial entries are passed over and the index stored past them.
      {"missing tutorial entries", {"T0", "", "", "T3"}, {"M0"}, 1, 0, "T3", 3, 0},
      {"missing last tutorial entries", {"T0", "", ""}, {"M0", "M1"}, 1, 1, "M1", 3, 1},
  };
  WritePiece(files, "P10", 10.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row rewrites the catalogue, so anything loaded for the row before must go first, or it
    // could still answer. The piece file P10 is written once, since unloading does not delete
    // files.
    Resources::UnloadAll();
    Prefs::DeleteAll();
    // Empty names get no level file but stay in the catalogue lists, which is what makes a hole at
    // that index.
    for (const auto& list : {c.tutorial, c.main})
      for (const auto& n : list)
        if (!n.empty()) WriteLevel(files, n, false, 50, "P10", "P10", {});
    WriteCatalogue(files, c.tutorial, c.main);
    GlobalParameters::SetLevelNumberTutorial(c.t);
    GlobalParameters::SetLevelNumber(c.g);
    EXPECT_EQ(NameOf(LevelLogic::CurrentInfo()), c.expected);
    // The counters are read after CurrentInfo because that call is what stores the corrected
    // indices back.
    EXPECT_EQ(GlobalParameters::LevelNumber(), c.storedG);
    EXPECT_EQ(GlobalParameters::LevelNumberTutorial(), c.storedT);
  }
}

TEST_F(LevelTest, NoCatalogueMeansNoLevelRatherThanAThrow) {
  Log::Capture log;
  // This test writes no files at all; the result is a null pointer, which callers have to check as
  // NameOf does.
  EXPECT_EQ(LevelLogic::CurrentInfo(), nullptr);
}

// One LevelLogic with a LevelGenerator building under a root.
class GeneratorTest : public LevelTest {
 protected:
  // Only sets the scene up and builds no pieces. The defaults allow 50 / 10 = 5 middle pieces in
  // random order. Calling it again replaces both pointers, as the table tests do after every
  // engine reset.
  void Build(float createDistance = 50.f, float step = 10.f) {
    GameObject* root = GameObject::Create("Level");
    // The scope stays open until Build returns, so the root, distance and step are all set before
    // it closes.
    ConstructionScope scope;
    GameObject* go = GameObject::Create("Generator");
    logic = go->AddComponent<LevelLogic>();
    generator = go->AddComponent<LevelGenerator>();
    generator->_root = root->transform;
    generator->_createDistance = createDistance;
    generator->_step = step;
  }
  // Keeps the generator's own order, start piece first, so comparing the list checks both the
  // order and the spacing.
  std::vector<float> PieceZs() const {
    std::vector<float> zs;
    for (const auto& p : generator->ObjectsInGame()) zs.push_back(p->transform->position().z);
    return zs;
  }

  // Null until Build runs, and pointing at the components of the latest Build only.
  LevelLogic* logic = nullptr;
  LevelGenerator* generator = nullptr;
};

TEST_F(GeneratorTest, PiecesLieEndToEndAndTheFinishGivesTheFinishPoint) {
  struct Case {
    const char* what;
    bool randomOrder;
    float distance, createDistance, step;
    std::vector<std::string> elements;
    std::vector<float> z;  // of every piece, start first
    bool finish;
  };
  // A piece's position is its middle, so neighbours stand half of each length apart: after a 10
  // long piece at 30, the 6 long finish lies at 30 + 5 + 3 = 38. In random order, createDistance /
  // step caps the middle pieces. With 50 / 10 the five pieces end at 50 and no finish follows;
  // with a distance of 30 three pieces are enough, and the finish still fits under the cap.
  const Case cases[] = {
      {"list order: start, each element in order, finish",
       false,
       50,
       50,
       10,
       {"A10", "B10", "A10"},
       {0, 10, 20, 30, 38},
       true},
      {"list order without middle pieces", false, 50, 50, 10, {}, {0, 8}, true},
      {"random order stops at the bound 50 / 10 without a finish",
       true,
       50,
       50,
       10,
       {"A10", "B10"},
       {0, 10, 20, 30, 40, 50},
       false},
      {"random order reaches the distance, then the finish",
       true,
       30,
       50,
       10,
       {"A10", "B10"},
       {0, 10, 20, 30, 38},
       true},
      {"a tighter bound 30 / 10", true, 50, 30, 10, {"A10"}, {0, 10, 20, 30}, false},
  };
  WritePiece(files, "S10", 10.f);
  WritePiece(files, "A10", 10.f);
  WritePiece(files, "B10", 10.f);
  WritePiece(files, "F6", 6.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old row's objects and its loaded "L" both have to go, because the next level is written
    // under the same name.
    Engine::Reset();
    Resources::UnloadAll();
    WriteLevel(files, "L", c.randomOrder, c.distance, "S10", "F6", c.elements);
    WriteCatalogue(files, {}, {"L"});
    Build(c.createDistance, c.step);
    generator->Generate();

    // Exact comparison works here because these small whole numbers and their halves have exact
    // float values.
    EXPECT_EQ(PieceZs(), c.z);
    const auto& pieces = generator->ObjectsInGame();
    // Stops the row on a wrong count, since the loop below indexes the expected elements by piece
    // number.
    ASSERT_EQ(pieces.size(), c.z.size());
    EXPECT_EQ(pieces.front()->GetName(), "S10");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i]->transform->parent(), generator->_root.get());
      EXPECT_EQ(pieces[i]->transform->position().x, 0.f);
      EXPECT_EQ(pieces[i]->transform->position().y, 0.f);
      // Only a row that expects a finish exempts its last piece; in the capped rows the last piece
      // must still be a middle one.
      const bool isFinish = c.finish && i + 1 == pieces.size();
      if (isFinish) {
        EXPECT_EQ(pieces[i]->GetName(), "F6");
      } else if (i > 0) {
        const std::string name = pieces[i]->GetName();
        if (c.randomOrder)
          EXPECT_TRUE(name == "A10" || name == "B10") << name;
        else
          EXPECT_EQ(name, c.elements[i - 1]);
      }
    }
    if (c.finish) {
      ASSERT_NE(logic->FinishPoint(), nullptr);
      EXPECT_EQ(logic->FinishPoint(), pieces.back()->Point());
      // The finish point lies 1.5 ahead of the finish piece's middle, so a finish at 38 gives
      // 39.5.
      EXPECT_FLOAT_EQ(logic->FinishPoint()->position().z, c.z.back() + 1.5f);
    } else {
      EXPECT_EQ(logic->FinishPoint(), nullptr);
    }
  }
}

TEST_F(GeneratorTest, RandomOrderUsesEveryKindOfPieceOverManyDraws) {
  WritePiece(files, "S10", 10.f);
  WritePiece(files, "A10", 10.f);
  WritePiece(files, "B10", 10.f);
  WritePiece(files, "C10", 10.f);
  WriteLevel(files, "L", true, 1000, "S10", "S10", {"A10", "B10", "C10"});
  WriteCatalogue(files, {}, {"L"});
  // The cap is 300 / 10 = 30 middle pieces, well short of the distance of 1000. With even,
  // independent draws, the chance that one of the three kinds never appears is about 3 * (2/3)^30,
  // or 0.000016.
  Build(300.f, 10.f);
  generator->Generate();
  std::set<std::string> kinds;
  for (const auto& p : generator->ObjectsInGame()) kinds.insert(p->GetName());
  EXPECT_EQ(kinds, (std::set<std::string>{"S10", "A10", "B10", "C10"}));
}

TEST_F(GeneratorTest, ClearingDestroysThePiecesAndForgetsTheFinish) {
  WritePiece(files, "S10", 10.f);
  WritePiece(files, "F6", 6.f);
  WriteLevel(files, "L", false, 50, "S10", "F6", {"S10"});
  WriteCatalogue(files, {}, {"L"});
  Build();
  generator->Generate();
  // Copies the handles, because ClearLevel empties the generator's own list and the test still has
  // to see the pieces die.
  std::vector<Ref<GameElement>> first = generator->ObjectsInGame();
  ASSERT_EQ(first.size(), 3u);

  generator->ClearLevel();
  EXPECT_TRUE(generator->ObjectsInGame().empty());
  EXPECT_EQ(logic->FinishPoint(), nullptr);
  world.Step();
  for (const auto& p : first) EXPECT_FALSE(p) << "piece still alive";

  generator->Generate();
  // The second build starts again at 0 instead of carrying on from the old end; its finish is at
  // 10 + 5 + 3 = 18.
  EXPECT_EQ(PieceZs(), (std::vector<float>{0, 10, 18}));
  EXPECT_NE(logic->FinishPoint(), nullptr);
}

TEST_F(GeneratorTest, BrokenLevelsAreReportedAndBuildWhatTheyCan) {
  WritePiece(files, "S10", 10.f);
  // Random order with no middle pieces, and a list-order level without a finish.
  WriteLevel(files, "Empty", true, 50, "S10", "S10", {});
  // Written by hand so that the finish and the element list are left out of the data altogether.
  files.Write("Levels/NoFinish", R"({"$type": "LevelInfo", "randomOrder": false,
                                     "startElement": "@Templates/Pieces/S10"})");
  for (const char* level : {"Empty", "NoFinish"}) {
    SCOPED_TRACE(level);
    Engine::Reset();
    Resources::UnloadAll();
    WriteCatalogue(files, {}, {level});
    Build();
    // Opened after Build, so the single error counted below comes from Generate. The start piece
    // is still laid at 0.
    Log::Capture log;
    generator->Generate();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(PieceZs(), (std::vector<float>{0}));
  }
}

TEST_F(LevelTest, EnvGenerateCopiesTheStartPieceWhereItsTemplateStands) {
  WritePiece(files, "Start", 10.f, -10.f);
  WriteLevel(files, "L", false, 50, "Start", "Start", {});
  WriteCatalogue(files, {}, {"L"});
  EnvGenerate* env = GameObject::Create("Env")->AddComponent<EnvGenerate>();
  env->Generate();
  GameObject* made = env->Environment();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), "Start");
  EXPECT_EQ(made->transform->parent(), nullptr);
  EXPECT_EQ(made->transform->position(), Vector3(0, 0, -10));
  // The handle is taken before clearing: Environment() turns null at once, while the object itself
  // is checked after a step.
  const Ref<GameObject> handle(made);
  env->ClearLevel();
  EXPECT_EQ(env->Environment(), nullptr);
  world.Step();
  EXPECT_FALSE(handle);
}

TEST_F(LevelTest, GridNeighboursComeInTheFixedOffsetOrder) {
  Level level;
  level.Create(3, 4, PlatformParameters{2.f});
  ASSERT_NE(level.GetItem(2, 3), nullptr);
  // Rows run along x and columns along z, each times the cell size of 2: (2, 3) gives x = 4 and z
  // = 6.
  EXPECT_EQ(level.GetItem(2, 3)->position, Vector3(4, 0, 6));
  for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 4}})
    EXPECT_EQ(level.GetItem(r, c), nullptr);

  auto cells = [](const std::vector<GridElement*>& v) {
    std::vector<std::pair<int, int>> out;
    for (const GridElement* e : v) out.emplace_back(e->Row, e->Column);
    return out;
  };
  using Cells = std::vector<std::pair<int, int>>;
  EXPECT_EQ(cells(LevelUtils::GetNeighbours(level, 0, 0)), (Cells{{0, 1}, {1, 0}}));
  // The order is next column, next row, previous row, previous column. Cells outside the grid are
  // left out without changing the order of the rest, which is why (2, 3) yields only (1, 3) and
  // (2, 2).
  EXPECT_EQ(cells(LevelUtils::GetNeighbours(level, 1, 1)), (Cells{{1, 2}, {2, 1}, {0, 1}, {1, 0}}));
  EXPECT_EQ(cells(LevelUtils::GetNeighbours(level, 2, 3)), (Cells{{1, 3}, {2, 2}}));

  const Ref<GameObject> body(GameObject::Create("Cell"));
  level.GetItem(1, 1)->body = body.get();
  level.ClearLevel();
  world.Step();
  EXPECT_FALSE(body);
}

TEST_F(LevelTest, GenericGridBuildsRowsOfItemsAndBoundsItsLookup) {
  generic::ExampleGrid grid;
  grid.Initialize(2, 3);
  ASSERT_EQ(grid.rows().size(), 2u);
  generic::ExampleItem* item = generic::LevelGridUtils::GetItem(grid, 1, 2);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Row, 1);
  EXPECT_EQ(item->Column, 2);
  EXPECT_EQ(grid.rows()[1]->Columns, 3);
  // Indices start at 0, so row 2 and column 3 are the first ones outside a grid of 2 by 3.
  EXPECT_EQ(generic::LevelGridUtils::GetItem(grid, 2, 0), nullptr);
  EXPECT_EQ(generic::LevelGridUtils::GetItem(grid, 0, 3), nullptr);
  grid.Initialize(1, 1);  // starts over
  EXPECT_EQ(grid.rows().size(), 1u);
}

TEST_F(LevelTest, NumbersStoredAsTextUseTheShortestDefaultFormat) {
  // Both defaults must be read before anything below stores a value under these keys.
  EXPECT_EQ(GlobalParameters::DoubleLevelNumber(), 1.0);  // absent: "1"
  EXPECT_EQ(Stats::PlaysCount(), 0.0);                    // absent: "0"
  struct Case {
    double value;
    const char* text;
  };
  // Whole values get no decimal point, and a large one switches to an exponent with its sign.
  // Reading the text back must give exactly the same double.
  for (const Case& c : {Case{2, "2"}, Case{2.5, "2.5"}, Case{-3, "-3"}, Case{1e21, "1e+21"}}) {
    GlobalParameters::SetDoubleLevelNumber(c.value);
    EXPECT_EQ(Prefs::GetString("LEVELNUM"), c.text);
    EXPECT_EQ(GlobalParameters::DoubleLevelNumber(), c.value);
  }
  Stats::SetPlaysCount(7);
  EXPECT_EQ(Prefs::GetString("PlaysCount_Counter"), "7");

  Prefs::SetString("LEVELNUM", "seven");
  Log::Capture log;
  // Text that is no number gives the same default as an absent key, but logs one error.
  EXPECT_EQ(GlobalParameters::DoubleLevelNumber(), 1.0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace aegis::testing
