/*
 * Test entry point; the collector is initialised before any test runs.
 */
#include <gtest/gtest.h>

#include "core/gc.h"

int main(int argc, char** argv) {
    quarn::gc_init();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
