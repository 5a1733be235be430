// The soft-coin balance, stored as decimal text under "CoInS_Counter". The text is written in
// one locale-independent form (shortest exact decimal, '.' as the mark) and read back the same
// way on any machine.
#pragma once

#include "platform/core/Event.h"

namespace aegis {

class CurrencyStorage {
 public:
  static constexpr const char* Key = "CoInS_Counter";

  // Absent reads 0; a text that is no number reads 0 with one error line naming the key.
  static double CoinsCount();
  // No lower bound. A value that is not finite is refused with an error line.
  static void SetCoinsCount(double value);

  // Every stored change: the balance before and after.
  inline static Event<double, double> CoinsChanged;
};

}  // namespace aegis
