// Shared set-up of the game tests: a throw-away data folder (preference store in memory,
// analytics file there), and writers for level, piece and popup assets.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetTestSupport.h"
#include "platform/core/Scene.h"
#include "platform/services/DataFolder.h"
#include "platform/services/Prefs.h"

namespace aegis::testing {

class TempDataFolder {
 public:
  TempDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aegis-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    _dir = pattern;
    DataFolder::SetOverride(_dir);
    Prefs::Close();
  }
  ~TempDataFolder() {
    Prefs::Close();
    DataFolder::SetOverride({});
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  // Progression events sent so far, as "Status Level".
  std::vector<std::string> Progression() const {
    std::vector<std::string> out;
    std::ifstream in(_dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line);
      out.push_back(j["status"].get<std::string>() + " " + j["level"].get<std::string>());
    }
    return out;
  }
  const std::filesystem::path& dir() const { return _dir; }

 private:
  std::filesystem::path _dir;
};

inline std::string Quoted(const std::string& s) { return nlohmann::json(s).dump(); }

// Templates/Pieces/<name>: a GameElement of depth `depth` whose point sits a quarter of its
// depth ahead of its centre; `ownZ` is the template root's own z.
inline void WritePiece(const TempAssets& files, const std::string& name, float depth,
                       float ownZ = 0.f) {
  nlohmann::json j = {
      {"objects",
       {{{"name", name},
         {"position", {0, 0, ownZ}},
         {"components",
          {{{"$type", "GameElement"}, {"_size", {10, 20, depth}}, {"_point", "#point"}}}},
         {"children",
          {{{"id", "point"}, {"name", "Point"}, {"position", {0, 0, depth * 0.25f}}}}}}}}};
  files.Write("Templates/Pieces/" + name, j.dump());
}

// Levels/<name> with the given fields (pieces named by their template name).
inline void WriteLevel(const TempAssets& files, const std::string& name, bool randomOrder,
                       float distance, const std::string& start, const std::string& finish,
                       const std::vector<std::string>& elements, const std::string& extra = "") {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : elements) list.push_back("@Templates/Pieces/" + e);
  std::string text = R"({"$type": "LevelInfo", "randomOrder": )" +
                     std::string(randomOrder ? "true" : "false") + R"(, "distance": )" +
                     std::to_string(distance) + R"(, "startElement": "@Templates/Pieces/)" + start +
                     R"(", "finishElement": "@Templates/Pieces/)" + finish +
                     R"(", "gameElements": )" + list.dump() + extra + "}";
  files.Write("Levels/" + name, text);
}

// Configs/LevelsConfig; an empty name leaves a missing entry (null) in the list.
inline void WriteCatalogue(const TempAssets& files, const std::vector<std::string>& tutorial,
                           const std::vector<std::string>& main) {
  auto refs = [](const std::vector<std::string>& names) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& n : names) {
      if (n.empty())
        a.push_back(nullptr);
      else
        a.push_back("@Levels/" + n);
    }
    return a;
  };
  files.Write(
      "Configs/LevelsConfig",
      nlohmann::json{{"$type", "LevelsConfig"}, {"tutorial", refs(tutorial)}, {"main", refs(main)}}
          .dump());
}

// A catalogue of simple list-order levels: tutorial "T0".. and main "M0"...
inline void WriteSimpleLevels(const TempAssets& files, int tutorialCount, int mainCount) {
  WritePiece(files, "P10", 10.f);
  std::vector<std::string> tutorial, main;
  for (int i = 0; i < tutorialCount; ++i) {
    tutorial.push_back("T" + std::to_string(i));
    WriteLevel(files, tutorial.back(), false, 50, "P10", "P10", {"P10"});
  }
  for (int i = 0; i < mainCount; ++i) {
    main.push_back("M" + std::to_string(i));
    WriteLevel(files, main.back(), false, 50, "P10", "P10", {"P10"});
  }
  WriteCatalogue(files, tutorial, main);
}

struct PopupTemplate {
  const char* name;
  const char* type;
  const char* file;
};
inline constexpr PopupTemplate kFlowPopups[] = {
    {"StartGamePopup", "StartGamePopup", "StartGamePopup"},
    {"PausePopup", "PausePopup", "PausePopup"},
    {"SettingsPopup", "SettingsPopup", "SettingsPopup"},
    {"LosePopup", "LosePopup", "LosePopup"},
    {"Level Win Sequence", "PopupsSequence", "LevelWinSequence"},
    {"WinPopup", "WinPopup", "WinPopup"},
    {"Unlock Skin Popup", "UnlockSkinPopup", "UnlockSkinPopup"},
};

// Bare templates for every popup of the level flow (no visuals), listed in PopupsConfig, plus
// `extra` templates (name → JSON of its root object) appended to the list.
inline void WritePopups(const TempAssets& files,
                        const std::vector<std::pair<std::string, std::string>>& extra = {}) {
  nlohmann::json list = nlohmann::json::array();
  for (const PopupTemplate& p : kFlowPopups) {
    files.Write(
        "Templates/Popups/" + std::string(p.file),
        nlohmann::json{{"objects", {{{"name", p.name}, {"components", {{{"$type", p.type}}}}}}}}
            .dump());
    list.push_back("@Templates/Popups/" + std::string(p.file));
  }
  for (const auto& [file, root] : extra) {
    files.Write("Templates/Popups/" + file, R"({"objects": [)" + root + "]}");
    list.push_back("@Templates/Popups/" + file);
  }
  files.Write("Configs/PopupsConfig",
              nlohmann::json{{"$type", "PopupsConfig"}, {"popups", list}}.dump());
}

// A game scene without visuals: controller, level logic, both generators, the player, the
// follow rig and the popup screen.
inline constexpr const char* kGameScene = R"({"objects": [
  {"id": "game", "name": "Game", "components": [
    {"$type": "GameLogic", "_camera": "#rig", "_player": "#player"}, {"$type": "LevelLogic"}]},
  {"id": "env", "name": "Environment", "components": [{"$type": "EnvGenerate"}]},
  {"id": "gen", "name": "Generator", "components": [{"$type": "LevelGenerator", "_root": "#root"}]},
  {"id": "root", "name": "Level"},
  {"id": "player", "name": "Player", "position": [0, 0, 2], "components": [{"$type": "Player"}]},
  {"id": "rig", "name": "Rig", "components": [{"$type": "FollowTarget"}]},
  {"id": "ui", "name": "Canvas", "components": [{"$type": "Canvas"}, {"$type": "GameScreen"}]}
]})";

inline bool LoadScene(const TempAssets& files, const std::string& name, const std::string& text) {
  files.Write("Scenes/" + name, text);
  return SceneManager::LoadSceneNow(name);
}

}  // namespace aegis::testing
