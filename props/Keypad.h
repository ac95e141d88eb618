#pragma once
// The on-screen keyboard, in two places with a copy each: the cash machine's PIN pad
// (the PIN, then the amount with "$", then the receipt question) and the account
// desk's typing keyboard (the customer's name, then the number on the form). The
// machine and the desk are reached through their links (core/Links.h).
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"

class AtmLink;
class DeskLink;

class Keypad : public engine::Component {
    TR_COMPONENT(Keypad)
public:
    // The keys: set in the scene, untouched by the game.
    std::vector<engine::Ref<engine::Button>> numbers;
    std::vector<engine::Ref<engine::Button>> alphabets;
    engine::Ref<engine::Button> backspace;
    engine::Ref<engine::Button> clear;
    engine::Ref<engine::Button> enter;
    engine::Ref<engine::Button> cancel;
    engine::Ref<engine::Button> space;
    // Cash machine: the receipt question's yes key.
    engine::Ref<engine::Button> yes;

    engine::Ref<engine::Text> machineText;
    engine::Ref<engine::Text> promptText;
    // ATM: the customer's speech bubble; desk: the name field being typed.
    engine::Ref<engine::Text> customerText;
    // Desk: the number field being typed.
    engine::Ref<engine::Text> customerIDText;

    std::string pinPrompt = "Enter Your PIN";
    std::string cashPrompt = "Enter Withdrawal Amount";
    std::string receiptPrompt = "Would you like your receipt?";
    std::string pinErrorPrompt = "Enter Correct PIN";
    std::string cashErrorPrompt = "Enter Correct Amount";

    engine::Ref<engine::SceneObject> customerPopup;

    int pinCounter = 0;
    int cashCounter = 0;
    int input = 0;
    int number = 0;
    std::string tempInput;
    std::string name;
    std::string tempName;
    int pin = 0;
    int balance = 0;
    bool isNameDone = false;
    bool isNumberDone = false;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    // At the cash machine.
    void SetCustomerDetails(int pin, int balance);
    void SetTextField();
    void EnterPin(const std::string& digit);
    void KeypadEnter();
    void Clear();
    void AcceptReceipt();
    void CancelReceipt();
    void VerifyPin();
    void VerifyBalance();

    // At the account desk.
    void SetCustomerAccountDetails(const std::string& name, int number);
    void SetAccountDetails(engine::Text* nameField, engine::Text* numberField);
    void EnterName(const std::string& letter);
    void EnterNumber(const std::string& digit);
    void Enter();
    void Backspace();
    void VerifyName();
    void VerifyNumber();

    // The machine's screen line, as the transaction goes on ("Take your card", ...).
    void showPrompt(const std::string& text);
    // Puts the keypad's marks on the key to press next: a digit or letter while the entry
    // still matches what the customer gave, Clear when it does not, Enter once it is whole.
    void pointKeyHints();
    // The key that types `c` on this keypad, or nullptr.
    engine::SceneObject* keyFor(char c) const;

    // Typed digits as a number: nothing when the text is no decimal number an int holds.
    static std::optional<int> readNumber(const std::string& digits);

private:
    AtmLink& atm() const;
    void clearEntry();
    void checkPin(bool match);
    void checkBalance(bool match);
    void answerReceipt(bool print);
    void wrongNumber();
};
