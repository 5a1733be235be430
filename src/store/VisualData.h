// A visual theme; the asset itself is its identity.
#pragma once

#include "platform/assets/DataAsset.h"

namespace aegis {

class VisualData : public DataAsset {
 public:
  BOOST_DESCRIBE_CLASS(VisualData, (DataAsset), (), (), ())
};

}  // namespace aegis
