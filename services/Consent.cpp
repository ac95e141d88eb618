/*
 * Shows the privacy text with its buttons until the player answers, and stores the answer. On an
 * unanswered start the text is fetched from the web when the network is reachable; it replaces the
 * built-in text only if it passes the plain-text checks, and showText then displays whichever is
 * held and enables the buttons. Each answer is saved, reported to the ad manager and hides the
 * screen. AskAgain withdraws an acceptance and brings the live screen back.
 */
#include "services/Consent.h"

#include <cstdint>
#include <optional>

#include "engine/device/Application.h"
#include "services/DeploymentSettings.h"
#include "engine/device/Reachability.h"
#include "engine/base/Log.h"
#include "engine/device/WebOpener.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Instance.h"
#include "services/admanager.h"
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
// The stored value 0, or none at all, means the player has not answered.
constexpr int kDeclined = 1;
constexpr int kAccepted = 2;

// Lets AskAgain find the screen, if one exists, without being handed it.
engine::InstanceCache<Consent> g_live;

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow; 9 marks a byte that cannot start
        // a character.
        size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        // Also refuses a character cut off by the end of the text, such as a lone 0xC3 as the last
        // byte.
        if (more == 9 || i + more >= s.size()) return false;
        // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
        // more bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        uint32_t cp = more == 0 ? c : c & (0x7Fu >> (more + 1));
        for (size_t k = 1; k <= more; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past the last one are not text.
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // kLeast is indexed by the number of continuation bytes. C0 80 decodes to 0, below the
        // 0x80 a two-byte form must reach, so it is refused.
        if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

// A control character other than the line breaks and tabs of text: a compressed or
// binary body (a gzip stream starts with one).
bool hasControlBytes(std::string_view s) {
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return true;
    }
    return false;
}

// Changes ASCII letters only, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// "<div", "</head>", "<!doctype", "<?xml": a tag, not a word that happens to hold a tag's name.
bool hasMarkup(std::string_view s) {
    static constexpr std::string_view kTags[] = {"html", "head",  "body",   "div",    "script", "style", "meta",
                                                 "link", "title", "iframe", "object", "embed",  "svg",   "span",
                                                 "p",    "a",     "br",     "img",    "table",  "form",  "element"};
    for (size_t at = s.find('<'); at != std::string_view::npos; at = s.find('<', at + 1)) {
        std::string_view rest = s.substr(at + 1);
        // Comments, doctypes and processing instructions count as markup without a look at their
        // name.
        if (!rest.empty() && (rest[0] == '!' || rest[0] == '?')) return true;
        if (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
        size_t n = 0;
        // Eight characters are enough, as the longest name in the list has seven. Digits are
        // accepted after the first letter.
        while (n < rest.size() && n < 8 &&
               ((lower(rest[n]) >= 'a' && lower(rest[n]) <= 'z') || (n > 0 && rest[n] >= '0' && rest[n] <= '9')))
            ++n;
        // In "a < b" a space follows the bracket, so no name is read and the search moves on.
        if (n == 0) continue;
        // The name must end there: "<divide" is no tag.
        if (n < rest.size() && rest[n] != '>' && rest[n] != '/' && rest[n] != ' ' && rest[n] != '\t' && rest[n] != '\n' &&
            rest[n] != '\r')
            continue;
        std::string name;
        for (size_t k = 0; k < n; ++k) name += lower(rest[k]);
        for (std::string_view tag : kTags)
            if (name == tag) return true;
    }
    return false;
}

// Empty text counts as blank, so an empty page does not replace the built-in text.
bool blank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

}  // namespace

bool Consent::isPlainText(std::string_view text) { return validUtf8(text) && !hasControlBytes(text) && !hasMarkup(text); }

bool Consent::replacesBuiltInText(std::string_view text) { return isPlainText(text) && !blank(text); }

std::string Consent::boundedText(std::string_view text) {
    if (text.size() <= kMaxShownBytes) return std::string(text);
    // The text is longer than the limit here, so reading the byte at cut stays in range.
    size_t cut = kMaxShownBytes;
    // Back to the start of a character, then to the last space, so no word is halved.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // A space is used only in the second half: with cut at 1000, one at 990 is taken, but one at
    // 300 would lose too much and the cut stays at 1000.
    if (size_t space = text.rfind(' ', cut); space != std::string_view::npos && space > cut / 2) cut = space;
    // The ellipsis is added on top of the limit.
    return std::string(text.substr(0, cut)) + "\u2026";
}

void Consent::onCreate() {
    g_live.set(this);
    const services::DeploymentSettings settings = services::DeploymentSettings::current();
    // A link set in the scene wins; the settings only fill an empty one.
    if (privacyLink.empty()) privacyLink = settings.consent.privacyLink;
    if (privacyTextLink.empty()) privacyTextLink = settings.consent.textPage;
}

void Consent::onStart() {
    if (Heading) Heading->text = "Consent Required!";
    // Once the player has answered, the screen stays away and the page is not asked
    // for again until they ask to change their choices (AskAgain).
    if (getConsentValue() != 0) {
        object().setActive(false);
        return;
    }
    // Unanswered, the screen must offer its buttons on every start, a later runtime of the
    // same process included (firstRunOnly outlives the runtime).
    firstRunOnly = false;
    prepareText();
}

void Consent::onDestroy() {
    fetcher_.reset();
    // Clears the pointer only if it still names this screen, so a newer one stays registered.
    if (g_live.get() == this) g_live.reset();
    if (engine::Application::quitRequested()) firstRunOnly = true;
}

void Consent::prepareText() {
    // Offline, the built-in text is shown at once instead of waiting for a fetch.
    if (engine::Reachability::isReachable()) startSequence(&Consent::GetTextFromWWW);
    else showText();
}

// A stored refusal or a missing answer is left as it is; only an acceptance is turned into a
// refusal.
void Consent::AskAgain() {
    // Consent to personalised ads ends now; a new answer replaces it.
    if (engine::Storage::get().getInt(kKey, 0) == kAccepted) engine::Storage::get().setInt(kKey, kDeclined);
    tellTheAds();
    Consent* screen = g_live.get();
    // Without a live screen the withdrawal still stands; there is just nothing to show.
    if (!screen) return;
    // The buttons stay hidden until showText has put the text in place, so nobody answers before
    // it can be read.
    for (auto* b : {&screen->AcceptButton, &screen->DeclineButton, &screen->PrivacyPolicyButton})
        if (engine::SceneObject* o = b->get()) o->setActive(false);
    screen->object().setActive(true);
    screen->prepareText();
}

engine::Sequence Consent::GetTextFromWWW() {
    if (!fetcher_)
        fetcher_ = std::make_unique<engine::PageFetcher>(engine::MainThreadQueue::main(),
                                                         services::DeploymentSettings::current().fetchOptions());
    // Shared with the callback, so a late answer still has somewhere to write if this sequence has
    // already been stopped.
    auto result = std::make_shared<std::optional<engine::PageResult>>();
    fetcher_->fetch(privacyTextLink, [result](const engine::PageResult& r) { *result = r; });
    while (!result->has_value()) co_await engine::nextFrame();
    // A failed fetch, a binary body, an HTML page or a blank one leaves PolicyText unchanged, and
    // the buttons still appear.
    if ((*result)->ok && replacesBuiltInText((*result)->text)) PolicyText = boundedText((*result)->text);
    showText();
}

std::string Consent::readable(std::string text) {
    // The two characters slash and t stand for a line break here: "one/ttwo" becomes two lines.
    // The search resumes just after the inserted break.
    for (size_t at = text.find("/t"); at != std::string::npos; at = text.find("/t", at + 1)) text.replace(at, 2, "\n");
    return text;
}

void Consent::showText() {
    // Breaks are put in before the length is limited, so the limit applies to the text as shown.
    if (mText) mText->text = boundedText(readable(PolicyText));
    enableAllButtons();
}

void Consent::getTextFromWeb() { startSequence(&Consent::GetTextFromWWW); }

void Consent::enableAllButtons() {
    for (auto* b : {&AcceptButton, &DeclineButton, &PrivacyPolicyButton})
        if (engine::SceneObject* o = b->get()) o->setActive(true);
}

void Consent::ConsentAccepted() {
    // Saved before the ads are told, so a reader of the stored value then finds the new answer.
    setContentValue(kAccepted);
    tellTheAds();
    object().setActive(false);
}

void Consent::ConsentDeclined() {
    setContentValue(kDeclined);
    tellTheAds();
    object().setActive(false);
}

void Consent::tellTheAds() {
    // Without an ad manager there is nobody to tell, and the saved answer remains.
    if (admanager* ads = admanager::Instance()) ads->consentChanged();
}

void Consent::PrivacyPolicy() { engine::WebOpener::open(privacyLink); }

int Consent::getConsentValue() const {
    using Kind = engine::StoredValue::Kind;
    // Inspected by kind rather than read as a number, so a value of the wrong type can be told
    // from a missing one.
    const engine::StoredValue found = engine::Storage::get().inspect(kKey);
    if (found.kind == Kind::Missing || found.kind == Kind::Unreadable) return 0;
    // The range is tested before the cast to int, so a huge stored number is not narrowed into a
    // valid answer.
    if (found.kind == Kind::Integer && found.integer >= 0 && found.integer <= kAccepted) return int(found.integer);
    // Anything else was not written by this screen: say what it was, and ask again.
    const std::string what = found.kind == Kind::Integer ? "the number " + std::to_string(found.integer)
                             : found.kind == Kind::Text  ? "the text \"" + found.text.substr(0, 40) + "\""
                                                         : found.text;
    // A stored 7, for example, is logged and then treated like no answer, which brings the screen
    // up again.
    engine::logWarning(std::string("Saved \"") + kKey + "\" holds " + what + " instead of 0 to " + std::to_string(kAccepted) +
                       "; asking for consent again");
    return 0;
}

void Consent::setContentValue(int status) { engine::Storage::get().setInt(kKey, status); }
