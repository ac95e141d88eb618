/*
 * Polls the two local networks each frame, puts up the card that matches the full-screen ad it
 * finds, and tells that network how the ad ended. onUpdate remembers the ad by id and slot, runs
 * the timer and finishes a rewarded video that has run out; CloseClicked ends a card on the
 * player's request. Both go through finish, which sets finished_ so that an ad is reported once.
 */
#include "services/StandInAdCard.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "services/AdServices.h"
#include "services/LocalAdService.h"

TR_REFLECT(StandInAdCard, engine::Component) {
    t.field("interstitialCard", &StandInAdCard::interstitialCard);
    t.field("interstitialClose", &StandInAdCard::interstitialClose);
    t.field("rewardedCard", &StandInAdCard::rewardedCard);
    t.field("countdownText", &StandInAdCard::countdownText);
    t.field("interstitialCloseAfter", &StandInAdCard::interstitialCloseAfter);
    t.field("rewardedSeconds", &StandInAdCard::rewardedSeconds);
    t.op("CloseClicked", &StandInAdCard::CloseClicked);
}

namespace {
void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get()) p->setActive(on);
}

std::shared_ptr<services::LocalAdService> localAds() {
    return std::dynamic_pointer_cast<services::LocalAdService>(AdServices::installedAds());
}
}  // namespace

void StandInAdCard::onStart() { hideCards(); }

bool StandInAdCard::busy() const {
    if (shown_) return true;
    auto ads = localAds();
    if (!ads) return false;
    for (engine::AdNetworkSlot s : {engine::AdNetworkSlot::Primary, engine::AdNetworkSlot::Secondary})
        if (ads->local(s).adOnScreen()) return true;
    return false;
}

void StandInAdCard::hideCards() {
    setActive(interstitialCard, false);
    setActive(rewardedCard, false);
}

void StandInAdCard::onUpdate(float) {
    auto ads = localAds();
    engine::AdId up = 0;
    engine::AdNetworkSlot slot = engine::AdNetworkSlot::Primary;
    std::optional<engine::AdKind> kind;
    if (ads) {
        for (engine::AdNetworkSlot s : {engine::AdNetworkSlot::Primary, engine::AdNetworkSlot::Secondary}) {
            services::LocalAdNetwork& net = ads->local(s);
            if (engine::AdId id = net.adOnScreen()) {
                up = id;
                slot = s;
                kind = net.onScreenKind();
                break;
            }
        }
    }
    // The id and the kind are two separate reads, and the ad can come down on the network's thread
    // between them, so a missing kind counts as no ad.
    if (!up || !kind) {
        if (shown_) hideCards();
        shown_ = 0;
        return;
    }
    // Each network numbers its own ads, so both can have an ad 1; comparing the slot as well
    // restarts the timer for the other network's ad.
    if (up != shown_ || slot != slot_) {
        shown_ = up;
        slot_ = slot;
        kind_ = *kind;
        elapsed_ = 0;
        finished_ = false;
        setActive(interstitialCard, kind_ != engine::AdKind::Rewarded);
        setActive(rewardedCard, kind_ == engine::AdKind::Rewarded);
        setActive(interstitialClose, false);
    }
    // The network may still list the ad for some frames after finish, and stopping here keeps it
    // from being reported again.
    if (finished_) return;

    elapsed_ += scene().clock().unscaledDeltaTime();
    if (kind_ == engine::AdKind::Rewarded) {
        float left = rewardedSeconds - elapsed_;
        // Rounding up keeps the last second visible: with rewardedSeconds 5 and elapsed_ 3.2, 1.8
        // is left and the text reads 2.
        if (engine::Text* t = countdownText.get()) t->text = std::to_string(int(std::ceil(std::max(left, 0.0f))));
        if (left <= 0) finish(true);
    } else if (elapsed_ >= interstitialCloseAfter) {
        setActive(interstitialClose, true);
    }
}

void StandInAdCard::CloseClicked() {
    if (!shown_ || finished_) return;
    // An interstitial counts as seen however it is closed; a video only when it ran out.
    finish(kind_ != engine::AdKind::Rewarded || elapsed_ >= rewardedSeconds);
}

void StandInAdCard::finish(bool watched) {
    finished_ = true;
    hideCards();
    if (auto ads = localAds()) ads->local(slot_).closeOnScreen(watched);
}
