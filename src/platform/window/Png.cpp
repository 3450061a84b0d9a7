// PNG files from read-back pixels, through stb_image_write. A screenshot run spends much of its
// time here, so the encoder is set for speed: every row uses the Paeth filter (stb otherwise
// tries all five on each row) and, natively, zlib at a low level compresses the rows (several
// times faster than stb's own deflate for files of much the same size).
#include "platform/window/GlRenderer.h"

#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace {

constexpr int kPaethFilter = 4;

#ifndef __EMSCRIPTEN__
constexpr int kZlibLevel = 2;

// stb's hook for the deflate step: a zlib stream in memory that stb frees with STBIW_FREE
// (free); null when zlib fails, which stb reports as a failed write.
unsigned char* Deflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out && compress2(out, &size, data, static_cast<uLong>(length), kZlibLevel) == Z_OK) {
        *outLength = static_cast<int>(size);
        return out;
    }
    std::free(out);
    return nullptr;
}
#define STBIW_ZLIB_COMPRESS Deflate
#endif

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    stbi_write_force_png_filter = kPaethFilter;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
