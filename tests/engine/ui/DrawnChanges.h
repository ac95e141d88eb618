/*
 * Builds a panel with children through a fixture that keeps pointers to what it made, and pairs it
 * with named callbacks that alter the scene through those pointers. A test makes a scene, wraps it
 * in the fixture, records a baseline, applies one change and compares. Changes are not undone, so
 * each needs a fresh scene and fixture. A change counts only if its value differs from what the
 * fixture set, so the two have to be edited together.
 */
#pragma once
// A small scene with one of everything a renderer draws, and a table of changes to
// drawn values. Tests of change tracking (the fingerprint, the window's pacing, the
// renderer's partial redraw) run every change in the table.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

namespace drawn {

// Holds plain pointers and frees nothing, so the scene must outlive it, and a pointer goes stale
// if its object is destroyed.
struct Fixture {
    explicit Fixture(engine::Scene& scene) {
        using namespace engine;
        auto add = [&](const char* name, Vec2 pos, Vec2 size, SceneObject* parent) {
            SceneObject* o = scene.createObject(name, parent);
            o->rect().anchoredPosition = pos;
            o->rect().sizeDelta = size;
            return o;
        };
        panel = add("Panel", {0, 0}, {900, 500}, nullptr);
        group = panel->addComponent<CanvasGroup>();
        panelImage = panel->addComponent<Image>();
        panelImage->color = {0.2f, 0.6f, 0.9f, 1};
        coin = add("Coin", {-300, 100}, {96, 96}, panel);
        coinImage = coin->addComponent<Image>();
        coinImage->sprite = "ui/coin";
        bar = add("Bar", {0, -150}, {400, 40}, panel);
        barImage = bar->addComponent<Image>();
        barImage->color = {1, 0.8f, 0.1f, 1};
        // The two fill changes act on this image, so it is a filled one. It starts half full,
        // which leaves 0.8 as a visible step.
        barImage->imageType = ImageType::Filled;
        barImage->fillAmount = 0.5f;
        label = add("Label", {100, 100}, {400, 80}, panel);
        text = label->addComponent<Text>();
        text->text = "Teller";
        text->color = {1, 1, 1, 1};
        // Without a width there would be no outline for the outline colour change to show up in.
        text->outlineWidth = 2;
        buttonObject = add("Button", {250, -40}, {200, 70}, panel);
        buttonImage = buttonObject->addComponent<Image>();
        buttonImage->sprite = "ui/button_green";
        button = buttonObject->addComponent<Button>();
        figure = add("Figure", {-200, -60}, {80, 80}, panel);
        sprite = figure->addComponent<SpriteRenderer>();
        sprite->sprite = "ui/star_gold";
        hidden = add("Hidden", {0, 0}, {120, 120}, panel);
        hidden->addComponent<Image>()->color = {1, 0, 0, 1};
        // Starts switched off so that the "shown" change has something to reveal; its red image is
        // in place beforehand.
        hidden->setActive(false);
    }
    // None of these has a default, so a pointer added here must be set in the constructor before a
    // change uses it.
    engine::SceneObject *panel, *coin, *bar, *label, *buttonObject, *figure, *hidden;
    engine::CanvasGroup* group;
    engine::Image *panelImage, *coinImage, *barImage, *buttonImage;
    engine::Text* text;
    engine::Button* button;
    engine::SpriteRenderer* sprite;
};

struct Change {
    // Printed when a check fails, to tell which entry of the table was at fault.
    const char* name;
    std::function<void(Fixture&)> apply;
};

// Each changes what a frame shows.
inline const std::vector<Change>& changes() {
    // Built on the first call and shared afterwards. The callbacks capture nothing and work only
    // on the fixture they are handed, so one table serves any number of scenes.
    static const std::vector<Change> all = {
        {"position", [](Fixture& f) { f.coin->rect().anchoredPosition.x += 3; }},
        {"size", [](Fixture& f) { f.bar->rect().sizeDelta.x = 300; }},
        {"anchors",
         [](Fixture& f) {
             f.coin->rect().anchorMin = f.coin->rect().anchorMax = {0.4f, 0.5f};
         }},
        {"pivot",
         [](Fixture& f) {
             f.coin->rect().pivot = {0, 0};
         }},
        {"scale of a parent",
         [](Fixture& f) {
             // Writes to the panel alone, so the children's own values stay as they were while
             // they are drawn smaller.
             f.panel->rect().localScale = {0.9f, 0.9f, 1};
         }},
        {"rotation", [](Fixture& f) { f.coin->rect().localEulerAngles.z = 20; }},
        {"z order",
         [](Fixture& f) {
             f.coin->rect().localZ = -1;
             // Puts the coin exactly where Figure stands. Depth shows only where things overlap,
             // and the two start well apart.
             f.coin->rect().anchoredPosition = {-200, -60};
         }},
        {"sibling order",
         [](Fixture& f) {
             // The panel has six children, so the coin goes from index 0 to 5, past Figure, which
             // it is then moved onto.
             f.coin->setSiblingIndex(f.panel->childCount() - 1);
             f.coin->rect().anchoredPosition = {-200, -60};
         }},
        {"shown", [](Fixture& f) { f.hidden->setActive(true); }},
        {"hidden", [](Fixture& f) { f.coin->setActive(false); }},
        {"image colour", [](Fixture& f) { f.panelImage->color.g = 0.3f; }},
        {"image sprite", [](Fixture& f) { f.coinImage->sprite = "ui/star_gold"; }},
        {"fill amount", [](Fixture& f) { f.barImage->fillAmount = 0.8f; }},
        {"fill method", [](Fixture& f) { f.barImage->fillMethod = engine::FillMethod::Radial360; }},
        {"image disabled", [](Fixture& f) { f.coinImage->setEnabled(false); }},
        {"text", [](Fixture& f) { f.text->text = "Rush"; }},
        {"font size", [](Fixture& f) { f.text->fontSize = 40; }},
        {"text colour",
         [](Fixture& f) {
             f.text->color = {0, 0, 0, 1};
         }},
        {"outline colour",
         [](Fixture& f) {
             f.text->outlineColor = {1, 0, 0, 1};
         }},
        {"group alpha", [](Fixture& f) { f.group->alpha = 0.5f; }},
        {"button held", [](Fixture& f) { f.button->setPressed(true); }},
        {"sprite flipped", [](Fixture& f) { f.sprite->flipX = true; }},
        {"sprite colour",
         [](Fixture& f) {
             f.sprite->color = {0.5f, 0.5f, 0.5f, 1};
         }},
    };
    return all;
}

}  // namespace drawn
