/*
 * Runs the hall as a chain of timed steps for one customer at a time: the doors open, the figure
 * walks in, points, and makes way for the token screen, which returns through CollectedToken.
 * NextCustomer then repeats the chain or moves on to the counter. customerCounter selects the
 * figure, animator and seat in every step. onStart has to come before Play, because it sets the
 * number of customers and draws the first one's row.
 */
#include "bank/Gameplay.h"

#include <algorithm>
#include <string>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "presentation/CharacterMove.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionScale.h"
#include "progress/ContentRules.h"
#include "progress/GameStats.h"

TR_REFLECT(Gameplay, PlayingScreen) {
    t.field("customerPreset", &Gameplay::customerPreset);
    t.field("customerAnimators", &Gameplay::customerAnimators);
    t.field("customers", &Gameplay::customers);
    t.field("positions", &Gameplay::positions);
    t.field("leftDoor", &Gameplay::leftDoor);
    t.field("rightDoor", &Gameplay::rightDoor);
    // The steps below are started by these names through callLater and startSequence, so a renamed
    // step has to change in both places.
    t.op("Play", &Gameplay::Play);
    t.op("GetCustomerActivities", &Gameplay::GetCustomerActivities);
    t.op("PlayerPointAnimation", &Gameplay::PlayerPointAnimation);
    t.op("TokenMenu", &Gameplay::TokenMenu);
    t.op("CollectedToken", &Gameplay::CollectedToken);
    t.op("PlayerSittingAnimation", &Gameplay::PlayerSittingAnimation);
    t.op("NextCustomer", &Gameplay::NextCustomer);
    t.op("GoToCounter", &Gameplay::GoToCounter);
    t.sequence("OpenDoors", &Gameplay::OpenDoors);
    t.sequence("CloseDoors", &Gameplay::CloseDoors);
}

engine::InstanceCache<Gameplay> Gameplay::instance_;

Gameplay* Gameplay::Instance() { return instance_.get(); }

namespace {
constexpr float kDoorStepSeconds = 0.0625f;
constexpr float kDoorStep = 0.05f;

std::string levelName(int level) { return "level " + std::to_string(level); }

using scenelookups::at;

// The figure's walk tweens in order: 0 to the machine, 1 to a seat. Looked up without a
// list, so that starting a walk allocates nothing.
CharacterMove* walk(engine::SceneObject* figure, size_t which) {
    if (!figure) return nullptr;
    // Only CharacterMove components count down. With which = 1 the first one is passed over,
    // lowering it to 0, and the second is returned.
    for (const auto& c : figure->components())
        if (auto* w = dynamic_cast<CharacterMove*>(c.get()))
            if (which-- == 0) return w;
    return nullptr;
}
}  // namespace

void Gameplay::onStart() {
    instance_.set(this);
    sounds::music(&SoundManager::gameplayTwo);
    GameManager& gm = GameManager::require();
    gm.previousState2 = GameState::Gameplay;
    gm.previousState3 = GameState::Gameplay;

    customerCounter = 0;
    level = gm.currentLevel;
    const LevelRow* row = GameSession::of(*this).tables().level(level);
    if (!row) engine::logError(levelName(level) + " has no record in the level table (progression); no customers come");
    noOfCustomers = valueOr(row, &LevelRow::customerCount);
    activities = valueOr(row, &LevelRow::activityNumber);
    // One figure, one animator and one seat per customer: more customers than the hall
    // holds would walk in as nobody.
    const int capacity = int(std::min({customers.size(), customerAnimators.size(), positions.size()}));
    // Six customers with seven figures, six animators and five seats become five, so every counter
    // value below noOfCustomers is a valid index into all three lists.
    if (noOfCustomers > capacity) {
        engine::logError(levelName(level) + ": \"Customers\" " + std::to_string(noOfCustomers) + " is more than the hall's " +
                         std::to_string(capacity) + " figures; " + std::to_string(capacity) + " customers come");
        noOfCustomers = capacity;
    }
    // A negative count becomes 0, which Play answers by going back to the level selection.
    if (noOfCustomers < 0) noOfCustomers = 0;
    if (activities < 1 || activities > int(tables::kServiceGroups.size()))
        engine::logError(levelName(level) + ": \"ActivityNumber\" " + std::to_string(activities) +
                         " is outside 1 to 6; each customer keeps the services of row " + std::to_string(customerPreset));

    // The queue is this level's alone: rows an earlier level left behind go.
    GameSession::of(*this).customers.clear();
    // Draws the first customer here; NextCustomer draws the others. It needs level and activities
    // set and has to follow the clear above, which would otherwise drop this row from the queue.
    GetCustomerActivities();
    rect().setLocalPosition({0, 0, 0});
}

void Gameplay::Play() {
    if (noOfCustomers <= 0) {
        engine::logError(levelName(level) + " has no customers to serve; back to the level selection");
        MenuManager::require().PopMenuToState(GameState::LevelSelection);
        return;
    }
    beginRun();
    startSequence("OpenDoors");
}

// Picks a random row from the group whose number of services equals activities, queues it for the
// counter, and copies its flags into the members that wantsService reads. Each call adds one
// entry, so it must run once per customer: a second call for the same one would put an extra
// customer in the queue.
void Gameplay::GetCustomerActivities() {
    if (level >= tables::kFirstBankLevel) {
        for (const auto& group : tables::kServiceGroups) {
            if (group.services != activities) continue;
            const bool tutorial = level < tables::kBankTutorialEnd;
            // Leaving here keeps customerPreset as it was, as happens when no group matches or the
            // level lies before the first bank level. The preset then stays the same from one
            // customer to the next.
            if (tutorial && group.services > tables::kBankTutorialMaxServices) break;
            customerPreset = engine::Random::range(group.firstRow, group.lastRow + 1);
        }
    }
    GameSession& session = GameSession::of(*this);
    session.customers.push_back(customerPreset);

    const CustomerRow* row = session.tables().customer(customerPreset);
    if (!row)
        engine::logError(levelName(level) + ": customer row " + std::to_string(customerPreset) +
                         " is not in the customer table; the customer asks for nothing");
    openAccount = valueOr(row, &CustomerRow::openAccount);
    collectCard = valueOr(row, &CustomerRow::collectCard);
    utilityBills = valueOr(row, &CustomerRow::utilityBills);
    chequeCash = valueOr(row, &CustomerRow::chequeCash);
    cashDeposit = valueOr(row, &CustomerRow::cashDeposit);
    balanceInquiry = valueOr(row, &CustomerRow::balanceInquiry);
}

bool Gameplay::wantsService(int tokenIndex) const {
    switch (tokenIndex) {
        case 0: return openAccount;
        case 1: return collectCard;
        case 2: return cashDeposit;
        case 3: return chequeCash;
        case 4: return balanceInquiry;
        case 5: return utilityBills;
        default: return false;
    }
}

engine::SceneObject* Gameplay::figure() const { return at(customers, customerCounter); }

engine::Animator* Gameplay::animator() const { return at(customerAnimators, customerCounter); }

// A fill of 1 is a closed leaf and 0 an open one. The clamp makes the last step land exactly on
// the end value that the door loops test for.
void Gameplay::stepDoors(float by) {
    for (const auto* door : {&leftDoor, &rightDoor})
        if (engine::Image* leaf = door->get()) leaf->fillAmount = std::clamp(leaf->fillAmount + by, 0.0f, 1.0f);
}

// Moves the doors by 0.05 every 0.0625 s, so a full opening takes about 20 steps or 1.25 s. Only
// then is the customer shown and sent to the machine.
engine::Sequence Gameplay::OpenDoors() {
    for (;;) {
        co_await engine::wait(kDoorStepSeconds);
        stepDoors(-kDoorStep);
        engine::Image* right = rightDoor.get();
        // The right leaf alone decides when the loop ends. Without one it ends after a single step
        // instead of running forever, and the customer still comes in.
        if (!right || right->fillAmount <= 0) break;
    }
    if (engine::SceneObject* f = figure()) {
        f->setActive(true);
        if (CharacterMove* in = walk(f, 0)) in->playForward();
    }
    sounds::loop(&SoundManager::walk);
    if (engine::Animator* a = animator()) a->setBool("isWalk", true);
    co_await engine::wait(2.0f);
    // The closing runs as a sequence of its own and is started before this one is stopped by name.
    startSequence("CloseDoors");
    stopSequences("OpenDoors");
}

engine::Sequence Gameplay::CloseDoors() {
    for (;;) {
        co_await engine::wait(kDoorStepSeconds);
        stepDoors(kDoorStep);
        engine::Image* right = rightDoor.get();
        if (!right || right->fillAmount >= 1) break;
    }
    stopSequences("CloseDoors");
}

// Ends the walk at the machine and leaves the customer pointing for 2 s before the token screen
// opens.
void Gameplay::PlayerPointAnimation() {
    sounds::stopLoop();
    if (engine::Animator* a = animator()) {
        a->setBool("isWalk", false);
        a->setBool("isPointing", true);
    }
    callLater("TokenMenu", 2.0f);
}

void Gameplay::TokenMenu() {
    // A dialog opened on the frame this fell due (pause, settings) keeps the token machine
    // waiting until the player is back in the hall.
    if (MenuManager::require().dialogOnTop()) {
        callLater("TokenMenu", 0.25f);
        return;
    }
    // The token screen shows its own figure for this customer, chosen by the same customerCounter,
    // so the hall's figure is hidden until CollectedToken brings it back.
    if (engine::SceneObject* f = figure()) f->setActive(false);
    MenuManager::require().PushMenu(GameState::TokenSelection);
}

// Called by the token screen just before it closes. It sends the same customer to the seat;
// customerCounter must not have moved on yet, since the figure, animator and seat are all looked
// up by it.
void Gameplay::CollectedToken() {
    GameSession::of(*this).run.tokenCollected();
    engine::SceneObject* f = figure();
    if (f) {
        f->setActive(true);
        if (CharacterMove* out = walk(f, 1))
            if (engine::SceneObject* seat = at(positions, customerCounter)) {
                engine::Vec3 p = seat->rect().localPosition();
                // The seat differs per customer, so the second tween gets its target here, before
                // playForward below starts it.
                out->to = {p.x, p.y};
            }
    }
    if (engine::Animator* a = animator()) a->setBool("isPointing", false);
    // Half a turn about the vertical axis makes the figure face the other way for the walk to the
    // seat. PlayerSittingAnimation turns it back.
    if (f) f->rect().localEulerAngles = {0, -180, 0};
    if (engine::Animator* a = animator()) a->setBool("isWalk", true);
    sounds::loop(&SoundManager::walk);
    if (f) {
        if (CharacterMove* out = walk(f, 1)) out->playForward();
        if (TransitionScale* shrink = f->getComponent<TransitionScale>()) shrink->playForward();
    }
    // The walk and the sitting down have to fit in these 3 s. PlayerSittingAnimation finds its
    // figure through customerCounter, so after NextCustomer it would act on the following
    // customer.
    callLater("NextCustomer", 3.0f);
}

void Gameplay::PlayerSittingAnimation() {
    sounds::stopLoop();
    if (engine::Animator* a = animator()) {
        a->setBool("isWalk", false);
        a->setBool("isSitting", true);
    }
    if (engine::SceneObject* f = figure()) f->rect().localEulerAngles = {0, 0, 0};
}

void Gameplay::NextCustomer() {
    customerCounter += 1;
    // With three customers the counter runs through 0, 1 and 2; on reaching 3 the hall gives way
    // to the counter screen.
    if (customerCounter < noOfCustomers) {
        // The new row is drawn before the doors open, so the service flags are in place when the
        // token screen asks for them.
        GetCustomerActivities();
        startSequence("OpenDoors");
        return;
    }
    GoToCounter();
}

void Gameplay::GoToCounter() {
    MenuManager& menus = MenuManager::require();
    // As the token machine: the counter takes over once no dialog lies over the HUD.
    if (menus.dialogOnTop()) {
        callLater("GoToCounter", 0.25f);
        return;
    }
    // The HUD comes off first and is pushed again last, so that it lies above the counter screen.
    menus.PopMenu();
    menus.PushMenu(GameState::BankCounter);
    menus.PushMenu(GameState::HUD);
}
