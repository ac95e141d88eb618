#pragma once
// Finds trigger contacts (see TriggerArea.h) and tells both sides.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/TriggerArea.h"

namespace engine {

class Scene;

class TriggerSystem {
public:
    // Checks contacts after every frame's steps.
    explicit TriggerSystem(Scene& scene);
    ~TriggerSystem();
    TriggerSystem(const TriggerSystem&) = delete;
    TriggerSystem& operator=(const TriggerSystem&) = delete;

    // Compares the areas now: new overlaps start contacts, ended ones end them.
    void check();
    size_t contactCount() const { return contacts_.size(); }
    bool inContact(const TriggerArea& a, const TriggerArea& b) const;

private:
    struct Contact {
        Ref<TriggerArea> a, b;
        TriggerArea* rawA;
        TriggerArea* rawB;
    };
    Scene& scene_;
    int hook_ = 0;
    bool checking_ = false;
    std::vector<Contact> contacts_;
    // The areas on active objects, in tree order, as of the tree's version beside it:
    // the tree seldom changes between two checks, and finding them walks all of it.
    std::vector<TriggerArea*> found_;
    uint64_t foundVersion_ = 0;
    bool foundMade_ = false;
};

}  // namespace engine
