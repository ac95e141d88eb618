// One frame of the shop at its busiest as the game ships it: the largest order on the
// board, four copies flying between the shelf and the cart, a customer walking and the
// cart rolling, and the HUD's timer running. Reports update time per frame and heap
// allocations per frame once running.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "ShippedLevel.h"

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Graphic.h"
#include "presentation/CharacterMove.h"
#include "presentation/TransitionMove.h"
#include "screens/HUD.h"
#include "shop/OrderController.h"
#include "shop/Shopping.h"

static void BM_ShopFrame(benchmark::State& state) {
    // The last cash-machine level: six customers, five items an order.
    engine::Scene scene;
    bench::startShippedLevel(scene, 1, 19, {GameState::Shopping, GameState::HUD}, 60 * 4);
    Shopping* shop = Shopping::Instance();
    HUD* hud = HUD::Instance();
    if (!shop || !hud || OrderController::orderList.size() < 5) {
        state.SkipWithError("the shop's first customer is not at the shelf");
        return;
    }
    // A timer that does not run out while the benchmark runs.
    hud->customerTime = 1000000;
    hud->StartTimer();
    // Four of the five bought: the order stays open, and the copies fly to and fro.
    for (size_t k = 0; k < 4; ++k) {
        int item = OrderController::orderList[k];
        shop->shelfItems[size_t(item)]->getComponent<engine::Button>()->click();
        TransitionMove* flight = shop->clones.back()->getComponent<TransitionMove>();
        flight->type = TweenType::PingPong;
        flight->completeAction.wired.clear();
    }
    // The next customer and the cart moving back and forth beside the one at the shelf.
    engine::SceneObject* walker = shop->customer[1].get();
    walker->setActive(true);
    CharacterMove* walk = walker->getComponents<CharacterMove>()[0];
    walk->type = TweenType::PingPong;
    walk->completeAction.wired.clear();
    walk->playForward();
    shop->customerAnimator[1]->setBool("isPushing", true);
    TransitionMove* roll = shop->cart->getComponents<TransitionMove>()[0];
    roll->type = TweenType::PingPong;
    roll->playForward();
    for (int i = 0; i < 120; ++i) scene.step(1 / 60.f);

    long long allocs = 0, frames = 0;
    double flown = 0;
    engine::RectTransform& copy = shop->clones[0]->rect();
    engine::Vec2 last = copy.anchoredPosition;
    for (auto _ : state) {
        long long before = bench::allocations();
        scene.step(1 / 60.f);
        allocs += bench::allocations() - before;
        ++frames;
        const engine::Vec2 now = copy.anchoredPosition;
        flown += std::abs(now.y - last.y);
        last = now;
    }
    state.counters["objects"] = double(scene.objectCount());
    state.counters["stepping"] = double(scene.updatingComponents());
    state.counters["copies_flying"] = double(shop->clones.size());
    state.counters["flown_per_frame"] = frames ? flown / double(frames) : 0;
    state.counters["timer_running"] = hud->isSequenceRunning("Timer") ? 1 : 0;
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
