/*
 * Gives the listed OpenGL pointers their storage and fills them in list order, stopping at the
 * first name that cannot be resolved.
 */
#include "engine/render/gl.h"

namespace engine::gl {

#define ENGINE_GL_DEFINE(type, name) type name = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE

bool Load(void* (*getProcAddress)(const char*), const char** missing) {
#define ENGINE_GL_LOAD(type, name)                                  \
  name = reinterpret_cast<type>(getProcAddress(#name));             \
  if (!name) {                                                      \
    if (missing) *missing = #name;                                  \
    return false;                                                   \
  }
  // After a failure, earlier rows are already set while later ones keep their previous value.
  ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
  return true;
}

}  // namespace engine::gl
