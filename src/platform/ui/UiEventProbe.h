// Counts the events bound to it, writes each to the log and shows the latest in a label: a
// check for scenes that wire buttons, toggles and sliders in data (fixtures, scripted runs).
#pragma once

#include <string>

#include "platform/ui/Text.h"
#include "platform/ui/UIBehaviour.h"

namespace aegis {

class UiEventProbe : public UIBehaviour {
 public:
  std::string message = "event";
  Ref<Text> label;  // shows "<message> #<count>[: value]"

  void Raise();
  void RaiseBool(bool value);
  void RaiseFloat(float value);
  void RaiseString(std::string value);
  int count() const { return _count; }

  BOOST_DESCRIBE_CLASS(UiEventProbe, (UIBehaviour),
                       (message, label, Raise, RaiseBool, RaiseFloat, RaiseString), (), ())

 private:
  void Record(const std::string& value);
  int _count = 0;
};

}  // namespace aegis
