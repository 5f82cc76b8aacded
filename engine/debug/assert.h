#pragma once
// Engine invariants. PELLOMAR_ASSERT is checked in Debug and sanitizer builds
// (PELLOMAR_ASSERTS is defined there) and compiles to nothing in Release, so
// the hot paths pay for it only where someone is looking for faults.
#include <fmt/format.h>

#include <string_view>

namespace engine::debug {

// Logs the failed condition with its place and message, then aborts: an
// invariant that does not hold means memory may already be wrong.
[[noreturn]] void AssertFailed(std::string_view condition, std::string_view file, int line,
                               std::string_view message);

}  // namespace engine::debug

#if defined(PELLOMAR_ASSERTS)
#define PELLOMAR_ASSERT(cond, ...)                                                      \
  do {                                                                                  \
    if (!(cond))                                                                        \
      ::engine::debug::AssertFailed(#cond, __FILE__, __LINE__, ::fmt::format(__VA_ARGS__)); \
  } while (0)
#else
#define PELLOMAR_ASSERT(cond, ...) \
  do {                             \
  } while (0)
#endif
