// Searching text for a run of bytes, from the start or from the end, with letter case
// folded or not: the search behind `find` on text and parse's `to` and `thru`.
#include "natives/text_search.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Needles up to this long take the vector search or the byte-table search, whose worst
// case (every window matching all but one byte) costs at most this many comparisons a
// byte.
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

#if defined(__SSE2__)
// First start in text[from, to) of a needle of 1 to 32 bytes, sixteen starts at a time:
// two vector comparisons find the starts whose first and last bytes match, and only those
// are compared in full (at most 32 comparisons a byte, as the table search). With letter
// case folded, a text byte folds to a lower-case letter exactly when, with the bit 0x20
// set, it is that letter; any other needle byte matches only itself.
template <bool Exact>
int64_t search_forward_vector(const uint8_t* text, int64_t from, int64_t to, const uint8_t* needle, int64_t n) {
    auto key = [](uint8_t b) { return Exact ? b : fold_byte(b); };
    auto same = [&](const uint8_t* at, const uint8_t* pat, int64_t count) {
        for (int64_t k = 0; k < count; ++k)
            if (key(at[k]) != key(pat[k])) return false;
        return true;
    };
    const uint8_t first = key(needle[0]), last = key(needle[n - 1]);
    auto letter_bit = [](uint8_t k) { return char(!Exact && k >= 'a' && k <= 'z' ? 0x20 : 0); };
    const __m128i first_v = _mm_set1_epi8(char(first)), first_bit = _mm_set1_epi8(letter_bit(first));
    const __m128i last_v = _mm_set1_epi8(char(last)), last_bit = _mm_set1_epi8(letter_bit(last));
    const int64_t final_start = to - n;
    int64_t at = from;
    // Sixteen starts whose windows all lie within the text: no byte past `to` is read.
    for (; at + 15 <= final_start; at += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + n - 1));
        const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(heads, first_bit), first_v),
                                           _mm_cmpeq_epi8(_mm_or_si128(tails, last_bit), last_v));
        for (unsigned bits = unsigned(_mm_movemask_epi8(hits)); bits != 0; bits &= bits - 1) {
            const int64_t start = at + __builtin_ctz(bits);
            if (same(text + start + 1, needle + 1, n - 2)) return start;
        }
    }
    for (; at <= final_start; ++at)
        if (key(text[at]) == first && same(text + at, needle, n)) return at;
    return -1;
}
#endif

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
#if defined(__SSE2__)
    // Forward, the vector search; but one byte the C library finds where letter case does
    // not matter (an exact search, or a byte that is not a letter).
    const bool one_letter = n == 1 && !exact && fold_byte(needle[0]) >= 'a' && fold_byte(needle[0]) <= 'z';
    if (!last && n <= SHORT_NEEDLE && (n > 1 || one_letter))
        return exact ? search_forward_vector<true>(text, from, to, needle, n)
                     : search_forward_vector<false>(text, from, to, needle, n);
#endif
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
