// Consent to the terms of use, asked by the boot loader on first launch: Accept stores
// "LicenseAccept" = 1 and closes (loading starts), Exit quits, the link opens the terms.
#pragma once

#include <string>

#include "ui/Popup.h"

namespace aegis {

class LicensePopup : public Popup {
 public:
  std::string URL;  // the terms of use; only an http or https address is opened

  void OpenURL();
  // Once: "Click", the consent stored, then Close.
  void Accept();
  // Ends the app after this frame; the preference store is closed on the way out.
  void Exit();

  BOOST_DESCRIBE_CLASS(LicensePopup, (Popup), (URL, OpenURL, Accept, Exit), (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}
};

}  // namespace aegis
