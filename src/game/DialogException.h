// Reports a problem the game can live with: one line on the error log, then the flow goes on.
#pragma once

#include <string_view>

namespace aegis {

class DialogException {
 public:
  static void ShowError(std::string_view message);
};

}  // namespace aegis
