/*
 * Turns key codes into names and back through one table expanded from the same key list as the
 * enum, so a key's number is its index.
 */
#include "platform/input/InputTypes.h"

#include <array>

namespace aegis {

namespace {

constexpr std::array<std::string_view, kKeyCodeCount> kNames = {"None",
#define AEGIS_KEY_NAME(name, sdl) #name,
                                                                AEGIS_KEY_CODES(AEGIS_KEY_NAME)
#undef AEGIS_KEY_NAME
};

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCodeCount ? kNames[static_cast<std::size_t>(i)] : std::string_view();
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // Starts at 1, so "None" gives nullopt like an unknown name.
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<KeyCode>(i);
  return std::nullopt;
}

}  // namespace aegis
