// The boot loader: asks once for consent to the terms ("LicensePopup", until "LicenseAccept" is
// stored), then loads the game scene (scene 1) asynchronously, showing the progress on a fill
// bar and percentage labels. The load starts once, however many ways reach it.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace aegis {

class MainLoader : public Behaviour {
 public:
  inline static Ref<MainLoader> Instance;

  Ref<Image> fillBar;
  std::vector<Ref<Text>> percents;
  float _minimumSeconds = 0.6f;  // real time the bar takes at least to fill

  void StartLoading();
  void SetParameters() {}

  // "37%": the progress × 100 rounded half away from zero.
  static std::string PercentText(float progress);
  bool IsLoading() const { return _loading; }
  // The progress last shown (0 before the load), never falling.
  float Shown() const { return _shown; }

  void Awake() override;
  void Start() override;

  BOOST_DESCRIBE_CLASS(MainLoader, (Behaviour),
                       (fillBar, percents, _minimumSeconds, StartLoading, SetParameters), (), ())

 private:
  Routine Loading();
  void Show(float progress);

  bool _loading = false;
  float _shown = 0.f;
  std::shared_ptr<AsyncOperation> _operation;
};

}  // namespace aegis
