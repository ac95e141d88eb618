// What shows at a point is what a tap there hits: the renderer and the pointer must
// agree on which object is in front, however z, sibling order and nesting mix.
#include "engine/backend/sdl/RenderTestSupport.h"
#include "engine/ui/Raycast.h"

using namespace engine;
using namespace rendertest;

TEST_F(RenderTest, TheObjectShownInFrontIsTheOneATapHits) {
    struct Piece {
        const char* name;
        const char* parent;
        Vec2 at, size;
        float z;
    };
    // Overlapping rectangles: z in both directions, equal z in sibling order, a child
    // pushed behind its parent's siblings, and a nested group pulled forward.
    const Piece pieces[] = {
        {"A", nullptr, {-100, 0}, {300, 300}, 0},     {"B", nullptr, {0, 0}, {300, 300}, 5},
        {"C", nullptr, {100, 50}, {300, 200}, -5},    {"D", nullptr, {50, -100}, {200, 200}, -5},
        {"A1", "A", {50, 50}, {150, 150}, 20},        {"B1", "B", {-50, -50}, {120, 120}, -30},
        {"G", nullptr, {-200, 100}, {250, 250}, -10}, {"G1", "G", {30, -30}, {100, 100}, 10},
    };
    std::vector<std::pair<SceneObject*, Color>> made;
    auto find = [&](const char* n) -> SceneObject* {
        for (auto& [o, c] : made)
            if (o->name == n) return o;
        return nullptr;
    };
    int i = 0;
    for (const auto& p : pieces) {
        // Colours far apart: each piece one step of a 3-level cube.
        ++i;
        Color c{float(i % 3) / 2, float((i / 3) % 3) / 2, float((i / 9) % 3) / 2 + (i % 2 ? 0.0f : 0.25f), 1};
        SceneObject* parent = p.parent ? find(p.parent) : nullptr;
        auto* img = image(p.at, p.size, "", c, parent);
        img->object().name = p.name;
        img->object().rect().localZ = p.z;
        img->object().addComponent<Button>();
        made.push_back({&img->object(), c});
    }
    draw();
    int checked = 0;
    // Off the grid the rectangles' edges are on, where a point could go either way.
    for (float x = -377; x <= 380; x += 20)
        for (float y = -297; y <= 300; y += 20) {
            SceneObject* hit = hitTest(scene.root(), {x, y});
            auto got = at(x, y);
            if (!hit) {
                EXPECT_TRUE(near(got, 0, 0, 0)) << "nothing is hit at " << x << "," << y << " but " << str(got) << " shows";
                continue;
            }
            Color c;
            for (auto& [o, col] : made)
                if (o == hit) c = col;
            EXPECT_TRUE(near(got, int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), 2))
                << hit->name << " is hit at " << x << "," << y << " but " << str(got) << " shows";
            ++checked;
        }
    EXPECT_GT(checked, 300);
}
