/*
 * Holds one table of OpenGL functions and expands it with different macros, so that declarations,
 * storage and loading cannot drift apart. The expansion here declares the pointers; the source
 * file expands the same table once to define them and once to look them up. The pointers are
 * globals shared by the whole program and start out null, so Load has to succeed, with a context
 * current, before anything is called through them. A second Load overwrites them for every user.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded at run time through SDL so
// the same code runs on a desktop core context and on an OpenGL ES 3 context.
// Only calls inside the GL ES 3.0 subset are listed.
#include <GL/glcorearb.h>

// Each row pairs a pointer type from glcorearb.h with a function name, and X is whatever macro the
// user of the table passes in. A new entry point needs only a row here. Spell the name exactly as
// OpenGL does, because Load turns it into the string it looks up, and match the type with care,
// because the result is cast and the compiler cannot check it. Every row is required: one absent
// function makes Load fail. Rows are joined by backslashes, so a line comment inside the table
// would swallow the rows after it.
#define ENGINE_GL_FUNCTIONS(X)                                            \
  X(PFNGLGETSTRINGPROC, glGetString)                                      \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                  \
  X(PFNGLGETERRORPROC, glGetError)                                        \
  X(PFNGLVIEWPORTPROC, glViewport)                                        \
  X(PFNGLSCISSORPROC, glScissor)                                          \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                    \
  X(PFNGLCLEARPROC, glClear)                                              \
  X(PFNGLENABLEPROC, glEnable)                                            \
  X(PFNGLDISABLEPROC, glDisable)                                          \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                      \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                                      \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                      \
  X(PFNGLCULLFACEPROC, glCullFace)                                        \
  X(PFNGLFRONTFACEPROC, glFrontFace)                                      \
  X(PFNGLCOLORMASKPROC, glColorMask)                                      \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                              \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                  \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                        \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                              \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                    \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                  \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                      \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                              \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                    \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                    \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                      \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                      \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                      \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                                      \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                                      \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                        \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                          \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                          \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                    \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                    \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                    \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                    \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                              \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                              \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)          \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)        \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                  \
  X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                  \
  X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                            \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                    \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)              \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)                  \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                  \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                  \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                    \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                              \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                            \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                              \
  X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                            \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                  \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                    \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                          \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                          \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)          \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)            \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                    \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                        \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                        \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                  \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                  \
  X(PFNGLFINISHPROC, glFinish)

namespace engine::gl {

// The semicolon sits in the macro because the rows have no separator of their own. The extern
// matters: without it, each source file including this header would define its own set of
// pointers, and linking would fail on duplicates. The helper is undefined right after use, while
// the table macro stays defined because the source file still has to expand it.
#define ENGINE_GL_DECLARE(type, name) extern type name;
// The glClear row, for example, becomes "extern PFNGLCLEARPROC glClear;", so glClear(mask) reads
// like a normal call but goes through the pointer. The names live in engine::gl, apart from the
// global OpenGL functions of the same name, which glcorearb.h declares only when
// GL_GLEXT_PROTOTYPES is defined. Code outside the namespace has to qualify them or bring them in.
ENGINE_GL_FUNCTIONS(ENGINE_GL_DECLARE)
#undef ENGINE_GL_DECLARE

// Loads every entry point from the current context; false (with the missing
// name in `missing`) when one is absent.
bool Load(void* (*getProcAddress)(const char*), const char** missing);

}  // namespace engine::gl
