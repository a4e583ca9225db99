// Feeds arbitrary text to the three decoders and checks what must always hold: the
// output fits the stated capacity, and re-encoding the output decodes to it again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "convert/encode.h"
#include "core/gc.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] { gc_init(); return true; }();
    (void)started;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int64_t base : {2, 16, 64}) {
        std::vector<uint8_t> bytes = debase_text(text, base);
        if (bytes.size() > debase_capacity(size, base)) std::abort();
        std::string again = enbase_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), base);
        if (debase_text(again, base) != bytes) std::abort();
    }
    std::string plain = dehex_text(text);
    if (plain.size() > size) std::abort();
    return 0;
}
