// An emotion cloud over a character: the main puff and the particle of one emotion, gone after
// five seconds.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/ParticleSystem.h"

namespace aegis {

enum class EmoType : std::int32_t { Cry = 0, Happy = 1, Falling = 2, Scared = 3 };
BOOST_DESCRIBE_ENUM(EmoType, Cry, Happy, Falling, Scared)

struct EmoContainer {
  Ref<ParticleSystem> emoPart;
  EmoType emoType = EmoType::Cry;
};
BOOST_DESCRIBE_STRUCT(EmoContainer, (), (emoPart, emoType))

class CloudHandler : public Behaviour {
 public:
  Ref<ParticleSystem> mainParticle;
  std::vector<EmoContainer> emotions;

  // False (and an error line) when no entry has that emotion; the cloud then stays.
  bool Initialize(EmoType emotion);
  void DisAction();

  BOOST_DESCRIBE_CLASS(CloudHandler, (Behaviour), (mainParticle, emotions, DisAction), (), ())
};

}  // namespace aegis
