#pragma once
// Counts heap allocations of this test program while armed.
namespace physics_test {
extern bool allocationCountArmed;
extern long allocationCount;
}  // namespace physics_test
