// What the renderer's .cpp files share: GL headers, shader programs, the vertex layouts and the
// small helpers around buffers. Nothing outside src/platform/window includes this.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector.h"

namespace engine::gl {

// A lit scene vertex: world-space position and normal, texture coordinates.
struct SceneVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// A 2D or particle vertex: position, texture coordinates and a colour.
struct ColorVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

class ProgramCache;

// Compiles and links a program from vertex and fragment source, or takes it from `cache` when
// that holds it (and keeps it there when not); 0 with `error` set on failure.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error, ProgramCache* cache = nullptr);

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kColorVertex;
extern const char* const kColorFragment;

// A vertex array over one vertex buffer of either layout, refilled as needed.
class VertexBuffer {
public:
    void Create(bool sceneLayout);
    void Destroy();
    // Uploads `bytes` of vertex data; static data keeps GL_STATIC_DRAW.
    void Fill(const void* data, size_t bytes, bool isStatic);
    // Uploads the triangles' vertex indices (kept with the vertex array) for indexed drawing.
    void FillIndices(const std::uint32_t* data, size_t count, bool isStatic);
    void Bind() const { glBindVertexArray(vao); }

private:
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    size_t capacity = 0;
    size_t indexCapacity = 0;
};

// Column-major 4x4 upload.
inline void SetMatrix(GLint location, const Matrix4x4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, m.data());
}

inline void SetColor(GLint location, const Color& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

}  // namespace engine::gl
