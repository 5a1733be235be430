// Two JSON trees with the same values of the same kinds: a signed 1 and an unsigned 1 compare
// equal under ==, and the quick reader must build exactly the tree the library parser builds.
#pragma once

#include <cstddef>

#include "platform/assets/Json.h"

namespace aegis::testing {

inline bool SameJsonTree(const Json& a, const Json& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !SameJsonTree(*i, *j)) return false;
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameJsonTree(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace aegis::testing
