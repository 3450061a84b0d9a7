// The renderer's shaders (GLSL ES 3.00) and the program and buffer helpers.
#include "platform/window/GlInternal.h"
#include "platform/window/ProgramCache.h"

namespace engine::gl {

// Holds the GLSL sources of the renderer and the helpers that turn them into programs and put
// vertices into GPU buffers. BuildProgram first asks the cache for a finished program; failing
// that, it compiles both stages through Compile, links them and stores the result. VertexBuffer
// ties a vertex array to its buffers: Create must come before Bind, Fill or FillIndices, and its
// attribute locations 0 to 2 must match the layout lines in the shaders. Scene vertices arrive
// already in world space, so this shader applies only the view and projection.
const char* const kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vWorld = aPosition;
    vNormal = aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Procedural textures are painted here rather than stored: asphalt grain, grass, scrolling
// water and building windows that light up at night. Light: a sky-tinted ambient that is
// brighter facing up, the sun (through the shadow map when there is one), the nearest lamps and
// two spot lights (headlights), then what the surface gives off itself, then fog.
const char* const kSceneFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform int uTexture;  // 0 none, 1 asphalt, 2 grass, 3 water, 4 windows
uniform vec2 uOffset;
uniform vec2 uScale;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
uniform float uNight;
uniform int uPointCount;
uniform vec4 uPoints[16];  // position, range
uniform vec3 uPointColors[16];
uniform int uSpotCount;
uniform vec4 uSpots[2];       // position, range
uniform vec4 uSpotAxes[2];    // direction, cosine of the half opening
uniform vec3 uSpotColors[2];
uniform vec3 uCameraPosition;
uniform float uFogEnd;
uniform vec3 uFogColor;
uniform vec3 uEmission;
uniform vec3 uNightEmission;
uniform int uShadowTaps;  // 0 no shadow map, 1 one filtered tap, 9 a soft 3 x 3
uniform float uShadowTexel;
uniform mat4 uLightViewProjection;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

vec3 Windows(vec3 albedo, vec3 n, inout vec3 emission) {
    if (abs(n.y) > 0.5) return albedo * 0.8;
    float across = abs(n.x) > 0.5 ? vWorld.z : vWorld.x;
    vec2 cell = vec2(across / 3.0, vWorld.y / 3.2);
    vec2 f = fract(cell);
    bool glass = f.x > 0.22 && f.x < 0.78 && f.y > 0.3 && f.y < 0.8 && vWorld.y > 4.0;
    if (!glass) return albedo;
    float lit = step(0.4, Hash(floor(cell) + floor(vWorld.xz * 0.01)));
    emission += uNight * lit * mix(vec3(1.0, 0.85, 0.45), vec3(0.8, 0.9, 1.0), step(0.85, Hash(floor(cell) + 7.0)));
    return mix(vec3(0.25, 0.32, 0.42), vec3(0.1, 0.1, 0.12), uNight);
}

vec3 Albedo(inout vec3 emission, vec3 n) {
    vec3 albedo = uColor.rgb;
    vec2 uv = vUv * uScale + uOffset;
    if (uTexture == 1) albedo *= 0.85 + 0.3 * Hash(floor(vWorld.xz * 4.0));
    else if (uTexture == 2) albedo *= 0.8 + 0.4 * Hash(floor(vWorld.xz * 2.0));
    else if (uTexture == 3) {
        float wave = sin((uv.x + uv.y) * 40.0) * sin((uv.x - uv.y) * 27.0);
        albedo = mix(albedo, vec3(0.8, 0.9, 1.0), 0.25 * smoothstep(0.4, 1.0, wave));
    } else if (uTexture == 4) albedo = Windows(albedo, n, emission);
    return albedo;
}

// A light is worked out only where it reaches: the rasteriser skips the work for a block of
// pixels none of which is in reach, and most blocks are out of reach of most lamps.
vec3 PointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPoints[i].xyz - vWorld;
        float range = uPoints[i].w;
        if (dot(d, d) >= range * range) continue;
        float len = length(d);
        float fall = 1.0 - len / range;
        sum += uPointColors[i] * fall * fall * (0.3 + 0.7 * max(dot(n, d / max(len, 1e-4)), 0.0));
    }
    return sum;
}

vec3 SpotLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uSpotCount; ++i) {
        vec3 d = uSpots[i].xyz - vWorld;
        float range = uSpots[i].w;
        if (dot(d, d) >= range * range) continue;
        float len = length(d);
        vec3 l = d / max(len, 1e-4);
        float cone = smoothstep(uSpotAxes[i].w, mix(uSpotAxes[i].w, 1.0, 0.5), dot(-l, uSpotAxes[i].xyz));
        float fall = 1.0 - len / range;
        sum += uSpotColors[i] * cone * fall * max(dot(n, l), 0.0);
    }
    return sum;
}

float SunLight(vec3 n) {
    if (uShadowTaps == 0) return 1.0;
    vec4 c = uLightViewProjection * vec4(vWorld + n * 0.06, 1.0);
    vec3 s = c.xyz / c.w * 0.5 + 0.5;
    vec2 edge = abs(s.xy - 0.5) * 2.0;
    if (max(edge.x, edge.y) >= 1.0 || s.z >= 1.0) return 1.0;
    float lit = 0.0;
    if (uShadowTaps == 1) lit = texture(uShadowMap, vec3(s.xy, s.z - 0.001));
    else {
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                lit += texture(uShadowMap, vec3(s.xy + vec2(i, j) * uShadowTexel * 1.5, s.z - 0.001));
        lit /= 9.0;
    }
    return mix(lit, 1.0, smoothstep(0.8, 1.0, max(edge.x, edge.y)));
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 emission = vec3(0.0);
    vec3 albedo = Albedo(emission, n);
    vec3 sky = uAmbient * (0.75 + 0.35 * n.y);
    float sun = max(dot(n, uSunDirection), 0.0);
    if (sun > 0.0) sun *= SunLight(n);
    vec3 light = sky + uSunColor * sun + PointLights(n) + SpotLights(n);
    vec3 color = albedo * light + emission + uEmission + uNight * uNightEmission;
    float fog = smoothstep(uFogEnd * 0.35, uFogEnd, distance(vWorld, uCameraPosition));
    fragColor = vec4(mix(color, uFogColor, fog * fog * 0.9 + fog * 0.1), uColor.a);
}
)";

// The shadow map's pass: depth alone, seen from the sun.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * vec4(aPosition, 1.0); }
)";

// The body is empty because the pass needs no colour: the depth test and depth write happen
// without the shader's help. GLSL ES still requires a fragment stage to link a program.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A full-screen triangle; the sky blends by the height of each pixel's view ray.
const char* const kSkyVertex = R"(#version 300 es
out vec2 vScreen;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vScreen = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn last, only where nothing else is
}
)";

// By day a sun disc with its glow; by night stars and a moon.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vScreen;
uniform mat4 uInverseViewProjection;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec3 uSunDirection;
uniform float uNight;
out vec4 fragColor;

float Hash(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }

void main() {
    // The view ray through this pixel, worked out here: interpolated rays would bend.
    vec4 far = uInverseViewProjection * vec4(vScreen, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(vScreen, -1.0, 1.0);
    vec3 ray = normalize(far.xyz / far.w - near.xyz / near.w);
    float up = clamp(ray.y * 2.0, 0.0, 1.0);
    vec3 color = mix(uBottom.rgb, uTop.rgb, up);
    float toSun = dot(ray, normalize(uSunDirection));
    vec3 disc = uNight > 0.5 ? vec3(0.85, 0.88, 1.0) : vec3(1.0, 0.95, 0.8);
    color += disc * (smoothstep(0.9985, 0.9992, toSun) + (1.0 - uNight) * 0.25 * pow(max(toSun, 0.0), 24.0));
    if (uNight > 0.0 && ray.y > 0.05) {
        vec3 cell = floor(ray * 180.0);
        float star = step(0.996, Hash(cell)) * smoothstep(0.05, 0.3, ray.y);
        color += uNight * star * vec3(0.9, 0.9, 1.0) * (0.5 + 0.5 * Hash(cell + 3.0));
    }
    fragColor = vec4(color, 1.0);
}
)";

// Inputs 0, 1 and 2 are position, texture coordinates and colour, the order in which
// VertexBuffer::Create lays out a ColorVertex. Location 1 is a normal in the scene layout, so a
// buffer made for one layout cannot feed the other's shader.
const char* const kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

// uRound: particles are soft discs; the UI samples its texture (white for plain rectangles).
const char* const kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uRound;
out vec4 fragColor;
void main() {
    if (uRound == 1) {
        float d = length(vUv - vec2(0.5)) * 2.0;
        fragColor = vec4(vColor.rgb, vColor.a * clamp(1.0 - d, 0.0, 1.0));
        return;
    }
    fragColor = vColor * texture(uTexture, vUv);
}
)";

namespace {

// Returns the shader's name, or 0 with the compiler's log in error. The caller owns the shader and
// has to delete it.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // The null in place of lengths tells GL that the source ends at its terminating zero.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    // Zero-filled, so the text is a valid empty string even if the driver writes no log; a log of
    // more than 1023 characters is cut.
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    error = std::string("shader does not compile: ") + text;
    // A failed shader is deleted here because the caller receives only 0 and could not do it.
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// The returned program belongs to the caller. On failure nothing created here is left behind, and
// error tells whether compiling or linking went wrong.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error, ProgramCache* cache) {
    if (cache) {
        // The cache needs an existing program object to load into. After a miss that object is
        // dropped and a fresh one is made below, so nothing from the failed load carries over.
        GLuint stored = glCreateProgram();
        if (cache->Load(stored, vertex, fragment)) return stored;
        glDeleteProgram(stored);
    }
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    // The fragment stage is compiled only when the vertex stage succeeded, so error keeps the
    // first failure instead of being overwritten.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    // A zero fs covers both failures: the fragment shader did not compile, or it was never tried
    // because vs is 0. Only in the first case is there a vertex shader to delete.
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The hint has to be set before linking, because it takes effect at the next link. It tells
    // the driver that the program's binary will be asked for, which matters only with a working
    // cache.
    if (cache && cache->enabled()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion and frees it once the program lets go of it.
    // Doing this before the link check covers success and failure alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) {
        // Stored only after a successful link, under the same two sources that Load is given, so a
        // later start can find it by them.
        if (cache) cache->Store(program, vertex, fragment);
        return program;
    }
    char text[1024] = {};
    glGetProgramInfoLog(program, sizeof text, nullptr, text);
    error = std::string("shaders do not link: ") + text;
    glDeleteProgram(program);
    return 0;
}

// Makes the vertex array and an empty vertex buffer; storage comes with the first Fill. It does
// not release earlier objects, so call Destroy before creating again.
void VertexBuffer::Create(bool sceneLayout) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    // Must come before the attribute calls: glVertexAttribPointer records the buffer bound at that
    // moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // With a buffer bound, GL reads the pointer argument as a byte offset into it, hence the cast
    // from a number.
    auto at = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    if (sceneLayout) {
        // A SceneVertex is 8 floats, 32 bytes: the position at 0, the normal after 3 floats at 12,
        // the texture coordinates after 6 at 24. Changing the struct means changing these offsets
        // and the shader's inputs.
        GLsizei stride = sizeof(SceneVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(24));
    } else {
        // A ColorVertex is 9 floats, 36 bytes: the position at 0, the texture coordinates at 12
        // and the colour after 5 floats at 20.
        GLsizei stride = sizeof(ColorVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(12));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(20));
    }
    // Attributes start out disabled and would give every vertex the same constant value. Both
    // layouts use exactly three.
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    // Unbound so that later attribute or index buffer calls meant for something else do not alter
    // this vertex array.
    glBindVertexArray(0);
}

// Each name is tested and then zeroed, so calling it twice, or without a Create, does nothing.
void VertexBuffer::Destroy() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (vao) glDeleteVertexArrays(1, &vao);
    vbo = ebo = vao = 0;
    // The capacities must go with the buffers: after another Create the new buffer has no storage,
    // and a remembered size would send Fill down the path that writes into storage that does not
    // exist.
    capacity = indexCapacity = 0;
}

void VertexBuffer::FillIndices(const std::uint32_t* data, size_t count, bool isStatic) {
    // The index buffer binding is part of the vertex array's state, so the array is bound first;
    // otherwise the indices would be attached to whichever array happened to be bound.
    glBindVertexArray(vao);
    // Made on first use, so a buffer drawn without indices never has one.
    if (!ebo) glGenBuffers(1, &ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    size_t bytes = count * sizeof(std::uint32_t);
    // New storage is allocated only when the data does not fit. With room for 400 indices (1600
    // bytes), 500 need 2000 and reallocate, while 300 need 1200 and overwrite the front. Static
    // data reallocates each time, which keeps its usage hint.
    if (bytes > indexCapacity || isStatic) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, isStatic ? GL_STATIC_DRAW : GL_STREAM_DRAW);
        indexCapacity = bytes;
    } else {
        // Indices beyond the new count stay in the buffer from an earlier fill, so a draw must use
        // the count just uploaded, not the buffer's size.
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
    glBindVertexArray(0);
}

// Unlike the index buffer, the GL_ARRAY_BUFFER binding is not part of the vertex array, so no
// array needs binding here; Create has already tied the attributes to vbo. The buffer stays bound
// afterwards.
void VertexBuffer::Fill(const void* data, size_t bytes, bool isStatic) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity || isStatic) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data,
                     isStatic ? GL_STATIC_DRAW : GL_STREAM_DRAW);
        // Set to the exact size even when a static refill shrinks the storage, so a later
        // streaming fill cannot write past the end of the smaller buffer.
        capacity = bytes;
    } else {
        // Reuses the storage of an earlier, larger fill; vertices past the new data are left over
        // and must not be drawn.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

}  // namespace engine::gl
