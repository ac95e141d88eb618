#pragma once
// Where the autoplayer looks on each screen: the objects by the paths and names the scene
// files give them (content/scene/main.json and content/scene/screens/*.json, most written
// by tools/scene/*.py). Every path and name the players use is here and only here, and
// autoplay_scene_names (tests/app/ScenePathsTest.cpp) finds each of them in the scene
// files: a layout change fails that test on the entry to mend here, instead of leaving the
// autoplayer stuck in front of a screen it no longer recognises.
//
// Each row is one constant:
//   PATH(k, "A/B/C")      the object at that path (the script's path rules: each name the
//                         child of the one before, the first anywhere)
//   NAME(k, kRoot, "N")   an object named N anywhere under the one(s) kRoot stands for
//   PREFIX(k, kRoot, "N") a row of objects under kRoot whose names begin with N
#include <string_view>

#define TR_AUTOPLAY_SCENE_NAMES(PATH, NAME, PREFIX)                  \
    PATH(kCanvas, "Canvas")                                          \
    /* ads and consent, over whatever they interrupt */              \
    PATH(kInterstitial, "AdCards/Interstitial")                      \
    PATH(kRewarded, "AdCards/Rewarded")                              \
    PATH(kInterstitialClose, "AdCards/Interstitial/CloseButton")     \
    PATH(kRewardedClose, "AdCards/Rewarded/CloseButton")             \
    PATH(kConsentAccept, "Consent/Panel/AcceptButton")               \
    PATH(kPause, "Pause")                                            \
    NAME(kPauseHome, kPause, "HomeButton")                           \
    /* the way to a level */                                         \
    PATH(kMainMenuPlay, "MainMenu/PlayButton")                       \
    PATH(kAtmAndShopMode, "ModeSelection/Mode1Button")               \
    PATH(kBankMode, "ModeSelection/Mode2Button")                     \
    PATH(kLevelSelection, "LevelSelection")                          \
    PATH(kLevelList, "LevelSelection/List")                          \
    PATH(kLevelsBack, "LevelSelection/BackButton")                   \
    NAME(kLevelButtonNumber, kLevelList, "Number")                   \
    NAME(kLevelButtonLocked, kLevelList, "Locked")                   \
    NAME(kPreviousPage, kLevelSelection, "PreviousPage")             \
    NAME(kNextPage, kLevelSelection, "NextPage")                     \
    PATH(kLevelTarget, "LevelTarget")                                \
    PATH(kLevelTargetPlay, "LevelTarget/PlayButton")                 \
    NAME(kTargetLevelNumber, kLevelTarget, "LevelNumber")            \
    NAME(kTargetCustomers, kLevelTarget, "CustomersCount")           \
    /* the outcome screens */                                        \
    PATH(kSaveMe, "SaveMe")                                          \
    NAME(kSaveMeClose, kSaveMe, "CloseButton")                       \
    PATH(kSaveMeCandy, "SaveMe/Panel/Candy")                         \
    PATH(kSaveMeIcecream, "SaveMe/Panel/Icecream")                   \
    NAME(kSaveMeCandyUse, kSaveMeCandy, "UseButton")                 \
    NAME(kSaveMeIcecreamUse, kSaveMeIcecream, "UseButton")           \
    NAME(kSaveMeCandyCount, kSaveMe, "CandyCount")                   \
    NAME(kSaveMeIcecreamCount, kSaveMe, "IcecreamCount")             \
    PATH(kLevelFailed, "LevelFailed")                                \
    NAME(kFailedHome, kLevelFailed, "HomeButton")                    \
    NAME(kFailedServed, kLevelFailed, "Served")                      \
    PATH(kLevelComplete, "LevelComplete")                            \
    NAME(kCompleteHome, kLevelComplete, "HomeButton")                \
    NAME(kCompleteServed, kLevelComplete, "CustomersCount")          \
    NAME(kCompleteStars, kLevelComplete, "Stars")                    \
    /* the HUD over a level */                                       \
    PATH(kTimerBar, "HUD/Timer/Bar")                                 \
    PATH(kCustomersLeft, "HUD/Customers/CustomerText")               \
    PATH(kHudPause, "HUD/PauseButton")                               \
    PATH(kHudCandy, "HUD/CandyButton")                               \
    PATH(kHudCandyCount, "HUD/CandyButton/Badge/CandyText")          \
    PATH(kHudIcecream, "HUD/IcecreamButton")                         \
    PATH(kHudIcecreamCount, "HUD/IcecreamButton/Badge/LollipopText") \
    /* the token machine */                                          \
    PATH(kTokenMachine, "TokenSelection/Machine")                    \
    PATH(kTokenServices, "TokenSelection/Machine/Services")          \
    PREFIX(kTokenService, kTokenServices, "Service")                 \
    NAME(kTokenServiceTick, kTokenServices, "Tick")                  \
    NAME(kTokenServicePress, kTokenServices, "Press")                \
    PATH(kTokenSlip, "TokenSelection/Slip")                          \
    /* the computer screen */                                        \
    PATH(kComputerScreen, "ComputerScreen")                          \
    PATH(kComputerKeyboard, "ComputerScreen/Keyboard")               \
    NAME(kFormTexts, kComputerScreen, "FormTexts")                   \
    NAME(kFormName, kFormTexts, "Name")                              \
    NAME(kFormNumber, kFormTexts, "Number")                          \
    NAME(kCheque, kComputerScreen, "Cheque")                         \
    NAME(kChequeName, kCheque, "Name")                               \
    NAME(kChequeAmount, kCheque, "Amount")                           \
    NAME(kNameEntry, kComputerScreen, "NameEntry")                   \
    NAME(kNumberEntry, kComputerScreen, "NumberEntry")               \
    NAME(kEntryTyped, kNameEntry, "Typed")                           \
    NAME(kNumberEntryTyped, kNumberEntry, "Typed")                   \
    /* the bank counter */                                           \
    PATH(kBankCounter, "BankCounter")                                \
    PATH(kCounterDesk, "BankCounter/Desk")                           \
    PATH(kSafe, "BankCounter/Desk/Safe")                             \
    PATH(kSafeClosed, "BankCounter/Desk/SafeClosed")                 \
    PATH(kCardStack, "BankCounter/Desk/CardStack")                   \
    NAME(kFigures, kBankCounter, "Figures")                          \
    NAME(kCounterKeyboard, kBankCounter, "Keyboard")                 \
    NAME(kCardMachine, kBankCounter, "CardMachine")                  \
    NAME(kReceipts, kBankCounter, "Receipts")                        \
    PREFIX(kReceipt, kReceipts, "Receipt")                           \
    NAME(kBundles, kBankCounter, "Bundles")                          \
    PREFIX(kBundle, kBundles, "Bundle")                              \
    NAME(kEnvelopes, kBankCounter, "Envelopes")                      \
    PREFIX(kEnvelope, kEnvelopes, "Envelope")                        \
    NAME(kTokens, kBankCounter, "Tokens")                            \
    PREFIX(kToken, kTokens, "Token")                                 \
    NAME(kCards, kBankCounter, "Cards")                              \
    PREFIX(kCard, kCards, "Card")                                    \
    PATH(kCashTray, "BankCounter/CashTray")                          \
    PATH(kCashTrayAmount, "BankCounter/CashTray/Amount")             \
    NAME(kCustomerNotes, kCashTray, "UserCash")                      \
    NAME(kBankNotes, kCashTray, "BankCash")                          \
    NAME(kNoteValue, kCustomerNotes, "Value")                        \
    /* the cash machine */                                           \
    PATH(kAtm, "ATM")                                                \
    PATH(kAtmMachine, "ATM/Machine")                                 \
    PATH(kAtmKeypad, "ATM/Machine/Calculator")                       \
    PATH(kAtmPrompt, "ATM/Machine/Screen/Prompt")                    \
    PATH(kAtmEntry, "ATM/Machine/Screen/Entry")                      \
    PATH(kAtmCardSlot, "ATM/Machine/CardSlot")                       \
    PATH(kAtmBubble, "ATM/Bubble/Text")                              \
    NAME(kAtmItems, kAtm, "Items")                                   \
    PREFIX(kAtmBag, kAtmItems, "Bag")                                \
    PREFIX(kAtmReceipt, kAtmItems, "Receipt")                        \
    PREFIX(kAtmCash, kAtmItems, "Cash")                              \
    PREFIX(kAtmCard, kAtmItems, "Card")                              \
    /* the shop */                                                   \
    PATH(kShelfItems, "Shopping/Shelf/Items")                        \
    PATH(kShoppingList, "Shopping/Board")                            \
    PATH(kListPlaces, "Shopping/Places")                             \
    NAME(kListTick, kShoppingList, "Tick")                           \
    NAME(kListPicture, kShoppingList, "Picture")

namespace app::autoplay::scene {

#define TR_SCENE_PATH(k, text) inline constexpr std::string_view k = text;
#define TR_SCENE_NAME(k, root, text) inline constexpr std::string_view k = text;
TR_AUTOPLAY_SCENE_NAMES(TR_SCENE_PATH, TR_SCENE_NAME, TR_SCENE_NAME)
#undef TR_SCENE_PATH
#undef TR_SCENE_NAME

// The rows as data, for the check against the scene files.
struct SceneName {
    enum class Kind { Path, Name, Prefix };
    std::string_view constant;
    Kind kind;
    std::string_view root;  // the constant it is looked for under (Name, Prefix)
    std::string_view text;
};

#define TR_SCENE_PATH_ROW(k, text) SceneName{#k, SceneName::Kind::Path, {}, text},
#define TR_SCENE_NAME_ROW(k, root, text) SceneName{#k, SceneName::Kind::Name, #root, text},
#define TR_SCENE_PREFIX_ROW(k, root, text) SceneName{#k, SceneName::Kind::Prefix, #root, text},
inline constexpr SceneName kSceneNames[] = {TR_AUTOPLAY_SCENE_NAMES(TR_SCENE_PATH_ROW, TR_SCENE_NAME_ROW, TR_SCENE_PREFIX_ROW)};
#undef TR_SCENE_PATH_ROW
#undef TR_SCENE_NAME_ROW
#undef TR_SCENE_PREFIX_ROW

}  // namespace app::autoplay::scene
