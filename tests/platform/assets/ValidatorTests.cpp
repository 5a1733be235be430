/*
 * Runs the asset validator over two folders: one full of deliberate faults and the one the program
 * uses. The first must give the listed problems and no others, the second none at all. Both tests
 * judge by the return value and by the error lines captured from the log.
 */
#include <gtest/gtest.h>

#include "TestTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Validator.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

const std::filesystem::path kBad =
    std::filesystem::path(AEGIS_SOURCE_DIR) / "tests/data/bad_assets";

// Compared as a prefix, so the tail of a message may change without breaking the test.
struct Problem {
  const char* message;  // the start of its one line: file, then path and what is wrong
};

TEST(ValidatorTest, ReportsEveryProblemOfTheBadFolderOnce) {
  TestWorld world;
  const Problem problems[] = {
      {"Configs/Dangling.json: other: dangling reference @Configs/Gone"},
      {"Configs/Syntax.json: line 2, column"},
      {"Configs/UnknownField.json: numbr: unknown field of TestAsset"},
      {"Configs/UnknownType.json: $type: unknown class Gizmo"},
      {"Configs/WrongType.json: number: expected an integer, found string \"three\""},
      {"Fonts/Cut.ttf: is cut short"},
      {"Scenes/BuildList.json: scene 'Nowhere' has no file"},
      {"Sounds/Huge.wav: has a 'data' chunk of 2000000000 bytes"},
      {"Textures/Huge.png: claims 30000 x 30000 pixels"},
      {"Scenes/MissingTemplate.json: objects[1].template: missing template"},
      {"Templates/DanglingLocal.json: objects[0].components[0].other: dangling reference"},
      {"Templates/Empty.json: objects: a template needs one root object"},
  };
  Log::Capture log;
  EXPECT_EQ(ValidateAssets(kBad), 1);
  // The count rules out extra or repeated errors, and the loop rules out missing ones; neither
  // check is enough alone. A new faulty file needs a row above.
  EXPECT_EQ(log.Count(LogLevel::Error), std::size(problems));
  for (const Problem& p : problems) {
    bool found = false;
    // rfind with position 0 can match at the start of the line and nowhere else.
    for (const auto& line : log.lines()) found = found || line.message.rfind(p.message, 0) == 0;
    EXPECT_TRUE(found) << p.message;
  }
  // Validating another folder must not leave the resource root pointing at it.
  EXPECT_EQ(Resources::Root(), std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
}

TEST(ValidatorTest, TheShippedFolderIsClean) {
  TestWorld world;
  Log::Capture log(false);
  EXPECT_EQ(ValidateAssets(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets"), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace aegis::testing
