/*
 * Starts a coroutine that waits once, for a time or a condition, and then runs the given action
 * unless it is empty.
 */
#include "util/ExtendedMono.h"

namespace aegis {

RoutineHandle ExtendedMono::InvokeAtTime(float time, std::function<void()> action) {
  return StartCoroutine(AtTime(time, std::move(action)));
}

RoutineHandle ExtendedMono::InvokeAtCondition(std::function<bool()> condition,
                                              std::function<void()> action) {
  return StartCoroutine(AtCondition(std::move(condition), std::move(action)));
}

Routine ExtendedMono::AtTime(float time, std::function<void()> action) {
  co_await WaitForSeconds{time};
  if (action) action();
}

Routine ExtendedMono::AtCondition(std::function<bool()> condition, std::function<void()> action) {
  // Capturing by reference works because `condition` is a by-value parameter and lives in the
  // coroutine frame during the wait. An empty one skips the wait.
  if (condition) co_await WaitUntil([&condition] { return condition(); });
  if (action) action();
}

}  // namespace aegis
