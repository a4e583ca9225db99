/*
 * Evaluates path!, get-path! and set-path! values. eval_path starts from the head's value and
 * applies each selector through select, keeping a pointer to the cell it reached while the steps
 * are plain reads. When it reaches a function, it calls it: the path's remaining words become
 * refinements and the arguments are gathered from `block` at `pos`, which advances. eval_get_path
 * only reads, calls nothing, and gives none where a field is missing. eval_set_path evaluates the
 * new value first, walks through objects to the last selector, and writes with store, which is
 * given the cell the target came from so pairs, tuples and dates change where they live.
 */
#include "eval/path.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/context.h"
#include "core/date.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "ffi/ffi.h"
#include "natives/arith.h"
#include "text/mold.h"

namespace quarn {

namespace {

// Field names of dates, times, images and pairs, compared ignoring case.
struct PartNames {
    // Each field holds the interned symbol of the field name of the same spelling.
    Sym year, month, day, date, time, zone, weekday, yearday, hour, minute, second, size,
        width, height, x, y, length;
    PartNames()
        : year(intern("year")), month(intern("month")), day(intern("day")), date(intern("date")),
          time(intern("time")), zone(intern("zone")), weekday(intern("weekday")),
          yearday(intern("yearday")), hour(intern("hour")), minute(intern("minute")),
          second(intern("second")), size(intern("size")), width(intern("width")),
          height(intern("height")), x(intern("x")), y(intern("y")), length(intern("length")) {}
};
// A function-local static: the names are interned on the first call and then shared by every later
// one.
const PartNames& names() {
    static const PartNames n;
    return n;
}
// Canonical symbols are compared, so a selector spelled YEAR matches year.
inline bool is(const Value& w, Sym name) { return w.word.canon == sym_canon(name); }

// Never returns; the error names the selector's word, or "?" when the selector is not a word.
[[noreturn]] void no_field(const Value& sel) {
    raise_error("no-field", is_any_word(sel.type) ? sym_text(sel.word.sym) : "?");
}
[[noreturn]] void invalid_path(const Value& sel) {
    raise_error("invalid-path", is_any_word(sel.type) ? sym_text(sel.word.sym) : "path");
}

// Selectors: a get-word gives its value, a lit-word becomes a word, the rest stay as
// they are (a paren is not evaluated).
Value element(const Value& e) {
    // A get-word selector that names nothing stays as the get-word itself, so select then treats
    // it as a word.
    if (e.type == T_GET_WORD) {
        const Value* slot = word_lookup(e);
        return slot ? *slot : e;
    }
    // A lit-word is turned into a plain word, so 'field selects just as field does.
    if (e.type == T_LIT_WORD) {
        Value w = e;
        w.type = T_WORD;
        return w;
    }
    return e;
}

// A head that is not a word.
Value head_value(const Value& h) {
    // As a head, an undefined get-word gives none, whereas element keeps the get-word itself.
    if (h.type == T_GET_WORD) {
        const Value* slot = word_lookup(h);
        return slot ? *slot : make_none();
    }
    if (h.type == T_LIT_WORD) return element(h);
    // A paren head is evaluated; a paren used as a selector is not.
    if (h.type == T_PAREN) return do_block_here(h);
    return h;
}

// The words after position `from` become the call's refinements; the function is then
// applied to the items after the path.
Value apply_with_refinements(Function* f, const Series* path, int32_t from, const Value& block,
                             int32_t& pos) {
    // Only word! items after `from` become refinements; other item types are skipped, and at most
    // MAX_PENDING_REFINEMENTS are recorded.
    int n = 0;
    for (int32_t i = from; i < path->length && n < MAX_PENDING_REFINEMENTS; ++i) {
        const Value& e = series_cells(path)[i];
        if (e.type == T_WORD) eval_state.pending[n++] = e.word.sym;
    }
    eval_state.pending_count = n;
    return gather_and_call(f, block, pos);
}

// Integers print in decimal and strings give their text; any other selector is read as a word,
// which are the only other types file_step lets through.
std::string selector_text(const Value& sel) {
    char buf[32];
    if (sel.type == T_INTEGER) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(sel.integer));
        return buf;
    }
    if (sel.type == T_STRING) return std::string(value_text(sel));
    return std::string(sym_view(sel.word.sym));
}

Value file_step(const Value& v, const Value& sel) {
    if (sel.type != T_INTEGER && sel.type != T_STRING && sel.type != T_WORD && sel.type != T_LIT_WORD)
        raise_error("invalid-path", "path");
    std::string text(value_text(v));
    // A slash is added unless the text already ends in one: %a with selector b gives %a/b, and %a/
    // with 2 gives %a/2.
    if (!text.empty() && text.back() != '/') text += '/';
    text += selector_text(sel);
    // The result keeps the input's type, so a url stays a url and an email stays an email.
    return make_string_typed(v.type, text);
}

Value series_item(const Value& v, int64_t n) {
    // n is 1-based and counts from the series' index: with index 2 and n 1, `at` is cell 2.
    if (n < 1 || n > value_len(v)) raise_error("out-of-range");
    int32_t at = v.index + int32_t(n) - 1;
    if (v.series->kind == SK_CELLS) return series_cells(v.series)[at];
    // Byte series (strings, binaries) give the byte as a char.
    return make_char(series_bytes(v.series)[at]);
}

// The item after the first word! item of that spelling, from the block's index.
const Value* block_select(const Value& v, const Value& word) {
    const Value* cells = value_cells(v);
    int32_t n = value_len(v);
    // Only word! items match, compared canonically, from the block's index; the first match wins,
    // and a match in the last place gives nullptr, the same as no match.
    for (int32_t i = 0; i < n; ++i)
        if (cells[i].type == T_WORD && cells[i].word.canon == word.word.canon)
            return i + 1 < n ? &cells[i + 1] : nullptr;
    return nullptr;
}

Value date_part(const Value& v, const Value& sel) {
    const PartNames& p = names();
    if (!is_any_word(sel.type)) raise_error("invalid-path", "path");
    // Year, month and day come from converting the day count to a civil date.
    CivilDate c = civil_from_days(v.date.day);
    if (is(sel, p.year)) return make_integer(c.year);
    if (is(sel, p.month)) return make_integer(c.month);
    if (is(sel, p.day)) return make_integer(c.day);
    if (is(sel, p.date)) return make_date(v.date.day);
    if (is(sel, p.time))
        return v.date.has_time ? make_time(v.date.seconds, v.date.nanos) : make_none();
    // The zone is kept in minutes and returned as a time in seconds: zone 120 gives 7200 seconds.
    if (is(sel, p.zone)) return make_time(int64_t(v.date.zone) * 60, 0);
    if (is(sel, p.weekday)) {
        // Shifted by 3 and brought into 0..6 even for negative day counts, then 1 is added: day 0
        // gives 4 and day -1 gives 3.
        int64_t w = (v.date.day + 3) % 7;
        if (w < 0) w += 7;
        return make_integer(w + 1);
    }
    // Counted from 1 January of the same year, which gives 1.
    if (is(sel, p.yearday)) return make_integer(v.date.day - days_from_civil(c.year, 1, 1) + 1);
    no_field(sel);
}

Value time_part(const Value& v, const Value& sel) {
    const PartNames& p = names();
    if (!is_any_word(sel.type)) invalid_path(sel);
    int64_t s = v.time.seconds;
    // The hour is not wrapped at 24: 90000 seconds give hour 25, minute 0, second 0.0.
    if (is(sel, p.hour)) return make_integer(s / 3600);
    if (is(sel, p.minute)) return make_integer((s % 3600) / 60);
    // The second includes the nanosecond fraction as a decimal.
    if (is(sel, p.second)) return make_decimal(double(s % 60) + v.time.nanos / 1e9);
    no_field(sel);
}

Value image_part(const Value& v, const Value& sel) {
    const PartNames& p = names();
    const Image* img = v.image;
    if (sel.type == T_INTEGER) {
        int64_t n = sel.integer;
        // The integer selector counts pixels 1-based over width times height, and each pixel takes
        // 4 bytes.
        if (n < 1 || n > int64_t(img->width) * img->height) raise_error("out-of-range");
        const uint8_t* px = img->pixels + (n - 1) * 4;
        return make_tuple(px[0], px[1], px[2], px[3]);
    }
    if (!is_any_word(sel.type)) raise_error("invalid-path", "path");
    if (is(sel, p.size)) return make_pair(img->width, img->height);
    if (is(sel, p.width)) return make_integer(img->width);
    if (is(sel, p.height)) return make_integer(img->height);
    no_field(sel);
}

// One selector of a path! applied to V. Sets `applied` when a function field was called
// (its result ends the path).
Value select(const Value& v, const Value& sel, const Series* path, int32_t i, const Value& block,
             int32_t& pos, bool& applied) {
    // Only the object case can set `applied`; every other case returns a plain value or raises an
    // error.
    switch (v.type) {
        case T_OBJECT: {
            if (!is_any_word(sel.type)) no_field(sel);
            int32_t at = ctx_find_key(v.context, sel.word.canon);
            if (at < 0) no_field(sel);
            Value field = v.context->values[at];
            // A function field is called at once: the path's later words are its refinements, and
            // its arguments are taken from `block` at `pos`.
            if (is_any_function(field.type)) {
                applied = true;
                return apply_with_refinements(field.function, path, i + 1, block, pos);
            }
            return field;
        }
        case T_STRUCT:
            if (!is_any_word(sel.type)) invalid_path(sel);
            return struct_get_field(v, sel.word.sym);
        case T_FILE: case T_URL: case T_EMAIL: return file_step(v, sel);
        case T_STRING: case T_BINARY: case T_BLOCK: {
            if (sel.type == T_INTEGER) return series_item(v, sel.integer);
            if (is_any_word(sel.type)) {
                // A word selector on a string or binary raises invalid-path, naming the word.
                if (v.type != T_BLOCK) raise_error("invalid-path", sym_text(sel.word.sym));
                const Value* hit = block_select(v, sel);
                if (!hit) no_field(sel);
                return *hit;
            }
            // Any selector other than an integer or a word gives back the series unchanged.
            return v;
        }
        case T_IMAGE: return image_part(v, sel);
        case T_TUPLE:
            if (sel.type == T_INTEGER) {
                if (sel.integer < 1 || sel.integer > v.length) raise_error("out-of-range");
                return make_integer(v.tuple[sel.integer - 1]);
            }
            // invalid_path never returns, so control does not fall into the date case.
            invalid_path(sel);
        case T_DATE: return date_part(v, sel);
        case T_TIME: return time_part(v, sel);
        case T_PAIR:
            if (sel.type == T_INTEGER)
                return make_integer(sel.integer == 1 ? v.pair.x : sel.integer == 2 ? v.pair.y : 0);
            if (is_any_word(sel.type)) {
                if (is(sel, names().x)) return make_integer(v.pair.x);
                if (is(sel, names().y)) return make_integer(v.pair.y);
                no_field(sel);
            }
            raise_error("invalid-path", "path");
        default: invalid_path(sel);
    }
}

// ---- writes ------------------------------------------------------------------------------

int64_t rounded(double d) { return int64_t(std::llround(d)); }

void set_date_part(Value& d, const Value& sel, const Value& val) {
    const PartNames& p = names();
    // Year, month and day are replaced one at a time and re-encoded through days_from_civil from
    // the other two current parts.
    CivilDate c = civil_from_days(d.date.day);
    int64_t y = c.year, m = c.month, day = c.day;
    if (is(sel, p.year) || is(sel, p.month) || is(sel, p.day)) {
        // A decimal is converted with double_to_int; any other value type sets the part to 0.
        int64_t n = val.type == T_INTEGER ? val.integer
                    : val.type == T_DECIMAL ? double_to_int(val.decimal) : 0;
        if (is(sel, p.year)) y = n;
        else if (is(sel, p.month)) m = n;
        else day = n;
        d.date.day = days_from_civil(y, m, day);
    } else if (is(sel, p.date)) {
        if (val.type != T_DATE) raise_error("invalid-arg", "date");
        d.date.day = val.date.day;
    } else if (is(sel, p.zone)) {
        // A time's seconds become zone minutes, and a date gives its own zone.
        if (val.type == T_TIME) d.date.zone = int16_t(val.time.seconds / 60);
        else if (val.type == T_DATE) d.date.zone = val.date.zone;
        // Hours to minutes, wrapping as the 16-bit zone does rather than overflowing.
        else if (val.type == T_INTEGER) d.date.zone = int16_t(uint64_t(val.integer) * 60);
        else raise_error("invalid-arg", "zone");
    } else if (is(sel, p.time)) {
        switch (val.type) {
            // Setting the time to none also clears the zone and marks the date as having no time.
            case T_NONE:
                d.date.seconds = 0;
                d.date.nanos = 0;
                d.date.zone = 0;
                d.date.has_time = 0;
                return;
            case T_TIME: d.date.seconds = val.time.seconds; d.date.nanos = val.time.nanos; break;
            case T_DATE: d.date.seconds = val.date.seconds; d.date.nanos = val.date.nanos; break;
            case T_INTEGER: d.date.seconds = val.integer; d.date.nanos = 0; break;
            case T_DECIMAL: {
                // Converted saturating, as elsewhere; an infinite or NaN decimal has no fraction.
                double whole = std::floor(val.decimal);
                d.date.seconds = double_to_int(whole);
                // The fraction becomes nanoseconds: 12.25 gives seconds 12 and nanos 250000000.
                d.date.nanos = std::isfinite(whole) ? uint32_t((val.decimal - whole) * 1e9) : 0;
                break;
            }
            default: raise_error("invalid-arg", "time");
        }
        // Every case that does not return or raise marks the date as having a time.
        d.date.has_time = 1;
    } else {
        no_field(sel);
    }
}

uint8_t formed_first_byte(const Value& val) { return uint8_t(form_to_text(val)[0]); }

void set_series_item(Value& v, int64_t n, const Value& val) {
    if (n < 1 || n > value_len(v)) raise_error("out-of-range");
    int32_t at = v.index + int32_t(n) - 1;
    if (v.series->kind == SK_CELLS) {
        series_cells(v.series)[at] = val;
        return;
    }
    // Chars and integers store their low byte, and a char's byte is then taken from `ch`; other
    // values store the first byte of their formed text.
    uint8_t byte = (val.type == T_CHAR || val.type == T_INTEGER) ? uint8_t(val.integer & 0xFF)
                                                                 : formed_first_byte(val);
    if (val.type == T_CHAR) byte = val.ch;
    series_bytes(v.series)[at] = byte;
}

// Writes the last element of a set-path! into V (`entry` is the cell V came from, when
// there is one, so scalars are changed in place).
void store(Value& v, Value* entry, const Value& last, const Value& val) {
    // Objects and blocks are written through their shared context or series; pairs, tuples and
    // dates need `entry`, since `v` is only a copy of them.
    switch (v.type) {
        case T_OBJECT:
            if (!is_any_word(last.type)) no_field(last);
            ctx_set(v.context, last.word.sym, val);
            // The infix note follows every field write, as it does in the fast store of
            // eval_set_path.
            note_infix_binding(last.word.sym, val);
            return;
        case T_STRUCT:
            if (is_any_word(last.type)) struct_set_field(v, last.word.sym, val);
            return;
        case T_PAIR:
            if (!entry || !is_any_word(last.type)) return;
            {
                int64_t n = val.type == T_INTEGER ? val.integer
                            : val.type == T_DECIMAL ? rounded(val.decimal) : 0;
                if (is(last, names().x)) entry->pair.x = n;
                else if (is(last, names().y)) entry->pair.y = n;
                else no_field(last);
            }
            return;
        case T_TUPLE:
            if (!entry || last.type != T_INTEGER) return;
            // The index must be 1..10; a non-integer value stores 0.
            if (last.integer < 1 || last.integer > 10) raise_error("out-of-range");
            entry->tuple[last.integer - 1] = val.type == T_INTEGER ? uint8_t(val.integer & 0xFF) : 0;
            return;
        case T_BLOCK:
            // A word replaces the value after the matching word; with no match the word is
            // appended as a plain word, followed by the value, so [a 1] with b and 2 becomes [a 1
            // b 2].
            if (is_any_word(last.type)) {
                const Value* hit = block_select(v, last);
                if (hit) {
                    *const_cast<Value*>(hit) = val;
                } else {
                    Value w = last;
                    w.type = T_WORD;
                    series_append_cell(v.series, w);
                    series_append_cell(v.series, val);
                }
                return;
            }
            // An integer selector on a block is handled as for a paren, by position.
            [[fallthrough]];
        case T_PAREN:
            if (last.type == T_INTEGER) set_series_item(v, last.integer, val);
            return;
        case T_STRING: case T_BINARY:
            if (last.type == T_INTEGER) set_series_item(v, last.integer, val);
            return;
        case T_IMAGE:
            // Writes are made only for a tuple value and an in-range pixel; others are dropped
            // without an error. A tuple of fewer than four values gets alpha 0.
            if (last.type == T_INTEGER && val.type == T_TUPLE && last.integer >= 1 &&
                last.integer <= int64_t(v.image->width) * v.image->height) {
                uint8_t* px = v.image->pixels + (last.integer - 1) * 4;
                px[0] = val.tuple[0];
                px[1] = val.tuple[1];
                px[2] = val.tuple[2];
                px[3] = val.length >= 4 ? val.tuple[3] : 0;
            }
            return;
        case T_DATE:
            if (entry && is_any_word(last.type)) set_date_part(*entry, last, val);
            return;
        default: return;
    }
}

}  // namespace

Value eval_path(const Value& path, const Value& block, int32_t& pos) {
    const Series* p = path.series;
    // An empty path evaluates to none.
    if (p->length == 0) return make_none();
    // `cur` is the value reached so far: the cell it is held in while the steps are plain
    // reads (a word's value, an object's field), else `v`. Nothing a plain read does can
    // move those cells, and the value is copied once, at the end.
    Value v;
    const Value* cur;
    if (series_cells(p)[0].type == T_WORD) {
        Value& head = series_cells(p)[0];
        const Value* slot = word_lookup_hinted(head);
        // An undefined head word raises not-defined, unlike eval_get_path, which gives none.
        if (!slot) raise_error("not-defined", sym_text(head.word.sym));
        // A function head is called at once, with every later word of the path as a refinement.
        if (is_any_function(slot->type))
            return apply_with_refinements(slot->function, p, 1, block, pos);
        // `object/field` (the commonest path), its field found through its hint.
        if (p->length == 2 && slot->type == T_OBJECT && series_cells(p)[1].type == T_WORD) {
            // With an object and one word, the field is found through the word's hint; if the hint
            // fails or the field is a function, the general loop below handles it.
            const Context* ctx = slot->context;
            const int32_t at = ctx_hinted_position(ctx, series_cells(p)[1]);
            if (at >= 0 && !is_any_function(ctx->values[at].type)) return ctx->values[at];
        }
        cur = slot;
    } else {
        v = head_value(series_cells(p)[0]);
        cur = &v;
    }
    for (int32_t i = 1; i < p->length; ++i) {
        Value& cell = series_cells(p)[i];
        // A non-function field moves `cur` into the object's own cell, with no copy; a function
        // field goes through select so that it is called.
        if (cur->type == T_OBJECT && cell.type == T_WORD) {  // the commonest step: a field
            const Context* ctx = cur->context;
            const int32_t at = ctx_find_word_hinted(ctx, cell);
            if (at < 0) no_field(cell);
            if (!is_any_function(ctx->values[at].type)) {
                cur = ctx->values + at;
                continue;
            }
        }
        bool applied = false;
        Value sel = element(cell);
        // select returns a new value, so from here on `cur` points at the local copy.
        v = select(*cur, sel, p, i, block, pos, applied);
        cur = &v;
        // After a call, the rest of the path has been used as refinements, so walking stops.
        if (applied) break;
    }
    // This is the single copy of the reached value.
    return *cur;
}

Value eval_get_path(const Value& path) {
    const Series* p = path.series;
    if (p->length == 0) return make_none();
    const Value head = series_cells(p)[0];
    Value v;
    if (head.type == T_WORD) {
        // A head word that names nothing gives none rather than an error.
        const Value* slot = word_lookup(head);
        v = slot ? *slot : make_none();
    } else {
        v = head_value(head);
    }
    for (int32_t i = 1; i < p->length; ++i) {
        Value sel = element(series_cells(p)[i]);
        // A missing object field gives none; a selector that fits no case here leaves `v`
        // unchanged.
        if (v.type == T_OBJECT && is_any_word(sel.type)) {
            int32_t at = ctx_find_key(v.context, sel.word.canon);
            v = at < 0 ? make_none() : v.context->values[at];
        } else if (v.type == T_BLOCK && sel.type == T_INTEGER) {
            // An out-of-range index leaves `v` as it was.
            if (sel.integer >= 1 && sel.integer <= value_len(v)) v = value_cells(v)[sel.integer - 1];
        } else if (v.type == T_BLOCK && is_any_word(sel.type)) {
            if (const Value* hit = block_select(v, sel)) v = *hit;
        } else if (v.type == T_STRUCT && is_any_word(sel.type) &&
                   struct_field_index(v.structure, sel.word.sym) >= 0) {
            v = struct_get_field(v, sel.word.sym);
        }
    }
    return v;
}

Value eval_set_path(const Value& path, const Value& block, int32_t& pos) {
    // The new value is evaluated from `block` at `pos` before the path is walked, so it is also
    // the result in every case.
    Value val = eval_operand(block, pos);
    const Series* p = path.series;
    if (p->length == 0) return val;
    Value* entry = nullptr;
    Value v;
    if (series_cells(p)[0].type == T_WORD) {
        // `entry` points at the word's own cell, so a set-path such as pair/x changes the value in
        // place.
        entry = word_lookup_hinted(series_cells(p)[0]);
        v = entry ? *entry : make_none();
    } else {
        v = head_value(series_cells(p)[0]);
    }
    // The walk goes through object fields only, stopping before the last selector or at the first
    // value that is not an object.
    for (int32_t i = 1; i + 1 < p->length && v.type == T_OBJECT; ++i) {
        Value sel = element(series_cells(p)[i]);
        if (!is_any_word(sel.type)) no_field(sel);
        int32_t at = ctx_find_key(v.context, sel.word.canon);
        if (at < 0) no_field(sel);
        // `entry` follows the current field's cell, so a scalar field of a nested object is
        // written in place.
        entry = v.context->values + at;
        v = *entry;
    }
    // A one-item path stores nothing and just returns the value.
    if (p->length < 2) return val;
    Value& last = series_cells(p)[p->length - 1];
    // The field is found through the last word's hint; when it is not found, store writes it with
    // ctx_set.
    if (v.type == T_OBJECT && last.type == T_WORD) {  // the commonest store: a field there
        const int32_t at = ctx_find_word_hinted(v.context, last);
        if (at >= 0) {
            v.context->values[at] = val;
            note_infix_binding(last.word.sym, val);
            return val;
        }
    }
    store(v, entry, element(last), val);
    return val;
}

}  // namespace quarn
