// A stage-complete popup: one of three texts by the stage, the emoji of this step and the
// emojis of the steps before it on the stage icons, then the end callback on its button.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Image.h"
#include "ui/Popup.h"

namespace aegis {

struct StagesContainer {
  Ref<GameObject> ico;
  Ref<GameObject> tick;
  Ref<Image> icoImage;

  // Shows or hides the icon and its tick together, and gives the icon `sprite`.
  void SetActive(bool state, Sprite* sprite);

  BOOST_DESCRIBE_CLASS(StagesContainer, (), (ico, tick, icoImage), (), ())
};

class Popup_Step_Complete : public Popup {
 public:
  std::function<void()> EndAction;
  std::vector<StagesContainer> stagesIco;
  Ref<Image> sp;
  Ref<GameObject> text1;
  Ref<GameObject> text2;
  Ref<GameObject> text3;

  // Icon i < stageNumber shows sprite (count - stageNumber + i) of the emojis in use, so the
  // last stageNumber emojis fill the first icons in order; icons whose sprite would lie before
  // the first emoji in use stay lit without one.
  void Initialize(std::function<void()> endAction, int stageNumber);
  // "Click", the end callback, and the close (once).
  void Click();

  BOOST_DESCRIBE_CLASS(Popup_Step_Complete, (Popup), (stagesIco, sp, text1, text2, text3, Click),
                       (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}
};

}  // namespace aegis
