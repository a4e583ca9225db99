// Searching text for a run of bytes: a needle of one byte by the C library's byte search,
// needles of up to 32 bytes from the start sixteen positions at a time (vector comparisons
// of their first and last bytes) and from the end by a table of their bytes (Horspool's
// search), longer ones in time linear in the text and the needle whatever they hold.
#pragma once

#include <cstdint>

namespace quarn {

// The first (or with `last`, the last) start in text[from, to) where needle[0, n) lies
// wholly, letter case folded unless `exact`; -1 when there is none. An empty needle is
// found at `from` (with `last`, at `to`).
int64_t text_search(const uint8_t* text, int64_t from, int64_t to, const uint8_t* needle, int64_t n,
                    bool last, bool exact);

}  // namespace quarn
