#pragma once
// Counts every operator new of the program that links glimra_testkit_heap (it replaces the
// global allocator, so link it only into programs that check allocations).
namespace testkit {

// Heap allocations so far; take the difference around the code under test.
long long HeapAllocations();

}  // namespace testkit
