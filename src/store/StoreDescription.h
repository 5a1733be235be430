// The store's description box.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace aegis {

// Takes new text through UpdateText, while Show and Hide switch the whole owning game object on or
// off, not just this component or its text.
class StoreDescription : public Behaviour {
 public:
  Ref<Text> _textField;

  void UpdateText(const std::string& text);
  void Show() { gameObject->SetActive(true); }
  void Hide() { gameObject->SetActive(false); }

  BOOST_DESCRIBE_CLASS(StoreDescription, (Behaviour), (_textField, UpdateText, Show, Hide), (), ())
};

}  // namespace aegis
