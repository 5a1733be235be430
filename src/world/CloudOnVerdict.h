// Puts an emotion cloud over its character when the level's verdict comes: the civilians who
// were saved cheer.
#pragma once

#include "combat/Health.h"
#include "world/CloudHandler.h"

namespace aegis {

class CloudOnVerdict : public Behaviour {
 public:
  Ref<CloudHandler> cloud;  // the cloud's template
  Ref<Unit> _unit;          // only a living unit gets one
  float height = 2.3f;      // above the character's root
  EmoType winEmotion = EmoType::Happy;

  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(CloudOnVerdict, (Behaviour), (cloud, _unit, height, winEmotion), (), ())

 private:
  void OnVerdict(bool win, const std::string& level);
  bool _subscribed = false;
};

}  // namespace aegis
