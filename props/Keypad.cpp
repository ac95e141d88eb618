/*
 * Takes typed input for two workplaces, the cash machine through AtmLink and the account desk
 * through DeskLink, and compares it with details handed over beforehand. At the machine the order
 * is pin, balance, receipt answer, with the stage kept in AtmLink's flags; at the desk it is name,
 * then number, with the stage kept in isNameDone. Key presses build tempInput or tempName, Enter
 * checks them, and a mismatch empties the entry and changes the prompt. The last step hands over
 * to ReleaseCard or DetailsEntered. pointKeyHints derives the key to mark from the entry as it
 * stands, so it has to run after the entry changes.
 */
#include "props/Keypad.h"

#include <charconv>
#include <stdexcept>

#include "core/Links.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "engine/base/Log.h"
#include "presentation/HintHand.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "progress/ContentRules.h"

// The running entry, the counters and the expected pin, balance, name and number are not
// registered here; they are set from code.
TR_REFLECT(Keypad, engine::Component) {
    t.field("numbers", &Keypad::numbers);
    t.field("alphabets", &Keypad::alphabets);
    t.field("backspace", &Keypad::backspace);
    t.field("clear", &Keypad::clear);
    t.field("enter", &Keypad::enter);
    t.field("cancel", &Keypad::cancel);
    t.field("space", &Keypad::space);
    t.field("yes", &Keypad::yes);
    t.field("machineText", &Keypad::machineText);
    t.field("promptText", &Keypad::promptText);
    t.field("customerText", &Keypad::customerText);
    t.field("customerIDText", &Keypad::customerIDText);
    t.field("pinPrompt", &Keypad::pinPrompt);
    t.field("cashPrompt", &Keypad::cashPrompt);
    t.field("receiptPrompt", &Keypad::receiptPrompt);
    t.field("pinErrorPrompt", &Keypad::pinErrorPrompt);
    t.field("cashErrorPrompt", &Keypad::cashErrorPrompt);
    t.field("customerPopup", &Keypad::customerPopup);
    t.op("SetTextField", &Keypad::SetTextField);
    t.op("EnterPin", &Keypad::EnterPin);
    t.op("KeypadEnter", &Keypad::KeypadEnter);
    t.op("Clear", &Keypad::Clear);
    t.op("AcceptReceipt", &Keypad::AcceptReceipt);
    t.op("CancelReceipt", &Keypad::CancelReceipt);
    t.op("EnterName", &Keypad::EnterName);
    t.op("EnterNumber", &Keypad::EnterNumber);
    t.op("Enter", &Keypad::Enter);
    t.op("Backspace", &Keypad::Backspace);
}

namespace {
// Each stage takes at most five digits.
constexpr int kStageDigits = 4;
// Enter checks a stage once it has at least four digits.
constexpr int kDigitsToCheck = 4;
// The computer's number field: more digits than any number it asks for (and than an int holds) fit no form.
constexpr int kMostNumberDigits = 9;

using scenelookups::setActive;
using scenelookups::show;
void hint(AtmLink& atm, AtmLink::Hint which, bool on) { setActive(atm.hint(which), on); }
// Takes a pointer because the desk steps also run with no DeskLink present; the machine's overload
// can take a reference, since atm() throws instead of returning null.
void hint(DeskLink* desk, DeskLink::Hint which, bool on) {
    if (desk) setActive(desk->hint(which), on);
}
// An unset key gives nullptr here, so callers can pass on a key that was not wired without
// dereferencing it.
engine::SceneObject* keyObject(const engine::Ref<engine::Button>& key) { return key ? &key->object() : nullptr; }

// What the entry should become, what it is, and whether the marks are to be shown.
struct Entry {
    std::string want, typed;
};
}  // namespace

// Keys are found by offset: '7' is numbers[7], and 'C' and 'c' both give alphabets[2]. The size
// checks make a short list, like a character with no key, end in nullptr.
engine::SceneObject* Keypad::keyFor(char c) const {
    if (c >= '0' && c <= '9' && size_t(c - '0') < numbers.size()) return keyObject(numbers[size_t(c - '0')]);
    if (c >= 'A' && c <= 'Z' && size_t(c - 'A') < alphabets.size()) return keyObject(alphabets[size_t(c - 'A')]);
    if (c >= 'a' && c <= 'z' && size_t(c - 'a') < alphabets.size()) return keyObject(alphabets[size_t(c - 'a')]);
    if (c == ' ') return keyObject(space);
    return nullptr;
}

void Keypad::showPrompt(const std::string& text) { show(promptText, text); }

void Keypad::pointKeyHints() {
    engine::SceneObject *keyMark = nullptr, *enterMark = nullptr;
    bool marks = false, guided = false, enterAlways = false;
    Entry e;
    engine::SceneObject* undo = nullptr;
    // The cash machine is asked first, so the desk counts only when there is no AtmLink. With
    // neither there is nothing to mark.
    if (AtmLink* a = AtmLink::Instance()) {
        if (a->balanceEnteredFlag()) return;  // the receipt question has marks of its own
        keyMark = a->hint(AtmLink::Hint::numberTut);
        enterMark = a->hint(AtmLink::Hint::enterTut);
        marks = a->tutorialOn() || a->guided();
        guided = a->guided();
        // The flag decides what the entry is measured against: the pin until it is accepted, the
        // balance afterwards. checkPin must therefore set the flag before it asks for new marks.
        e = {std::to_string(a->pinEnteredFlag() ? balance : pin), tempInput};
        undo = keyObject(clear);
    } else if (DeskLink* d = DeskLink::Instance()) {
        keyMark = d->hint(DeskLink::Hint::keypadTut);
        enterMark = d->hint(DeskLink::Hint::enterTut);
        marks = d->keyHints() || d->guided();
        guided = d->guided();
        e = isNameDone ? Entry{std::to_string(number), tempInput} : Entry{name, tempName};
        undo = keyObject(backspace);
        enterAlways = true;
    } else {
        return;
    }
    const bool whole = !e.typed.empty() && e.typed == e.want;
    // True while the typed text is a prefix of the wanted one. With 4271 wanted, "42" is on track
    // and the next key is 7; "43" and "42711" are not, so the mark goes to the undo key. An entry
    // that is on track but not whole is shorter than the wanted text, which keeps the index in the
    // next statement in range.
    const bool onTrack = e.want.compare(0, e.typed.size(), e.typed) == 0;
    engine::SceneObject* next = whole || e.want.empty() ? nullptr : onTrack ? keyFor(e.want[e.typed.size()]) : undo;
    // Enter is shown (at the desk in every level) only once there is something whole to send.
    hints::show(enterMark, whole && (marks || enterAlways), keyObject(enter), nullptr, guided);
    // next is null once the entry is whole, so a digit or letter key and Enter are not marked
    // together.
    hints::show(keyMark, marks && next, next, nullptr, guided);
}

std::optional<int> Keypad::readNumber(const std::string& digits) {
    int value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // from_chars stops at the first character that is not a digit, so "12a" leaves ptr short of
    // the end and fails. It would accept a leading minus, hence the separate test; the empty check
    // comes first because front() needs a character. Leading zeros are dropped: "0042" reads as
    // 42.
    if (digits.empty() || ec != std::errc() || ptr != end || digits.front() == '-') return std::nullopt;
    return value;
}

// For steps that make no sense without a cash machine. Clear and pointKeyHints ask
// AtmLink::Instance() themselves, as they must also work when there is none.
AtmLink& Keypad::atm() const {
    AtmLink* a = AtmLink::Instance();
    if (!a) throw std::runtime_error("the keypad on " + object().path() + " has no cash machine to work for");
    return *a;
}

// Leaves the expected pin, balance, name and number alone, so details handed over before the start
// are kept.
void Keypad::onStart() {
    pinCounter = 0;
    cashCounter = 0;
    isNameDone = false;
    isNumberDone = false;
}

// Empties the text and its display but not pinCounter or cashCounter; a caller that wants the
// stage typed again resets its counter as well.
void Keypad::clearEntry() {
    show(machineText, "");
    tempInput.clear();
}

// ---------------------------------------------------------------- cash machine

void Keypad::SetCustomerDetails(int pinValue, int balanceValue) {
    // Kept for the comparisons in KeypadEnter; balance also becomes the amount the customer asks
    // for once the pin is right.
    pin = pinValue;
    balance = balanceValue;
    show(customerText, "Pin: " + std::to_string(pin));
    setActive(customerPopup.get(), true);
}

void Keypad::SetTextField() {
    show(machineText, "");
    show(promptText, pinPrompt);
}

void Keypad::EnterPin(const std::string& digit) {
    AtmLink& a = atm();
    if (!a.pinEnteredFlag() && pinCounter <= kStageDigits) {
        sounds::oneShot(&SoundManager::keyboardPress);
        pinCounter += 1;
        tempInput += digit;
        show(machineText, tempInput);
    } else if (!a.balanceEnteredFlag() && cashCounter <= kStageDigits) {
        sounds::oneShot(&SoundManager::keyboardPress);
        cashCounter += 1;
        tempInput += digit;
        // The dollar sign is only on the display. tempInput stays bare digits, or readNumber would
        // reject it.
        show(machineText, "$" + tempInput);
    } else {
        return;
    }
    pointKeyHints();
}

void Keypad::KeypadEnter() {
    AtmLink& a = atm();
    if (a.balanceEnteredFlag()) return;  // the receipt question is pending
    const bool pinStage = !a.pinEnteredFlag();
    // An entry that is too short is refused but kept: after three digits the player hears the
    // wrong sound and can go on typing.
    if ((pinStage ? pinCounter : cashCounter) < kDigitsToCheck) {
        sounds::oneShot(&SoundManager::wrongInput);
        return;
    }
    hint(a, AtmLink::Hint::enterTut, false);
    // Digits past what an int holds can match nothing: they count as a wrong entry.
    const std::optional<int> typed = readNumber(tempInput);
    // An unreadable entry turns into 0, so the has_value() tests below are needed to keep it from
    // matching an expected value of 0.
    input = typed.value_or(0);
    if (pinStage) checkPin(typed.has_value() && input == pin);
    else checkBalance(typed.has_value() && input == balance);
}

void Keypad::VerifyPin() { checkPin(input == pin); }
void Keypad::VerifyBalance() { checkBalance(input == balance); }

void Keypad::checkPin(bool match) {
    AtmLink& a = atm();
    if (match) {
        // This moves the keypad to the balance stage: from here on EnterPin, KeypadEnter and
        // pointKeyHints treat the entry as an amount.
        a.pinEnteredFlag() = true;
        show(promptText, cashPrompt);
        clearEntry();
        show(customerText, "Cash: " + std::to_string(balance));
    } else {
        sounds::oneShot(&SoundManager::wrongInput);
        // Goes back to 0 together with the cleared entry, so the next try again needs its four
        // digits before Enter checks it.
        pinCounter = 0;
        show(promptText, pinErrorPrompt);
        clearEntry();
    }
    input = 0;
    pointKeyHints();
}

void Keypad::checkBalance(bool match) {
    AtmLink& a = atm();
    if (match) {
        // Once this is set, KeypadEnter ignores Enter and pointKeyHints returns at once. That is
        // why the number and Enter marks are put out by hand below.
        a.balanceEnteredFlag() = true;
        show(promptText, receiptPrompt);
        clearEntry();
        // The customer says what they want; the mark goes on that answer only.
        const bool wanted = a.wantsReceipt();
        show(customerText, wanted ? "Receipt, please!" : "No receipt, thanks");
        hint(a, AtmLink::Hint::numberTut, false);
        hint(a, AtmLink::Hint::enterTut, false);
        hints::show(a.hint(AtmLink::Hint::yesTut), wanted, keyObject(yes), nullptr, a.guided());
        hints::show(a.hint(AtmLink::Hint::cancelTut), !wanted, keyObject(cancel), nullptr, a.guided());
    } else {
        sounds::oneShot(&SoundManager::wrongInput);
        cashCounter = 0;
        show(promptText, cashErrorPrompt);
        clearEntry();
        pointKeyHints();
    }
    input = 0;
}

// Starts the current stage over without leaving it: the flags in AtmLink stay as they are and only
// pick the prompt to show.
void Keypad::Clear() {
    sounds::oneShot(&SoundManager::keyboardPress);
    AtmLink* a = AtmLink::Instance();
    show(promptText, a && a->pinEnteredFlag() ? cashPrompt : pinPrompt);
    show(machineText, "");
    tempInput.clear();
    tempName.clear();
    cashCounter = 0;
    input = 0;
    pinCounter = 0;
    pointKeyHints();
}

void Keypad::AcceptReceipt() { answerReceipt(true); }
void Keypad::CancelReceipt() { answerReceipt(false); }

void Keypad::answerReceipt(bool print) {
    AtmLink& a = atm();
    // The yes and cancel keys can be pressed at any time, but count only after the balance has
    // been accepted.
    if (!a.balanceEnteredFlag()) return;
    hint(a, AtmLink::Hint::yesTut, false);
    hint(a, AtmLink::Hint::cancelTut, false);
    sounds::oneShot(&SoundManager::keyboardPress);
    setActive(customerPopup.get(), false);
    show(promptText, "Take your card");
    show(machineText, "");
    tempInput.clear();
    // Stored before ReleaseCard, so the answer is already in place when the machine goes on.
    a.printReceiptFlag() = print;
    input = 0;
    pinCounter = 0;
    cashCounter = 0;
    a.ReleaseCard();
}

// ---------------------------------------------------------------- account desk

void Keypad::SetCustomerAccountDetails(const std::string& nameValue, int numberValue) {
    // The reference values for VerifyName and VerifyNumber; pointKeyHints also spells the next key
    // from them.
    name = nameValue;
    number = numberValue;
}

void Keypad::SetAccountDetails(engine::Text* nameField, engine::Text* numberField) {
    // The desk's form lends its two fields. customerText is the same member that shows the
    // customer's words at the cash machine, so it has to point at the right text for each
    // workplace.
    customerText = engine::Ref<engine::Text>(nameField);
    customerIDText = engine::Ref<engine::Text>(numberField);
}

void Keypad::EnterName(const std::string& letter) {
    if (isNameDone) return;
    // The form's field holds the longest name a customer can have, and no more.
    if (static_cast<int>(tempName.size() + letter.size()) > tables::kNameMaxLength) {
        sounds::oneShot(&SoundManager::wrongInput);
        return;
    }
    sounds::oneShot(&SoundManager::keyboardPress);
    tempName += letter;
    show(customerText, tempName);
    pointKeyHints();
}

void Keypad::EnterNumber(const std::string& digit) {
    // Digits are ignored without a sound until the name has been accepted; EnterName does the
    // reverse and ignores letters from then on.
    if (!isNameDone) return;
    if (static_cast<int>(tempInput.size() + digit.size()) > kMostNumberDigits) {
        sounds::oneShot(&SoundManager::wrongInput);
        return;
    }
    sounds::oneShot(&SoundManager::keyboardPress);
    tempInput += digit;
    show(customerIDText, tempInput);
    pointKeyHints();
}

void Keypad::Enter() {
    DeskLink* desk = DeskLink::Instance();
    // isNameDone picks the field to check. An empty field falls through to the wrong sound and
    // keeps the stage.
    if (isNameDone && !tempInput.empty()) {
        hint(desk, DeskLink::Hint::enterTut, false);
        // A number longer than an int holds is a wrong number, not a silent no-op.
        const std::optional<int> typed = readNumber(tempInput);
        if (!typed) {
            wrongNumber();
            return;
        }
        input = *typed;
        VerifyNumber();
    } else if (!isNameDone && !tempName.empty()) {
        hint(desk, DeskLink::Hint::enterTut, false);
        sounds::oneShot(&SoundManager::keyboardPress);
        VerifyName();
    } else {
        sounds::oneShot(&SoundManager::wrongInput);
    }
}

void Keypad::VerifyName() {
    DeskLink* desk = DeskLink::Instance();
    // The match is exact, so letter case and spaces count.
    if (tempName == name) {
        // Set before the marks are refreshed, so that they move on to the number's first digit.
        isNameDone = true;
        pointKeyHints();
        if (!desk) return;
        // A wrong name before leaves its prompt: the right one puts the label back.
        desk->showNamePrompt("Customer Name");
        // Activity 4 switches the cheque marks, any other activity the account ones; VerifyNumber
        // makes the same choice and must stay in step.
        if (desk->deskActivity() == 4) {
            desk->ChequeNameTutorialOff();
            desk->ChequeNumberTutorial();
        } else {
            desk->AccountNameTutorialOff();
            desk->AccountNumberTutorial();
        }
        return;
    }
    sounds::oneShot(&SoundManager::wrongInput);
    show(customerText, "");
    tempInput.clear();
    tempName.clear();
    input = 0;
    if (desk) desk->showNamePrompt("Enter Correct Name");
    pointKeyHints();
}

void Keypad::VerifyNumber() {
    if (input != number) {
        wrongNumber();
        return;
    }
    isNumberDone = true;
    if (DeskLink* desk = DeskLink::Instance()) {
        if (desk->deskActivity() == 4) desk->ChequeNumberTutorialOff();
        else desk->AccountNumberTutorialOff();
    }
    // The menu is closed before the counter is told. If no counter is found the menu is closed all
    // the same and only the log shows it.
    MenuManager::require().PopMenu();
    if (CounterLink* counter = CounterLink::Instance()) counter->DetailsEntered();
    else engine::logError("the keyboard on " + object().path() + ": the details matched but no counter is there to go on");
}

// Shared by a number that does not match and one that cannot be read. isNameDone stays true, so
// only the number has to be typed again.
void Keypad::wrongNumber() {
    sounds::oneShot(&SoundManager::wrongInput);
    show(customerIDText, "");
    tempInput.clear();
    tempName.clear();
    input = 0;
    if (DeskLink* desk = DeskLink::Instance()) desk->showNumberPrompt("Enter Correct Number");
    pointKeyHints();
}

// Empties the whole current field instead of one character, so a single press puts any wrong entry
// back on track for the marks.
void Keypad::Backspace() {
    if (isNameDone) {
        show(customerIDText, "");
        tempInput.clear();
        input = 0;
    } else {
        show(customerText, "");
        tempName.clear();
    }
    pointKeyHints();
}
