#pragma once
// The player's saved progress, coins, power-ups and stars, each a property over one key
// of the key-value store: a getter that finds its key missing stores the default
// first, a setter writes at once. The per-level star array and the level and customer
// tables it loads are the play's own (PlayData), handed in or found on the scene.
#include <string>
#include <vector>

#include "engine/scene/Reflect.h"
#include "progress/PlayData.h"

class GameStats : public engine::Component {
    TR_COMPONENT(GameStats)
public:
    static constexpr int kLevelStarSlots = PlayData::kStarSlots;
    static constexpr int kMaxStars = 3;
    // The most coins or power-ups a save may hold: far beyond what play earns, and
    // low enough that adding any reward to it cannot overflow.
    static constexpr int kMostOfACount = 1'000'000'000;

    // Copies of the last value read or written through each property.
    int levelNumber = 0;
    int levelNumberTwo = 0;
    int categoryNumber = 0;
    int totalStars = 0;
    int cash = 0;
    int lollipop = 0;
    int candies = 0;
    bool isSoundOn = false;
    bool isMusicOn = false;
    int musicVolume = 100;
    int effectsVolume = 100;
    bool fullScreen = false;

    bool wantsUpdate() const override { return false; }

    // Integer properties, with default and valid range: "LevelNumber" (0; 0 to 20),
    // "LevelNumberTwo" (20; 20 to 60), "CategoryNumber" (1; 1 or 2), "Cash" (50),
    // "Candies" (2), "Lollipop" (1) (each 0 to kMostOfACount), "TotalStars" (0; 0 to 3
    // per slot). A stored value outside its range is read as the nearest one inside; a
    // number stored as text is read as that number; anything else (other text, a
    // fraction, a store that cannot read) reads as the default. Each such read logs one
    // line naming the key and what it holds, and leaves the store as it is until the
    // next set. A missing key has its default stored; a key the store failed to read
    // has nothing written over it (this holds for the flags and the stars too).
    int LevelNumber();
    void LevelNumber(int value);
    int LevelNumberTwo();
    void LevelNumberTwo(int value);
    int CategoryNumber();
    void CategoryNumber(int value);
    int Cash();
    void Cash(int value);
    int Candies();
    void Candies(int value);
    int Lollipop();
    void Lollipop(int value);
    int TotalStars();
    void TotalStars(int value);

    // Flag properties, stored as the text "True" or "False" (default "True"). A stored
    // text that is neither (in any letter case) throws engine::FormatError naming the
    // key, and the field keeps its value.
    bool IsSoundOn();
    void IsSoundOn(bool value);
    bool IsMusicOn();
    void IsMusicOn(bool value);

    // The player's levels in percent, "MusicVolume" and "EffectsVolume" (100; 0 to
    // 100), read as the integers above are.
    int MusicVolume();
    void MusicVolume(int value);
    int EffectsVolume();
    void EffectsVolume(int value);
    // "FullScreen", a flag as above but "False" by default: a window until asked.
    bool FullScreen();
    void FullScreen(bool value);

    // The star array packed under "LevelStars", against the scene's star array
    // (PlayData::levelStars). The getter stores the in-memory array when the stored one
    // reads back empty (missing, corrupt or mistyped), then reads it back into the
    // array, checked as InitilizeStars checks it. Stored text that is not Base64 throws
    // engine::FormatError.
    std::vector<int> LevelStars();
    void LevelStars(const std::vector<int>& value);
    // Stores the star array packed under "LevelStars".
    static void SaveStars(const std::vector<int>& levelStars);

    // levelStars := the stored array when it reads back non-empty, else all zeros.
    // A stored array of another length than the slots is padded with zeros or cut,
    // and entries outside 0 to 3 are brought to the nearer end, with one line naming
    // what was found. Stored text that is not Base64 throws engine::FormatError and
    // changes nothing.
    static void InitilizeStars(std::vector<int>& levelStars);

    // Fills the tables from both resources, emptied first, a row for each whole record. A
    // missing resource, text that is not JSON, a missing root key, a missing key or a
    // value that does not convert stops the load there: the rows read before stay, and
    // one error names the resource, the record and the key.
    static void LoadTables(GameTables& into);
};
