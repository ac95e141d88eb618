#pragma once
// Delayed calls by operation name and running sequences, on scaled time.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/Sequence.h"

namespace engine {

class Component;
struct OpInfo;
struct SequenceInfo;

class Scheduler {
public:
    explicit Scheduler(Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void callLater(Component* owner, const OpInfo* op, float seconds);
    void cancelCalls(const Component* owner);
    bool isCallPending(const Component* owner, std::string_view op) const;

    void startSequence(Component* owner, const SequenceInfo* info);
    void stopSequences(const Component* owner, std::string_view name);
    void stopAllSequences(const Component* owner);
    bool isSequenceRunning(const Component* owner, std::string_view name) const;

    // The owner is going away: its calls and sequences end.
    void removeOwner(const Component* owner);

    // Fires the calls that are due, then steps the sequences whose wait is over.
    void runDue();

    size_t pendingCalls() const;
    size_t runningSequences() const;
    // Makes room so that steady-state frames don't allocate.
    void reserve(size_t calls, size_t sequences);

private:
    struct Call {
        Component* owner;
        const OpInfo* op;
        double due;
        uint64_t order;
    };
    struct Running {
        Component* owner;
        const SequenceInfo* info;
        Sequence::Handle handle;
        uint64_t startedFrame;
        bool stopped = false;
        bool running = false;
    };
    void resume(size_t index);
    void sweepSequences();

    Clock& clock_;
    std::vector<Call> calls_;
    std::vector<Call> firing_;
    std::vector<Running> sequences_;
    uint64_t nextOrder_ = 0;
    int stepping_ = 0;
};

}  // namespace engine
