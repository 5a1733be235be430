// The older, self-contained skin switcher: containers of parts switched on by index, the chosen
// container's ID kept in GlobalParameters::SkinID.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace aegis {

struct SkinPartContainer {
  Ref<GameObject> go;
  Ref<Renderer> renderer;
  Ref<Material> material;
  BOOST_DESCRIBE_CLASS(SkinPartContainer, (), (go, renderer, material), (), ())
};

struct SkinContainer {
  int ID = 0;
  std::vector<SkinPartContainer> skinPack;
  bool isStartLocked = false;
  int price = 0;     // not read
  std::string Name;  // not read

  // "SKIN_LOCKED_" + ID as "True" / "False"; absent (or not one of those, with one error line)
  // reads isStartLocked.
  bool isLocked() const;
  void SetIsLocked(bool value) const;
  // Switches every part on, each renderer with its own copy of the part's material.
  void Activate() const;

  BOOST_DESCRIBE_CLASS(SkinContainer, (), (ID, skinPack, isStartLocked, price, Name), (), ())
};

class PlayerSkins : public Behaviour {
 public:
  inline static Ref<PlayerSkins> Instance;  // the last one created

  std::vector<SkinContainer> containers;
  std::vector<Ref<GameObject>> allDeactivateObjects;
  int selectedIndex = 0;

  void NextSkin();
  void PreviousSkin();
  void UpdateSelected();
  // Switches off every object of allDeactivateObjects.
  void SetActiveSkin();
  // The selected container (null when there are none) and its index.
  SkinContainer* GetSkinData(int& index);

  void Awake() override { Instance = this; }
  void Start() override;

  BOOST_DESCRIBE_CLASS(PlayerSkins, (Behaviour),
                       (containers, allDeactivateObjects, selectedIndex, NextSkin, PreviousSkin,
                        UpdateSelected, SetActiveSkin),
                       (), ())

 private:
  void Show();
};

}  // namespace aegis
