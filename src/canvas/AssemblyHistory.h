#pragma once
// Undo and redo of the assembly: the states it went through, each sharing its pictures with the
// slots, and which of them was last saved or opened.

#include <cstddef>
#include <deque>

#include "canvas/Composition.h"

namespace vt {

class AssemblyHistory {
public:
    static constexpr size_t kDefaultSteps = 100;
    explicit AssemblyHistory(size_t steps = kDefaultSteps) : steps_(steps < 1 ? 1 : steps) {}

    // Starts over from the state (the window's first show): nothing to undo, and nothing changed.
    void Reset(const CompositionState& state);
    // The assembly as it is now. When it differs from the current state it becomes a new step
    // (the steps that could be redone are gone); the oldest step goes past the limit. True when
    // a step was added.
    bool Note(const CompositionState& now);
    bool canUndo() const { return current_ > 0; }
    bool canRedo() const { return current_ + 1 < states_.size(); }
    // The state to go back (or forward) to, and the history stands there now; null when there is
    // none.
    const CompositionState* Undo();
    const CompositionState* Redo();
    // The current state is the one saved or opened.
    void MarkSaved() { saved_ = current_; }
    // Whether the assembly differs from what was saved or opened last (or from the start).
    bool changedSinceSaved() const { return saved_ != current_; }
    size_t steps() const { return states_.size(); }

private:
    size_t steps_;
    std::deque<CompositionState> states_;
    size_t current_ = 0;
    // kNone once the saved state was dropped or cut off.
    static constexpr size_t kNone = size_t(-1);
    size_t saved_ = 0;
};

}  // namespace vt
