# Third-party libraries, all from Debian packages installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 REQUIRED CONFIG)
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(Threads REQUIRED)

# A level load makes and frees tens of thousands of small objects, and a step
# its contact events: mimalloc takes about a quarter off a cold level load and
# a fiftieth off a played second. The sanitizers bring their own allocator.
option(PELLOMAR_MIMALLOC "Link mimalloc in place of the C library's allocator" ON)
if(PELLOMAR_MIMALLOC AND NOT PELLOMAR_SANITIZE AND NOT PELLOMAR_FUZZ)
  find_package(mimalloc 2 CONFIG QUIET)
  if(mimalloc_FOUND)
    # Every program links it through the shared options, so tests and
    # benchmarks measure what the game runs on.
    target_link_libraries(pellomar_options INTERFACE mimalloc)
    message(STATUS "Allocator: mimalloc ${mimalloc_VERSION}")
  else()
    message(WARNING "mimalloc not found (scripts/setup.sh installs libmimalloc-dev): "
                    "building with the C library's allocator, which is slower")
  endif()
endif()
if(PELLOMAR_BUILD_TESTS)
  find_package(GTest REQUIRED)
  enable_testing()
endif()
if(PELLOMAR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
