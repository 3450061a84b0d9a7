// GlobalData's properties, each a thin read or write of one store key.
#include "data/GlobalData.h"

#include "platform/store/PrefsStore.h"

using engine::PlayerPrefs;

namespace {

constexpr int kStatDefault = 40;
constexpr float kSettingDefault = 0.5f;

std::string StatKey(std::string_view text) { return GlobalData::Key(text, GlobalData::PlayerID()); }

}  // namespace

#define TAXI_INT_PROPERTY(Name, key)                                        \
    int GlobalData::Name() { return PlayerPrefs::GetInt(key, 0); }          \
    void GlobalData::Name(int value) { PlayerPrefs::SetInt(key, value); }

#define TAXI_STAT_PROPERTY(Name, text)                                                  \
    int GlobalData::Name() { return PlayerPrefs::GetInt(StatKey(text), kStatDefault); } \
    void GlobalData::Name(int value) { PlayerPrefs::SetInt(StatKey(text), value); }

#define TAXI_FLOAT_PROPERTY(Name, key)                                              \
    float GlobalData::Name() { return PlayerPrefs::GetFloat(key, kSettingDefault); } \
    void GlobalData::Name(float value) { PlayerPrefs::SetFloat(key, value); }

TAXI_INT_PROPERTY(Coins, "GameCoins")
TAXI_INT_PROPERTY(UnlockedLevels, "UnlockedLevels")
TAXI_INT_PROPERTY(CurrentLevel, "CurrentLevel")
TAXI_INT_PROPERTY(QuestId_Global, "QuestOverAllId")
TAXI_INT_PROPERTY(PlayerID, "PlayerID")
TAXI_INT_PROPERTY(XP, "XP")
TAXI_INT_PROPERTY(GameRated, "GameRated")
TAXI_INT_PROPERTY(IsDayTime, "IsDayTime")
TAXI_INT_PROPERTY(QuestCoins, "QuestCoins")
TAXI_INT_PROPERTY(WinStreak_Global, "WinStreak_Global")
TAXI_INT_PROPERTY(WinStreak_Local, "WinStreak_Local")
TAXI_INT_PROPERTY(KillCount_Global, "KillCount_Global")
TAXI_INT_PROPERTY(KillCount_Local, "KillCount_Local")
TAXI_INT_PROPERTY(SoftPurchase_Any, "SoftPurchase")
TAXI_INT_PROPERTY(SoftPurchase_Upgrade, "SoftPurchase_Upgrade")
TAXI_INT_PROPERTY(TotalUpgrades, "PlayerUpgrades")
TAXI_INT_PROPERTY(TotalPlayerPurchased, "PlayerPurchases")
TAXI_INT_PROPERTY(qualityLevel, "qualityLevel")
TAXI_INT_PROPERTY(TutorialLevel, "TutorialLevel")
TAXI_INT_PROPERTY(Currentmode, "Currentmode")

TAXI_STAT_PROPERTY(Health, "Health")
TAXI_STAT_PROPERTY(Damage, "Damage")
TAXI_STAT_PROPERTY(AttackSpeed, "AttackSpeed")
TAXI_STAT_PROPERTY(Range, "Range")

TAXI_FLOAT_PROPERTY(sfxVolume, "sfxVolume")
TAXI_FLOAT_PROPERTY(musicVolume, "musicVolume")
TAXI_FLOAT_PROPERTY(sensitivity, "sensitivity")

int GlobalData::GetKillByName(const std::string& enemyName) {
    return PlayerPrefs::GetInt(enemyName + "Killed", 0);
}

void GlobalData::SetKillByName(const std::string& enemyName, int count) {
    PlayerPrefs::SetInt(enemyName + "Killed", GetKillByName(enemyName) + count);
}

std::string GlobalData::Key(std::string_view text, int number) {
    return std::string(text) + std::to_string(number);
}
