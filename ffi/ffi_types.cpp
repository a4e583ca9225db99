// Type words of routine and struct specs, number conversion, the links into the molder
// and the evaluator, and the raising of errors for the foreign-function layer.
#include <strings.h>

#include "core/series.h"
#include "core/symbol.h"
#include "convert/make.h"
#include "eval/error.h"
#include "ffi/ffi.h"
#include "text/mold.h"

namespace quarn {

namespace {

struct KindName {
    const char* text;
    FfiKind kind;
};

// Each kind is listed under its bare name and, where a datatype exists, under that name with "!",
// because ffi_type_text turns a datatype item into its type name. "float" maps to FK_FLOAT; struct
// layout stores it as an 8-byte double.
const KindName KIND_NAMES[] = {
    {"integer!", FK_INT32}, {"integer", FK_INT32}, {"int", FK_INT32},     {"int32", FK_INT32},
    {"word", FK_INT32},     {"long", FK_INT64},    {"char!", FK_BYTE},     {"char", FK_BYTE},
    {"byte", FK_BYTE},      {"int8", FK_BYTE},     {"logic!", FK_BOOL},    {"logic", FK_BOOL},
    {"bool", FK_BOOL},      {"boolean", FK_BOOL},  {"string!", FK_TEXT},   {"string", FK_TEXT},
    {"file!", FK_TEXT},     {"c-string", FK_TEXT}, {"decimal!", FK_DOUBLE}, {"decimal", FK_DOUBLE},
    {"double", FK_DOUBLE},  {"float", FK_FLOAT},   {"pair!", FK_PAIR},     {"pair", FK_PAIR},
    {"struct!", FK_STRUCT}, {"struct", FK_STRUCT},
};

}  // namespace

FfiKind ffi_kind_of_text(std::string_view text) {
    for (const KindName& k : KIND_NAMES) {
        // The length test makes the match whole. Without it the text "in" would compare only two
        // characters and match "int". The bounded compare also stays inside the view, which need
        // not end in a NUL. Empty text matches no row.
        if (text.size() == std::strlen(k.text) && strncasecmp(text.data(), k.text, text.size()) == 0)
            return k.kind;
    }
    return FK_NONE;
}

bool ffi_type_text(const Value& item, std::string& out) {
    switch (item.type) {
        case T_STRING: out.assign(value_text(item)); return true;
        case T_WORD:
        case T_LIT_WORD: out.assign(sym_view(item.word.sym)); return true;
        case T_DATATYPE: out.assign(type_name(int(item.datatype))); return true;
        case T_STRUCT: out.assign("struct!"); return true;
        default: return false;
    }
}

void ffi_install() {
    mold_set_struct_text_writer(struct_text);
    make_hooks[T_ROUTINE] = make_routine_value;
    make_hooks[T_STRUCT] = make_struct_value;
}

int64_t ffi_integer_of(const Value& v) {
    switch (v.type) {
        case T_LOGIC: return v.logic ? 1 : 0;
        case T_INTEGER: return v.integer;
        case T_CHAR: return v.ch;
        case T_DECIMAL: {
            double d = v.decimal;
            // NaN is the only value not equal to itself. The upper literal rounds to 2^63 as a
            // double, so 1e19 gives INT64_MAX and -1e300 gives INT64_MIN. In range, the cast
            // truncates: 3.9 gives 3 and -3.9 gives -3.
            if (!(d == d)) return 0;
            if (d >= 9223372036854775807.0) return INT64_MAX;
            if (d <= -9223372036854775808.0) return INT64_MIN;
            return int64_t(d);
        }
        default: return 0;
    }
}

void ffi_raise(const char* id, const char* arg) { raise_error(id, arg); }

}  // namespace quarn
