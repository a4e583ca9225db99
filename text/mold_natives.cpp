/*
 * Implements the text natives over the molder: each handler reads its arguments by slot, builds
 * text with mold_to_string or mold_value, and either returns that text or writes it to stdout.
 * print and prin share print_text, while join, rejoin and reform share join_form_texts. The print
 * reducer is the only shared state, and it stays null until mold_set_print_reducer installs one.
 */
#include "text/mold_natives.h"

#include <cstdio>
#include <cstring>

#include "core/series.h"
#include "text/mold.h"

namespace quarn {

namespace {

PrintReducer print_reducer = nullptr;

// Slots past count read as none, so a handler given fewer arguments than its signature sees none
// in the remaining slots.
inline Value arg(Value* args, int count, int slot) {
    return slot < count ? args[slot] : make_none();
}

// Flushes after every write, so prin output without a trailing line feed still appears at once.
void write_stdout(const Value& text, bool newline) {
    std::string_view t = value_text(text);
    std::fwrite(t.data(), 1, t.size(), stdout);
    if (newline) std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

Value mold_native_text(const Value& v, bool only) {
    Value text = mold_to_string(v, true);
    // With /only, a block's molded text loses its first and last characters. The last is removed
    // first, so that removal does not shift the index of the other.
    if (only && is_any_block(v.type) && value_len(text) > 1) {
        Series* s = text.series;
        series_remove(s, s->length - 1, 1);
        series_remove(s, 0, 1);
    }
    return text;
}

// Forms each item from `from` to the block's end into one new string, with the separator only
// between items. A non-block gives an empty string.
Value join_form_texts(const Value& block, int32_t from, const char* separator) {
    Value out = make_series(T_STRING, series_new(SK_CHARS, 32));
    if (!is_any_block(block.type)) return out;
    int32_t n = series_len_at(block.series, from);
    for (int32_t i = 0; i < n; ++i) {
        if (i && separator) mold_append(out.series, separator);
        mold_value(out.series, series_cells(block.series)[from + i], false);
    }
    return out;
}

Value print_text(const Value& v) {
    // Only a block! is reduced; other block types are formed as they stand.
    if (v.type == T_BLOCK && print_reducer) return mold_to_string(print_reducer(v), false);
    return mold_to_string(v, false);
}

void mold_set_print_reducer(PrintReducer reducer) { print_reducer = reducer; }

void native_mold(Value* result, Value* args, int count) {
    *result = mold_native_text(arg(args, count, 0), is_true(arg(args, count, 1)));
}

void native_form(Value* result, Value* args, int count) {
    *result = mold_to_string(arg(args, count, 0), false);
}

void native_print(Value* result, Value* args, int count) {
    write_stdout(print_text(arg(args, count, 0)), true);
    *result = make_none();
}

void native_prin(Value* result, Value* args, int count) {
    write_stdout(print_text(arg(args, count, 0)), false);
    *result = make_none();
}

void native_probe(Value* result, Value* args, int count) {
    Value v = arg(args, count, 0);
    write_stdout(mold_to_string(v, true), true);
    *result = v;
}

void native_join(Value* result, Value* args, int count) {
    Value v = arg(args, count, 0);
    *result = join_form_texts(v, v.index < 0 ? 0 : v.index, nullptr);
}

void native_rejoin(Value* result, Value* args, int count) {
    *result = join_form_texts(arg(args, count, 0), 0, nullptr);
}

// A block is formed item by item with single spaces between, from its index on; any other value is
// formed whole.
void native_reform(Value* result, Value* args, int count) {
    Value v = arg(args, count, 0);
    *result = is_any_block(v.type) ? join_form_texts(v, v.index < 0 ? 0 : v.index, " ")
                                   : mold_to_string(v, false);
}

}  // namespace quarn
