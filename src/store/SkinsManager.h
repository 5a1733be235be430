// Which skins are open, which one is selected and how far the bar to the next one is filled,
// kept as one JSON record under "SKINS", read once per run and written through on every change.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "store/SkinData.h"

namespace aegis {

class SkinsConfig;

struct SaveData {
  std::vector<int> OpenedIndexes;  // in the order they were opened
  double NextItemProgress = 0;     // 0 to below 1 after each popup
  int SelectedIndex = 0;
  BOOST_DESCRIBE_CLASS(SaveData, (), (OpenedIndexes, NextItemProgress, SelectedIndex), (), ())
};

class SkinsManager {
 public:
  static constexpr const char* SaveDataKey = "SKINS";
  // With the newly selected skin's look under the current theme.
  inline static Event<SkinData*> SelectedSkinChange;

  static double NextSkinProgress();
  static void SetNextSkinProgress(double value);
  // Adds to the progress in steps of a millionth of the bar, so that shares such as 0.1 add up
  // to exactly 1 and no win goes missing to rounding.
  static void AddNextSkinProgress(double share);
  static int SelectedSkinIndex();
  // Saves, then announces the skin.
  static void SetSelectedSkinIndex(int value);
  static bool IsSkinOpen(int index);
  static int OpenedSkinsCount();
  static bool IsAllSkinOpened(int skinCount);
  static void OpenSkin(int index);
  // A full bar: progress back to 0, `index` opened and selected, all in one write of the record
  // (a crash in between never loses the earned skin); then the skin is announced.
  static void CompleteSkin(int index);
  static std::vector<int> OpenedIndexes();

  // The catalogue, or null (reported once) when it is missing.
  static SkinsConfig* Config();
  // Forgets the cached record (the next use reads the store again).
  static void _Forget();

 private:
  static SaveData& Data();
  static void Save();
  inline static std::optional<SaveData> _data;
};

}  // namespace aegis
