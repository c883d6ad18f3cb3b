#pragma once
// A broken invariant (core/Assert.h) throws engine::InvariantError in release builds and
// aborts in debug builds; tests that provoke one check whichever the build does.
#include <gtest/gtest.h>

#include "core/Assert.h"

#ifdef NDEBUG
#define EXPECT_INVARIANT(statement) EXPECT_THROW(statement, ::engine::InvariantError)
#else
#define EXPECT_INVARIANT(statement) EXPECT_DEATH(statement, "Invariant failed")
#endif
