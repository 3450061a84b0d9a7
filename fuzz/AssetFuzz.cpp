// Fuzz harness for the asset reader: the bytes as a city, a cars file and a level file, read
// through the same functions the game uses. A bad file must end in an AssetError, never in an
// abort, a crash, a hang or an exhausted memory.
#include <fstream>
#include <string>

#include "FuzzDriver.h"
#include "content/AssetFile.h"
#include "content/CarCatalog.h"
#include "content/City.h"
#include "content/LevelData.h"
#include "platform/core/Log.h"

namespace {

const std::string& InputFile() {
    static const std::string path = FuzzTempFolder() + "/input.json";
    return path;
}

template <class F>
void Read(F read) {
    try {
        read();
    } catch (const AssetError&) {
        // A named error is the expected end for a bad file.
    }
}

}  // namespace

std::vector<std::string> FuzzSeeds() { return {}; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CityLayout city = [] {
        engine::Log::ToNothing();
        return LoadCity(CityFile());
    }();
    {
        std::ofstream out(InputFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Read([] { LoadCity(InputFile()); });
    Read([] { LoadCars(InputFile()); });
    Read([] { LoadLevel(InputFile(), city); });
    return 0;
}
