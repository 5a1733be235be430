// The skin picker: shows the chosen open skin's icon and steps through the open skins.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace aegis {

class SkinsConfig;

class SkinSelectorUI : public Behaviour {
 public:
  Ref<Image> _icon;
  Ref<CanvasGroup> _buttons;  // previous and next

  void PreviewSkinButton();
  void NextSkinButton();

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  BOOST_DESCRIBE_CLASS(SkinSelectorUI, (Behaviour),
                       (_icon, _buttons, PreviewSkinButton, NextSkinButton), (), ())

 private:
  void Step(int direction);
  void ApplySelection();

  SkinsConfig* _skinsConfig = nullptr;
  int _selectedIndex = 0;
};

}  // namespace aegis
