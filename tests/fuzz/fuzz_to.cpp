// Converts arbitrary text, and every value scanned from it, to each target datatype that
// does not evaluate code (objects are left out) and checks what must always hold: no
// crash, no undefined behaviour, only the documented errors, and results of the target
// datatype.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "convert/to.h"
#include "core/gc.h"
#include "core/series.h"
#include "eval/error.h"
#include "host/startup.h"

using namespace quarn;

namespace {

void convert(int type, const Value& v) {
    TrapScope trap(true, false);
    try {
        Value out = to_value(type, v);
        // Either the spec unchanged (targets without a converter) or a value of the target.
        if (!cells_identical(out, v) && out.type != type) std::abort();
    } catch (const RaisedError&) {
        const char* id = last_error().id;
        if (std::strcmp(id, "invalid-arg") != 0 && std::strcmp(id, "out-of-range") != 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] { gc_init(); startup_core(); return true; }();
    (void)started;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Value sources[2] = {make_string(text), make_binary(data, int32_t(size))};
    Value block = make_block(8);
    {
        Value scanned = to_value(T_BLOCK, sources[0]);
        int32_t n = value_len(scanned);
        for (int32_t i = 0; i < n && i < 8; ++i) series_append_cell(block.series, value_cells(scanned)[i]);
    }
    for (int type = 0; type < TYPE_COUNT; ++type) {
        if (type == T_OBJECT || type == T_IMAGE) continue;
        for (const Value& v : sources) convert(type, v);
        convert(type, block);
        for (int32_t i = 0; i < value_len(block); ++i) {
            Value item = value_cells(block)[i];
            if (item.type != T_OBJECT) convert(type, item);
        }
    }
    return 0;
}
