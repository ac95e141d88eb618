#pragma once
// A cross-promotion button: opens another app's store page.
#include "engine/scene/Reflect.h"

class openlink : public engine::Component {
    TR_COMPONENT(openlink)
public:
    bool wantsUpdate() const override { return false; }
    void CpAd();
};
