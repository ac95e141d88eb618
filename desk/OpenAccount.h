#pragma once
// The clerk's computer, opened by the counter for every service: the customer's paper
// (the account-opening form, the details form or the cheque) with a name and a number
// printed on it, and the keyboard the clerk copies them with. Attention tweens point at
// what to copy next.
#include "core/Links.h"
#include "core/BaseMenu.h"
#include "engine/scene/Instance.h"
#include "engine/ui/Graphic.h"
#include "presentation/TransitionScale.h"

class Keypad;

class OpenAccount : public BaseMenu, public DeskLink {
    TR_COMPONENT(OpenAccount)
public:
    static OpenAccount* Instance();

    engine::Ref<engine::Text> chequeNameText, chequeAmountText;
    engine::Ref<engine::Text> formNameText, formNumberText;
    engine::Ref<engine::Text> userNumberText, userNameText;
    engine::Ref<engine::Text> promptNameText, promptNumberText;
    engine::Ref<engine::SceneObject> openingForm, detailsForm, cheque;
    int activityNumber = 0;
    engine::Ref<Keypad> keyboard;
    engine::Ref<engine::Image> timer;
    engine::Ref<engine::SceneObject> enterTut;
    engine::Ref<engine::SceneObject> keypadTut;
    engine::Ref<TransitionScale> nameScale, numberScale, nameField, numberField, chequeName, chequeNumber;

    void onStart() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return false; }

    void StartTransaction();
    void OpenAccountForm();
    void CardCollection();
    void CashDeposit();
    void ChequeCash();
    void UtilityBill();
    void BalanceInquiry();
    void AccountNameTutorial();
    void ChequeNameTutorial();
    void AccountNumberTutorial() override;
    void ChequeNumberTutorial() override;
    void AccountNameTutorialOff() override;
    void ChequeNameTutorialOff() override;
    void AccountNumberTutorialOff() override;
    void ChequeNumberTutorialOff() override;

    // What the keyboard asks of the desk.
    int deskActivity() const override { return activityNumber; }
    bool keyHints() const override;
    bool guided() const override;
    engine::SceneObject* hint(DeskLink::Hint which) override;
    void showNamePrompt(const std::string& text) override;
    void showNumberPrompt(const std::string& text) override;

private:
    // Lays out one paper: its texts, the expected values on the keyboard, the labels.
    void showPaper(engine::SceneObject* paper, engine::Text* nameText, engine::Text* numberText, int number,
                   const char* numberLabel, bool isCheque);
    static engine::InstanceCache<OpenAccount> instance_;
};
