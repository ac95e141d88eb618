#pragma once
// The token machine: the customer who just walked up stands beside it, one button per
// requested service is shown, and once the level's number of services is pressed the
// machine prints a slip. Tapping the slip sends it away and, 2 s later, hands the
// customer back to the hall, which lies underneath the whole time.
#include <vector>

#include "core/BaseMenu.h"
#include "engine/time/Sequence.h"
#include "engine/ui/Graphic.h"

class Gameplay;

class GetToken : public BaseMenu {
    TR_COMPONENT(GetToken)
public:
    // Services by token index: open an account, collect a card, cash deposit, cheque
    // cash, balance inquiry, utility bills.
    static constexpr int kServices = 6;

    std::vector<engine::Ref<engine::SceneObject>> tickArry;
    std::vector<engine::Ref<engine::SceneObject>> customers;
    std::vector<engine::Ref<engine::SceneObject>> activities;
    std::vector<engine::Ref<engine::SceneObject>> positions;
    engine::Ref<engine::SceneObject> tokenSlip;
    std::vector<engine::Ref<engine::Button>> tokenButtons;
    engine::Ref<engine::Text> tokenText;
    engine::Ref<engine::Image> token;
    // The mark on the next service to press, then on the printed slip.
    engine::Ref<engine::SceneObject> hint;
    int counter = 0;
    int count = 0;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void Idle();
    void PressTokenBtnCallBack(int token);
    engine::Sequence PrintToken();
    void slipMove();
    void SwitchGamePlayScene();

    // Presses that print the slip: the level's services per customer, or fewer when
    // the customer asks for fewer (a table fault that would otherwise leave the
    // machine unable to print).
    int pressesNeeded() const { return needed_; }

private:
    Gameplay& hall() const;
    void startPrinting();
    void pointHint();
    int needed_ = 0;
};
