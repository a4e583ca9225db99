// Scans arbitrary bytes and molds the result both ways, then scans the mold again: no
// input may crash the scanner or the molder, read past the end, or loop.
// Run with ASAN_OPTIONS=detect_leaks=0: spellings are interned for the whole run on
// purpose, and the leak checker reports them at exit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/gc.h"
#include "core/series.h"
#include "text/mold.h"
#include "text/scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = (quarn::gc_init(), true);
    (void)started;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    quarn::Value header;
    quarn::Value block = quarn::scan_text(text, &header);
    quarn::Value molded = quarn::mold_to_string(block, true);
    quarn::mold_to_string(block, false);
    quarn::mold_to_string(header, true);
    quarn::scan_text(quarn::value_text(molded));
    return 0;
}
