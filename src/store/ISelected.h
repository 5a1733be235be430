// Selects what a shop item stands for. SkinSelect carries a skin; its operations do nothing.
#pragma once

#include "platform/core/Reflection.h"
#include "store/SkinData.h"

namespace aegis {

class ISelected : public Object {
 public:
  virtual void Select() = 0;
  virtual void Deselect() = 0;
  virtual bool IsSelected() const = 0;
};
BOOST_DESCRIBE_STRUCT(ISelected, (Object), ())

class SkinSelect : public ISelected {
 public:
  Ref<SkinData> Skin;

  void Select() override {}
  void Deselect() override {}
  bool IsSelected() const override { return false; }

  BOOST_DESCRIBE_CLASS(SkinSelect, (ISelected), (Skin), (), ())
};

}  // namespace aegis
