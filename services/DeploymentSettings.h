#pragma once
// Deployment settings: the web addresses the game links to, the advertising
// identifiers and how the local ad and consent stand-ins answer. They ship in
// content/settings.json (JSON with comments; each key is described there). A missing
// or broken file, or a bad key, is reported in one line naming the file and the key,
// and the built-in default below is kept for what could not be read. Values are
// never logged.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/PageFetcher.h"

namespace services {

// How one local ad network answers (see LocalAdService.h).
struct LocalAdNetworkSettings {
    bool initializes = true;      // initialization completes, else it reports a failure
    bool fill = true;             // loads succeed, else every load reports "no fill"
    bool canShowLoaded = true;    // a loaded ad says it can be shown
    bool showFails = false;       // showing a loaded ad reports a show failure instead
    bool watchedToEnd = true;     // a shown ad completes, else it is skipped (no reward)
    double latencySeconds = 0.5;  // from a request to its answer
    double showSeconds = 3.0;     // how long a full-screen ad stays up
    bool playerCloses = false;    // a full-screen ad stays up until the player closes its card
    int rewardAmount = 10;
    std::string rewardType = "coins";
};

// How the local consent service answers (see LocalConsentService.h).
struct LocalConsentSettings {
    bool canRequestAds = false;          // before any form: ads may already be requested
    bool formAvailable = true;           // the service has a consent form
    bool formRequired = true;            // the form still needs the player's answer
    bool canRequestAdsAfterForm = true;  // ads may be requested once the form is answered
    std::string formError;               // non-empty: loading the form fails with this
    std::string updateError;             // non-empty: information updates fail with this
    double latencySeconds = 0.2;         // from a request to its answer
    double formSeconds = 0.5;            // how long the player takes to answer the form
};

struct DeploymentSettings {
    struct Links {
        std::string rateUs = "https://tellerrush.example/store/teller-rush";
        std::string moreApps = "https://tellerrush.example/store/maker";
        std::string privacyPolicy = "https://tellerrush.example/privacy";
        std::string crossPromotion = "https://tellerrush.example/store/coin-sorter";
    } links;

    struct Consent {
        std::string textPage = "https://tellerrush.example/consent.txt";
        std::string privacyLink = "https://tellerrush.example/privacy";
    } consent;

    struct PrimaryAds {
        std::string appId = "tellerrush-primary-app";
        std::array<std::string, 5> bannerUnits = {"primary-banner-1", "primary-banner-2", "primary-banner-3", "primary-banner-4",
                                                  "primary-banner-5"};
        std::string interstitialUnit = "primary-interstitial";
        std::string rewardedUnit = "primary-rewarded";
    } primaryAds;

    // Which network serves each kind of full-screen ad; with neither flag of a kind
    // set, that kind is never shown.
    struct AdPriority {
        bool primaryInterstitial = false;
        bool secondaryInterstitial = false;
        bool primaryRewarded = true;
        bool secondaryRewarded = false;
    } adPriority;

    struct SecondaryAds {
        std::string gameId = "tellerrush-secondary-game";
        std::string bannerUnit = "secondary-banner";
        std::string interstitialUnit = "secondary-interstitial";
        std::string rewardedUnit = "secondary-rewarded";
        bool testMode = true;
    } secondaryAds;

    struct Network {
        std::optional<bool> reachable;  // absent: ask the device
        double fetchTimeoutSeconds = 5.0;
        std::string trustedCertificates;  // a certificate file trusted in place of the system's; empty: the system's
    } network;

    struct StandIns {
        LocalAdNetworkSettings primaryAds;
        LocalAdNetworkSettings secondaryAds;
        LocalConsentSettings consent;
    } standIns;

    // Reads a settings file; problems are logged, defaults fill the gaps.
    static DeploymentSettings load(const std::string& path);
    // Same, from text already read; `fileName` names it in reports.
    static DeploymentSettings parse(std::string_view text, const std::string& fileName);
    // settings.json of the content in use (Resources: --content or the program's own).
    static std::string defaultPath();

    // The settings in force: loaded from defaultPath() on first use unless set before.
    static DeploymentSettings current();
    static void setCurrent(DeploymentSettings settings);

    // How pages are fetched under these settings: their time limit, the program's user agent.
    engine::PageFetchOptions fetchOptions() const;
};

}  // namespace services
