#pragma once
// The instance of a process-wide service that is in force: the newest one still alive,
// else a fallback that lives for the whole process (for code that runs with no runtime:
// tools, and tests that need none). A runtime puts its own in force while it lives, so
// dropping it drops what it held; instances may end in any order.
#include <algorithm>
#include <vector>

namespace engine {

template <class S>
class InForce {
public:
    static S& get() {
        auto& l = live();
        return l.empty() ? fallback() : *l.back();
    }
    // The newest live instance, or nothing: for services that have no fallback.
    static S* newest() { return live().empty() ? nullptr : live().back(); }
    static void enter(S* s) { live().push_back(s); }
    static void leave(S* s) { std::erase(live(), s); }

    // Puts one instance in force for the guard's lifetime.
    class Scope {
    public:
        explicit Scope(S& s) : s_(&s) { enter(s_); }
        ~Scope() { leave(s_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        S* s_;
    };

private:
    static std::vector<S*>& live() {
        static std::vector<S*> l;
        return l;
    }
    static S& fallback() {
        static S s;
        return s;
    }
};

}  // namespace engine
