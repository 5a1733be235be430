// A play counter kept as text under "PlaysCount_Counter" (default "0"); nothing uses it.
#pragma once

namespace aegis {

class Stats {
 public:
  static double PlaysCount();
  static void SetPlaysCount(double value);
};

}  // namespace aegis
