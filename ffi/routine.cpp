// routine! values: exported functions of a library, called through libffi.
#include <cstring>
#include <dlfcn.h>
#include <ffi.h>
#include <string>

#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/function.h"
#include "ffi/ffi.h"
#include "text/mold.h"

namespace quarn {

// Holds what a call needs, prepared once by make_routine: entry from dlsym, arg_kinds from the
// spec, arg_types parallel to them, and cif, which libffi prepares over arg_types and whose
// address of that array it keeps, so both live in this one record. library is checked open at each
// call; result_struct receives every struct result.
struct RoutineRecord {
    LibraryRecord* library;
    void* entry;
    const char* name;
    int32_t arg_count;
    uint8_t arg_kinds[FFI_MAX_ARGS];
    uint8_t result_kind;
    StructRecord* result_struct;  // for struct results, or null
    ffi_type* arg_types[FFI_MAX_ARGS];
    ffi_cif cif;
};

namespace {

// A program that can hold a routine has this file linked, and with it `make routine!`.
[[maybe_unused]] const bool installed = (ffi_install(), true);

// The machine type an argument of each kind is passed as. Kinds that carry no value
// (none, pair) still take an int-sized slot, so the arguments after them line up.
ffi_type* arg_type(FfiKind kind) {
    switch (kind) {
        case FK_INT64: return &ffi_type_sint64;
        case FK_TEXT:
        case FK_STRUCT: return &ffi_type_pointer;
        case FK_DOUBLE: return &ffi_type_double;
        case FK_FLOAT: return &ffi_type_float;
        default: return &ffi_type_sint32;
    }
}

// Void is used only for results, since an argument with no type still takes an int slot. A byte
// result is read as unsigned 8 bits, while a byte argument travels in an int slot.
ffi_type* result_type(FfiKind kind) {
    switch (kind) {
        case FK_NONE: return &ffi_type_void;
        case FK_BYTE: return &ffi_type_uint8;
        default: return arg_type(kind);
    }
}

// The kind named by the first item of a type block.
FfiKind kind_of_block(const Value& type_block) {
    std::string text;
    // An empty type block, or a first item with no text, gives FK_NONE, so `a []` passes a 0 int.
    if (value_len(type_block) == 0 || !ffi_type_text(value_cells(type_block)[0], text)) return FK_NONE;
    return ffi_kind_of_text(text);
}

char* gc_text_copy(std::string_view text) {
    auto* copy = static_cast<char*>(gc_alloc_atomic(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    return copy;
}

// Reads the routine spec into the record and collects the argument names.
void read_spec(RoutineRecord* r, const Value& spec, Sym* names) {
    static const Sym return_sym = intern("return");
    int32_t n = spec.series->length;
    const Value* items = series_cells(spec.series);
    // Items not followed by a block, such as notes or strings between fields, are skipped one at a
    // time. A negative index starts at the head.
    for (int32_t i = spec.index < 0 ? 0 : spec.index; i < n; ++i) {
        const Value& item = items[i];
        bool block_next = i + 1 < n && items[i + 1].type == T_BLOCK;
        if (!block_next) continue;
        const Value& type_block = items[i + 1];
        if (item.type == T_WORD || item.type == T_LIT_WORD) {
            // Past sixteen arguments the word and its block are still stepped over, but no
            // argument is recorded.
            if (r->arg_count < FFI_MAX_ARGS) {
                names[r->arg_count] = item.word.sym;
                r->arg_kinds[r->arg_count++] = kind_of_block(type_block);
            }
            ++i;
        } else if (item.type == T_SET_WORD && sym_same(item.word.sym, return_sym)) {
            r->result_kind = kind_of_block(type_block);
            // `return: [struct! [...]]` lays out the record that results are copied into. A struct
            // result with no nested spec is not laid out here, and from_machine checks
            // result_struct for null before copying.
            if (r->result_kind == FK_STRUCT && value_len(type_block) >= 2 &&
                value_cells(type_block)[1].type == T_BLOCK) {
                r->result_struct = struct_layout(value_cells(type_block)[1]);
            }
            ++i;
        }
    }
}

// One argument in machine form; `avalue` points at the member libffi reads.
union MachineArg {
    int32_t i32;
    int64_t i64;
    double d;
    float f;
    void* p;
};

// The address a text argument passes. Strings pass their own characters (the callee may
// change them); anything else passes a fresh text the caller's stack keeps alive.
void* text_arg(const Value& v) {
    if (is_any_string(v.type)) {
        // The index is checked against the series length; a position outside it passes an empty
        // text instead.
        if (v.index >= 0 && v.index <= v.series->length) return value_chars(v);
        return gc_text_copy("");
    }
    if (v.type == T_NONE) return gc_text_copy("");
    return const_cast<char*>(form_to_text(v));  // a fresh text: the callee may change it
}

void to_machine(FfiKind kind, const Value& v, MachineArg& out) {
    switch (kind) {
        case FK_INT32:
        case FK_BOOL:
            // Only the low 32 bits pass: 4294967297 passes 1, and -1 passes -1.
            out.i32 = int32_t(uint32_t(ffi_integer_of(v)));
            break;
        case FK_BYTE:
            out.i32 = (v.type == T_CHAR || v.type == T_INTEGER || v.type == T_DECIMAL ||
                       v.type == T_LOGIC) ? int32_t(uint32_t(ffi_integer_of(v))) : 0;
            break;
        case FK_INT64: out.i64 = ffi_integer_of(v); break;
        case FK_TEXT: out.p = text_arg(v); break;
        // The address of the struct's own bytes, so the callee reads and writes them in place. Any
        // other value passes a null pointer.
        case FK_STRUCT: out.p = (v.type == T_STRUCT && v.structure) ? v.structure->data : nullptr; break;
        case FK_DOUBLE:
        case FK_FLOAT: {
            double d;
            if (v.type == T_DECIMAL) d = v.decimal;
            else if (v.type == T_INTEGER) d = double(v.integer);
            else ffi_raise("invalid-arg", "decimal!");
            if (kind == FK_FLOAT) out.f = float(d);
            else out.d = d;
            break;
        }
        default: out.i32 = 0; break;
    }
}

Value from_machine(const RoutineRecord* r, const MachineArg& ret) {
    switch (r->result_kind) {
        case FK_INT32:
        // ret was zeroed before the call, and libffi widens small integer results to a full
        // register, so the low 32 bits are taken: a return of -1 gives -1. Pair results read as a
        // plain integer.
        case FK_PAIR: return make_integer(int32_t(uint32_t(ret.i64)));
        case FK_INT64: return make_integer(ret.i64);
        case FK_BYTE: return make_char(uint8_t(ret.i64));
        case FK_BOOL: return make_logic(int32_t(uint32_t(ret.i64)) != 0);
        // The text is copied into a new string at once; a null address gives none.
        case FK_TEXT: return ret.p ? make_string(static_cast<const char*>(ret.p)) : make_none();
        case FK_DOUBLE: return make_decimal(ret.d);
        case FK_FLOAT: return make_decimal(double(ret.f));
        case FK_STRUCT:
            // Every call copies into the same record, so earlier results show the new data.
            if (!r->result_struct || !ret.p) return make_none();
            std::memcpy(r->result_struct->data, ret.p, size_t(r->result_struct->size));
            return struct_value(r->result_struct);
        default: return make_unset();
    }
}

}  // namespace

Value make_routine(const Value& spec, const Value& library, std::string_view name) {
    if (library.type != T_LIBRARY || !library_is_open(library.library))
        ffi_raise("invalid-arg", "library!");
    // The library is checked before the spec, so a call with both wrong raises "library!".
    if (spec.type != T_BLOCK) ffi_raise("invalid-arg", "routine!");
    auto* r = static_cast<RoutineRecord*>(gc_alloc(sizeof(RoutineRecord)));
    r->library = library.library;
    r->name = gc_text_copy(name);
    Sym names[FFI_MAX_ARGS];
    read_spec(r, spec, names);
    std::string symbol(name);
    if (symbol.find('\0') == std::string::npos) r->entry = dlsym(r->library->handle, symbol.c_str());
    if (!r->entry) ffi_raise("cannot-open", symbol.c_str());
    for (int32_t i = 0; i < r->arg_count; ++i) r->arg_types[i] = arg_type(FfiKind(r->arg_kinds[i]));
    if (ffi_prep_cif(&r->cif, FFI_DEFAULT_ABI, unsigned(r->arg_count),
                     result_type(FfiKind(r->result_kind)), r->arg_types) != FFI_OK)
        ffi_raise("invalid-arg", "routine!");

    auto* f = static_cast<Function*>(gc_alloc(sizeof(Function)));
    f->refs = 1;
    f->spec = spec;
    f->body = make_block(1);
    f->is_native = 1;
    f->is_routine = 1;
    f->native_index = -1;
    f->routine = r;
    f->arg_count = r->arg_count;
    f->slot_count = r->arg_count;
    // Both arrays are sized for sixteen whatever arg_count is, and every argument kind is
    // ARG_EVALUATED.
    f->arg_names = static_cast<Sym*>(gc_alloc_atomic(sizeof(Sym) * FFI_MAX_ARGS));
    std::memcpy(f->arg_names, names, sizeof(Sym) * size_t(r->arg_count));
    f->arg_kinds = static_cast<uint8_t*>(gc_alloc_atomic(FFI_MAX_ARGS));
    std::memset(f->arg_kinds, ARG_EVALUATED, FFI_MAX_ARGS);
    return make_function_value(T_ROUTINE, f);
}

Value make_routine_value(const Value* args, int count) {
    if (count < 4 || args[2].type != T_LIBRARY) ffi_raise("invalid-arg", "routine!");
    const Value& name = args[3];
    // A string or file gives its text from its index; a word or other value gives its form, so
    // "puts" and 'puts name the same export.
    if (name.type == T_STRING || name.type == T_FILE) return make_routine(args[1], args[2], value_text(name));
    return make_routine(args[1], args[2], form_to_text(name));
}

const RoutineRecord* routine_record(const Function* f) {
    return f && f->is_routine ? static_cast<const RoutineRecord*>(f->routine) : nullptr;
}
int routine_arg_count(const RoutineRecord* r) { return r->arg_count; }
FfiKind routine_result_kind(const RoutineRecord* r) { return FfiKind(r->result_kind); }

void call_routine(Value* result, Function* routine, Value* args, int count) {
    auto* r = static_cast<RoutineRecord*>(routine && routine->is_routine ? routine->routine : nullptr);
    if (!r) ffi_raise("invalid-arg", "routine!");
    // A routine made before its library was freed raises here, naming the library.
    if (!library_is_open(r->library)) ffi_raise("cannot-open", r->library->name);
    MachineArg values[FFI_MAX_ARGS];
    void* avalues[FFI_MAX_ARGS];
    Value none = make_none();
    for (int32_t i = 0; i < r->arg_count; ++i) {
        // Slots past count read as none: integer kinds pass 0, texts an empty text, decimals
        // raise. Slots beyond arg_count are ignored.
        to_machine(FfiKind(r->arg_kinds[i]), i < count ? args[i] : none, values[i]);
        avalues[i] = &values[i];
    }
    MachineArg ret;
    ret.i64 = 0;
    ffi_call(&r->cif, FFI_FN(r->entry), &ret, avalues);
    *result = from_machine(r, ret);
}

}  // namespace quarn
