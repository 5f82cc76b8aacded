/*
 * Logs before aborting, because std::abort runs no destructors or exit handlers that could report
 * the failure later.
 */
#include "engine/debug/assert.h"

#include "engine/log/log.h"

#include <cstdlib>

namespace engine::debug {

void AssertFailed(std::string_view condition, std::string_view file, int line,
                  std::string_view message) {
  log::Error("assertion failed: {} ({}:{}): {}", condition, file, line, message);
  std::abort();
}

}  // namespace engine::debug
