/*
 * The Raise variants turn their argument into text and hand it to Record, which counts, logs and
 * labels it.
 */
#include "platform/ui/UiEventProbe.h"

#include <cstdio>

#include "platform/core/Log.h"

namespace aegis {

AEGIS_REGISTER_CLASS(UiEventProbe);

void UiEventProbe::Record(const std::string& value) {
  ++_count;
  // With the default message, a first RaiseFloat(0.5) gives "event #1: 0.50"; an empty value
  // leaves the colon out.
  std::string line = message + " #" + std::to_string(_count);
  if (!value.empty()) line += ": " + value;
  Log::Info("UiEventProbe " + GetName() + ": " + line);
  if (Text* t = label.get()) t->text = line;
}

void UiEventProbe::Raise() { Record(""); }
void UiEventProbe::RaiseBool(bool value) { Record(value ? "true" : "false"); }
void UiEventProbe::RaiseFloat(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
  Record(buf);
}
void UiEventProbe::RaiseString(std::string value) { Record(value); }

}  // namespace aegis
