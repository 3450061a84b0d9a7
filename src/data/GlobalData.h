// Typed view of every persistent game value. Each property reads the preferences store on every
// get and writes it on every set: no cache, no validation, no clamping.
#pragma once

#include <string>
#include <string_view>

class GlobalData {
public:
    // Integer values with a fixed key (default 0). Five names differ from their keys:
    // Coins "GameCoins", QuestId_Global "QuestOverAllId", TotalUpgrades "PlayerUpgrades",
    // TotalPlayerPurchased "PlayerPurchases", SoftPurchase_Any "SoftPurchase".
    static int Coins();
    static void Coins(int value);
    static int UnlockedLevels();
    static void UnlockedLevels(int value);
    static int CurrentLevel();
    static void CurrentLevel(int value);
    static int QuestId_Global();
    static void QuestId_Global(int value);
    static int PlayerID();
    static void PlayerID(int value);
    static int XP();
    static void XP(int value);
    static int GameRated();
    static void GameRated(int value);
    static int IsDayTime();
    static void IsDayTime(int value);
    static int QuestCoins();
    static void QuestCoins(int value);
    static int WinStreak_Global();
    static void WinStreak_Global(int value);
    static int WinStreak_Local();
    static void WinStreak_Local(int value);
    static int KillCount_Global();
    static void KillCount_Global(int value);
    static int KillCount_Local();
    static void KillCount_Local(int value);
    static int SoftPurchase_Any();
    static void SoftPurchase_Any(int value);
    static int SoftPurchase_Upgrade();
    static void SoftPurchase_Upgrade(int value);
    static int TotalUpgrades();
    static void TotalUpgrades(int value);
    static int TotalPlayerPurchased();
    static void TotalPlayerPurchased(int value);
    static int qualityLevel();
    static void qualityLevel(int value);
    static int TutorialLevel();
    static void TutorialLevel(int value);
    static int Currentmode();
    static void Currentmode(int value);

    // Stats of the selected car: the key is the text followed by the current PlayerID, read anew
    // on every access (default 40).
    static int Health();
    static void Health(int value);
    static int Damage();
    static void Damage(int value);
    static int AttackSpeed();
    static void AttackSpeed(int value);
    static int Range();
    static void Range(int value);

    // Float settings (default 0.5, shown as 50%).
    static float sfxVolume();
    static void sfxVolume(float value);
    static float musicVolume();
    static void musicVolume(float value);
    static float sensitivity();
    static void sensitivity(float value);

    // Kill counters, keyed name first: enemyName + "Killed". SetKillByName adds `count`
    // (which may be negative) to the stored counter.
    static int GetKillByName(const std::string& enemyName);
    static void SetKillByName(const std::string& enemyName, int count);

    // A composite key: the fixed text followed by the number in plain decimal ("Car", 3 -> "Car3";
    // "Health", -1 -> "Health-1").
    static std::string Key(std::string_view text, int number);
};

// Fixed texts of the keys that behaviours outside GlobalData own; each is completed with a
// number through GlobalData::Key where the owner says so.
namespace PrefKeys {
inline constexpr const char* Car = "Car";
inline constexpr const char* CarVideosWatched = "CarVideos_watched";
inline constexpr const char* HealthPref = "health_pref";
inline constexpr const char* DamagePref = "damage_pref";
inline constexpr const char* AttackSpeedPref = "attackSpeed_pref";
inline constexpr const char* RangePref = "range_pref";
inline constexpr const char* ProfileID = "ProfileID";
inline constexpr const char* ProfileName = "ProfileName";
inline constexpr const char* CurrentTask = "currentTask";
inline constexpr const char* FirstsceneCheck = "FirstsceneCheck";
inline constexpr const char* LevelsPlayerId = "playerId";
inline constexpr const char* LevelsLevel = "lvl";
}  // namespace PrefKeys
