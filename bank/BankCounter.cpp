/*
 * Runs the bank counter as a chain of steps, with customerCounter picking the current customer's
 * figure, token, card, cash bundle and receipt from parallel lists. A customer walks up and hands
 * over a token, then TransactionStart takes one pending service, records it in activityNumber and
 * opens the computer screen. DetailsEntered branches on that number, and every branch ends in
 * PrintReceipt. ReceiptToCustomer then either starts the next pending service or sends the
 * customer away. NextCustomerAppear advances the counter and schedules the next customer or the
 * end of the level.
 */
#include "bank/BankCounter.h"

#include <algorithm>
#include <string>

#include "core/GameSession.h"
#include "props/Clone.h"
#include "core/GameManager.h"
#include "core/Guidance.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/ui/TriggerArea.h"
#include "presentation/CharacterMove.h"
#include "presentation/HintHand.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionMove.h"
#include "progress/ContentRules.h"
#include "progress/GameStats.h"

// These strings are the names by which fields and operations are reached from outside the class.
// callLater below uses two of them, SelectCustomer and GameOver, so renaming a method means
// changing its string in both places.
TR_REFLECT(BankCounter, PlayingScreen) {
    t.field("customers", &BankCounter::customers);
    t.field("customerAnimators", &BankCounter::customerAnimators);
    t.field("tokens", &BankCounter::tokens);
    t.field("receipts", &BankCounter::receipts);
    t.field("cardEnvelope", &BankCounter::cardEnvelope);
    t.field("cards", &BankCounter::cards);
    t.field("cash", &BankCounter::cash);
    t.field("cheques", &BankCounter::cheques);
    t.field("safe", &BankCounter::safe);
    t.field("safeCash", &BankCounter::safeCash);
    t.field("cashTransaction", &BankCounter::cashTransaction);
    t.field("userCash", &BankCounter::userCash);
    t.field("bankCash", &BankCounter::bankCash);
    t.field("cashAmount", &BankCounter::cashAmount);
    t.field("cardBundle", &BankCounter::cardBundle);
    t.field("tokenDrag", &BankCounter::tokenDrag);
    t.field("receiptDrag", &BankCounter::receiptDrag);
    t.field("envelopeDrag", &BankCounter::envelopeDrag);
    t.field("cardDrag", &BankCounter::cardDrag);
    t.field("cashDrag", &BankCounter::cashDrag);
    t.field("safeTap", &BankCounter::safeTap);
    t.field("envelopeTap", &BankCounter::envelopeTap);
    t.field("userCashTap", &BankCounter::userCashTap);
    t.field("bankCashTap", &BankCounter::bankCashTap);
    t.field("keyboard", &BankCounter::keyboard);
    t.field("cardMachine", &BankCounter::cardMachine);
    t.field("safeClosed", &BankCounter::safeClosed);
    t.op("SelectCustomer", &BankCounter::SelectCustomer);
    t.op("CustomerStandOnCounter", &BankCounter::CustomerStandOnCounter);
    t.op("TransactionStart", &BankCounter::TransactionStart);
    t.op("ChequeTransactionStart", &BankCounter::ChequeTransactionStart);
    t.op("DetailsEntered", &BankCounter::DetailsEntered);
    t.op("CardSpawn", &BankCounter::CardSpawn);
    t.op("CardToCustomer", &BankCounter::CardToCustomer);
    t.op("OpenSafe", &BankCounter::OpenSafe);
    t.op("CloseSafe", &BankCounter::CloseSafe);
    t.op("CashInSafe", &BankCounter::CashInSafe);
    t.op("UpdateRemainingDeposit", &BankCounter::UpdateRemainingDeposit);
    t.op("UpdateRemainingCash", &BankCounter::UpdateRemainingCash);
    t.op("PlayCardMachineAnimation", &BankCounter::PlayCardMachineAnimation);
    t.op("BillPaid", &BankCounter::BillPaid);
    t.op("GiveChequebook", &BankCounter::GiveChequebook);
    t.op("MoveToCustomer", &BankCounter::MoveToCustomer);
    t.op("PrintReceipt", &BankCounter::PrintReceipt);
    t.op("ReceiptToCustomer", &BankCounter::ReceiptToCustomer);
    t.op("TransactionComplete", &BankCounter::TransactionComplete);
    t.op("NextCustomerAppear", &BankCounter::NextCustomerAppear);
    t.op("GameOver", &BankCounter::GameOver);
    t.op("CleanClones", &BankCounter::CleanClones);
}

engine::InstanceCache<BankCounter> BankCounter::instance_;

BankCounter* BankCounter::Instance() { return instance_.get(); }

namespace {
// The table constant is one past the last tutorial level, while onStart compares with <=, hence
// the minus one.
constexpr int kTutorialLast = tables::kBankTutorialEnd - 1;
constexpr int kRows = tables::kCustomerRowCount;

using scenelookups::setActive;

// The tween of type T on the object, the `index`th of its kind.
template <class T>
T* tweenOf(engine::SceneObject* o, size_t index = 0) {
    // A missing object or too few tweens gives null, so callers test the result before playing it.
    // A figure carries two CharacterMove tweens: index 0 walks it in, index 1 walks it away.
    if (!o) return nullptr;
    auto all = o->getComponents<T>();
    return index < all.size() ? all[index] : nullptr;
}

}  // namespace

// Gives the current customer's entry of a per-customer list. An index out of range or an empty
// reference logs an error and returns null, so a gap in the scene costs one step and callers must
// cope with null.
engine::SceneObject* BankCounter::current(const std::vector<engine::Ref<engine::SceneObject>>& list, const char* what) const {
    engine::SceneObject* o =
        customerCounter >= 0 && size_t(customerCounter) < list.size() ? list[size_t(customerCounter)].get() : nullptr;
    if (!o)
        engine::logError("the counter on " + object().path() + " has no " + what + " for customer " +
                         std::to_string(customerCounter) + "; that step is skipped");
    return o;
}

// Prefers the animator wired in the scene for this customer and falls back to one found on the
// figure itself. Unlike current(), it stays quiet when neither exists.
engine::Animator* BankCounter::animator() const {
    if (customerCounter >= 0 && size_t(customerCounter) < customerAnimators.size())
        if (engine::Animator* a = customerAnimators[size_t(customerCounter)].get()) return a;
    engine::SceneObject* figure =
        customerCounter >= 0 && size_t(customerCounter) < customers.size() ? customers[size_t(customerCounter)].get() : nullptr;
    return figure ? figure->getComponent<engine::Animator>() : nullptr;
}

// The amount passed in counts down only as notes land, so notes still flying are included in what
// the player reads as remaining.
void BankCounter::showAmount(int amount) {
    if (engine::Text* t = cashAmount.get()) t->text = "Amount Remaining: " + std::to_string(amount);
}

void BankCounter::onStart() {
    instance_.set(this);
    GameManager& gm = GameManager::require();
    gm.previousState2 = GameState::Gameplay;
    gm.previousState3 = GameState::BankCounter;
    activityNumber = 0;
    customerCounter = 0;
    level = gm.currentLevel;
    GameSession& session = GameSession::of(*this);
    const LevelRow* row = session.tables().level(level);
    // The level's row sets how many customers are served. The queue filled in the hall only says
    // which row each one uses, so the two lengths can differ, and NextCustomerAppear deals with a
    // queue that is too short.
    noOfCustomers = valueOr(row, &LevelRow::customerCount);
    customerTime = valueOr(row, &LevelRow::customerTime);
    customerPreset = session.customers.empty() ? 0 : session.customers.front();
    if (session.customers.empty()) engine::logError("the counter has no customers queued from the hall; it serves row 0");
    tutorial = level >= tables::kFirstBankLevel && level <= kTutorialLast;
    session.run.expect(noOfCustomers);
    // These details are drawn again when SelectCustomer runs a second later, so the first
    // customer's final figures are the ones from that second draw.
    CustomerDetails();
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->UpdateHUD(noOfCustomers, customerTime);
    callLater("SelectCustomer", 1.0f);
    rect().setLocalPosition({0, 0, 0});
}

// Fills in one customer from customerPreset, which must be set beforehand. It also raises the
// service flags again, so calling it in the middle of a visit would bring back services already
// done and change the amounts.
void BankCounter::CustomerDetails() {
    const GameTables& tables = GameSession::of(*this).tables();
    // The services are the queued row's; the account, ID, bill, cash and name each come
    // from a row drawn on its own, in this order.
    const CustomerRow* row = tables.customer(customerPreset);
    openAccount = valueOr(row, &CustomerRow::openAccount);
    collectCard = valueOr(row, &CustomerRow::collectCard);
    cashDeposit = valueOr(row, &CustomerRow::cashDeposit);
    chequeCash = valueOr(row, &CustomerRow::chequeCash);
    balanceInquiry = valueOr(row, &CustomerRow::balanceInquiry);
    utilityBills = valueOr(row, &CustomerRow::utilityBills);
    // Each call draws a fresh row, so one customer may get the account number of one row and the
    // name of another.
    auto drawn = [&] { return tables.customer(engine::Random::range(0, kRows)); };
    accountNumber = valueOr(drawn(), &CustomerRow::accountNumber);
    customerID = valueOr(drawn(), &CustomerRow::id);
    bill = valueOr(drawn(), &CustomerRow::bill);
    customerCash = valueOr(drawn(), &CustomerRow::customerCash);
    customerName = valueOr(drawn(), &CustomerRow::name, std::string("CUSTOMER"));
}

// The flags double as the to-do list: TransactionStart lowers one per service, and the customer is
// finished once all six are down.
bool BankCounter::anyServicePending() const {
    return openAccount || collectCard || utilityBills || chequeCash || cashDeposit || balanceInquiry;
}

// Must be asked while the service flags are still up, that is before TransactionStart lowers the
// first. One unfamiliar service is enough: a customer wanting a known deposit (3) and a new
// balance inquiry (6) gets the guided token.
bool BankCounter::guidesToken() const {
    if (guidance::guidesWholeLevel(level)) return true;
    // These numbers must match those in TransactionStart, because guidance::learned is later given
    // activityNumber.
    const std::pair<bool, int> wanted[] = {{openAccount, 1}, {collectCard, 2},  {cashDeposit, 3},
                                           {chequeCash, 4},  {utilityBills, 5}, {balanceInquiry, 6}};
    for (const auto& [on, number] : wanted)
        if (on && guidance::isNew(number)) return true;
    return false;
}

// Depends on activityNumber, so the answer holds for the service under way and changes as soon as
// TransactionStart picks another.
bool BankCounter::guidesService() const { return guidance::guidesWholeLevel(level) || guidance::isNew(activityNumber); }

void BankCounter::pointNoteHint() {
    const bool deposit = activityNumber == 3;
    engine::SceneObject* mark = (deposit ? userCashTap : bankCashTap).get();
    engine::SceneObject* notes = (deposit ? userCash : bankCash).get();
    // Nothing is marked while the tray is hidden, which is why DetailsEntered activates the tray
    // before calling this.
    if (!mark || !notes || !notes->activeSelf()) return;
    // Subtracts the notes already flying. With 700 to deposit and a 500 on its way, 200 is left,
    // so a 500 note is passed over and a 100 can be marked.
    const int left = deposit ? bill - depositInFlight : customerCash - payoutInFlight;
    engine::SceneObject* best = nullptr;
    int bestValue = 0;
    for (const auto& note : notes->children()) {
        const Clone* c = note->getComponent<Clone>();
        const engine::Button* b = note->getComponent<engine::Button>();
        // Flying copies share the tray but take no taps.
        if (!c || !b || !b->interactable || note->isPendingDestroy()) continue;
        // The strict comparison keeps the first of several equal notes, and starting from 0 rules
        // out notes without a positive value.
        if (c->value <= left && c->value > bestValue) {
            best = note.get();
            bestValue = c->value;
        }
    }
    hints::show(mark, best != nullptr, best, nullptr, guidesService());
}

// Begins a customer's visit, scheduled by onStart for the first and by NextCustomerAppear for the
// rest. The walking sound loops until CustomerStandOnCounter stops it.
void BankCounter::SelectCustomer() {
    engine::SceneObject* figure = current(customers, "figure");
    setActive(figure, true);
    CustomerDetails();
    if (auto* walk = tweenOf<CharacterMove>(figure, 0)) walk->playForward();
    if (engine::Animator* a = animator()) a->setBool("isWalk", true);
    sounds::loop(&SoundManager::walk);
}

void BankCounter::CustomerStandOnCounter() {
    sounds::stopLoop();
    if (engine::Animator* a = animator()) {
        a->setBool("isWalk", false);
        a->setBool("isIdle", true);
    }
    if (engine::SceneObject* figure = current(customers, "figure")) figure->rect().localEulerAngles = {0, -180, 0};
    // The clock starts only on arrival and stops in TransactionComplete, so neither walk counts
    // against the player.
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->StartTimer();
    engine::SceneObject* token = current(tokens, "token");
    // The slip shows the number the token machine printed for this customer.
    const int number = GameSession::of(*this).run.tokenNumber(size_t(customerCounter));
    // A negative number means there is none to show, and the label keeps its text.
    if (token && number >= 0)
        if (engine::SceneObject* label = token->find("Number"))
            if (auto* text = label->getComponent<engine::Text>()) text->text = std::to_string(number);
    setActive(token, true);
    hints::show(tokenDrag.get(), true, token, keyboard.get(), guidesToken());
}

// Starts exactly one service per call. For a customer wanting a cash deposit and a balance
// inquiry, the first call sets activityNumber to 3, and the call after that receipt sets it to 6.
// ReceiptToCustomer then finds nothing pending.
void BankCounter::TransactionStart() {
    setActive(current(tokens, "token"), false);
    setActive(tokenDrag, false);
    struct Step {
        bool* pending;
        int number;
    };
    // The array's order is the serving order, not the numbers: utility bills (5) come before
    // cheque cash (4). The pointers let the loop lower the flag itself.
    const Step order[] = {{&openAccount, 1},  {&collectCard, 2}, {&cashDeposit, 3},
                          {&utilityBills, 5}, {&chequeCash, 4},  {&balanceInquiry, 6}};
    for (const Step& s : order) {
        if (!*s.pending) continue;
        *s.pending = false;
        activityNumber = s.number;
        break;
    }
    MenuManager::require().PushMenu(GameState::ComputerScreen);
}

void BankCounter::ChequeTransactionStart() {
    if (chequeCash) MenuManager::require().PushMenu(GameState::ComputerScreen);
}

// Continues the service after the computer work. Opening an account and a balance inquiry need
// nothing more on the counter and go straight to the receipt; the others wait for the player.
void BankCounter::DetailsEntered() {
    switch (activityNumber) {
        case 1:
        case 6: PrintReceipt(); break;
        case 2:
            // Tapping the bundle leads to CardSpawn, which switches the button off again so that
            // one service yields one envelope.
            if (engine::Button* b = cardBundle.get()) b->interactable = true;
            hints::show(envelopeTap.get(), true, cardBundle ? &cardBundle->object() : nullptr, nullptr, guidesService());
            break;
        case 3:
        case 4: {
            const bool deposit = activityNumber == 3;
            // A count left over from earlier would be subtracted in pointNoteHint and make it pass
            // over notes that are still needed.
            depositInFlight = payoutInFlight = 0;
            setActive(cashTransaction, true);
            // A deposit counts down bill, and a cheque payout counts down customerCash.
            showAmount(deposit ? bill : customerCash);
            setActive(userCash, deposit);
            setActive(bankCash, !deposit);
            setActive(deposit ? userCashTap : bankCashTap, true);
            pointNoteHint();
            break;
        }
        case 5: {
            engine::SceneObject* card = current(cards, "card");
            setActive(card, true);
            const bool guided = guidesService();
            // The tutorial alone gives the plain mark; the last argument asks for the guided form.
            // With neither, no hint is shown.
            if (tutorial || guided) hints::show(cardDrag.get(), true, card, cardMachine.get(), guided);
            break;
        }
        default: break;
    }
}

void BankCounter::CardSpawn() {
    if (engine::Button* b = cardBundle.get()) b->interactable = false;
    engine::SceneObject* envelope = current(cardEnvelope, "envelope");
    setActive(envelope, true);
    setActive(envelopeTap, false);
    const bool guided = guidesService();
    if (tutorial || guided) hints::show(envelopeDrag.get(), true, envelope, current(customers, "figure"), guided);
}

void BankCounter::CardToCustomer() {
    setActive(current(cardEnvelope, "envelope"), false);
    setActive(envelopeDrag, false);
    PrintReceipt();
}

// Runs when a deposited note lands. The value leaves both the flying count and the bill, so what
// pointNoteHint sees as left stays the same: 700 less 500 flying is 200, and after landing 200
// less 0 is still 200.
void BankCounter::UpdateRemainingDeposit(int value) {
    depositInFlight = std::max(0, depositInFlight - value);
    bill -= value;
    showAmount(bill);
    if (bill > 0) {
        pointNoteHint();
        return;
    }
    setActive(userCashTap, false);
    setActive(cashTransaction, false);
    CleanClones();
    engine::SceneObject* bundle = current(cash, "deposit bundle");
    // Besides being shown, the active bundle is the sign OpenSafe and CloseSafe use to tell that a
    // deposit is waiting to be put away.
    setActive(bundle, true);
    engine::SceneObject* s = safe.get();
    const bool safeOpen = s && s->activeSelf();
    const bool guided = guidesService();
    // With the safe already open the bundle can be dragged at once. Otherwise the player is
    // pointed to the closed safe first, and OpenSafe swaps that mark for the drag hint.
    if ((tutorial || guided) && safeOpen) hints::show(cashDrag.get(), true, bundle, s, guided);
    else if (!safeOpen) hints::show(safeTap.get(), true, safeClosed.get(), nullptr, guided);
}

void BankCounter::OpenSafe() {
    setActive(safe, true);
    setActive(safeCash, true);
    // Looked up directly because the safe may be opened with no bundle for this customer, and
    // current() would log that as an error.
    engine::SceneObject* bundle =
        customerCounter >= 0 && size_t(customerCounter) < cash.size() ? cash[size_t(customerCounter)].get() : nullptr;
    if (bundle && bundle->activeSelf()) {
        setActive(safeTap, false);
        hints::show(cashDrag.get(), true, bundle, safe.get(), guidesService());
    }
}

void BankCounter::CloseSafe() {
    setActive(safeCash, false);
    setActive(safe, false);
    // A drag hint on a closed safe would point nowhere; the bundle still out needs it opened.
    setActive(cashDrag, false);
    engine::SceneObject* bundle =
        customerCounter >= 0 && size_t(customerCounter) < cash.size() ? cash[size_t(customerCounter)].get() : nullptr;
    if (bundle && bundle->activeSelf()) hints::show(safeTap.get(), true, safeClosed.get(), nullptr, guidesService());
}

void BankCounter::CashInSafe() {
    // Hiding the bundle also ends the wait for the safe, so closing it afterwards brings up no tap
    // hint.
    setActive(current(cash, "deposit bundle"), false);
    setActive(cashDrag, false);
    PrintReceipt();
}

// The payout's counterpart of UpdateRemainingDeposit. There is no bundle to store, so the last
// note leads straight to the receipt.
void BankCounter::UpdateRemainingCash(int value) {
    payoutInFlight = std::max(0, payoutInFlight - value);
    customerCash -= value;
    showAmount(customerCash);
    if (customerCash > 0) {
        pointNoteHint();
        return;
    }
    setActive(bankCashTap, false);
    setActive(cashTransaction, false);
    CleanClones();
    PrintReceipt();
}

// Only plays the card's move; the service goes on when BillPaid is called.
void BankCounter::PlayCardMachineAnimation() {
    setActive(cardDrag, false);
    if (auto* move = tweenOf<TransitionMove>(current(cards, "card"))) move->playForward();
}

void BankCounter::BillPaid() {
    setActive(current(cards, "card"), false);
    PrintReceipt();
}

void BankCounter::GiveChequebook() {
    setActive(current(cheques, "cheque"), false);
    PrintReceipt();
}

void BankCounter::MoveToCustomer() { PrintReceipt(); }

void BankCounter::CleanClones() {
    // References to copies already gone are skipped. With no copies left to land, both flying
    // counts must return to zero too, or later hints would be reckoned from notes that never
    // arrive.
    for (auto it = clones.rbegin(); it != clones.rend(); ++it)
        if (engine::SceneObject* copy = it->get()) scene().destroy(copy);
    clones.clear();
    depositInFlight = payoutInFlight = 0;
}

// The common end of all services. The tween is enabled first because ReceiptToCustomer disables it
// after each handover.
void BankCounter::PrintReceipt() {
    sounds::oneShot(&SoundManager::printReceipt);
    engine::SceneObject* receipt = current(receipts, "receipt");
    setActive(receipt, true);
    if (auto* move = tweenOf<TransitionMove>(receipt)) {
        move->setEnabled(true);
        move->playForward();
    }
    const bool guided = guidesService();
    if (tutorial || guided) hints::show(receiptDrag.get(), true, receipt, current(customers, "figure"), guided);
}

void BankCounter::ReceiptToCustomer() {
    sounds::oneShot(&SoundManager::cashDragTwo);
    if (engine::SceneObject* receipt = current(receipts, "receipt")) {
        // One receipt object serves all of a customer's services, so it is hidden, its tween
        // stopped, and its place and trigger area restored for the next printing.
        receipt->setActive(false);
        if (auto* move = tweenOf<TransitionMove>(receipt)) move->setEnabled(false);
        receipt->rect().setLocalPosition({-25, -125, 0});
        if (auto* area = receipt->getComponent<engine::TriggerArea>()) area->setEnabled(true);
    }
    setActive(receiptDrag, false);
    // Carried out to its receipt: the next time it comes the lighter marks will do.
    guidance::learned(activityNumber);
    if (anyServicePending()) TransactionStart();
    else TransactionComplete();
}

// Turns the figure and plays its second walk. The counter does not move on here but in
// NextCustomerAppear, so the current figure can still be found while it leaves.
void BankCounter::TransactionComplete() {
    if (engine::SceneObject* figure = current(customers, "figure")) {
        figure->rect().localEulerAngles = {0, 90, 0};
        if (auto* away = tweenOf<CharacterMove>(figure, 1)) away->playForward();
    }
    if (engine::Animator* a = animator()) {
        a->setBool("isIdle", false);
        a->setBool("isWalk", true);
    }
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->StopTimer();
}

void BankCounter::NextCustomerAppear() {
    // Must precede the increment, since current() would otherwise hide the next customer's figure.
    setActive(current(customers, "figure"), false);
    customerCounter += 1;
    // The count left to serve, as the other modes show it.
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->UpdateHUD(noOfCustomers - customerCounter, customerTime);
    if (customerCounter < noOfCustomers) {
        // Every customer asks at the counter for what they asked for at the token machine.
        const auto& queue = GameSession::of(*this).customers;
        // When the queue is shorter than the level's customer count, customerPreset keeps its
        // value and the same services are asked for again, with freshly drawn details.
        if (size_t(customerCounter) < queue.size()) customerPreset = queue[size_t(customerCounter)];
        else
            engine::logError("the counter's customer " + std::to_string(customerCounter) +
                             " was never queued in the hall; the last row is served again");
        callLater("SelectCustomer", 1.0f);
    } else {
        callLater("GameOver", 1.0f);
    }
}

void BankCounter::GameOver() { MenuManager::require().PushMenu(GameState::LevelComplete); }
