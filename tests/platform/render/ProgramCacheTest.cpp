// The shader program cache: a later start takes every program from the file, and a file that is
// damaged, foreign or refused by the driver is reported, set aside and written anew, with the
// programs compiled as if there were none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "platform/window/GlInternal.h"
#include "platform/window/ProgramCache.h"
#include "support/TempFolder.h"

using engine::gl::BuildProgram;
using engine::gl::ProgramCache;

namespace {

using Bytes = std::vector<unsigned char>;

// Runs the shader program cache through whole lives: open it on a path, build both programs
// through it, save, then open a new cache on the same path and see where the programs came from.
// The counts loaded() and compiled() tell the two sources apart, and the log tells why a file was
// turned down. For the damaged files, GoodFile makes a valid one, a case edits its bytes, and
// Resum repairs the checksum where the damage is meant to reach a later check. Tests that need a
// working cache skip themselves when the driver gives out no program binaries.
Bytes ReadBytes(const std::string& path) {
    Bytes bytes(std::filesystem::file_size(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A fatal assertion leaves only this function, so the calling test carries on after it.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The file opens with 16 bytes: "TXPC", its format version and the FNV-1a 64 sum of the rest.
// A damage that is to get past that sum sets it again.
void Resum(Bytes& bytes) {
    // The sum starts after the header, at byte 16, and is stored lowest byte first in bytes 8 to
    // 15. The file must therefore have at least 16 bytes.
    std::uint64_t hash = 14695981039346656037ull;
    for (size_t i = 16; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) bytes[8 + static_cast<size_t>(i)] = static_cast<unsigned char>(hash >> (8 * i));
}

}  // namespace

class ProgramCacheTest : public RenderFixture {
protected:

    // Builds the scene's and the UI's programs through `cache`; each must link and know its
    // uniforms, wherever it came from.
    void BuildBoth(ProgramCache& cache) {
        std::string error;
        GLuint scene = BuildProgram(engine::gl::kSceneVertex, engine::gl::kSceneFragment, error, &cache);
        GLuint ui = BuildProgram(engine::gl::kColorVertex, engine::gl::kColorFragment, error, &cache);
        EXPECT_EQ(error, "");
        for (GLuint program : {scene, ui}) {
            GLint linked = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
            EXPECT_TRUE(program != 0 && linked);
        }
        // A location of -1 means that the program has no such uniform, so a program taken from the
        // file must answer like a compiled one.
        EXPECT_GE(glGetUniformLocation(scene, "uViewProjection"), 0);
        EXPECT_GE(glGetUniformLocation(ui, "uProjection"), 0);
        glDeleteProgram(scene);
        glDeleteProgram(ui);
    }
    // A file holding both programs.
    Bytes GoodFile() {
        // After the first damaged case the path already holds a file, so these programs may be
        // loaded from it instead of compiled.
        ProgramCache cache(path);
        BuildBoth(cache);
        EXPECT_TRUE(cache.Save());
        return ReadBytes(path);
    }

    // Declared before the two paths because members are initialised in this order and both are
    // taken from it.
    testsupport::TempFolder temporary;
    const std::string folder = temporary.Path();
    const std::string path = temporary.File("shader-cache.bin");
};

TEST_F(ProgramCacheTest, ALaterStartTakesEveryProgramFromTheFile) {
    {
        ProgramCache first(path);
        if (!first.enabled()) GTEST_SKIP() << "this driver gives out no program binaries";
        EXPECT_TRUE(log.Contains("shader cache " + path + " is not there yet"));
        BuildBoth(first);
        EXPECT_EQ(first.compiled(), 2);
        EXPECT_EQ(first.loaded(), 0);
        ASSERT_TRUE(first.Save());
    }
    // Drops the line about the missing file, so that the check for an empty log below covers the
    // second start alone.
    log.Clear();
    ProgramCache later(path);
    BuildBoth(later);
    EXPECT_EQ(later.loaded(), 2);
    EXPECT_EQ(later.compiled(), 0);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(ProgramCacheTest, ABadFileIsReportedAndTheProgramsAreCompiledAndWrittenAfresh) {
    if (!ProgramCache(path).enabled()) GTEST_SKIP() << "this driver gives out no program binaries";
    struct Case {
        const char* damage;
        std::function<void(Bytes&)> apply;
        const char* logged;
    };
    // The format byte b[4] lies before byte 16, outside the sum, so changing it needs no Resum.
    // The halved file and the single changed byte keep their old sum on purpose, to be caught by
    // it. The rows that call Resum pass the checksum and fail at the driver, the entries or the
    // stored program itself.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, " is not usable (not a shader cache)"},
        {"another kind of file", [](Bytes& b) { b.assign({'P', 'K', 3, 4, 0, 0, 0, 0}); }, " is not usable (not a shader cache)"},
        {"a later format", [](Bytes& b) { b[4] = 99; }, " is not usable (written in another version of the format)"},
        {"cut short", [](Bytes& b) { b.resize(b.size() / 2); }, " is not usable (damaged: its checksum does not match)"},
        {"one byte changed", [](Bytes& b) { b[b.size() / 2] ^= 0x40; }, " is not usable (damaged: its checksum does not match)"},
        {"another driver", [](Bytes& b) { b[20] ^= 0x20, Resum(b); }, " is not usable (made with another graphics driver)"},
        {"a byte too many", [](Bytes& b) { b.push_back(0), Resum(b); }, " is not usable (damaged: its entries do not fill it exactly)"},
        {"a stored program the driver refuses", [](Bytes& b) { b.back() ^= 0x5a, Resum(b); },
         ": the driver refused a stored program; it is compiled afresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        Bytes bytes = GoodFile();
        c.apply(bytes);
        WriteBytes(path, bytes);
        // GoodFile may have logged lines of its own, which must not count for the damaged cache.
        log.Clear();
        {
            ProgramCache damaged(path);
            BuildBoth(damaged);
            // At least one and not exactly two: where a single stored program is refused, the
            // other can still be loaded.
            EXPECT_GE(damaged.compiled(), 1);
            // Looked up only after BuildBoth, since a refused program comes to light when it is
            // built, not when the file is opened.
            EXPECT_TRUE(log.Contains("shader cache " + path + c.logged)) << (log.Lines().empty() ? "" : log.Lines().front());
            EXPECT_TRUE(damaged.Save());
        }
        // Opening the path once more shows that Save replaced the damaged file with one that
        // serves both programs.
        ProgramCache mended(path);
        BuildBoth(mended);
        EXPECT_EQ(mended.loaded(), 2);
    }
    // A program binary that the driver refuses must not be left behind as an error of the
    // renderer.
    EXPECT_EQ(renderer().errorCount(), 0) << renderer().firstError();
}

TEST_F(ProgramCacheTest, WithoutAFileNothingIsKeptOrWritten) {
    ProgramCache none("");
    EXPECT_FALSE(none.enabled());
    BuildBoth(none);
    // Both programs were built, yet a cache that is not enabled counts neither of them, and its
    // Save succeeds with nothing to do.
    EXPECT_EQ(none.loaded() + none.compiled(), 0);
    EXPECT_TRUE(none.Save());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ProgramCacheTest, AFileThatCannotBeWrittenIsReported) {
    ProgramCache cache(folder + "/no-such-folder/shader-cache.bin");
    if (!cache.enabled()) GTEST_SKIP() << "this driver gives out no program binaries";
    BuildBoth(cache);
    EXPECT_FALSE(cache.Save());
    EXPECT_TRUE(log.Contains("cannot write the shader cache " + folder + "/no-such-folder/shader-cache.bin"));
    // The failed Save must not create the missing folder either.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
