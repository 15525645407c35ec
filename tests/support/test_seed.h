// The seed of a test that draws random cases. Every run draws the same cases
// from the test's fixed seed unless BOBLING_TEST_SEED names another, and the
// seed is printed, so that any failure can be run again.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace test_support {

inline unsigned TestSeed(unsigned fixed) {
    unsigned seed = fixed;
    if (const char *text = std::getenv("BOBLING_TEST_SEED")) {
        char *end = nullptr;
        errno = 0;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (end == text || *end != '\0' || errno == ERANGE || value > 0xFFFFFFFFul)
            ADD_FAILURE() << "BOBLING_TEST_SEED is not a 32-bit unsigned number: " << text;
        else
            seed = static_cast<unsigned>(value);
    }
    std::printf("Random cases from seed %u (BOBLING_TEST_SEED=%u draws them again)\n", seed, seed);
    return seed;
}

} // namespace test_support
