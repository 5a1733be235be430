// Per-bone physical parameters. A new asset lists eleven bones; the feet have no entry.
#pragma once

#include <vector>

#include "platform/assets/DataAsset.h"
#include "ragdoll/RagdollTypes.h"

namespace aegis {

class RagdollBodyParameters : public DataAsset {
 public:
  std::vector<RagdollBoneParameters> data = DefaultData();

  // Only the type is set here, so each bone starts with the struct's defaults: eleven times 3.125
  // gives a total mass of 34.375. RagdollHandler::SetParameters finds no match for a foot and
  // leaves it as it was.
  static std::vector<RagdollBoneParameters> DefaultData() {
    std::vector<RagdollBoneParameters> out;
    for (BoneType t :
         {BoneType::Pelvis, BoneType::LeftHips, BoneType::LeftKnee, BoneType::RightHips,
          BoneType::RightKnee, BoneType::LeftArm, BoneType::LeftElbow, BoneType::RightArm,
          BoneType::RightElbow, BoneType::MiddleSpine, BoneType::Head}) {
      RagdollBoneParameters p;
      p.type = t;
      out.push_back(p);
    }
    return out;
  }

  BOOST_DESCRIBE_CLASS(RagdollBodyParameters, (DataAsset), (data), (), ())
};

}  // namespace aegis
