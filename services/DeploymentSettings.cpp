/*
 * Builds a DeploymentSettings from JSON text: the object starts with its defaults and is
 * overwritten one accepted key at a time. SettingsReader ties dotted key paths to small setters
 * bound to one settings object, then walks the parsed JSON and looks up each path. load reads a
 * file and passes its text to parse; current loads once under a mutex and hands out copies, and
 * setCurrent replaces what later calls receive. A static initializer at the end lets reachability
 * checks consult these settings.
 */
#include "services/DeploymentSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/base/Log.h"
#include "engine/content/JsonText.h"
#include "engine/content/Resources.h"
#include "engine/device/Reachability.h"
#include "engine/device/WebAddress.h"

namespace services {
using namespace engine;
namespace {

using nlohmann::json;

// Applies one value to its field; returns why it was refused, or "" when taken.
using Apply = std::function<std::string(const json&)>;

// The setters hold references into the settings object given to the constructor, so that object
// must outlive the reader and must not move while it is in use. parse meets this with a temporary
// reader over a local object.
class SettingsReader {
public:
    SettingsReader(DeploymentSettings& s, std::string fileName) : file_(std::move(fileName)) { describe(s); }

    // An array, number or text at the top level changes nothing: it gives one warning and every
    // field keeps its default.
    void read(const json& root) {
        if (!root.is_object()) {
            logWarning("settings: " + file_ + ": the file is not a JSON object; defaults used");
            return;
        }
        walk(root, "");
    }

private:
    // Recurses through the sections, joining keys with dots. For {"network":
    // {"fetchTimeoutSeconds": 8}} the first pass finds "network" among the sections and recurses
    // with it as prefix; the second looks up "network.fetchTimeoutSeconds" and runs its setter. An
    // unknown key is not descended into, so a misspelt section gives one warning however much it
    // holds.
    void walk(const json& object, const std::string& prefix) {
        for (const auto& [key, value] : object.items()) {
            std::string path = prefix.empty() ? key : prefix + "." + key;
            if (auto f = fields_.find(path); f != fields_.end()) {
                // A setter checks the value before it assigns, so a refusal leaves the field as it
                // was and the walk goes on to the next key.
                if (std::string problem = f->second(value); !problem.empty())
                    logWarning("settings: " + file_ + ": key '" + path + "' " + problem + "; default kept");
            } else if (sections_.count(path)) {
                if (value.is_object()) walk(value, path);
                else logWarning("settings: " + file_ + ": key '" + path + "' must be an object; defaults kept");
            } else {
                logWarning("settings: " + file_ + ": unknown key '" + path + "' ignored");
            }
        }
    }

    // Each level of a nested path needs its own entry: without "ads", the walk would stop there
    // and never reach "ads.primary".
    void section(const std::string& path) { sections_.insert(path); }

    void text(const std::string& path, std::string& target) {
        fields_[path] = [&target](const json& v) -> std::string {
            if (!v.is_string()) return "must be text";
            target = v.get<std::string>();
            return {};
        };
    }

    // Like text, but the value must also pass webAddressProblem, which gives an empty string when
    // it finds nothing wrong.
    void address(const std::string& path, std::string& target) {
        fields_[path] = [&target](const json& v) -> std::string {
            if (!v.is_string()) return "must be text";
            std::string value = v.get<std::string>();
            if (std::string problem = webAddressProblem(value); !problem.empty())
                return "is not a usable web address (" + problem + ")";
            target = std::move(value);
            return {};
        };
    }

    void flag(const std::string& path, bool& target) {
        fields_[path] = [&target](const json& v) -> std::string {
            if (!v.is_boolean()) return "must be true or false";
            target = v.get<bool>();
            return {};
        };
    }

    // Unlike flag, this accepts null, which clears the field to absent; a plain flag refuses null.
    void optionalFlag(const std::string& path, std::optional<bool>& target) {
        fields_[path] = [&target](const json& v) -> std::string {
            if (v.is_null()) {
                target.reset();
                return {};
            }
            if (!v.is_boolean()) return "must be true, false or null";
            target = v.get<bool>();
            return {};
        };
    }

    // Both bounds are allowed, and whole numbers are taken as well as fractions. With the limits
    // 0.1 and 60, a timeout of 0.05 is refused with "must lie between 0.1 and 60" and the default
    // of 5 seconds stays.
    void seconds(const std::string& path, double& target, double min, double max) {
        fields_[path] = [&target, min, max](const json& v) -> std::string {
            if (!v.is_number()) return "must be a number";
            double value = v.get<double>();
            if (!std::isfinite(value) || value < min || value > max) {
                char why[96];
                std::snprintf(why, sizeof why, "must lie between %g and %g", min, max);
                return why;
            }
            target = value;
            return {};
        };
    }

    // The value is read as long long and checked before it is narrowed, so 3000000000 is refused
    // by its range instead of wrapping in an int. A number written as 10.0 is refused too, since
    // JSON parsing makes it a floating-point value.
    void whole(const std::string& path, int& target, int min, int max) {
        fields_[path] = [&target, min, max](const json& v) -> std::string {
            if (!v.is_number_integer()) return "must be a whole number";
            auto value = v.get<long long>();
            if (value < min || value > max) return "must lie between " + std::to_string(min) + " and " + std::to_string(max);
            target = int(value);
            return {};
        };
    }

    // The required length comes from the target's type: bannerUnits holds five texts, so a list of
    // four is refused.
    template <size_t N>
    void textList(const std::string& path, std::array<std::string, N>& target) {
        fields_[path] = [&target](const json& v) -> std::string {
            std::string expected = "must be a list of " + std::to_string(N) + " texts";
            if (!v.is_array() || v.size() != N) return expected;
            // Every item is checked before the first is stored, so a bad entry cannot leave a mix
            // of new and default texts.
            for (const auto& item : v)
                if (!item.is_string()) return expected;
            for (size_t i = 0; i < N; ++i) target[i] = v[i].get<std::string>();
            return {};
        };
    }

    // Registers the same set of keys under a given path, so both networks accept the same settings
    // with the same limits.
    void adNetwork(const std::string& path, LocalAdNetworkSettings& n) {
        section(path);
        flag(path + ".initializes", n.initializes);
        flag(path + ".fill", n.fill);
        flag(path + ".canShowLoaded", n.canShowLoaded);
        flag(path + ".showFails", n.showFails);
        flag(path + ".watchedToEnd", n.watchedToEnd);
        seconds(path + ".latencySeconds", n.latencySeconds, 0, 60);
        seconds(path + ".showSeconds", n.showSeconds, 0, 600);
        flag(path + ".playerCloses", n.playerCloses);
        whole(path + ".rewardAmount", n.rewardAmount, 0, 1000000);
        text(path + ".rewardType", n.rewardType);
    }

    // The full list of accepted keys. A field added to DeploymentSettings stays at its default,
    // and its key is reported as unknown, until it is registered here along with any new section
    // above it.
    void describe(DeploymentSettings& s) {
        section("links");
        address("links.rateUs", s.links.rateUs);
        address("links.moreApps", s.links.moreApps);
        address("links.privacyPolicy", s.links.privacyPolicy);
        address("links.crossPromotion", s.links.crossPromotion);

        section("consent");
        address("consent.textPage", s.consent.textPage);
        address("consent.privacyLink", s.consent.privacyLink);

        section("ads");
        section("ads.primary");
        text("ads.primary.appId", s.primaryAds.appId);
        textList("ads.primary.bannerUnits", s.primaryAds.bannerUnits);
        text("ads.primary.interstitialUnit", s.primaryAds.interstitialUnit);
        text("ads.primary.rewardedUnit", s.primaryAds.rewardedUnit);
        section("ads.priority");
        flag("ads.priority.primaryInterstitial", s.adPriority.primaryInterstitial);
        flag("ads.priority.secondaryInterstitial", s.adPriority.secondaryInterstitial);
        flag("ads.priority.primaryRewarded", s.adPriority.primaryRewarded);
        flag("ads.priority.secondaryRewarded", s.adPriority.secondaryRewarded);
        section("ads.secondary");
        text("ads.secondary.gameId", s.secondaryAds.gameId);
        text("ads.secondary.bannerUnit", s.secondaryAds.bannerUnit);
        text("ads.secondary.interstitialUnit", s.secondaryAds.interstitialUnit);
        text("ads.secondary.rewardedUnit", s.secondaryAds.rewardedUnit);
        flag("ads.secondary.testMode", s.secondaryAds.testMode);

        section("network");
        optionalFlag("network.reachable", s.network.reachable);
        seconds("network.fetchTimeoutSeconds", s.network.fetchTimeoutSeconds, 0.1, 60);
        text("network.trustedCertificates", s.network.trustedCertificates);

        section("standIns");
        adNetwork("standIns.primaryAds", s.standIns.primaryAds);
        adNetwork("standIns.secondaryAds", s.standIns.secondaryAds);
        auto& c = s.standIns.consent;
        section("standIns.consent");
        flag("standIns.consent.canRequestAds", c.canRequestAds);
        flag("standIns.consent.formAvailable", c.formAvailable);
        flag("standIns.consent.formRequired", c.formRequired);
        flag("standIns.consent.canRequestAdsAfterForm", c.canRequestAdsAfterForm);
        text("standIns.consent.formError", c.formError);
        text("standIns.consent.updateError", c.updateError);
        seconds("standIns.consent.latencySeconds", c.latencySeconds, 0, 60);
        seconds("standIns.consent.formSeconds", c.formSeconds, 0, 600);
    }

    std::string file_;
    // Keyed by full dotted path. walk looks here before it looks in sections_, so a path should be
    // in only one of the two.
    std::map<std::string, Apply> fields_;
    std::set<std::string> sections_;
};

// Guards g_current, which stays empty until the first call of current or setCurrent.
std::mutex g_currentMutex;
std::optional<DeploymentSettings> g_current;

}  // namespace

// Failures have three levels: text that is not JSON gives all defaults, a JSON exception while
// reading gives all defaults, and a refused key costs only that key.
DeploymentSettings DeploymentSettings::parse(std::string_view text, const std::string& fileName) {
    DeploymentSettings settings;
    json root;
    try {
        root = readJson(text);
    } catch (const JsonError& e) {
        // The position and the key only: the library's reason may quote a value.
        logWarning("settings: " + fileName + ": not valid JSON at line " + std::to_string(e.line()) + ", column " +
                   std::to_string(e.column()) + (e.path().empty() ? "" : " (at " + e.path() + ")") + "; defaults used");
        return settings;
    }
    try {
        SettingsReader(settings, fileName).read(root);
    } catch (const json::exception&) {
        // Each key checks its value's kind first; should one slip through, the file as a whole falls back.
        logWarning("settings: " + fileName + ": a value cannot be read; defaults used");
        // A fresh object is returned because some keys may already have been written into settings
        // before the exception.
        return DeploymentSettings{};
    }
    return settings;
}

DeploymentSettings DeploymentSettings::load(const std::string& path) {
    // Clears any error left by an earlier call, so the message below does not report an unrelated
    // cause.
    errno = 0;
    std::optional<std::string> text = Resources::readFile(path);
    if (!text) {
        logWarning("settings: cannot read " + path + " (" + std::strerror(errno) + "); defaults used");
        return DeploymentSettings{};
    }
    return parse(*text, path);
}

std::string DeploymentSettings::defaultPath() { return Resources::path("settings.json").string(); }

// Returns a copy, so a caller's settings do not change when setCurrent runs later. The lock is
// held during the load, which makes concurrent first callers wait and the file be read once;
// nothing called by load may call current or setCurrent, as the mutex is not recursive. Defaults
// from a failed load are kept as well, so the file is not tried again.
DeploymentSettings DeploymentSettings::current() {
    std::lock_guard lock(g_currentMutex);
    if (!g_current) g_current = load(defaultPath());
    return *g_current;
}

void DeploymentSettings::setCurrent(DeploymentSettings settings) {
    std::lock_guard lock(g_currentMutex);
    g_current = std::move(settings);
}

// Only these two options are set; the others keep the defaults of PageFetchOptions.
PageFetchOptions DeploymentSettings::fetchOptions() const {
    PageFetchOptions options;
    options.timeoutSeconds = network.fetchTimeoutSeconds;
    options.trustedCertificates = network.trustedCertificates;
    return options;
}

namespace {
// "network.reachable" answers before the device does, in every program of the game.
[[maybe_unused]] const bool g_reachabilityFromSettings = [] {
    // The callback looks up the settings when it is called, so a value put in place by setCurrent
    // counts from then on.
    Reachability::setConfigured([] { return DeploymentSettings::current().network.reachable; });
    return true;
}();
}  // namespace

}  // namespace services
