/*
 * Keeps the assembly's states in one deque, with an index for the current state and one for the
 * saved state. Note adds states, Undo and Redo only move the current index, and both indices must
 * follow when states leave either end.
 */
#include "canvas/AssemblyHistory.h"

namespace vt {

void AssemblyHistory::Reset(const CompositionState& state) {
    states_.clear();
    states_.push_back(state);
    current_ = saved_ = 0;
}

bool AssemblyHistory::Note(const CompositionState& now) {
    if (states_.empty()) {
        Reset(now);
        return false;
    }
    if (states_[current_].SameAs(now)) {
        // The same assembly shown anew (a selection, a size): kept as it is now, no step.
        states_[current_] = now;
        return false;
    }
    states_.erase(states_.begin() + long(current_) + 1, states_.end());
    if (saved_ != kNone && saved_ > current_) saved_ = kNone;
    states_.push_back(now);
    ++current_;
    if (states_.size() > steps_) {
        states_.pop_front();
        --current_;
        // Dropping the front moves every index down: saved 3 becomes 2, and saved 0 was the
        // dropped state itself.
        saved_ = saved_ == 0 || saved_ == kNone ? kNone : saved_ - 1;
    }
    return true;
}

const CompositionState* AssemblyHistory::Undo() {
    if (!canUndo()) return nullptr;
    return &states_[--current_];
}

const CompositionState* AssemblyHistory::Redo() {
    if (!canRedo()) return nullptr;
    return &states_[++current_];
}

}  // namespace vt
