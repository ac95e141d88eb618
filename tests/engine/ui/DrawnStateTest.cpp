/*
 * Hashes a scene before and after one change and compares the two numbers. Changes from the shared
 * table must alter the hash, while a second list, of things that do not show, must leave it as it
 * was.
 */
#include "engine/ui/DrawnState.h"

#include <gtest/gtest.h>

#include "engine/ui/DrawnChanges.h"

using namespace engine;

TEST(DrawnStateTest, EveryDrawnChangeChangesTheFingerprint) {
    for (const auto& change : drawn::changes()) {
        // Built anew for each entry, so an earlier change cannot mask or cause a later difference.
        Scene scene;
        drawn::Fixture f(scene);
        uint64_t before = drawnStateHash(scene.root());
        // Guards the check below: a hash that varied from call to call would pass it without
        // noticing the change.
        EXPECT_EQ(before, drawnStateHash(scene.root())) << "the same scene gives the same fingerprint";
        change.apply(f);
        EXPECT_NE(before, drawnStateHash(scene.root())) << change.name;
    }
}

TEST(DrawnStateTest, WhatIsNotDrawnLeavesItAlone) {
    const drawn::Change unseen[] = {
        {"a name", [](drawn::Fixture& f) { f.coin->name = "Gold"; }},
        {"a tap target", [](drawn::Fixture& f) { f.coinImage->raycastTarget = false; }},
        {"a value under an inactive object",
         [](drawn::Fixture& f) {
             f.hidden->rect().anchoredPosition = {50, 50};
         }},
        {"a button's interactable flag", [](drawn::Fixture& f) { f.button->interactable = false; }},
    };
    for (const auto& change : unseen) {
        Scene scene;
        drawn::Fixture f(scene);
        uint64_t before = drawnStateHash(scene.root());
        change.apply(f);
        EXPECT_EQ(before, drawnStateHash(scene.root())) << change.name;
    }
}
