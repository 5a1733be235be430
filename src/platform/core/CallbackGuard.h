// One guard for every callback the engine makes into component or game code: an exception that
// escapes it becomes one error line naming the callback, the class and the object, and the caller
// goes on with its next callback. Nothing a callback throws may end a frame or the process.
#pragma once

#include <exception>
#include <string>

namespace aegis {

class Object;

namespace detail {
// The message of a caught exception, or "unknown exception" for one that is not a std::exception.
std::string ExceptionText(std::exception_ptr error);

// `target` may be null (a free listener) or already torn down to its base; never dereferenced
// beyond its class and name.
void ReportCallbackError(const char* where, const Object* target,
                         std::exception_ptr error) noexcept;
}  // namespace detail

// Runs `fn`; false when it threw (the exception is reported, not rethrown).
template <class F>
bool GuardedCall(const char* where, const Object* target, F&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (...) {
    detail::ReportCallbackError(where, target, std::current_exception());
    return false;
  }
}

}  // namespace aegis
