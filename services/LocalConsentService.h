#pragma once
// A local stand-in for the consent service: no form is drawn, the "player" answers
// after formSeconds. Its answers come from LocalConsentSettings, normally the
// standIns section of the deployment settings, and it reports from its own thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/device/ConsentService.h"

#include "services/DeploymentSettings.h"
#include "engine/device/TimedWorker.h"

namespace services {

class LocalConsentService : public engine::ConsentService {
public:
    // Answers as the deployment settings' standIns say.
    LocalConsentService();
    explicit LocalConsentService(LocalConsentSettings settings);
    ~LocalConsentService() override;

    bool canRequestAds() const override;
    bool isConsentFormAvailable() const override;
    bool isConsentFormRequired() const override;
    void requestConsentInfoUpdate(const engine::ConsentRequest& request, engine::ConsentDone done) override;
    void loadConsentForm(engine::ConsentDone done) override;
    void showConsentForm(engine::ConsentDone done) override;
    void loadAndShowConsentFormIfRequired(engine::ConsentDone done) override;

    // What the last information update asked for.
    engine::ConsentRequest lastRequest() const;
    std::thread::id reportingThread() const { return worker_->threadId(); }

private:
    void answer(double delay, engine::ConsentDone done, std::string error);

    const LocalConsentSettings settings_;
    mutable std::mutex mutex_;
    bool canRequestAds_;
    bool formRequired_;
    bool formLoaded_ = false;
    bool formShowing_ = false;
    engine::ConsentRequest lastRequest_;
    std::unique_ptr<engine::TimedWorker> worker_;  // last: stopped before the state above goes
};

}  // namespace services
