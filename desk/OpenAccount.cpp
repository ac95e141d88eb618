/*
 * Puts the customer's paper on the clerk's screen and hands the keypad the values to be typed.
 * onStart copies the service number from the counter, has the HUD mirror its timer and runs
 * StartTransaction, which picks one layout method; each of those feeds showPaper its paper, number
 * and label. The name and amounts are read from the counter at that moment, so the counter must
 * exist before this screen starts. The remaining methods answer the keypad through DeskLink by
 * switching highlight tweens, hints and prompts.
 */
#include "desk/OpenAccount.h"

#include <string>

#include "core/GameSession.h"
#include "bank/BankCounter.h"
#include "props/Keypad.h"
#include "core/GameManager.h"
#include "core/SceneLookups.h"
#include "core/ScreenDepths.h"
#include "engine/base/Log.h"

TR_REFLECT(OpenAccount, BaseMenu) {
    t.field("chequeNameText", &OpenAccount::chequeNameText);
    t.field("chequeAmountText", &OpenAccount::chequeAmountText);
    t.field("formNameText", &OpenAccount::formNameText);
    t.field("formNumberText", &OpenAccount::formNumberText);
    t.field("userNumberText", &OpenAccount::userNumberText);
    t.field("userNameText", &OpenAccount::userNameText);
    t.field("promptNameText", &OpenAccount::promptNameText);
    t.field("promptNumberText", &OpenAccount::promptNumberText);
    t.field("openingForm", &OpenAccount::openingForm);
    t.field("detailsForm", &OpenAccount::detailsForm);
    t.field("cheque", &OpenAccount::cheque);
    t.field("keyboard", &OpenAccount::keyboard);
    t.field("timer", &OpenAccount::timer);
    t.field("enterTut", &OpenAccount::enterTut);
    t.field("keypadTut", &OpenAccount::keypadTut);
    t.field("nameScale", &OpenAccount::nameScale);
    t.field("numberScale", &OpenAccount::numberScale);
    t.field("nameField", &OpenAccount::nameField);
    t.field("numberField", &OpenAccount::numberField);
    t.field("chequeName", &OpenAccount::chequeName);
    t.field("chequeNumber", &OpenAccount::chequeNumber);
    t.op("StartTransaction", &OpenAccount::StartTransaction);
    t.op("OpenAccountForm", &OpenAccount::OpenAccountForm);
    t.op("CardCollection", &OpenAccount::CardCollection);
    t.op("CashDeposit", &OpenAccount::CashDeposit);
    t.op("ChequeCash", &OpenAccount::ChequeCash);
    t.op("UtilityBill", &OpenAccount::UtilityBill);
    t.op("BalanceInquiry", &OpenAccount::BalanceInquiry);
    t.op("AccountNameTutorial", &OpenAccount::AccountNameTutorial);
    t.op("ChequeNameTutorial", &OpenAccount::ChequeNameTutorial);
    t.op("AccountNumberTutorial", &OpenAccount::AccountNumberTutorial);
    t.op("ChequeNumberTutorial", &OpenAccount::ChequeNumberTutorial);
    t.op("AccountNameTutorialOff", &OpenAccount::AccountNameTutorialOff);
    t.op("ChequeNameTutorialOff", &OpenAccount::ChequeNameTutorialOff);
    t.op("AccountNumberTutorialOff", &OpenAccount::AccountNumberTutorialOff);
    t.op("ChequeNumberTutorialOff", &OpenAccount::ChequeNumberTutorialOff);
}

engine::InstanceCache<OpenAccount> OpenAccount::instance_;

OpenAccount* OpenAccount::Instance() { return instance_.get(); }

namespace {
using scenelookups::show;

void enable(const engine::Ref<TransitionScale>& tween, bool on) {
    if (TransitionScale* t = tween.get()) t->setEnabled(on);
}
// For the layout steps, which cannot go on without a counter. keyHints and guided ask for the
// instance themselves and answer false when there is none.
BankCounter& counter() {
    BankCounter* c = BankCounter::Instance();
    if (!c) throw std::runtime_error("the computer screen opened with no counter underneath");
    return *c;
}
}  // namespace

void OpenAccount::onStart() {
    instance_.set(this);
    GameManager::require().previousState2 = GameState::Gameplay;
    BankCounter& c = counter();
    // Has to be set before StartTransaction, which switches on it. It is a copy, so a later change
    // of the counter's number does not reach this screen.
    activityNumber = c.activityNumber;
    rect().setLocalPosition({0, 0, depths::kDialog});
    // The HUD mirrors its timer here while this screen is up.
    if (CustomerTimer* hud = GameSession::of(*this).timer()) hud->mirrorInto(timer);
    StartTransaction();
    // The marks go on the first key of the name once the paper shows it.
    if (Keypad* k = keyboard.get()) k->pointKeyHints();
}

bool OpenAccount::keyHints() const {
    const BankCounter* c = BankCounter::Instance();
    return c && c->tutorial;
}

bool OpenAccount::guided() const {
    const BankCounter* c = BankCounter::Instance();
    return c && c->guidesService();
}

// Undoes the mirroring begun in onStart, so that the HUD does not go on driving an image that
// belongs to a closed screen.
void OpenAccount::onDestroy() {
    if (CustomerTimer* hud = GameSession::of(*this).timer()) hud->stopMirroring(timer.get());
}

void OpenAccount::StartTransaction() {
    // Services run from 1 to 6. Any other number, including the field's initial 0, is only logged:
    // no paper is switched on and the keypad gets no values.
    switch (activityNumber) {
        case 1: OpenAccountForm(); break;
        case 2: CardCollection(); break;
        case 3: CashDeposit(); break;
        case 4: ChequeCash(); break;
        case 5: UtilityBill(); break;
        case 6: BalanceInquiry(); break;
        default: engine::logError("the computer screen has no paper for service " + std::to_string(activityNumber));
    }
}

// The keypad receives the same name and number that are printed, so the paper and the expected
// entry agree. For a cash deposit with a bill of 250, the details form prints the name and "250",
// and 250 also goes to the keypad.
void OpenAccount::showPaper(engine::SceneObject* paper, engine::Text* nameText, engine::Text* numberText, int number,
                            const char* numberLabel, bool isCheque) {
    BankCounter& c = counter();
    // Switches this paper on but none of the others off, so it relies on the papers being inactive
    // beforehand.
    if (paper) paper->setActive(true);
    if (Keypad* k = keyboard.get()) {
        k->SetCustomerAccountDetails(c.customerName, number);
        k->SetAccountDetails(userNameText.get(), userNumberText.get());
    }
    show(promptNameText, "Customer Name");
    show(promptNumberText, numberLabel);
    for (engine::Text* t : {nameText, numberText}) {
        if (!t) continue;
        // Comparing pointers tells the name text from the number text. The number is printed
        // without grouping, so 1200 appears as "1200".
        t->text = t == nameText ? c.customerName : std::to_string(number);
        t->object().setActive(true);
    }
    // Copying starts with the name, so only its highlight goes on here. The number highlights and
    // the switching off are left to callers outside this class.
    if (isCheque) ChequeNameTutorial();
    else AccountNameTutorial();
}

// The opening form and the details form use the same two text references, formNameText and
// formNumberText; only the paper object differs.
void OpenAccount::OpenAccountForm() {
    showPaper(openingForm.get(), formNameText.get(), formNumberText.get(), counter().customerID, "Customer ID", false);
}
// Card collection, utility bill and balance inquiry lay out the same paper with the same account
// number, so a change to one layout probably concerns all three.
void OpenAccount::CardCollection() {
    showPaper(detailsForm.get(), formNameText.get(), formNumberText.get(), counter().accountNumber, "Account Number", false);
}
// The amount here is the counter's bill, while a cheque takes customerCash.
void OpenAccount::CashDeposit() {
    showPaper(detailsForm.get(), formNameText.get(), formNumberText.get(), counter().bill, "Cash Amount", false);
}
void OpenAccount::ChequeCash() {
    showPaper(cheque.get(), chequeNameText.get(), chequeAmountText.get(), counter().customerCash, "Cash Amount", true);
}
void OpenAccount::UtilityBill() {
    showPaper(detailsForm.get(), formNameText.get(), formNumberText.get(), counter().accountNumber, "Account Number", false);
}
void OpenAccount::BalanceInquiry() {
    showPaper(detailsForm.get(), formNameText.get(), formNumberText.get(), counter().accountNumber, "Account Number", false);
}

// nameScale serves both kinds of paper, and only the second tween differs. Each highlight
// therefore needs the Off method of its own kind: AccountNameTutorialOff after ChequeNameTutorial
// would leave chequeName running.
void OpenAccount::AccountNameTutorial() {
    enable(nameScale, true);
    enable(nameField, true);
}
void OpenAccount::ChequeNameTutorial() {
    enable(nameScale, true);
    enable(chequeName, true);
}
// Does not switch the name highlight off; without a call to the matching name Off method both
// would run together.
void OpenAccount::AccountNumberTutorial() {
    enable(numberScale, true);
    enable(numberField, true);
}
void OpenAccount::ChequeNumberTutorial() {
    enable(numberScale, true);
    enable(chequeNumber, true);
}
void OpenAccount::AccountNameTutorialOff() {
    enable(nameScale, false);
    enable(nameField, false);
}
void OpenAccount::ChequeNameTutorialOff() {
    enable(nameScale, false);
    enable(chequeName, false);
}
void OpenAccount::AccountNumberTutorialOff() {
    enable(numberScale, false);
    enable(numberField, false);
}
void OpenAccount::ChequeNumberTutorialOff() {
    enable(numberScale, false);
    enable(chequeNumber, false);
}

// Every value other than keypadTut gets enterTut, so a hint added to the enum needs its own case
// here. The result is null when the scene leaves the reference empty.
engine::SceneObject* OpenAccount::hint(DeskLink::Hint which) {
    return (which == DeskLink::Hint::keypadTut ? keypadTut : enterTut).get();
}

// Replaces the label that showPaper wrote, and lasts until the next layout writes it again.
void OpenAccount::showNamePrompt(const std::string& text) { show(promptNameText, text); }
void OpenAccount::showNumberPrompt(const std::string& text) { show(promptNumberText, text); }
