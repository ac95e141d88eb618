/*
 * Runs delayed calls and coroutine sequences against the scaled time of one clock. Each runDue()
 * first fires the calls that have come due, then resumes the sequences whose wait is over.
 * Sequences that finish, fail or are stopped are only marked; sweepSequences() destroys them once
 * stepping_ shows that no step is under way, because a step may itself start or stop sequences.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {
// Frame times add up in floating point; a call due "now" must not slip a frame.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
}

void Scheduler::reserve(size_t calls, size_t sequences) {
    calls_.reserve(calls);
    // Every pending call can come due in the same frame, so both lists get the same room.
    firing_.reserve(calls);
    sequences_.reserve(sequences);
}

void Scheduler::fault(const Component* owner, std::string_view name, const std::exception_ptr& e) const {
    try {
        // Rethrowing is how the message inside an exception_ptr is reached.
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        owners_.fault(owner, name, x.what());
    } catch (...) {
        owners_.fault(owner, name, "unknown fault");
    }
}

void Scheduler::callLater(Component* owner, std::string_view operation, float seconds) {
    // A negative delay counts as zero: at time 2.0, -1 gives a due time of 2.0 and 0.5 gives 2.5.
    // The order number settles ties, so calls due together fire in the order they were made.
    calls_.push_back({owner, operation, clock_.time() + double(seconds < 0 ? 0 : seconds), nextOrder_++});
}

void Scheduler::cancelCalls(const Component* owner) {
    std::erase_if(calls_, [owner](const Call& c) { return c.owner == owner; });
    // runDue() may be walking firing_ by index, so entries are blanked here, not erased; the loop
    // skips those without an owner.
    for (auto& f : firing_)
        if (f.owner == owner) f.owner = nullptr;
}

bool Scheduler::isCallPending(const Component* owner, std::string_view op) const {
    for (const auto& c : calls_)
        if (c.owner == owner && c.operation == op) return true;
    return false;
}

void Scheduler::startSequence(Component* owner, std::string_view name, Sequence sequence) {
    // From here the scheduler owns the coroutine frame, and sweepSequences() or the destructor
    // destroys it.
    Sequence::Handle h = sequence.release();
    if (!h) return;
    h.promise().dueTime = clock_.time();
    sequences_.push_back({owner, name, h, clock_.frameCount()});
    resume(sequences_.size() - 1);
    // When started from inside another sequence's step, erasing entries now would shift the
    // indexes that resume() and runDue() still hold.
    if (stepping_ == 0) sweepSequences();
}

void Scheduler::stopSequences(const Component* owner, std::string_view name) {
    for (auto& s : sequences_)
        if (s.owner == owner && s.name == name) s.stopped = true;
    if (stepping_ == 0) sweepSequences();
}

void Scheduler::stopAllSequences(const Component* owner) {
    for (auto& s : sequences_)
        if (s.owner == owner) s.stopped = true;
    if (stepping_ == 0) sweepSequences();
}

bool Scheduler::isSequenceRunning(const Component* owner, std::string_view name) const {
    for (const auto& s : sequences_)
        if (s.owner == owner && !s.stopped && s.name == name) return true;
    return false;
}

bool Scheduler::hasWork(const Component* owner) const {
    for (const auto& c : calls_)
        if (c.owner == owner) return true;
    for (const auto& s : sequences_)
        if (s.owner == owner && !s.stopped) return true;
    return false;
}

void Scheduler::removeOwner(const Component* owner) {
    cancelCalls(owner);
    stopAllSequences(owner);
}

size_t Scheduler::pendingCalls() const { return calls_.size(); }

size_t Scheduler::runningSequences() const {
    size_t n = 0;
    for (const auto& s : sequences_) n += s.stopped ? 0 : 1;
    return n;
}

void Scheduler::resume(size_t index) {
    ++stepping_;
    sequences_[index].running = true;
    // The handle is copied because the step can grow sequences_ and move its entries.
    Sequence::Handle h = sequences_[index].handle;
    h.resume();
    // The step may have started other sequences: look the entry up again.
    Running& s = sequences_[index];
    s.running = false;
    if (h.promise().fault) {
        fault(s.owner, s.name, h.promise().fault);
        s.stopped = true;
    } else if (h.done()) {
        s.stopped = true;
    }
    --stepping_;
}

void Scheduler::sweepSequences() {
    auto it = std::remove_if(sequences_.begin(), sequences_.end(), [](Running& s) {
        // A frame cannot be destroyed while it is executing, so a running entry stays until a
        // later sweep. Survivors keep their starting order.
        if (!s.stopped || s.running) return false;
        s.handle.destroy();
        return true;
    });
    sequences_.erase(it, sequences_.end());
}

void Scheduler::runDue() {
    const double now = clock_.time();

    // Move the due calls out, keeping the rest in order, without a temporary buffer.
    firing_.clear();
    // With due times 1.0, 5.0 and 0.5 at time 1.0, calls_ keeps 5.0 while firing_ receives 1.0 and
    // 0.5, then sorts them to 0.5, 1.0.
    size_t kept = 0;
    for (size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].due > now + kEpsilon) calls_[kept++] = calls_[i];
        else firing_.push_back(calls_[i]);
    }
    calls_.resize(kept);
    std::sort(firing_.begin(), firing_.end(),
              [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    // A call queued by one of these operations lands in calls_, so even with no delay it waits for
    // the next runDue().
    for (size_t i = 0; i < firing_.size(); ++i) {
        Call c = firing_[i];
        if (!c.owner) continue;  // cancelled by an earlier call this frame
        owners_.call(c.owner, c.operation);
    }
    firing_.clear();

    // Holds off sweeps for the whole loop, keeping the indexes valid.
    ++stepping_;
    const uint64_t frame = clock_.frameCount();
    // Sequences started during the loop have already taken their first step in startSequence(), so
    // they are left out of this pass.
    const size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        Running& s = sequences_[i];
        if (s.stopped || s.running) continue;
        auto& p = s.handle.promise();
        bool ready = false;
        switch (p.waitKind) {
            case WaitKind::Seconds:
                if (now + kEpsilon >= p.resumeAt) {
                    ready = true;
                    // Records the planned moment, not the frame's: a wait due at 1.00 and reached
                    // at 1.01 stores 1.00.
                    p.dueTime = p.resumeAt;
                }
                break;
            case WaitKind::Until: {
                bool holds = false;
                try {
                    holds = p.predicate(p.predicateState);
                } catch (...) {
                    // A condition that throws ends its sequence; ready stays false, so it is not
                    // resumed.
                    fault(s.owner, s.name, std::current_exception());
                    s.stopped = true;
                    break;
                }
                if (holds) {
                    ready = true;
                    p.dueTime = now;
                }
                break;
            }
            case WaitKind::NextFrame:
                // A sequence started in frame 7 that waits at once is not resumed by a runDue()
                // still in frame 7, only from frame 8 on.
                if (frame > s.startedFrame) {
                    ready = true;
                    p.dueTime = now;
                }
                break;
            case WaitKind::None:
                ready = true;
                p.dueTime = now;
                break;
        }
        if (ready) {
            p.waitKind = WaitKind::None;
            resume(i);
        }
    }
    --stepping_;
    sweepSequences();
}

bool Scheduler::needsEveryFrame() const {
    for (const Running& s : sequences_) {
        if (s.stopped || s.running) continue;
        // Only timed waits have a moment nextDueTime() can give; the other kinds have to be
        // checked each frame.
        if (s.handle.promise().waitKind != WaitKind::Seconds) return true;
    }
    return false;
}

double Scheduler::nextDueTime() const {
    double due = std::numeric_limits<double>::infinity();
    for (const Call& c : calls_)
        if (c.owner) due = std::min(due, c.due);
    for (const Running& s : sequences_)
        if (!s.stopped && !s.running && s.handle.promise().waitKind == WaitKind::Seconds)
            due = std::min(due, s.handle.promise().resumeAt);
    return due;
}

}  // namespace engine
