// Device vibration. Desktops have none: everything here is a no-op, reported once.
#pragma once

namespace aegis {

class Haptics {
 public:
  static void Initialize();
  static bool supported() { return false; }
};

}  // namespace aegis
