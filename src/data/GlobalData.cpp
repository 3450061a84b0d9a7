// GlobalData's properties, each a thin read or write of one store key, and the kind stored
// under each key.
#include "data/GlobalData.h"

#include <charconv>

#include "data/StoredKind.h"
#include "platform/store/PrefsStore.h"
#include "platform/core/Saturating.h"

using engine::PlayerPrefs;

namespace {

constexpr int kStatDefault = 40;
constexpr float kSettingDefault = 0.5f;

std::string StatKey(std::string_view text) { return GlobalData::Key(text, GlobalData::PlayerID()); }

}  // namespace

// The keys of GlobalData's properties, each listed once: the properties and the table of stored
// kinds below are both made from these lists.
#define TAXI_INT_KEYS(X)                          \
    X(Coins, "GameCoins")                         \
    X(UnlockedLevels, "UnlockedLevels")           \
    X(CurrentLevel, "CurrentLevel")               \
    X(QuestId_Global, "QuestOverAllId")           \
    X(PlayerID, "PlayerID")                       \
    X(XP, "XP")                                   \
    X(GameRated, "GameRated")                     \
    X(IsDayTime, "IsDayTime")                     \
    X(QuestCoins, "QuestCoins")                   \
    X(WinStreak_Global, "WinStreak_Global")       \
    X(WinStreak_Local, "WinStreak_Local")         \
    X(KillCount_Global, "KillCount_Global")       \
    X(KillCount_Local, "KillCount_Local")         \
    X(SoftPurchase_Any, "SoftPurchase")           \
    X(SoftPurchase_Upgrade, "SoftPurchase_Upgrade") \
    X(TotalUpgrades, "PlayerUpgrades")            \
    X(TotalPlayerPurchased, "PlayerPurchases")    \
    X(qualityLevel, "qualityLevel")               \
    X(TutorialLevel, "TutorialLevel")             \
    X(Currentmode, "Currentmode")

#define TAXI_STAT_KEYS(X) \
    X(Health, "Health")   \
    X(Damage, "Damage")   \
    X(AttackSpeed, "AttackSpeed") \
    X(Range, "Range")

#define TAXI_FLOAT_KEYS(X)          \
    X(sfxVolume, "sfxVolume")       \
    X(musicVolume, "musicVolume")   \
    X(sensitivity, "sensitivity")

#define TAXI_INT_PROPERTY(Name, key)                                        \
    int GlobalData::Name() { return PlayerPrefs::GetInt(key, 0); }          \
    void GlobalData::Name(int value) { PlayerPrefs::SetInt(key, value); }

#define TAXI_STAT_PROPERTY(Name, text)                                                  \
    int GlobalData::Name() { return PlayerPrefs::GetInt(StatKey(text), kStatDefault); } \
    void GlobalData::Name(int value) { PlayerPrefs::SetInt(StatKey(text), value); }

#define TAXI_FLOAT_PROPERTY(Name, key)                                              \
    float GlobalData::Name() { return PlayerPrefs::GetFloat(key, kSettingDefault); } \
    void GlobalData::Name(float value) { PlayerPrefs::SetFloat(key, value); }

TAXI_INT_KEYS(TAXI_INT_PROPERTY)
TAXI_STAT_KEYS(TAXI_STAT_PROPERTY)
TAXI_FLOAT_KEYS(TAXI_FLOAT_PROPERTY)

namespace {

using Kind = engine::PrefsStore::Kind;

// A key the game stores, fixed or a text followed by a number.
struct KnownKey {
    std::string_view text;
    Kind kind;
    bool numbered;
};

#define TAXI_FIXED_INT(Name, key) {key, Kind::Int, false},
#define TAXI_NUMBERED_INT(Name, text) {text, Kind::Int, true},
#define TAXI_FIXED_FLOAT(Name, key) {key, Kind::Float, false},

constexpr KnownKey kKnownKeys[] = {
    TAXI_INT_KEYS(TAXI_FIXED_INT) TAXI_STAT_KEYS(TAXI_NUMBERED_INT) TAXI_FLOAT_KEYS(TAXI_FIXED_FLOAT)
    {PrefKeys::Car, Kind::Int, true},
    {PrefKeys::CarVideosWatched, Kind::Int, true},
    {PrefKeys::HealthPref, Kind::Int, true},
    {PrefKeys::DamagePref, Kind::Int, true},
    {PrefKeys::AttackSpeedPref, Kind::Int, true},
    {PrefKeys::RangePref, Kind::Int, true},
    {PrefKeys::ProfileID, Kind::Int, false},
    {PrefKeys::ProfileName, Kind::String, false},
    {PrefKeys::CurrentTask, Kind::Int, false},
    {PrefKeys::FirstsceneCheck, Kind::Int, false},
    {PrefKeys::LevelsPlayerId, Kind::Int, false},
    {PrefKeys::LevelsLevel, Kind::Int, false},
};

constexpr std::string_view kKillSuffix = "Killed";

// True when `text` is a number as GlobalData::Key writes it (no sign but "-", no leading zeros).
bool IsKeyNumber(std::string_view text) {
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           std::to_string(number) == text;
}

bool Matches(const KnownKey& known, std::string_view key) {
    if (!known.numbered) return key == known.text;
    return key.substr(0, known.text.size()) == known.text && IsKeyNumber(key.substr(known.text.size()));
}

}  // namespace

std::optional<engine::PrefsStore::Kind> StoredKind(std::string_view key) {
    for (const KnownKey& known : kKnownKeys) {
        if (Matches(known, key)) return known.kind;
    }
    if (key.size() >= kKillSuffix.size() && key.substr(key.size() - kKillSuffix.size()) == kKillSuffix)
        return Kind::Int;
    return std::nullopt;
}

int GlobalData::GetKillByName(const std::string& enemyName) {
    return PlayerPrefs::GetInt(enemyName + "Killed", 0);
}

void GlobalData::SetKillByName(const std::string& enemyName, int count) {
    PlayerPrefs::SetInt(enemyName + "Killed", engine::SaturatingAdd(GetKillByName(enemyName), count));
}

std::string GlobalData::Key(std::string_view text, int number) {
    return std::string(text) + std::to_string(number);
}
