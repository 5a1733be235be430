// The persisted progress values. Every accessor reads or writes the preference store; nothing is
// held in memory, so two readers never disagree.
#pragma once

namespace aegis {

class GlobalParameters {
 public:
  // Index into the main level list ("LevelNumberG").
  static int LevelNumber();
  static void SetLevelNumber(int value);
  // Index into the tutorial list ("LevelNumberT"); the list's length once the tutorial is done.
  static int LevelNumberTutorial();
  static void SetLevelNumberTutorial(int value);
  // Starts of the main level at the current LevelNumber ("ATTEMPT_COUNT_" + LevelNumber).
  static int AttemptCount();
  static void SetAttemptCount(int value);
  // Selected skin ("SkinIDG").
  static int SkinID();
  static void SetSkinID(int value);
  // Finished win sequences plus one, as text ("LEVELNUM", default "1").
  static double DoubleLevelNumber();
  static void SetDoubleLevelNumber(double value);
};

}  // namespace aegis
