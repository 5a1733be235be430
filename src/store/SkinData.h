// One skin's look under one theme.
#pragma once

#include "platform/assets/DataAsset.h"
#include "platform/ui/Sprite.h"

namespace aegis {

class SkinData : public DataAsset {
 public:
  Ref<Sprite> _icon;

  Sprite* Icon() const { return _icon.get(); }

  BOOST_DESCRIBE_CLASS(SkinData, (DataAsset), (_icon), (), ())
};

}  // namespace aegis
