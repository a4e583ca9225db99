// sort: orders a block or paren in place, by single items or by records of /skip size.
//
// A stable merge sort runs over the positions of the items (or records) and the result is
// written back in one pass at the end. A comparator function that raises an error leaves
// the series as it was; one that answers inconsistently still gives a permutation of the
// items, never a lost or repeated one. With a comparator, or keys other than integers, the
// items are read from a snapshot, so a comparator that edits the series cannot make the
// sort read outside it; integer keys run no script code and are sorted within the series.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "core/gc.h"
#include "natives/compare.h"
#include "natives/series.h"

namespace quarn {

namespace {

bool is_string_like(int t) { return is_any_string(t) || t == T_BINARY; }

struct Sorter {
    bool exact = false, all = false, reverse = false;
    Function* comparator = nullptr;
    Value* slots = nullptr;  // argument slots for the comparator (collected memory)
    int slot_count = 0;

    int compare_plain(const Value& a, const Value& b) const {
        if (all && a.type != b.type) return a.type < b.type ? -1 : 1;
        if (a.type == b.type && is_string_like(a.type))
            return compare_bytes(value_bytes(a), value_len(a), value_bytes(b), value_len(b), !exact);
        return compare_values(a, b);
    }

    int call_comparator(const Value& a, const Value& b) const {
        for (int i = 0; i < slot_count; ++i) slots[i] = make_none();
        slots[0] = a;
        slots[1] = b;
        Value res = call_function(comparator, slots, slot_count);
        switch (res.type) {
            case T_INTEGER: return res.integer < 0 ? -1 : res.integer > 0;
            case T_DECIMAL: return res.decimal < 0 ? -1 : res.decimal > 0;
            case T_LOGIC: return res.logic ? 1 : -1;
            default: return 0;
        }
    }

    int compare(const Value& a, const Value& b) const {
        int c = comparator ? call_comparator(a, b) : compare_plain(a, b);
        return reverse ? -c : c;
    }
};

// Stable bottom-up merge sort of `order` by the keys it indexes. Safe with any answers
// from `cmp`: each pass only moves entries between the two buffers.
template <class Cmp>
void merge_sort(scratch_vector<int32_t>& order, const Cmp& cmp) {
    size_t n = order.size();
    scratch_vector<int32_t> buffer(n);
    int32_t* from = order.data();
    int32_t* to = buffer.data();
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) to[k++] = cmp(from[j], from[i]) < 0 ? from[j++] : from[i++];
            while (i < mid) to[k++] = from[i++];
            while (j < hi) to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    if (from != order.data()) std::memcpy(order.data(), from, n * sizeof(int32_t));
}

// Whether every record's key is an integer!, the common case of sorting numbers.
bool integer_keys(const Value* cells, int32_t records, int32_t size, int32_t offset) {
    for (int32_t i = 0; i < records; ++i)
        if (cells[int64_t(i) * size + offset].type != T_INTEGER) return false;
    return true;
}

// The order the stable merge sort gives for integer keys, computed over plain (key,
// position) pairs: ties keep their original order, in both directions.
void sort_integer_keys(scratch_vector<int32_t>& order, const Value* cells, int32_t size, int32_t offset,
                       bool reverse) {
    struct Key {
        int64_t key;
        int32_t pos;
    };
    scratch_vector<Key> keys(order.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = {cells[int64_t(i) * size + offset].integer, int32_t(i)};
    auto sort_by = [&keys](auto before) {
        std::sort(keys.begin(), keys.end(), [before](const Key& x, const Key& y) {
            return x.key != y.key ? before(x.key, y.key) : x.pos < y.pos;
        });
    };
    if (reverse) {
        sort_by(std::greater<int64_t>());
    } else {
        sort_by(std::less<int64_t>());
    }
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].pos;
}

// Puts the records of `cells` (of `size` cells each) in the order `order` gives (the
// record at position i moves from position order[i]), in place: each cycle of the
// permutation is followed once, with one record held aside.
void permute_records(Value* cells, const scratch_vector<int32_t>& order, int32_t size) {
    const size_t n = order.size();
    scratch_vector<bool> placed(n);
    Value one;
    Value* held = size == 1 ? &one : gc_new_array<Value>(size_t(size));
    auto record = [&](size_t i) { return cells + int64_t(i) * size; };
    for (size_t start = 0; start < n; ++start) {
        if (placed[start] || size_t(order[start]) == start) continue;
        std::copy_n(record(start), size, held);
        for (size_t at = start;;) {
            placed[at] = true;
            const size_t from = size_t(order[at]);
            if (from == start) {
                std::copy_n(held, size, record(at));
                break;
            }
            std::copy_n(record(from), size, record(at));
            at = from;
        }
    }
}

// sort series /case /skip size /compare comparator /part length /all /reverse
void n_sort(Value* r, Value* a, int) {
    const Value& s = a[0];
    *r = s;
    if (!is_any_block(s.type)) return;
    int32_t count = value_len(s);
    if (is_true(a[6]) && a[7].type == T_INTEGER)
        count = int32_t(std::clamp<int64_t>(a[7].integer, 0, count));
    int32_t size = is_true(a[2]) && a[3].type == T_INTEGER && a[3].integer > 1
                       ? int32_t(std::min<int64_t>(a[3].integer, INT32_MAX)) : 1;
    int32_t records = count / size;
    if (records < 2) return;

    Sorter sorter;
    sorter.exact = is_true(a[1]);
    sorter.all = is_true(a[8]);
    sorter.reverse = is_true(a[9]);
    int32_t offset = 0;
    if (is_true(a[4])) {
        const Value& c = a[5];
        if (c.type == T_FUNCTION || c.type == T_NATIVE) {
            sorter.comparator = c.function;
            sorter.slot_count = std::max<int>(2, c.function->slot_count);
            sorter.slots = gc_new_array<Value>(size_t(sorter.slot_count));
        } else if (c.type == T_INTEGER && size > 1) {
            offset = int32_t(std::clamp<int64_t>(c.integer, 1, size) - 1);
        }
    }

    scratch_vector<int32_t> order(static_cast<size_t>(records));
    if (!sorter.comparator && integer_keys(value_cells(s), records, size, offset)) {
        // No script code runs while integer keys are sorted: the records are moved within
        // the series itself.
        sort_integer_keys(order, value_cells(s), size, offset, sorter.reverse);
        permute_records(value_cells(s), order, size);
        return;
    }
    // The records as they were; the comparator may change the series meanwhile.
    Series* snapshot = series_copy(s.series, s.index, records * size);
    const Value* cells = series_cells(snapshot);
    for (int32_t i = 0; i < records; ++i) order[size_t(i)] = i;
    merge_sort(order, [&](int32_t x, int32_t y) {
        return sorter.compare(cells[int64_t(x) * size + offset], cells[int64_t(y) * size + offset]);
    });

    Series* target = s.series;
    if (target->length < s.index + records * size) return;  // cut short by the comparator
    Value* out = series_cells(target) + s.index;
    for (int32_t i = 0; i < records; ++i)
        std::copy_n(cells + int64_t(order[size_t(i)]) * size, size, out + int64_t(i) * size);
}

}  // namespace

const NativeRow SORT_NATIVES[] = {
    {"sort", "series /case /skip size /compare comparator /part length /all /reverse", n_sort},
};
const int SORT_NATIVE_COUNT = int(sizeof SORT_NATIVES / sizeof SORT_NATIVES[0]);

}  // namespace quarn
