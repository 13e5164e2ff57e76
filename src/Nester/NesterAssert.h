#pragma once
// The nester's sources make one unit: each failure it raises names the
// processor's source file, whichever of them holds the check.
#include "AssertionError.h"

#include <boost/current_function.hpp>

#define NESTER_FAIL() ::ZelSystem::throwAssertion(BOOST_CURRENT_FUNCTION, "src/Nester/NesterProcessor.cpp", __LINE__)

#define NESTER_ASSERT(cond) \
    do {                    \
        if (!(cond))        \
            NESTER_FAIL();  \
    } while (0)
