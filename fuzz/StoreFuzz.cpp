// Fuzz harness for opening the preferences store: the bytes as the store file, opened through
// the public PrefsStore API, a few keys read and one written. Whatever the file holds, opening
// must not crash, and a write the store says it saved must be there when the file is reopened.
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzDriver.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace {

const std::string& Folder() {
    static const std::string path = FuzzTempFolder() + "/store";
    return path;
}

// Empties the folder: files moved aside by the last input would pile up.
void FreshFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    std::filesystem::create_directories(Folder(), ignored);
}

void ReadSome(const engine::PrefsStore& store) {
    (void)store.GetInt("GameCoins", 0);
    (void)store.GetFloat("sfxVolume", 0.5f);
    (void)store.GetString("ProfileName", "Player");
    (void)store.HasKey("UnlockedLevels");
    (void)store.All();
}

}  // namespace

// A healthy store with values of every kind, made by the store itself.
std::vector<std::string> FuzzSeeds() {
    engine::Log::ToNothing();
    FreshFolder();
    const std::string path = Folder() + "/seed.sqlite";
    {
        std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::Open(path);
        store->SetInt("GameCoins", 1500);
        store->SetFloat("sfxVolume", 0.25f);
        store->SetString("ProfileName", "Alice");
        store->SetInt("UnlockedLevels", 7);
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {bytes};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::ToNothing(), true);
    (void)quiet;
    FreshFolder();
    const std::string path = Folder() + "/prefs.sqlite";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool saved = false;
    {
        std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::Open(path);
        ReadSome(*store);
        store->SetInt("GameCoins", 5);
        if (store->GetInt("GameCoins", 0) != 5) FuzzFail("a value written is not read back in the same run");
        saved = store->LastWriteSaved();
    }
    std::unique_ptr<engine::PrefsStore> again = engine::PrefsStore::Open(path);
    ReadSome(*again);
    if (saved && again->GetInt("GameCoins", 0) != 5) FuzzFail("a write reported saved is gone after reopening");
    return 0;
}
