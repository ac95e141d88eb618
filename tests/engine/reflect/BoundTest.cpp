// The reflection tables' bindings: what they captured is still there in their copies,
// whether it lives inside the binding or (for larger callables) on the heap.
#include "engine/reflect/Bound.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Row {
    int a = 0, b = 0;
};

TEST(Bound, CopiesCallWhatTheOriginalCaptured) {
    std::vector<engine::Bound<int(Row&, int)>> table;
    {
        // A member pointer and a name, as a field's binding captures them; the originals go
        // out of scope before the copies are called.
        int Row::*member = &Row::b;
        const char* name = "b";
        engine::Bound<int(Row&, int)> bound = [member, name](Row& r, int add) { return (r.*member += add) + int(name[0]); };
        table.push_back(bound);
        table.push_back(table.back());
    }
    // A callable too large to live inside, and not trivially copyable: shared by its copies.
    {
        auto big = std::make_shared<std::string>("large enough to be kept on the heap");
        std::function<int(Row&, int)> f = [big](Row& r, int add) { return r.a += add + int(big->size()); };
        table.emplace_back([f](Row& r, int add) { return f(r, add); });
        table.push_back(table.back());
    }
    Row row;
    EXPECT_EQ(table[0](row, 2), 2 + 'b');
    EXPECT_EQ(table[1](row, 3), 5 + 'b');
    EXPECT_EQ(row.b, 5);
    const int len = int(std::string("large enough to be kept on the heap").size());
    EXPECT_EQ(table[2](row, 1), 1 + len);
    EXPECT_EQ(table[3](row, 1), 2 + 2 * len);
    EXPECT_EQ(row.a, 2 + 2 * len);
}

TEST(Bound, AnEmptyBindingSaysSo) {
    engine::Bound<void()> none;
    engine::Bound<void()> null = nullptr;
    engine::Bound<void()> some = [] {};
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(null == nullptr);
    EXPECT_FALSE(some == nullptr);
    EXPECT_TRUE(bool(some));
    none = some;
    EXPECT_TRUE(bool(none));
}

}  // namespace
