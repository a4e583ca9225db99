// Text search (`find` on text, parse's `to` and `thru`) against a plain search written out:
// every needle length the searcher treats its own way, from the start and from the end,
// with letter case folded and exact, at every offset and bound of the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "natives/compare.h"
#include "natives/text_search.h"

using namespace quarn;

namespace {

int64_t plain_search(const std::string& text, int64_t from, int64_t to, const std::string& needle, bool last,
                     bool exact) {
    const int64_t n = int64_t(needle.size());
    auto key = [exact](char c) { return exact ? uint8_t(c) : fold_byte(uint8_t(c)); };
    auto at = [&](int64_t start) {
        for (int64_t k = 0; k < n; ++k)
            if (key(text[size_t(start + k)]) != key(needle[size_t(k)])) return false;
        return true;
    };
    if (last) {
        for (int64_t start = to - n; start >= from; --start)
            if (at(start)) return start;
    } else {
        for (int64_t start = from; start + n <= to; ++start)
            if (at(start)) return start;
    }
    return -1;
}

int64_t search(const std::string& text, int64_t from, int64_t to, const std::string& needle, bool last, bool exact) {
    return text_search(reinterpret_cast<const uint8_t*>(text.data()), from, to,
                       reinterpret_cast<const uint8_t*>(needle.data()), int64_t(needle.size()), last, exact);
}

// Texts of few distinct bytes (letters of both cases among them) make many near misses:
// windows whose first and last bytes match and whose middle does not.
std::string random_text(std::mt19937& rng, size_t n, const std::string& alphabet) {
    std::string s(n, ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
}

TEST(TextSearch, AgreesWithAPlainSearch) {
    std::mt19937 rng(20261215);
    const std::string alphabets[] = {"aAb", "xyzXYZ-", "ab\xe9\xc9[{", std::string("a\0A", 3)};
    const int64_t lengths[] = {1, 2, 3, 5, 15, 16, 17, 31, 32, 33, 40};
    int checked = 0;
    for (const std::string& alphabet : alphabets) {
        for (int round = 0; round < 60; ++round) {
            const std::string text = random_text(rng, 1 + rng() % 90, alphabet);
            for (int64_t n : lengths) {
                // A needle taken from the text (so it is found), with letters' case flipped
                // at random, or made up (mostly not found).
                std::string needle;
                if (n <= int64_t(text.size()) && rng() % 3 != 0) {
                    needle = text.substr(rng() % (text.size() - size_t(n) + 1), size_t(n));
                    for (char& c : needle)
                        if (rng() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
                } else {
                    needle = random_text(rng, size_t(n), alphabet);
                }
                const int64_t size = int64_t(text.size());
                const int64_t from = int64_t(rng() % size_t(size + 1));
                const int64_t to = from + int64_t(rng() % size_t(size - from + 1));
                for (bool last : {false, true}) {
                    for (bool exact : {false, true}) {
                        ASSERT_EQ(search(text, from, to, needle, last, exact),
                                  plain_search(text, from, to, needle, last, exact))
                            << "text '" << text << "' [" << from << ", " << to << ") needle '" << needle
                            << "' last " << last << " exact " << exact;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

TEST(TextSearch, BoundsAndCase) {
    const std::string text = std::string(40, 'a') + "xYz" + std::string(20, 'a') + "XYZ";
    const int64_t n = int64_t(text.size());
    struct Case {
        const char* needle;
        int64_t from, to;
        bool last, exact;
        int64_t expect;
    } cases[] = {
        {"xyz", 0, n, false, false, 40},   // folded: the first, in mixed case
        {"XYZ", 0, n, false, true, 63},    // exact: only the upper-case one
        {"xyz", 0, n, true, false, 63},    // from the end
        {"xyz", 0, 42, false, false, -1},  // cut by the bound: no match reaching past `to`
        {"xyz", 0, 43, false, false, 40},
        {"xyz", 41, n, false, false, 63},
        {"y", 0, n, false, false, 41},     // one letter, either case
        {"Y", 0, n, false, true, 41},
        {"y", 42, n, false, true, -1},
        {"", 5, n, false, false, 5},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, n, false, false, 0},  // longer than 32
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(text, c.from, c.to, c.needle, c.last, c.exact), c.expect)
            << c.needle << " [" << c.from << ", " << c.to << ")";
}

}  // namespace
