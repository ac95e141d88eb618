/*
 * Answers consent questions from fixed settings, delivering each callback on the worker thread
 * after a delay. Public calls hold mutex_ only to read or change the shared flags and release it
 * before a callback runs, so a callback may call back into the service. A form must be loaded
 * before it is shown, and showing it uses up the load; the end of the showing settles whether ads
 * may be requested.
 */
#include "services/LocalConsentService.h"

namespace services {
using namespace engine;

LocalConsentService::LocalConsentService() : LocalConsentService(DeploymentSettings::current().standIns.consent) {}

// The form counts as required only when it is also available: formAvailable false with
// formRequired true gives formRequired_ false, so loadAndShowConsentFormIfRequired reports success
// without trying to load.
LocalConsentService::LocalConsentService(LocalConsentSettings settings)
    : settings_(std::move(settings)),
      canRequestAds_(settings_.canRequestAds),
      formRequired_(settings_.formAvailable && settings_.formRequired),
      worker_(std::make_unique<engine::TimedWorker>("consent")) {}

LocalConsentService::~LocalConsentService() { worker_.reset(); }

bool LocalConsentService::canRequestAds() const {
    std::lock_guard lock(mutex_);
    return canRequestAds_;
}

bool LocalConsentService::isConsentFormAvailable() const { return settings_.formAvailable; }

bool LocalConsentService::isConsentFormRequired() const {
    std::lock_guard lock(mutex_);
    return formRequired_;
}

void LocalConsentService::requestConsentInfoUpdate(const ConsentRequest& request, ConsentDone done) {
    {
        std::lock_guard lock(mutex_);
        lastRequest_ = request;
    }
    answer(settings_.latencySeconds, std::move(done), settings_.updateError);
}

void LocalConsentService::loadConsentForm(ConsentDone done) {
    std::string error = settings_.formError;
    if (!settings_.formAvailable) error = "no consent form is available";
    worker_->after(settings_.latencySeconds, [this, done = std::move(done), error] {
        if (error.empty()) {
            std::lock_guard lock(mutex_);
            formLoaded_ = true;
        }
        if (done) done(error);
    });
}

void LocalConsentService::showConsentForm(ConsentDone done) {
    std::string error;
    {
        // The check and the claim of formShowing_ share one lock, so of two overlapping calls one
        // shows the form and the other gets an error.
        std::lock_guard lock(mutex_);
        if (!formLoaded_) error = "the consent form is not loaded";
        else if (formShowing_) error = "the consent form is already showing";
        else formShowing_ = true;
    }
    if (!error.empty()) {
        answer(0.0, std::move(done), error);
        return;
    }
    worker_->after(settings_.formSeconds, [this, done = std::move(done)] {
        {
            std::lock_guard lock(mutex_);
            formShowing_ = false;
            formLoaded_ = false;  // a form is shown once
            formRequired_ = false;
            canRequestAds_ = settings_.canRequestAdsAfterForm;
        }
        if (done) done({});
    });
}

void LocalConsentService::loadAndShowConsentFormIfRequired(ConsentDone done) {
    if (!isConsentFormRequired()) {
        answer(0.0, std::move(done), {});
        return;
    }
    loadConsentForm([this, done = std::move(done)](const std::string& error) mutable {
        if (!error.empty()) {
            if (done) done(error);
            return;
        }
        // This runs on the worker thread after loadConsentForm has released mutex_, which
        // showConsentForm locks again; std::mutex is not recursive.
        showConsentForm(std::move(done));
    });
}

ConsentRequest LocalConsentService::lastRequest() const {
    std::lock_guard lock(mutex_);
    return lastRequest_;
}

void LocalConsentService::answer(double delay, ConsentDone done, std::string error) {
    worker_->after(delay, [done = std::move(done), error = std::move(error)] {
        if (done) done(error);
    });
}

}  // namespace services
