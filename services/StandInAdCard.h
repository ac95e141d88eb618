#pragma once
// What a player of the desktop and browser builds sees of an ad: the local stand-in
// networks have nothing to draw, so this card stands in for their full-screen ads.
// An interstitial is a plain card whose close button comes after a moment; a rewarded
// video is a short countdown: closing it early pays nothing, waiting it out pays the
// coins through the ordinary reward path. The countdown runs on real time, so a
// frozen game does not hold the card up.
#include "engine/base/Ref.h"
#include "engine/device/AdService.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"

class StandInAdCard : public engine::Component {
    TR_COMPONENT(StandInAdCard)
public:
    engine::Ref<engine::SceneObject> interstitialCard;
    engine::Ref<engine::SceneObject> interstitialClose;
    engine::Ref<engine::SceneObject> rewardedCard;
    engine::Ref<engine::Text> countdownText;
    float interstitialCloseAfter = 2;
    float rewardedSeconds = 5;

    void onStart() override;
    void onUpdate(float deltaTime) override;
    // Only a card up, or an ad waiting for one, needs the frame step.
    bool busy() const override;

    // The cards' close buttons.
    void CloseClicked();

private:
    void hideCards();
    void finish(bool watched);

    engine::AdId shown_ = 0;
    engine::AdNetworkSlot slot_ = engine::AdNetworkSlot::Primary;
    engine::AdKind kind_ = engine::AdKind::Interstitial;
    float elapsed_ = 0;
    bool finished_ = false;
};
