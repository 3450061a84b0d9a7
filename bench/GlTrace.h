// The GL calls of one frame, recorded as the renderer makes them so that the bench can issue
// the very same calls again straight to GL: the same draws, uniforms, states and buffer uploads
// into the same buffers, in the same order, without the engine's work of finding them. Queries
// (uniform locations, bindings, errors) are the renderer's own bookkeeping and are not recorded.
//
// It works by interposition: this header, included by one bench program, defines the GL entry
// points the renderer calls each frame; the program's own definitions take the place of the
// driver's, pass every call on to the driver and, while recording, keep a copy of it. Calls made
// while not recording cost one test more.
#pragma once

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <vector>

namespace gltrace {

inline bool recording = false;
inline std::vector<std::function<void()>> calls;

// The driver's entry point `name`, found past this program's own.
template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Issues the recorded calls again.
inline void Replay() {
    for (const auto& call : calls) call();
}

// A copy of `count` values at `data`, kept with the call.
template <class T>
std::vector<T> Copy(const T* data, std::size_t count) {
    return data ? std::vector<T>(data, data + count) : std::vector<T>();
}

inline const void* Bytes(const std::vector<unsigned char>& v) { return v.empty() ? nullptr : v.data(); }

}  // namespace gltrace

// Defines the GL entry point `name` taking `params`, recorded with its arguments `args` copied.
#define GLTRACE_PLAIN(name, params, args)                                                   \
    extern "C" void name params {                                                           \
        static const auto real = gltrace::Real<decltype(&name)>(#name);                     \
        if (gltrace::recording) gltrace::calls.push_back([=] { real args; });               \
        real args;                                                                          \
    }

GLTRACE_PLAIN(glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
GLTRACE_PLAIN(glEnable, (GLenum cap), (cap))
GLTRACE_PLAIN(glDisable, (GLenum cap), (cap))
GLTRACE_PLAIN(glDepthFunc, (GLenum func), (func))
GLTRACE_PLAIN(glDepthMask, (GLboolean flag), (flag))
GLTRACE_PLAIN(glBlendFunc, (GLenum s, GLenum d), (s, d))
GLTRACE_PLAIN(glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
GLTRACE_PLAIN(glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
GLTRACE_PLAIN(glClear, (GLbitfield mask), (mask))
GLTRACE_PLAIN(glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
GLTRACE_PLAIN(glBlitFramebuffer,
              (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask,
               GLenum filter),
              (sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter))
GLTRACE_PLAIN(glUseProgram, (GLuint program), (program))
GLTRACE_PLAIN(glUniform1i, (GLint at, GLint v), (at, v))
GLTRACE_PLAIN(glUniform1f, (GLint at, GLfloat v), (at, v))
GLTRACE_PLAIN(glUniform2f, (GLint at, GLfloat x, GLfloat y), (at, x, y))
GLTRACE_PLAIN(glUniform3f, (GLint at, GLfloat x, GLfloat y, GLfloat z), (at, x, y, z))
GLTRACE_PLAIN(glUniform4f, (GLint at, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (at, x, y, z, w))
GLTRACE_PLAIN(glActiveTexture, (GLenum unit), (unit))
GLTRACE_PLAIN(glBindTexture, (GLenum target, GLuint texture), (target, texture))
GLTRACE_PLAIN(glBindVertexArray, (GLuint array), (array))
GLTRACE_PLAIN(glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
GLTRACE_PLAIN(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
GLTRACE_PLAIN(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
              (mode, count, type, indices))

// Defines the uniform array entry point `name` of `n` floats an element, the values copied.
#define GLTRACE_VECTOR(name, n)                                                                        \
    extern "C" void name(GLint at, GLsizei count, const GLfloat* value) {                              \
        static const auto real = gltrace::Real<decltype(&name)>(#name);                                \
        if (gltrace::recording)                                                                        \
            gltrace::calls.push_back([=, copy = gltrace::Copy(value, static_cast<std::size_t>(count) * n)] { \
                real(at, count, copy.data());                                                          \
            });                                                                                        \
        real(at, count, value);                                                                        \
    }

GLTRACE_VECTOR(glUniform3fv, 3)
GLTRACE_VECTOR(glUniform4fv, 4)

extern "C" void glUniformMatrix4fv(GLint at, GLsizei count, GLboolean transpose, const GLfloat* value) {
    static const auto real = gltrace::Real<decltype(&glUniformMatrix4fv)>("glUniformMatrix4fv");
    if (gltrace::recording)
        gltrace::calls.push_back([=, copy = gltrace::Copy(value, static_cast<std::size_t>(count) * 16)] {
            real(at, count, transpose, copy.data());
        });
    real(at, count, transpose, value);
}

extern "C" void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    static const auto real = gltrace::Real<decltype(&glBufferData)>("glBufferData");
    if (gltrace::recording)
        gltrace::calls.push_back(
            [=, copy = gltrace::Copy(static_cast<const unsigned char*>(data), static_cast<std::size_t>(size))] {
                real(target, size, gltrace::Bytes(copy), usage);
            });
    real(target, size, data, usage);
}

extern "C" void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    static const auto real = gltrace::Real<decltype(&glBufferSubData)>("glBufferSubData");
    if (gltrace::recording)
        gltrace::calls.push_back(
            [=, copy = gltrace::Copy(static_cast<const unsigned char*>(data), static_cast<std::size_t>(size))] {
                real(target, offset, size, gltrace::Bytes(copy));
            });
    real(target, offset, size, data);
}
