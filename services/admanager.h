#pragma once
// The game's one door to advertising: interstitials between screens, the rewarded
// video that pays coins, and banners, over a primary and a secondary network. The
// scene's priority flags pick which network serves each request. Nothing waits for
// an ad: a request shows one or quietly asks for one to be loaded for next time.
//
// Networks report on their own threads; every report is handed to the main thread
// before this component looks at it, so the reward action always runs there, and
// runs at most once per rewarded video shown, whether the network says the reward
// before or after the video closes.
//
// Neither network is started, asked for an ad or shown until the consent service
// allows ads (Initialization) and the player has answered the consent screen; a
// decline means non-personalised requests only.
#include <functional>
#include <string>

#include "engine/device/AdService.h"
#include "engine/scene/Reflect.h"
#include "engine/base/Ref.h"

enum class BannerBoxPos : int {
    bottomleft = 0,
    bottomRight = 1,
    TopLeft = 2,
    TopRight = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    CenterLeft = 7,
    CenterRight = 8,
};

TR_ENUM_NAMES(BannerBoxPos, "bottomleft", "bottomRight", "TopLeft", "TopRight", "Center", "Top", "Bottom", "CenterLeft",
              "CenterRight");

class admanager : public engine::Component {
    TR_COMPONENT(admanager)
public:
    // The live wrapper, or nullptr when the scene has none.
    static admanager* Instance();

    // Taken from the deployment settings when created.
    bool PrimaryPriorityInter = false;
    bool SecondaryPriorityInter = false;
    bool PrimaryPriorityRewarded = false;
    bool SecondaryPriorityRewarded = false;

    // Identifiers; the deployment settings fill those the scene leaves empty.
    std::string AppID;
    std::string bannerAdId1, bannerAdId2, bannerAdId3, bannerAdId4, bannerAdId5;
    std::string InterstitialAdID;
    std::string rewarded_Ad_ID;
    std::string secondaryGameId;
    std::string _BannerAdUnitId;
    std::string _InterstititalAdUnitId;
    std::string _RewardAdUnitId;
    bool secondaryTestMode = true;

    // Run time.
    bool secondaryRewardedReady = false;
    bool secondaryInterstitialReady = false;
    bool isInitialized = false;
    std::function<void()> completeAction;
    BannerBoxPos boxbannerpos = BannerBoxPos::Center;

    void onCreate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return false; }

    void ShowGenericVideoAd();
    void ShowRewardedVideAdGeneric(std::function<void()> action);
    void Initialization();
    bool isRewardAdLoaded() const;

    void showbannerbottomLeft();
    void showbannerbottomRight();
    void showbannerTopLeft();
    void showbannerTopRight();
    void showBannerAdTopCentre();
    void showBannerAdBottomCentre();
    void showBoxBanner();
    void ShowBoxBanner(int i);
    void hideBottomLeftBanner();
    void hideBottomRightBanner();
    void hideTopLeftBanner();
    void hideTopRightBanner();
    void hideBannerTopCentre();
    void hideBannerBottomCentre();
    void hideBoxBanner();

    // The player's answer on the consent screen ("ConsentValue") changed: no answer
    // keeps both networks off, a decline or a withdrawal asks only for non-personalised
    // ads from that moment, an accept for personalised ones.
    void consentChanged();
    // Both the consent service and the player have said ads may be requested.
    bool adsAllowed() const;

    // A network's report, on the main thread (tests call it directly).
    void handle(const engine::AdEvent& event);

    // Which banner is up (0 when none) and where.
    engine::AdId primaryBanner() const { return primaryBanner_; }
    engine::BannerPosition primaryBannerPosition() const { return bannerPosition_; }

private:
    engine::AdNetwork& primary() const;
    engine::AdNetwork& secondary() const;

    void RequestInterstitial();
    void RequestRewarded();
    void ShowPrimaryInterstitial();
    void ShowSecondaryInterstitial();
    void ShowPrimaryRewarded();
    void ShowSecondaryRewarded();
    void loadSecondary(engine::AdKind kind);
    void showBanner(engine::BannerPosition position, engine::BannerSize size, const std::string& unit);
    void hideBanner(engine::BannerPosition position, engine::BannerSize size);
    void payReward();
    void owe(engine::AdId video);
    void settleOwed();
    void startSecondary();
    void tellNetworksTheConsent();
    void replacePersonalisedAds();

    void handlePrimary(const engine::AdEvent& e);
    void handleSecondary(const engine::AdEvent& e);

    engine::AdService* service_ = nullptr;
    bool primaryStarting_ = false;
    bool secondaryStarted_ = false;
    // The consent service's go (Initialization) and the player's stored answer.
    static constexpr int kNotAnswered = 0, kAccepted = 2;
    bool serviceAllows_ = false;
    int answer_ = kNotAnswered;

    // Primary network: the ad being loaded and the loaded one, per kind.
    engine::AdId interLoading_ = 0, inter_ = 0;
    engine::AdId rewardedLoading_ = 0, rewarded_ = 0;
    engine::AdId bannerLoading_ = 0, primaryBanner_ = 0;
    engine::BannerPosition bannerPosition_ = engine::BannerPosition::Bottom;
    engine::BannerSize bannerSize_ = engine::BannerSize::Standard;
    std::string bannerUnit_;

    // Secondary network: the ad of each unit.
    engine::AdId secondaryInter_ = 0, secondaryRewarded_ = 0, secondaryBanner_ = 0;

    // The rewarded video shown whose reward has not been paid yet (0: none), and the
    // primary's video closed before its reward came, kept until it does.
    engine::AdId rewardOwed_ = 0;
    engine::AdId heldForReward_ = 0;
};
