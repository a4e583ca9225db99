// Foreign functions: library!, routine! and struct! values.
//
// A `library!` is a shared object opened with dlopen. A `routine!` is one exported
// function of a library together with the kinds of its arguments and result; calling it
// converts the argument values to machine values, calls the function through libffi and
// converts the result back. A `struct!` is a block of raw memory with named, typed fields,
// laid out packed (each field directly after the previous one, no alignment gaps), whose
// address can be handed to routines.
//
// Types are written as the first item of a type block (`[int]`, `[string!]`,
// `[struct! [...]]`); the item's text (a string's characters, a word's spelling, a
// datatype's name, "struct!" for a struct value) names the kind, ignoring case. On this
// 64-bit platform addresses (text fields, struct-pointer fields, text and struct
// arguments) are 8 bytes, C `long` is 64 bits, and doubles travel for real.
//
// Memory: every record here is collected. A struct keeps its data bytes and its own copy
// of each text field alive for as long as the struct itself is reachable; foreign code
// that keeps an address beyond the call must be matched by the script keeping the struct
// (or string) referenced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/value.h"

namespace quarn {

struct Function;

// What a type word stands for.
enum FfiKind : uint8_t {
    FK_NONE = 0,  // unknown or missing type: 0 as argument, unset! as result
    FK_INT32,     // integer, int, int32, word
    FK_INT64,     // long: the platform's C long, 64 bits
    FK_BYTE,      // char, byte, int8
    FK_BOOL,      // logic, bool, boolean (an int-sized flag)
    FK_TEXT,      // string, c-string, file!: address of a NUL-terminated text
    FK_DOUBLE,    // decimal, double (and float inside structs)
    FK_FLOAT,     // float as a routine argument or result: a C float
    FK_PAIR,      // pair: two 32-bit integers in a struct; 0 as argument
    FK_STRUCT,    // struct: address of the data bytes, or an inline nested struct
};

// The kind named by a type text, ignoring case (FK_NONE when unknown).
FfiKind ffi_kind_of_text(std::string_view text);
// The type text of a type block's first item; false when the item gives no text.
bool ffi_type_text(const Value& item, std::string& out);

// ---- libraries ---------------------------------------------------------------------------

struct LibraryRecord {
    void* handle;      // from dlopen; null once freed
    const char* name;  // the name it was opened under (collected copy)
};

// Opens a shared object: the name as given, then, when that fails and the file name has
// no ".", the name + ".so", then "lib" + file name + ".so" in the same directory. Raises
// `cannot-open` with the name when all fail.
Value open_library(std::string_view name);
// `free`: unloads the library of a library! value. Every copy of the value and every
// routine made from it then refuses to call into it. Other values are left alone.
void library_free(const Value& v);
inline bool library_is_open(const LibraryRecord* lib) { return lib && lib->handle; }
// The handler of the `free` native (signature `value`): `library_free` of its argument;
// the result is none for every argument.
void ffi_native_free(Value* result, Value* args, int count);

// ---- routines ----------------------------------------------------------------------------

constexpr int FFI_MAX_ARGS = 16;

struct StructRecord;

// A routine! value is a function record flagged native and routine whose `routine`
// points at one of these.
struct RoutineRecord;

// `make routine! spec library name`. Errors: `invalid-arg` with "library!" when the
// library is not an open library! value, with "routine!" when the spec is not a block;
// `cannot-open` with the name when the library has no such export.
Value make_routine(const Value& spec, const Value& library, std::string_view name);
// The call of a routine with the gathered argument slots (missing ones read as none).
// Raises `cannot-open` with the library's name once the library has been freed.
void call_routine(Value* result, Function* routine, Value* args, int count);
// The routine record of a routine! value's function record, or null.
const RoutineRecord* routine_record(const Function* f);
int routine_arg_count(const RoutineRecord* r);
FfiKind routine_result_kind(const RoutineRecord* r);

// ---- structs -----------------------------------------------------------------------------

struct StructField {
    Sym name;
    uint8_t kind;      // FfiKind
    uint8_t datatype;  // Type code the field reads as
    int32_t offset;
    int32_t size;
    const char* type_text;  // as written (collected copy)
};

struct StructRecord {
    int32_t field_count;
    int32_t size;         // total size in bytes (the data holds at least 1 byte)
    StructField* fields;
    uint8_t* data;        // collected, pointer-free; zero-filled when made
    void** slots;         // per field: the struct's own text copy, or the record of a
                          // struct-pointer field, or null
};

// Structs whose layout would exceed this many bytes, nest deeper than this many levels or
// take too long to lay out, are refused with `invalid-arg` "struct!".
constexpr int64_t STRUCT_MAX_SIZE = int64_t(1) << 24;
constexpr int STRUCT_MAX_DEPTH = 32;

// `make struct! spec init`: `init` is a block of field values, a binary of exactly the
// struct's size, or anything else (no initial values). Raises `invalid-arg` with
// "struct!" when the spec is not a block.
Value make_struct(const Value& spec, const Value& init);
// A struct record laid out from a spec block, zero-filled (no error checks on `spec`).
StructRecord* struct_layout(const Value& spec);
Value struct_value(StructRecord* rec);

// Position of the field spelled `name` (any letter case), or -1.
int struct_field_index(const StructRecord* rec, Sym name);
// Field access for paths; both raise `no-field` with the name for an unknown field.
Value struct_get_field(const Value& s, Sym name);
void struct_set_field(const Value& s, Sym name, const Value& v);
// By position (0 <= i < field_count).
Value struct_field_value(const StructRecord* rec, int i);
void struct_field_store(StructRecord* rec, int i, const Value& v);

// A new binary! holding a copy of the data bytes (`third` of a struct).
Value struct_bytes(const Value& s);
// A new block of the field names as words (`first`) / of the field values (`second`).
Value struct_field_words(const Value& s);
Value struct_field_values(const Value& s);

// The struct's text for mold and form, appended to a character buffer:
// "make struct! [a [int] b [char]] [0 #"^@"]" (field names and type texts as written,
// then the molded field values).
void struct_text(Series* out, const Value& s);

// ---- make --------------------------------------------------------------------------------
// The `make` of routine! and struct!, over the slots `make` gathers for them: slot 0 the
// datatype, then the spec, then the library and the routine name (routine!, count 4) or
// the initial values (struct!, count 3 when given).

// A routine when there are four slots and slot 2 is a library! (the name is the text of
// a string or file from its index, else slot 3's form text); else `invalid-arg` "routine!".
Value make_routine_value(const Value* args, int count);
// `invalid-arg` "struct!" with the datatype alone; else a struct from slot 1 and, with
// three slots, the initial values of slot 2.
Value make_struct_value(const Value* args, int count);

// ---- glue --------------------------------------------------------------------------------

// Links the layer into the molder (struct text) and into `make` (routine! and struct!).
// Start-up calls it; calling it again changes nothing. The files that make
// routines and structs also call it when the program starts, so any program that can
// hold such a value has them linked.
void ffi_install();

// The integer a value passes as a number: a logic 0 or 1, an integer itself, a decimal
// truncated toward zero (saturating; NaN gives 0), a char its code; anything else 0.
int64_t ffi_integer_of(const Value& v);

// Raises a language error (id and one argument text) through the evaluator.
[[noreturn]] void ffi_raise(const char* id, const char* arg);

}  // namespace quarn
