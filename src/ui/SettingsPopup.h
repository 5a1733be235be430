// The sound and music switches, stored under "SoundState" and "MusicState" (1 on, 0 off), the
// graphics quality, and the build version. A switch reaches the sounds and music already playing
// at once; a quality chosen here applies at once, is stored, and no longer steps down by itself.
#pragma once

#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/Popup.h"

namespace aegis {

class SettingsPopup : public Popup {
 public:
  static constexpr const char* BuildVersionPrefix = "Build version: ";
  static constexpr const char* BundleVersionPrefix = "Bundle version: ";

  Ref<Toggle> _soundToggle;  // may be absent
  Ref<Toggle> _musicToggle;  // may be absent
  Ref<Text> _scoreText;      // the coins, when set
  Ref<Text> _buildVersionText;
  Ref<Text> _bundleVersionText;  // hidden
  Ref<Text> _qualityText;        // the quality in effect ("HIGH", "MEDIUM", "LOW"); may be absent

  // Bound to the toggles' value changes; the toggle's own state is what is stored.
  void SetSound(bool value);
  void SetMusic(bool value);
  // The quality button: "Click", then the next level down (low wraps round to high).
  void NextQuality();
  // The close button: "Click", then Close.
  void Press();

  BOOST_DESCRIBE_CLASS(SettingsPopup, (Popup),
                       (_soundToggle, _musicToggle, _scoreText, _buildVersionText,
                        _bundleVersionText, _qualityText, SetSound, SetMusic, NextQuality, Press),
                       (), ())

 protected:
  void OnAwake() override;
  void OnStart() override;

 private:
  void ShowQuality();
};

}  // namespace aegis
