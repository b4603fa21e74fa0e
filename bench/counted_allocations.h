#pragma once

// Counts every heap allocation of a benchmark program through the tests'
// replaced global operator new and delete (all forms), counting from the
// start. Include it in exactly one file of a benchmark program (each
// benchmark is one file).

#include "tests/unit/counting_allocations.h"

namespace counted {

inline std::atomic<std::int64_t>& allocations = allocationcount::allocations;
// Switches counting on before main() runs.
inline const bool countingFromStart = (allocationcount::counting = true);

}  // namespace counted
