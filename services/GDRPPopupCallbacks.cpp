#include "services/GDRPPopupCallbacks.h"

#include "services/DeploymentSettings.h"
#include "engine/device/WebOpener.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/Storage.h"

TR_REFLECT(GDRPPopupCallbacks, engine::Component) {
    t.field("AccetptButton", &GDRPPopupCallbacks::AccetptButton);
    t.field("AfterAccetpt", &GDRPPopupCallbacks::AfterAccetpt);
    t.field("OkButton", &GDRPPopupCallbacks::OkButton);
    t.field("AfterOk", &GDRPPopupCallbacks::AfterOk);
    t.field("privacyPolicyURL", &GDRPPopupCallbacks::privacyPolicyURL);
    t.op("AcceptedButtonClicked", &GDRPPopupCallbacks::AcceptedButtonClicked);
    t.op("OnOkButtonClicked", &GDRPPopupCallbacks::OnOkButtonClicked);
    t.op("OnPrivacyButtonClicked", &GDRPPopupCallbacks::OnPrivacyButtonClicked);
}

namespace {
void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get()) p->setActive(on);
}
}  // namespace

void GDRPPopupCallbacks::onStart() {
    // Only the popup of a fresh install completes itself. On a later menu copy it first
    // runs when the player brings it back ("Change your privacy choices?"), and then it
    // waits for their buttons.
    if (engine::Storage::get().getInt("GDRPEnable", 0) != 0) return;
    AcceptedButtonClicked();
    OnOkButtonClicked();
}

void GDRPPopupCallbacks::AcceptedButtonClicked() {
    setActive(AccetptButton, false);
    setActive(AfterAccetpt, true);
    setActive(OkButton, false);
    setActive(AfterOk, true);
}

void GDRPPopupCallbacks::OnOkButtonClicked() {
    object().setActive(false);
    engine::Storage::get().setInt("GDRPEnable", 1);
}

void GDRPPopupCallbacks::OnPrivacyButtonClicked() {
    if (privacyPolicyURL.empty()) privacyPolicyURL = services::DeploymentSettings::current().links.privacyPolicy;
    engine::WebOpener::open(privacyPolicyURL);
}
