// Shows the civilians' checker's count once, when enabled.
#pragma once

#include <string>

#include "platform/ui/Text.h"

namespace aegis {

class AliveUnitsCount : public Behaviour {
 public:
  std::string prefix = "alive units:";

  void Awake() override { _text = GetComponent<Text>(); }
  void OnEnable() override;

  BOOST_DESCRIBE_CLASS(AliveUnitsCount, (Behaviour), (prefix), (), ())

 private:
  Ref<Text> _text;
};

}  // namespace aegis
