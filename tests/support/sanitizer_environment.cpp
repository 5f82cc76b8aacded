// Under the sanitizers no thread of Mesa's may still be winding down when
// LeakSanitizer stops every thread for its scan at exit: such threads were
// seen to crash that scan after passing picture tests on a loaded machine. So,
// before any test opens a GL context, the software rasterizer draws on the
// test's own thread and the shader cache, whose writer thread ends only as the
// process does, is off. Set here rather than by CTest, so that a test program
// run by hand (and the game it starts) behaves the same.
#include "tests/support/sanitizer_build.h"

#include <cstdlib>

namespace {

[[maybe_unused]] const bool kMesaKeptToOneThread = [] {
  if (test_support::kSanitizerBuild) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  }
  return true;
}();

}  // namespace
