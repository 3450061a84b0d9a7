// Reading the game's JSON asset files (cars, city, levels) with errors that name the file and
// the field: "assets/cars.json: cars[2].price_Coins: expected an integer". The JSON library stays
// inside AssetFile.cpp.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Vector.h"

// Bounds that keep a bad file from exhausting memory: the size of a file, the length of a list
// and the depth of nesting.
inline constexpr size_t kMaxAssetBytes = 1 << 20;
inline constexpr size_t kMaxListLength = 1000;
inline constexpr size_t kMaxAssetDepth = 32;

// A bad asset file. what() is the whole message, ready for the player's log or the terminal.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetDocument;

// One value of an asset file and where it sits ("levels[3].passengers[0]"). Valid while its
// document lives.
class AssetNode {
public:
    // Required fields: throw AssetError when missing or of the wrong kind. Numbers must be
    // finite and fit their type.
    int Int(const std::string& key) const;
    float Float(const std::string& key) const;  // integers are accepted too
    bool Bool(const std::string& key) const;
    std::string String(const std::string& key) const;
    engine::Vector3 Vec3(const std::string& key) const;  // [x, y, z]
    AssetNode Object(const std::string& key) const;
    std::vector<AssetNode> Array(const std::string& key) const;  // an array of objects
    std::vector<std::string> Strings(const std::string& key) const;
    std::vector<int> Ints(const std::string& key) const;

    // Optional fields: the fallback when the key is absent; a present value of the wrong kind
    // is still an error.
    bool Has(const std::string& key) const;
    // Throws AssetError naming the first field of this object that is not in `known`, so that
    // a misspelt field is not silently ignored.
    void OnlyKeys(const std::vector<std::string>& known) const;
    int Int(const std::string& key, int fallback) const;
    float Float(const std::string& key, float fallback) const;
    bool Bool(const std::string& key, bool fallback) const;
    std::string String(const std::string& key, const std::string& fallback) const;

    // Throws AssetError naming this node's file and the field `key` under it.
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
    const std::string& path() const { return where; }

private:
    friend class AssetDocument;
    AssetNode(const AssetDocument* document, const void* value, std::string where)
        : document(document), value(value), where(std::move(where)) {}
    const void* Field(const std::string& key, bool required) const;
    // The array under `key` (`what` names the expected kind), within kMaxListLength.
    const void* List(const std::string& key, const std::string& what) const;
    std::string FieldPath(const std::string& key) const;

    const AssetDocument* document;
    const void* value;  // the JSON value
    std::string where;
};

// A parsed asset file.
class AssetDocument {
public:
    // Reads and parses the file; throws AssetError when it cannot be read, is not JSON or its
    // top level is not an object.
    static std::unique_ptr<AssetDocument> Load(const std::string& path);
    // Parses `text` as if read from `path` (for tests).
    static std::unique_ptr<AssetDocument> Parse(const std::string& text, const std::string& path);
    ~AssetDocument();

    AssetNode root() const;
    const std::string& file() const { return path; }

private:
    struct Json;
    AssetDocument(std::string path, std::unique_ptr<Json> data);
    std::string path;
    std::unique_ptr<Json> data;
};

// The folder of the game's asset files: assets/ of the source tree, unless the program was told
// another (`--assets DIR`).
std::string AssetsFolder();
void SetAssetsFolder(std::string folder);
