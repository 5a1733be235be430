// Argument errors of the helpers and registries, carrying the offending parameter's name.
#pragma once

#include <stdexcept>
#include <string>

namespace aegis {

class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string paramName, const std::string& message)
      : std::invalid_argument(message + " (parameter '" + paramName + "')"),
        ParamName(std::move(paramName)) {}
  std::string ParamName;
};

class ArgumentOutOfRangeError : public ArgumentError {
 public:
  using ArgumentError::ArgumentError;
};

}  // namespace aegis
