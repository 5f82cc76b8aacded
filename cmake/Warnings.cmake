# Project-wide warning and sanitizer flags, applied through one interface target.
add_library(pellomar_options INTERFACE)
target_compile_options(pellomar_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<BOOL:${PELLOMAR_WERROR}>:-Werror>
  # GCC 12 reports false -Wrestrict positives inside std::string at -O3 (GCC bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# Engine invariants (PELLOMAR_ASSERT) are checked in Debug and sanitizer builds.
target_compile_definitions(pellomar_options INTERFACE
  $<$<OR:$<CONFIG:Debug>,$<BOOL:${PELLOMAR_SANITIZE}>>:PELLOMAR_ASSERTS>)
if(PELLOMAR_SANITIZE)
  target_compile_options(pellomar_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pellomar_options INTERFACE -fsanitize=address,undefined)
endif()
if(PELLOMAR_FUZZ)
  # Coverage feedback for libFuzzer from every library the fuzz targets link.
  target_compile_options(pellomar_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
