/*
 * Replaces the program's global operator new and delete with malloc and free, adding one to a
 * shared counter for each allocation made while the armed flag is set.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace physics_test {
bool allocationCountArmed = false;
long allocationCount = 0;
}  // namespace physics_test

// The program's global allocator, counting while armed.
void* operator new(std::size_t size) {
  if (physics_test::allocationCountArmed) ++physics_test::allocationCount;
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which counts it, so an array adds one and not two.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
