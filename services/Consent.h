#pragma once
// The consent screen: tells the player that play is tracked and that personalised
// ads need their consent, and stores the answer under "ConsentValue" (1 declined,
// 2 accepted). Its message is the built-in text unless a plain-text page fetched
// from the settings' address replaces it; the buttons wait until the text is settled.
// The page is shown as plain text and never interpreted; a page that looks like
// markup, is not UTF-8 text or holds nothing but blanks is not shown at all, and a
// long one is cut to what the panel can hold.
#include <memory>
#include <string>
#include <string_view>

#include "engine/device/PageFetcher.h"
#include "engine/scene/Reflect.h"
#include "engine/base/Ref.h"
#include "engine/ui/Graphic.h"

class Consent : public engine::Component {
    TR_COMPONENT(Consent)
public:
    static constexpr const char* kBuiltInText =
        "To make this game more fun for you, we track how you play it: for example, when you complete or fail "
        "a level.\nWe would also like to show you personalised adverts, but we need your consent for that. "
        "Please make a choice.";
    // The page's text writes a line break as "/t"; the screen shows it as one.
    static std::string readable(std::string text);

    // Deployment settings; empty takes the address from content/settings.json.
    std::string privacyLink;
    std::string privacyTextLink;
    // Set when the program starts and when it quits; cleared the first time the text is prepared.
    inline static bool firstRunOnly = true;
    engine::Ref<engine::SceneObject> AcceptButton;
    engine::Ref<engine::SceneObject> DeclineButton;
    engine::Ref<engine::SceneObject> PrivacyPolicyButton;
    std::string PolicyText = kBuiltInText;
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::Text> Heading;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return false; }

    void ConsentAccepted();
    void ConsentDeclined();
    void PrivacyPolicy();
    void getTextFromWeb();
    int getConsentValue() const;
    void setContentValue(int status);
    void enableAllButtons();

    // The player asks to change their privacy choices: consent to personalised ads is
    // withdrawn from this moment and the screen comes back with its text prepared anew.
    static void AskAgain();

    // UTF-8 text with no tags ("<div", "</head>", "<!doctype", case aside) and no
    // control bytes but line breaks and tabs (a compressed or binary body has them).
    static bool isPlainText(std::string_view text);
    // Plain text with something to read in it.
    static bool replacesBuiltInText(std::string_view text);
    // No panel shows more than this; a longer text is cut at a word and ends in "…".
    static constexpr size_t kMaxShownBytes = 4096;
    static std::string boundedText(std::string_view text);

    engine::Sequence GetTextFromWWW();

private:
    void prepareText();
    void showText();
    static void tellTheAds();

    std::unique_ptr<engine::PageFetcher> fetcher_;
};
