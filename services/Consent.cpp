#include "services/Consent.h"

#include <optional>

#include "engine/device/Application.h"
#include "services/DeploymentSettings.h"
#include "engine/device/Reachability.h"
#include "engine/device/WebOpener.h"
#include "engine/storage/Storage.h"

TR_REFLECT(Consent, engine::Component) {
    t.field("privacyLink", &Consent::privacyLink);
    t.field("privacyTextLink", &Consent::privacyTextLink);
    t.field("AcceptButton", &Consent::AcceptButton);
    t.field("DeclineButton", &Consent::DeclineButton);
    t.field("PrivacyPolicyButton", &Consent::PrivacyPolicyButton);
    t.field("PolicyText", &Consent::PolicyText);
    t.field("mText", &Consent::mText);
    t.field("Heading", &Consent::Heading);
    t.op("ConsentAccepted", &Consent::ConsentAccepted);
    t.op("ConsentDeclined", &Consent::ConsentDeclined);
    t.op("PrivacyPolicy", &Consent::PrivacyPolicy);
    t.op("getTextFromWeb", &Consent::getTextFromWeb);
    t.op("enableAllButtons", &Consent::enableAllButtons);
    t.sequence("GetTextFromWWW", &Consent::GetTextFromWWW);
}

namespace {
constexpr const char* kKey = "ConsentValue";
constexpr int kDeclined = 1;
constexpr int kAccepted = 2;
}  // namespace

bool Consent::isPlainText(std::string_view text) {
    for (std::string_view word : {"head", "div", "element", "script"})
        if (text.find(word) != std::string_view::npos) return false;
    return true;
}

void Consent::onCreate() {
    const services::DeploymentSettings settings = services::DeploymentSettings::current();
    if (privacyLink.empty()) privacyLink = settings.consent.privacyLink;
    if (privacyTextLink.empty()) privacyTextLink = settings.consent.textPage;
}

void Consent::onStart() {
    if (Heading) Heading->text = "Consent Required!";
    int answer = getConsentValue();
    // Unanswered, the screen must offer its buttons on every start, a later runtime of the
    // same process included (firstRunOnly outlives the runtime).
    if (firstRunOnly || answer != kAccepted) {
        firstRunOnly = false;
        if (engine::Reachability::isReachable()) {
            startSequence("GetTextFromWWW");
        } else {
            showText();
        }
    }
    if (answer == kAccepted) object().setActive(false);
}

void Consent::onDestroy() {
    fetcher_.reset();
    if (engine::Application::quitRequested()) firstRunOnly = true;
}

engine::Sequence Consent::GetTextFromWWW() {
    if (!fetcher_) fetcher_ = std::make_unique<engine::PageFetcher>();
    auto result = std::make_shared<std::optional<engine::PageResult>>();
    fetcher_->fetch(privacyTextLink, [result](const engine::PageResult& r) { *result = r; });
    while (!result->has_value()) co_await engine::nextFrame();
    if ((*result)->ok && isPlainText((*result)->text)) PolicyText = (*result)->text;
    showText();
}

std::string Consent::readable(std::string text) {
    for (size_t at = text.find("/t"); at != std::string::npos; at = text.find("/t", at + 1)) text.replace(at, 2, "\n");
    return text;
}

void Consent::showText() {
    if (mText) mText->text = readable(PolicyText);
    enableAllButtons();
}

void Consent::getTextFromWeb() { startSequence("GetTextFromWWW"); }

void Consent::enableAllButtons() {
    for (auto* b : {&AcceptButton, &DeclineButton, &PrivacyPolicyButton})
        if (engine::SceneObject* o = b->get()) o->setActive(true);
}

void Consent::ConsentAccepted() {
    setContentValue(kAccepted);
    object().setActive(false);
}

void Consent::ConsentDeclined() {
    setContentValue(kDeclined);
    object().setActive(false);
}

void Consent::PrivacyPolicy() { engine::WebOpener::open(privacyLink); }

int Consent::getConsentValue() const { return engine::Storage::get().getInt(kKey, 0); }

void Consent::setContentValue(int status) { engine::Storage::get().setInt(kKey, status); }
