#pragma once
// The consent service the ad networks rely on: whether ads may be requested now, an
// update of the consent information, and a consent form to load and show. Like the
// ad networks it answers ON ITS OWN THREAD; callers hand the answers to the main
// thread themselves (MainThreadQueue).
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class ConsentDebugGeography { Disabled, EuropeanEconomicArea, NotEuropeanEconomicArea };

struct ConsentRequest {
    bool underAgeOfConsent = false;
    ConsentDebugGeography debugGeography = ConsentDebugGeography::Disabled;
    std::vector<std::string> testDeviceIds;
};

// Empty on success, otherwise what went wrong.
using ConsentDone = std::function<void(const std::string& error)>;

class ConsentService {
public:
    virtual ~ConsentService() = default;

    // Safe from any thread.
    virtual bool canRequestAds() const = 0;
    virtual bool isConsentFormAvailable() const = 0;
    // True while the player still has to answer the form.
    virtual bool isConsentFormRequired() const = 0;

    // Refreshes the consent information for `request`; `done` follows.
    virtual void requestConsentInfoUpdate(const ConsentRequest& request, ConsentDone done) = 0;
    // Loads the form; `done` follows. Showing needs a loaded form.
    virtual void loadConsentForm(ConsentDone done) = 0;
    // Shows the loaded form; `done` follows once the player has answered it.
    virtual void showConsentForm(ConsentDone done) = 0;

    // Loads and shows the form when an answer is still required; otherwise `done` with
    // no error at once (still from the service's thread).
    virtual void loadAndShowConsentFormIfRequired(ConsentDone done) = 0;
};

}  // namespace engine
