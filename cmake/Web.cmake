# The browser build: flags and libraries. scripts/web.sh builds SDL2, SDL2_mixer, Bullet and
# SQLite from Debian's sources into PELLOMAR_WEB_PREFIX and copies the header-only libraries there.
# The targets carry the names the desktop build gets from find_package, so the folders' own
# CMakeLists.txt stay the same for both.
if(NOT PELLOMAR_WEB_PREFIX OR NOT EXISTS "${PELLOMAR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build needs PELLOMAR_WEB_PREFIX (made by scripts/web.sh)")
endif()
set(web_include "${PELLOMAR_WEB_PREFIX}/include")
set(web_lib "${PELLOMAR_WEB_PREFIX}/lib")

function(pellomar_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${T_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}")
endfunction()

pellomar_web_target(glm::glm INCLUDES "${web_include}")
pellomar_web_target(fmt::fmt INCLUDES "${web_include}" DEFINES FMT_HEADER_ONLY)
pellomar_web_target(spdlog::spdlog INCLUDES "${web_include}" LIBS fmt::fmt DEFINES SPDLOG_HEADER_ONLY)
pellomar_web_target(nlohmann_json::nlohmann_json INCLUDES "${web_include}")
pellomar_web_target(CLI11::CLI11 INCLUDES "${web_include}")
pellomar_web_target(SQLite::SQLite3 INCLUDES "${web_include}" LIBS "${web_lib}/libsqlite3.a")
pellomar_web_target(SDL2::SDL2 INCLUDES "${web_include};${web_include}/SDL2" LIBS "${web_lib}/libSDL2.a")
pellomar_web_target(SDL2_mixer::SDL2_mixer INCLUDES "${web_include};${web_include}/SDL2"
  LIBS "${web_lib}/libSDL2_mixer.a;SDL2::SDL2")
# Debian's stb is a shared library holding the implementations; here they are compiled in once.
add_library(pellomar_web_stb STATIC "${CMAKE_SOURCE_DIR}/web/stb_implementation.c")
target_include_directories(pellomar_web_stb PUBLIC "${web_include}/stb")
add_library(PkgConfig::STB ALIAS pellomar_web_stb)
set(BULLET_INCLUDE_DIRS "${web_include}/bullet")
set(BULLET_LIBRARIES "${web_lib}/libBulletDynamics.a" "${web_lib}/libBulletCollision.a" "${web_lib}/libLinearMath.a")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions are caught natively (content files that fail to parse are reported, not fatal), and
# the routines' symmetric transfer needs tail calls.
# This clang warns of the experimental coroutine header it has, which coroutine_support.h wraps.
target_compile_options(pellomar_options INTERFACE -fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
target_link_options(pellomar_options INTERFACE -fwasm-exceptions -mtail-call)
