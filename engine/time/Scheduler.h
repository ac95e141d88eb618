#pragma once
// Delayed calls by operation name and running sequences, on scaled time. The owners
// (components) and their operations are only names here: finding an operation by name
// and calling it belong to the scene, which hands the scheduler the two functions below.
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/Sequence.h"

namespace engine {

class Component;

class Scheduler {
public:
    struct Owners {
        // Runs a due delayed call by its operation name.
        void (*call)(Component* owner, std::string_view operation);
        // A step of one of the owner's sequences (or its wait condition) failed.
        void (*fault)(const Component* owner, std::string_view name, const char* what);
    };

    Scheduler(Clock& clock, Owners owners) : clock_(clock), owners_(owners) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `operation` and a sequence's `name` are kept as views: they must outlive the call or
    // sequence (the names of a type's table, which live for the whole run).
    void callLater(Component* owner, std::string_view operation, float seconds);
    void cancelCalls(const Component* owner);
    bool isCallPending(const Component* owner, std::string_view op) const;

    // Runs the new sequence at once up to its first wait.
    void startSequence(Component* owner, std::string_view name, Sequence sequence);
    void stopSequences(const Component* owner, std::string_view name);
    void stopAllSequences(const Component* owner);
    bool isSequenceRunning(const Component* owner, std::string_view name) const;
    // Whether the owner has any delayed call pending or any sequence running.
    bool hasWork(const Component* owner) const;

    // The owner is going away: its calls and sequences end.
    void removeOwner(const Component* owner);

    // Fires the calls that are due, then steps the sequences whose wait is over.
    void runDue();

    // Something must be looked at every frame: a sequence waiting on a condition or
    // for the next frame, or one not yet stepped.
    bool needsEveryFrame() const;
    // The scaled time of the earliest delayed call or timed sequence wait; infinity
    // when nothing waits on time.
    double nextDueTime() const;

    size_t pendingCalls() const;
    size_t runningSequences() const;
    // Makes room so that steady-state frames don't allocate.
    void reserve(size_t calls, size_t sequences);

private:
    struct Call {
        Component* owner;
        std::string_view operation;
        double due;
        uint64_t order;
    };
    struct Running {
        Component* owner;
        std::string_view name;
        Sequence::Handle handle;
        uint64_t startedFrame;
        bool stopped = false;
        bool running = false;
    };
    void resume(size_t index);
    void sweepSequences();
    void fault(const Component* owner, std::string_view name, const std::exception_ptr& e) const;

    Clock& clock_;
    Owners owners_;
    std::vector<Call> calls_;
    std::vector<Call> firing_;
    std::vector<Running> sequences_;
    uint64_t nextOrder_ = 0;
    int stepping_ = 0;
};

}  // namespace engine
