/*
 * Turns a caught exception into one logged error line, getting its text by rethrowing it inside a
 * local try block.
 */
#include "platform/core/CallbackGuard.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace aegis::detail {

std::string ExceptionText(std::exception_ptr error) {
  try {
    // The pointer must not be null: rethrowing a null exception_ptr is undefined.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown exception";
}

void ReportCallbackError(const char* where, const Object* target,
                         std::exception_ptr error) noexcept {
  // Building the message allocates, and an exception leaving this noexcept function would end the
  // process.
  try {
    const std::string what = ExceptionText(error);
    std::string msg = std::string("Exception in ") + where;
    if (target) {
      const ClassInfo* cls = target->GetClass();
      msg +=
          " of " + (cls ? cls->Label() : std::string("Object")) + " on '" + target->GetName() + "'";
    }
    Log::Error(msg + ": " + what);
  } catch (...) {
    // Out of memory while reporting: nothing sensible is left to do but go on.
  }
}

}  // namespace aegis::detail
