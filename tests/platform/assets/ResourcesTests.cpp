/*
 * Checks how Resources turns a path into an asset: one shared instance per path, references read
 * on first use, and a null result with one error line on failure. Tests write small JSON files,
 * load them and compare pointers and error counts. The cache is static and shared by all tests;
 * TempAssets empties it before and after each one, so short paths such as "A" can be used again.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "TestTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

class AssetsTest : public ::testing::Test {
 protected:
  TestWorld world;
  // Declared after the world so that it is destroyed first and unloads the assets while the world
  // is still there.
  TempAssets files;
};

TEST_F(AssetsTest, OneSharedInstancePerPathNamedAfterTheFile) {
  files.Write("Configs/Speed", R"({"$type": "TestAsset", "number": 3})");
  TestAsset* a = Resources::Load<TestAsset>("Configs/Speed");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetName(), "Speed");
  EXPECT_EQ(a->path(), "Configs/Speed");
  EXPECT_EQ(a->number, 3);
  // Other spellings of the path reach the same instance; a changed file is not read again.
  files.Write("Configs/Speed", R"({"$type": "TestAsset", "number": 4})");
  EXPECT_EQ(Resources::Load("/Configs/Speed.json"), a);
  EXPECT_EQ(a->number, 3);
}

TEST_F(AssetsTest, AssetsReferringToEachOtherGetTheSharedInstances) {
  files.Write("A", R"({"$type": "TestAsset", "other": "@B"})");
  files.Write("B", R"({"$type": "TestAsset", "other": "@A"})");
  // The two files form a circle, so loading one must not wait for the other to be complete.
  TestAsset* a = Resources::Load<TestAsset>("A");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->other.get(), nullptr);
  EXPECT_EQ(a->other->other.get(), a);
  EXPECT_EQ(Resources::Load("B"), a->other.get());
}

TEST_F(AssetsTest, AssetsNamedByAnotherAreReadWhenFirstUsed) {
  files.Write("List", R"({"$type": "TestAsset", "other": "@Item"})");
  files.Write("Item", R"({"$type": "TestAsset", "number": 7, "other": "@Broken"})");
  files.Write("Broken", R"({"$type": "TestAsset", "number": "seven"})");
  Log::Capture log;
  TestAsset* list = Resources::Load<TestAsset>("List");
  ASSERT_NE(list, nullptr);
  // Resolving the handle is what reads Item. Item in turn names Broken, whose bad number would log
  // an error, so the empty log below proves that Broken was not opened.
  TestAsset* item = list->other.get();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->number, 7) << "read through the handle";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "Broken is named, not read yet";
  EXPECT_TRUE(item->other.IsLive());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "asking whether it is there does not read it";
  TestAsset* broken = Resources::Load<TestAsset>("Broken");  // a direct load reads it now
  // A bad field does not cost the whole asset: the object exists and number stays 0. Broken
  // syntax, tested below, gives null instead.
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(item->other.get(), broken);
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json")) << log.lines()[0].message;
  EXPECT_EQ(broken->number, 0);
  // Called only for its effect: a second read would add a second error line.
  item->other.get();
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "read once";
}

// The path goes to Load as it stands; the message needs to be only a part of the error line.
struct Failure {
  const char* path;
  const char* message;
};

TEST_F(AssetsTest, AbsentBrokenOrWrongKindGiveNothingAndOneErrorLine) {
  files.Write("Configs/Broken", "{\"$type\": \"TestAsset\", \"number\": }");
  files.Write("Configs/NotAnAsset", R"({"$type": "Linker"})");
  files.Write("Configs/Unknown", R"({"$type": "NoSuchClass"})");
  files.Write("Templates/Thing", R"({"objects": [{"name": "thing"}]})");
  const Failure cases[] = {
      {"Configs/Missing", "Resources: 'Configs/Missing' not found"},
      {"Configs/Broken", "Configs/Broken.json: line 1, column"},
      {"Configs/NotAnAsset", "Configs/NotAnAsset.json: $type: Linker is not a concrete data asset"},
      {"Configs/Unknown", "Configs/Unknown.json: $type: unknown class NoSuchClass"},
      {"Templates/Thing", "'Templates/Thing' is a template, not a data asset"},
      {"../etc/passwd", "is not a path in the folder"},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.path);
    Log::Capture log;
    EXPECT_EQ(Resources::Load(c.path), nullptr);
    // Fatal, because the next line prints lines()[0] when it fails.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << log.lines()[0].message;
  }
  // An asset of another class: typed load refuses, with the path in the line.
  files.Write("Configs/Other", R"({"$type": "TestAsset"})");
  // The file itself is valid, so the refusal can come only from the requested type.
  Log::Capture log;
  EXPECT_EQ(Resources::Load<OtherAsset>("Configs/Other"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Configs/Other' is a TestAsset, not a OtherAsset"));
}

TEST_F(AssetsTest, AMissingFileIsLookedForAgainLater) {
  Log::Capture log;
  EXPECT_FALSE(Resources::Exists("Late"));
  EXPECT_FALSE(Resources::Exists("../Late"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "asking is quiet";
  // This miss must not be remembered, or the file written next would never be found.
  EXPECT_EQ(Resources::Load("Late"), nullptr);
  files.Write("Late", R"({"$type": "TestAsset", "number": 1})");
  EXPECT_TRUE(Resources::Exists("/Late.json"));
  EXPECT_NE(Resources::Load<TestAsset>("Late"), nullptr);
}

}  // namespace
}  // namespace aegis::testing
