// Struct specs and initial values from arbitrary script text: the text is scanned, its
// first block is the spec, and every item of the text is then stored into every field,
// read back and molded. Nothing may crash or read outside the struct's bytes.
#include <cstddef>
#include <cstdint>

#include "core/gc.h"
#include "core/series.h"
#include "eval/error.h"
#include "ffi/ffi.h"
#include "text/mold.h"
#include "text/scan.h"

using namespace quarn;

namespace {

void exercise(const Value& items) {
    Value spec = value_len(items) && value_cells(items)[0].type == T_BLOCK ? value_cells(items)[0] : items;
    Value s = make_struct(spec, items);
    StructRecord* rec = s.structure;
    for (int32_t i = 0; i < rec->field_count; ++i) {
        for (int32_t j = 0; j < value_len(items) && j < 64; ++j) {
            struct_field_store(rec, i, value_cells(items)[j]);
            (void)struct_field_value(rec, i);
        }
    }
    (void)mold_to_string(s, true);
    (void)struct_bytes(s);
    (void)make_struct(spec, struct_bytes(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] { gc_init(); return true; }();
    (void)started;
    Value items = scan_text(std::string_view(reinterpret_cast<const char*>(data), size));
    TrapScope trap(true, false);
    try {
        exercise(items);
    } catch (const RaisedError&) {
    }
    return 0;
}
