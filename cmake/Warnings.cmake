# Project-wide warning and sanitizer flags, applied through one interface target.

# Files are compiled a few at a time as one unit: most of a file's build is the
# headers it shares with its neighbours, so this takes about half off a full
# build. A name used twice in unnamed namespaces then clashes, so such helpers
# get names of their own. OFF compiles one file at a time (quicker after an
# edit to one file).
option(PELLOMAR_UNITY_BUILD "Compile source files in batches" ON)
if(PELLOMAR_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
add_library(pellomar_options INTERFACE)
target_compile_options(pellomar_options INTERFACE
  # (Clang, the browser build's compiler, has no -Wshadow=local.)
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<BOOL:${PELLOMAR_WERROR}>:-Werror>
  # GCC 12 reports false -Wrestrict positives inside std::string at -O3 (GCC bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  # In a unity build (above) a file is no longer the main file, and GCC then warns
  # of every test fixture and coroutine frame that uses an unnamed namespace.
  $<$<AND:$<BOOL:${PELLOMAR_UNITY_BUILD}>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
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

# The standard library, GLM and fmt make up nearly all of what each file
# parses; compiled once per target instead, they take a third or more off a
# full build of one file at a time. In batches (the default) the headers are
# already parsed once per batch, and building a precompiled header for each
# program costs more than it saves (a sixth more in the sanitizer build), so
# they are off then.
# Optimised builds keep them off: GCC 12 then reports its known false
# -Warray-bounds positives inside std::string from the precompiled headers.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT PELLOMAR_UNITY_BUILD)
  set(pellomar_pch_default ON)
else()
  set(pellomar_pch_default OFF)
endif()
option(PELLOMAR_PCH "Precompile the common system headers" ${pellomar_pch_default})
if(PELLOMAR_PCH)
  set(pellomar_pch_headers
    <algorithm> <array> <cmath> <cstdint> <cstdlib> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <sstream> <string> <string_view> <unordered_map> <utility> <vector>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>)
  list(TRANSFORM pellomar_pch_headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM pellomar_pch_headers APPEND ">")
  target_precompile_headers(pellomar_options INTERFACE ${pellomar_pch_headers})
endif()
