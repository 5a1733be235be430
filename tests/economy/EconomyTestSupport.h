// Shared set-up of the economy and store tests: a fresh world, an empty preference store in
// memory and a throw-away resource folder, with writers for the assets these tests use.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/core/Instantiate.h"
#include "platform/services/Prefs.h"
#include "support/TestWorld.h"

namespace aegis::testing {

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() { Prefs::Close(); }
  ~EconomyTest() override { Prefs::Close(); }

  template <class T>
  T* Asset(const std::string& path, const std::string& json) {
    files.Write(path, json);
    T* t = Resources::Load<T>(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
  // Writes Templates/<name> with one root object and makes a live copy of it.
  GameObject* Spawn(const std::string& name, const std::string& rootJson) {
    files.Write("Templates/" + name, R"({"objects": [)" + rootJson + "]}");
    GameObject* original = Resources::LoadTemplate("Templates/" + name);
    EXPECT_NE(original, nullptr) << name;
    return original ? Instantiate(original) : nullptr;
  }

  TestWorld world;
  TempAssets files;
};

}  // namespace aegis::testing
