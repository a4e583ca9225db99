// Searching text for a run of bytes, from the start or from the end, with letter case
// folded or not: the search behind `find` on text and parse's `to` and `thru`.
#include "natives/text_search.h"

#include <algorithm>
#include <cstring>

#include "core/gc.h"
#include "natives/compare.h"

namespace quarn {

namespace {

// Long needles: the C library's `memmem` for the exact search from the start (a two-way
// search, linear), Knuth-Morris-Pratt for the others, bytes compared through `key`. Both
// take time linear in the text and the needle whatever they hold: a needle that repeats
// itself, searched in text that repeats it too, costs no more than any other. (A table
// built by trying each suffix of the needle in turn, as some Boyer-Moore searchers build
// theirs, costs the square of the needle's length on such a needle.)
template <bool Exact, bool Last>
int64_t search_long(const uint8_t* text, int64_t from, int64_t to, const uint8_t* needle, int64_t n) {
    if (Exact && !Last) {
        const void* hit = memmem(text + from, size_t(to - from), needle, size_t(n));
        return hit ? static_cast<const uint8_t*>(hit) - text : -1;
    }
    auto key = [](uint8_t b) { return Exact ? b : fold_byte(b); };
    // The needle's bytes through `key`, in the order the search meets them (from the end
    // for a search from the end), then fall[i]: the length of the longest proper prefix of
    // its first i + 1 bytes that ends them too.
    scratch_vector<uint8_t> pat(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) pat[size_t(i)] = key(needle[Last ? n - 1 - i : i]);
    scratch_vector<int32_t> fall(size_t(n), 0);
    for (int64_t i = 1, k = 0; i < n; ++i) {
        while (k > 0 && pat[size_t(i)] != pat[size_t(k)]) k = fall[size_t(k - 1)];
        if (pat[size_t(i)] == pat[size_t(k)]) ++k;
        fall[size_t(i)] = int32_t(k);
    }
    const uint8_t* p = pat.data();
    const int32_t* f = fall.data();
    for (int64_t i = 0, k = 0, len = to - from; i < len; ++i) {
        const uint8_t b = key(Last ? text[to - 1 - i] : text[from + i]);
        while (k > 0 && b != p[k]) k = f[k - 1];
        if (b == p[k] && ++k == n) return Last ? to - 1 - i : from + i - (n - 1);
    }
    return -1;
}

// Needles up to this long take the byte-table search, whose worst case (every window
// matching all but one byte) costs at most this many comparisons a byte.
constexpr int64_t SHORT_NEEDLE = 32;

// First (or with `last`, last) start in text[from, to) where a needle of 2 to 32 bytes
// lies wholly; -1. Horspool's search: bytes are compared through `key` (letter case
// folded unless the search is exact), and the window moves by the table's distance for
// its last byte. The distances are kept in bytes (capped at 255, which only shortens a
// move), so the table costs one 256-byte fill a search.
template <bool Exact>
int64_t search_text(const uint8_t* text, int64_t from, int64_t to, const uint8_t* needle,
                    int64_t n, bool last) {
    auto key = [](uint8_t b) { return Exact ? b : fold_byte(b); };
    uint8_t move[256];
    const uint8_t longest = uint8_t(n < 255 ? n : 255);
    std::memset(move, longest, sizeof move);
    auto same = [&](const uint8_t* at, const uint8_t* pat, int64_t count) {
        for (int64_t k = 0; k < count; ++k)
            if (key(at[k]) != key(pat[k])) return false;
        return true;
    };
    if (!last) {
        for (int64_t i = 0; i < n - 1; ++i) move[key(needle[i])] = uint8_t(std::min<int64_t>(n - 1 - i, 255));
        const uint8_t end_key = key(needle[n - 1]);
        for (int64_t at = from; at <= to - n;) {
            const uint8_t b = key(text[at + n - 1]);
            if (b == end_key && same(text + at, needle, n - 1)) return at;
            at += move[b];
        }
        return -1;
    }
    // From the end: the window's first byte decides the move.
    for (int64_t i = n - 1; i > 0; --i) move[key(needle[i])] = uint8_t(std::min<int64_t>(i, 255));
    const uint8_t first_key = key(needle[0]);
    for (int64_t at = to - n; at >= from;) {
        const uint8_t b = key(text[at]);
        if (b == first_key && same(text + at + 1, needle + 1, n - 1)) return at;
        at -= move[b];
    }
    return -1;
}

// A needle of one byte (`to ","` in a parse rule, `find s " "`), often found a few bytes
// on: no table, the C library's byte search where letter case does not matter.
int64_t search_byte(const uint8_t* text, int64_t from, int64_t to, uint8_t b, bool last, bool exact) {
    const uint8_t lower = fold_byte(b);
    const uint8_t upper = lower >= 'a' && lower <= 'z' ? uint8_t(lower - 32) : lower;
    if (exact || lower == upper) {
        const size_t len = size_t(to - from);
        const void* hit = last ? memrchr(text + from, b, len) : std::memchr(text + from, b, len);
        return hit ? static_cast<const uint8_t*>(hit) - text : -1;
    }
    if (last) {
        for (int64_t at = to - 1; at >= from; --at)
            if (text[at] == lower || text[at] == upper) return at;
        return -1;
    }
    for (int64_t at = from; at < to; ++at)
        if (text[at] == lower || text[at] == upper) return at;
    return -1;
}

}  // namespace

int64_t text_search(const uint8_t* text, int64_t from, int64_t to, const uint8_t* needle, int64_t n,
                    bool last, bool exact) {
    if (to - from < n) return -1;
    if (n == 0) return last ? to : from;
    if (n == 1) return search_byte(text, from, to, needle[0], last, exact);
    if (n > SHORT_NEEDLE)
        return exact ? (last ? search_long<true, true>(text, from, to, needle, n)
                             : search_long<true, false>(text, from, to, needle, n))
                     : (last ? search_long<false, true>(text, from, to, needle, n)
                             : search_long<false, false>(text, from, to, needle, n));
    return exact ? search_text<true>(text, from, to, needle, n, last)
                 : search_text<false>(text, from, to, needle, n, last);
}

}  // namespace quarn
