// One alternative look of something: its object is on exactly while its theme is selected.
#pragma once

#include "store/VariantSwitch.h"
#include "store/VisualData.h"

namespace aegis {

class VisualVariant : public SwitchedVariant {
 public:
  Ref<VisualData> _visual;

  VisualData* Visual() const { return _visual.get(); }
  bool IsUsed() const;
  bool Wanted() const override { return IsUsed(); }
  ~VisualVariant() override;

  BOOST_DESCRIBE_CLASS(VisualVariant, (SwitchedVariant), (_visual, Apply), (), ())

 protected:
  void AddListeners() override;

 private:
  void OnChanged(VisualData*) { Apply(); }
};

}  // namespace aegis
