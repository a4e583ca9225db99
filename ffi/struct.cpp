// struct! values: layout from a spec block, field reads and writes, bytes and text.
#include <cstring>
#include <string>
#include <vector>

#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "ffi/ffi.h"
#include "text/mold.h"

namespace quarn {

namespace {

constexpr int32_t POINTER_SIZE = int32_t(sizeof(void*));

// One field as read from a spec, before the record is allocated (plain data only).
struct PendingField {
    Sym name;
    FfiKind kind;
    uint8_t datatype;
    // 64-bit, so a nested struct's size is checked against STRUCT_MAX_SIZE before it is narrowed
    // to the record's int32 size.
    int64_t size;
    std::string type_text;
};

// Fields a layout may read in all, nested specs counted each time they are used: a spec
// that shares one nested block many times over must not take unbounded time.
constexpr int64_t LAYOUT_MAX_VISITS = int64_t(1) << 18;
// struct_layout resets it, and nested walks share it, so the cap counts every field of one layout,
// each reuse of a nested spec included.
int64_t layout_visits = 0;

int64_t spec_size(const Value& spec, int depth);

// The nested spec of a struct type block ([struct! [...]]), or null.
const Value* nested_spec(const Value& type_block) {
    if (value_len(type_block) < 2) return nullptr;
    const Value* second = value_cells(type_block) + 1;
    return second->type == T_BLOCK ? second : nullptr;
}

// Reads the field at items[i] when there is one (a word or lit-word followed by a block).
bool read_field(const Value* items, int32_t i, int32_t n, int depth, PendingField& f) {
    if (i + 1 >= n) return false;
    const Value& word = items[i];
    const Value& type_block = items[i + 1];
    // Anything other than a word or lit-word followed by a block is no field; walk_spec then moves
    // on by one item.
    if ((word.type != T_WORD && word.type != T_LIT_WORD) || type_block.type != T_BLOCK) return false;
    f.name = word.word.sym;
    bool has_text = value_len(type_block) > 0 && ffi_type_text(value_cells(type_block)[0], f.type_text);
    f.kind = has_text ? ffi_kind_of_text(f.type_text) : FK_NONE;
    // With no type text the field is a 4-byte integer and molds as [integer!].
    if (!has_text) f.type_text = "integer!";
    switch (f.kind) {
        case FK_BYTE: f.datatype = T_CHAR; f.size = 1; break;
        case FK_BOOL: f.datatype = T_LOGIC; f.size = 4; break;
        case FK_INT64: f.datatype = T_INTEGER; f.size = 8; break;
        case FK_TEXT: f.datatype = T_STRING; f.size = POINTER_SIZE; break;
        case FK_DOUBLE:
        // Both read as decimals and take 8 bytes, so a float field holds a C double.
        case FK_FLOAT: f.datatype = T_DECIMAL; f.size = 8; break;
        case FK_PAIR: f.datatype = T_PAIR; f.size = 8; break;
        case FK_STRUCT:
            if (const Value* nested = nested_spec(type_block)) {
                // The size is the nested spec's total, from a walk one level deeper, so [struct!
                // [x [int] y [char]]] takes 5 bytes. Its own fields are not kept, and reads see
                // only its leading bytes as an integer.
                f.datatype = T_INTEGER;  // an inline nested struct reads as an integer
                f.size = spec_size(*nested, depth + 1);
            } else {
                f.datatype = T_STRUCT;
                f.size = POINTER_SIZE;
            }
            break;
        // FK_NONE and FK_INT32 both land here: a 4-byte integer.
        default: f.datatype = T_INTEGER; f.size = 4; break;
    }
    return true;
}

// Walks a spec block; calls `each` per field. Raises when the layout is too deep or big.
template <class Each>
int64_t walk_spec(const Value& spec, int depth, Each each) {
    // Depth starts at 0, so a top spec with up to 32 nested levels below it is accepted.
    if (depth > STRUCT_MAX_DEPTH) ffi_raise("invalid-arg", "struct!");
    int64_t total = 0;
    int32_t n = spec.series->length;
    const Value* items = series_cells(spec.series);
    PendingField f;
    for (int32_t i = spec.index < 0 ? 0 : spec.index; i < n;) {
        if (!read_field(items, i, n, depth, f)) { ++i; continue; }
        if (++layout_visits > LAYOUT_MAX_VISITS) ffi_raise("invalid-arg", "struct!");
        total += f.size;
        // Checked after each field, so the total stays within 1 << 24 and fits the record's int32
        // size.
        if (total > STRUCT_MAX_SIZE) ffi_raise("invalid-arg", "struct!");
        each(f);
        i += 2;
        n = spec.series->length;  // nothing here changes the block, but stay in bounds
    }
    return total;
}

int64_t spec_size(const Value& spec, int depth) {
    return walk_spec(spec, depth, [](const PendingField&) {});
}

char* gc_text_copy(std::string_view text) {
    auto* copy = static_cast<char*>(gc_alloc_atomic(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    return copy;
}

StructRecord* check_struct(const Value& s) {
    if (s.type != T_STRUCT || !s.structure) ffi_raise("invalid-arg", "struct!");
    return s.structure;
}

int field_or_raise(const StructRecord* rec, Sym name) {
    int i = struct_field_index(rec, name);
    if (i < 0) ffi_raise("no-field", sym_text(name));
    return i;
}

// A program that can hold a struct has this file linked, and with it the struct's text.
[[maybe_unused]] const bool installed = (ffi_install(), true);

int32_t load_i32(const uint8_t* p) { int32_t v; std::memcpy(&v, p, 4); return v; }
void store_i32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

// Two passes. walk_spec checks the spec and collects plain fields, then the record is allocated at
// the final size with offsets as running sums and no alignment gaps. For [a [int] b [char] c
// [double]] the offsets are 0, 4 and 5, and the size is 13.
StructRecord* struct_layout(const Value& spec) {
    std::vector<PendingField> pending;
    // Each layout gets the full visit budget; nested sizes computed during this walk count against
    // it.
    layout_visits = 0;
    int64_t total = walk_spec(spec, 0, [&](const PendingField& f) { pending.push_back(f); });
    auto* rec = static_cast<StructRecord*>(gc_alloc(sizeof(StructRecord)));
    rec->field_count = int32_t(pending.size());
    rec->size = int32_t(total);
    // An empty spec still gets one-element arrays and a one-byte data block, so none of these
    // pointers is null, while field_count stays 0.
    rec->fields = gc_new_array<StructField>(pending.size() ? pending.size() : 1);
    rec->slots = gc_new_array<void*>(pending.size() ? pending.size() : 1);
    size_t bytes = total > 0 ? size_t(total) : 1;
    rec->data = static_cast<uint8_t*>(gc_alloc_atomic(bytes));
    std::memset(rec->data, 0, bytes);
    int32_t offset = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        StructField& f = rec->fields[i];
        f.name = pending[i].name;
        f.kind = pending[i].kind;
        f.datatype = pending[i].datatype;
        f.offset = offset;
        f.size = int32_t(pending[i].size);
        f.type_text = gc_text_copy(pending[i].type_text);
        offset += f.size;
    }
    return rec;
}

Value struct_value(StructRecord* rec) {
    Value v = make_typed(T_STRUCT);
    v.structure = rec;
    return v;
}

Value make_struct(const Value& spec, const Value& init) {
    if (spec.type != T_BLOCK) ffi_raise("invalid-arg", "struct!");
    StructRecord* rec = struct_layout(spec);
    if (init.type == T_BLOCK) {
        int32_t n = value_len(init);
        // Values go to fields by position from the block's index. Extra values are ignored, and
        // missing ones leave their fields zero.
        for (int32_t i = 0; i < n && i < rec->field_count; ++i)
            struct_field_store(rec, i, value_cells(init)[i]);
    } else if (init.type == T_BINARY && value_len(init) == rec->size) {
        std::memcpy(rec->data, value_bytes(init), size_t(rec->size));
        // The struct owns no text at the addresses those bytes hold: clear them, so a
        // later read never follows an address taken from plain data.
        for (int32_t i = 0; i < rec->field_count; ++i) {
            const StructField& f = rec->fields[i];
            if (f.datatype == T_STRING) std::memset(rec->data + f.offset, 0, size_t(f.size));
        }
    }
    return struct_value(rec);
}

Value make_struct_value(const Value* args, int count) {
    if (count < 2) ffi_raise("invalid-arg", "struct!");
    return make_struct(args[1], count >= 3 ? args[2] : make_none());
}

int struct_field_index(const StructRecord* rec, Sym name) {
    // Canonical symbols compare names without letter case; with duplicate names the first field
    // wins.
    Sym canon = sym_canon(name);
    for (int32_t i = 0; i < rec->field_count; ++i)
        if (sym_canon(rec->fields[i].name) == canon) return i;
    return -1;
}

Value struct_field_value(const StructRecord* rec, int i) {
    const StructField& f = rec->fields[i];
    const uint8_t* p = rec->data + f.offset;
    switch (f.datatype) {
        // Logic fields hold a 4-byte int, and any nonzero value reads as true.
        case T_LOGIC: return make_logic(load_i32(p) != 0);
        case T_CHAR: return make_char(*p);
        case T_DECIMAL: { double d; std::memcpy(&d, p, 8); return make_decimal(d); }
        case T_PAIR: return make_pair(load_i32(p), load_i32(p + 4));
        // The address is read from the data bytes. A null one, as after storing none or a binary
        // init, reads as none.
        case T_STRING: {
            const char* text;
            std::memcpy(&text, p, sizeof text);
            if (!text) return make_none();
            // Normally the struct's own copy; foreign code may have stored another text.
            return make_string(text);
        }
        case T_STRUCT: {
            // A struct-pointer field reads from slots, not from its bytes, so it shows the record
            // last stored by struct_field_store, whatever a callee wrote there.
            auto* target = static_cast<StructRecord*>(rec->slots[i]);
            return target ? struct_value(target) : make_none();
        }
        default:
            if (f.kind == FK_INT64) { int64_t v; std::memcpy(&v, p, 8); return make_integer(v); }
            // A nested struct of 4 or more bytes reads its first four bytes as an int32.
            if (f.size >= 4) return make_integer(load_i32(p));
            {
                uint8_t buf[4] = {0, 0, 0, 0};  // a nested struct smaller than an integer
                // Its bytes fill the start of a zeroed buffer, so on a little-endian machine a
                // 1-byte nested struct holding 5 reads as 5.
                std::memcpy(buf, p, size_t(f.size));
                return make_integer(load_i32(buf));
            }
    }
}

void struct_field_store(StructRecord* rec, int i, const Value& v) {
    const StructField& f = rec->fields[i];
    uint8_t* p = rec->data + f.offset;
    switch (f.datatype) {
        // Stores 1 for any value is_true accepts, else 0.
        case T_LOGIC: store_i32(p, is_true(v) ? 1 : 0); return;
        case T_CHAR:
            *p = (v.type == T_CHAR || v.type == T_INTEGER) ? uint8_t(ffi_integer_of(v)) : 0;
            return;
        case T_DECIMAL: {
            double d = v.type == T_DECIMAL ? v.decimal : v.type == T_INTEGER ? double(v.integer) : 0.0;
            std::memcpy(p, &d, 8);
            return;
        }
        case T_PAIR:
            store_i32(p, v.type == T_PAIR ? int32_t(uint32_t(v.pair.x)) : 0);
            store_i32(p + 4, v.type == T_PAIR ? int32_t(uint32_t(v.pair.y)) : 0);
            return;
        case T_STRING: {
            char* copy = nullptr;
            // A string copies its text from its index. None stores a null address, so the field
            // reads back as none. Any other value stores its form, so 12 stores "12".
            if (is_any_string(v.type)) {
                copy = gc_text_copy(value_text(v));
            } else if (v.type != T_NONE) {
                copy = gc_text_copy(form_to_text(v));
            }
            rec->slots[i] = copy;  // the previous copy is released with its last reference
            std::memcpy(p, &copy, sizeof copy);
            return;
        }
        case T_STRUCT:
            // Any other value, none included, leaves the field as it was.
            if (v.type == T_STRUCT && v.structure) {
                rec->slots[i] = v.structure;
                // The field holds the address of the target's bytes, as a C pointer would.
                std::memcpy(p, &v.structure->data, sizeof(void*));
            }
            return;
        default: {
            // Long fields take all 8 bytes. Others take the low 32 bits, written into at most size
            // bytes, so a 1-byte nested struct gets only the first byte and a larger nested struct
            // only its first four.
            int64_t n = ffi_integer_of(v);
            if (f.kind == FK_INT64) { std::memcpy(p, &n, 8); return; }
            uint8_t buf[4];
            store_i32(buf, int32_t(uint32_t(n)));
            std::memcpy(p, buf, size_t(f.size < 4 ? f.size : 4));
            return;
        }
    }
}

Value struct_get_field(const Value& s, Sym name) {
    const StructRecord* rec = check_struct(s);
    return struct_field_value(rec, field_or_raise(rec, name));
}

void struct_set_field(const Value& s, Sym name, const Value& v) {
    StructRecord* rec = check_struct(s);
    struct_field_store(rec, field_or_raise(rec, name), v);
}

Value struct_bytes(const Value& s) {
    const StructRecord* rec = check_struct(s);
    // A copy, so changing the binary leaves the struct's bytes alone.
    return make_binary(rec->data, rec->size);
}

Value struct_field_words(const Value& s) {
    const StructRecord* rec = check_struct(s);
    Value block = make_block(rec->field_count);
    for (int32_t i = 0; i < rec->field_count; ++i)
        series_append_cell(block.series, make_word(T_WORD, rec->fields[i].name));
    return block;
}

Value struct_field_values(const Value& s) {
    const StructRecord* rec = check_struct(s);
    Value block = make_block(rec->field_count);
    for (int32_t i = 0; i < rec->field_count; ++i)
        series_append_cell(block.series, struct_field_value(rec, i));
    return block;
}

void struct_text(Series* out, const Value& s) {
    const StructRecord* rec = s.type == T_STRUCT ? s.structure : nullptr;
    // Anything that is not a struct writes a single '?'.
    if (!rec) return mold_append_char(out, '?');
    mold_append(out, "make struct! [");
    for (int32_t i = 0; i < rec->field_count; ++i) {
        if (i) mold_append_char(out, ' ');
        mold_append(out, sym_text(rec->fields[i].name), sym_length(rec->fields[i].name));
        mold_append(out, " [");
        // The type text as written, so [INT] stays in upper case.
        mold_append(out, rec->fields[i].type_text);
        mold_append_char(out, ']');
    }
    mold_append(out, "] [");
    for (int32_t i = 0; i < rec->field_count; ++i) {
        if (i) mold_append_char(out, ' ');
        // Values in field order, read as struct_field_value reads them, so a text field holding a
        // null address molds as none.
        mold_value(out, struct_field_value(rec, i), true);
    }
    mold_append_char(out, ']');
}

}  // namespace quarn
