// Screenshots as PNG files: what is written decodes to the very pixels handed in, whatever their
// size and content, and a write that cannot be done says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/GlRenderer.h"
#include "support/TempFolder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Writes generated pictures with engine::WritePng and checks the result in two ways. Pixels makes
// the bytes for a size and one of these patterns, Decode reads the file back through stb_image,
// and StrictFaults walks the raw bytes from FileBytes chunk by chunk, working out the checksums
// itself. A written file has to satisfy both, since pixels that decode well say nothing about the
// sums stored beside them. The second test asks for writes that have to fail.
enum class Pattern { Noise, Gradient, Flat };

// RGBA bytes: noise that no filter predicts, smooth ramps that the filters predict well, and a
// single colour with a see-through alpha.
std::vector<unsigned char> Pixels(int width, int height, Pattern pattern) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The seed is fixed, so the noise is the same on every run and a failure can be repeated.
    std::uint32_t state = 12345;
    for (size_t i = 0; i < rgba.size(); ++i) {
        // In a picture 3 wide, byte 23 belongs to pixel 5, so x = 2 and y = 1; its channel is 23 %
        // 4 = 3, and Gradient gives 2 * 3 + 1 * 7 + 3 * 50 = 163.
        const size_t pixel = i / 4, x = pixel % static_cast<size_t>(width), y = pixel / static_cast<size_t>(width);
        state = state * 1664525u + 1013904223u;
        switch (pattern) {
            case Pattern::Noise: rgba[i] = static_cast<unsigned char>(state >> 24); break;
            case Pattern::Gradient: rgba[i] = static_cast<unsigned char>((x * 3 + y * 7 + i % 4 * 50) & 255); break;
            case Pattern::Flat: rgba[i] = i % 4 == 3 ? 128 : 200; break;
        }
    }
    return rgba;
}

std::vector<unsigned char> Decode(const std::string& path, int& width, int& height) {
    int channels = 0;
    // The final 4 asks for RGBA whatever the file stores, so the result compares byte for byte
    // with what Pixels made.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) return {};
    std::vector<unsigned char> rgba(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return rgba;
}

std::vector<unsigned char> FileBytes(const std::string& path) {
    // file_size throws if there is no such file, so the path must already have been written.
    std::vector<unsigned char> bytes(std::filesystem::file_size(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

std::uint32_t BigEndian(const unsigned char* p) {
    // Each byte is widened before its shift, because it would otherwise become a signed int, which
    // cannot hold 137 << 24. The bytes 0, 0, 1, 2 give 258.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Works bit by bit, lowest bit first, starting from all ones and inverting at the end, as PNG
// chunks require. Zero bytes of data give 0.
std::uint32_t Crc32(const unsigned char* data, size_t length) {
    std::uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

std::uint32_t Adler32(const unsigned char* data, size_t length) {
    std::uint32_t a = 1, b = 0;
    // b has to add the a that already includes this byte. A single byte 5 makes both 6, so the sum
    // is 0x00060006.
    for (size_t i = 0; i < length; ++i) a = (a + data[i]) % 65521, b = (b + a) % 65521;
    return b << 16 | a;
}

// What a strict reader checks and a lenient decoder may let pass: the signature, every chunk's
// CRC, and the image data's zlib stream down to its Adler-32 sum. Empty when all hold.
std::string StrictFaults(const std::vector<unsigned char>& file) {
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) return "no PNG signature";
    std::vector<unsigned char> stream;
    for (size_t at = 8; at + 12 <= file.size();) {
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC: 12 bytes besides
        // the data. The length counts the data alone, while the CRC covers type and data, hence
        // length + 4.
        const std::uint32_t length = BigEndian(&file[at]);
        if (at + 12 + length > file.size()) return "a chunk runs past the end";
        if (Crc32(&file[at + 4], length + 4) != BigEndian(&file[at + 8 + length])) return "a chunk's CRC is wrong";
        // The zlib stream may be split over several IDAT chunks, so their data is joined before it
        // is inflated.
        if (std::equal(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8, "IDAT"))
            stream.insert(stream.end(), file.begin() + static_cast<long>(at) + 8,
                          file.begin() + static_cast<long>(at + 8 + length));
        at += 12 + length;
    }
    int size = 0;
    char* raw = stbi_zlib_decode_malloc(reinterpret_cast<const char*>(stream.data()), static_cast<int>(stream.size()), &size);
    // Two header bytes and the four of the sum are the least a stream can have; the check also
    // keeps the index below from going under zero.
    if (!raw || stream.size() < 6) return "the image data does not inflate";
    const std::uint32_t sum = Adler32(reinterpret_cast<unsigned char*>(raw), static_cast<size_t>(size));
    STBI_FREE(raw);
    return sum == BigEndian(&stream[stream.size() - 4]) ? "" : "the image data's Adler-32 sum is wrong";
}

struct Case {
    int width, height;
    Pattern pattern;
};

TEST(PngTest, WhatIsWrittenDecodesToThePixelsGiven) {
    const Case cases[] = {
        {1, 1, Pattern::Noise},        {3, 2, Pattern::Gradient},  {17, 5, Pattern::Noise},
        {64, 64, Pattern::Gradient},   {1280, 720, Pattern::Noise}, {1280, 720, Pattern::Gradient},
        {333, 1, Pattern::Flat},       {1, 257, Pattern::Noise},
    };
    testsupport::TempFolder folder;
    const std::string path = folder.File("shot.png");
    for (const Case& c : cases) {
        const std::vector<unsigned char> given = Pixels(c.width, c.height, c.pattern);
        // Every case writes to the same path, so a small picture also has to replace a larger one
        // completely.
        ASSERT_TRUE(engine::WritePng(path, c.width, c.height, given)) << c.width << " x " << c.height;
        int width = 0, height = 0;
        const std::vector<unsigned char> read = Decode(path, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_TRUE(read == given) << c.width << " x " << c.height << " pattern " << static_cast<int>(c.pattern);
        EXPECT_EQ(StrictFaults(FileBytes(path)), "") << c.width << " x " << c.height;
    }
}

TEST(PngTest, AWriteThatCannotBeDoneReturnsFalse) {
    const std::vector<unsigned char> pixels = Pixels(4, 4, Pattern::Noise);
    testsupport::TempFolder folder;
    EXPECT_FALSE(engine::WritePng(folder.File("no-such-folder/shot.png"), 4, 4, pixels));
    const std::string path = folder.File("refused.png");
    // 5 x 4 needs 80 bytes and only 64 are given.
    EXPECT_FALSE(engine::WritePng(path, 5, 4, pixels)) << "fewer pixels than the size says";
    EXPECT_FALSE(engine::WritePng(path, 0, 4, pixels));
    // A refused size must not leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
