#pragma once

#include <cstddef>

namespace core {

// A run of numbered steps of a guarded procedure: `first`, first + 2, ... up to but not
// including first + span. A single step has the span 2.
struct StepBlock {
    int first = 0;
    int span = 2;
};

// True when the blocks, given in written order, are numbered as the reports expect: even
// numbers from 100 upwards, every block starting after the one before it has ended. Meant
// for static_assert beside a procedure's step constants, so that a step added to one
// block cannot silently take a number of the next.
template <std::size_t N> constexpr bool stepsInWrittenOrder(const StepBlock (&blocks)[N])
{
    int nextFree = 100;
    for (const StepBlock& block : blocks) {
        if (block.first < nextFree || block.first % 2 != 0 || block.span < 2 || block.span % 2 != 0) {
            return false;
        }
        nextFree = block.first + block.span;
    }
    return true;
}

} // namespace core
