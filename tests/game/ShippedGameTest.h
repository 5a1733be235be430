// Base of the tests that play the shipped assets headless: a fresh engine and data folder, the
// real resource folder, and popups tapped through half a second after they open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/services/Prefs.h"
#include "support/TestWorld.h"
#include "ui/PopupTapper.h"

namespace aegis::testing {

class ShippedGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot = Resources::Root();
    Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
    ASSERT_TRUE(Prefs::Open(data.dir()));
    SceneLoader::Install();
    PopupTapper::Enable(0.5f);
  }
  void TearDown() override {
    PopupTapper::Disable();
    Resources::SetRoot(previousRoot);
  }

  TestWorld world;  // first: the engine is reset before the data folder opens
  TempDataFolder data;
  std::filesystem::path previousRoot;
};

}  // namespace aegis::testing
