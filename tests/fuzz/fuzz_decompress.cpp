// Feeds arbitrary bytes to the inflate decoder. Besides not crashing, a decode that
// succeeds must agree with zlib on the same stream's DEFLATE data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "convert/compress.h"
#include "core/gc.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] { gc_init(); return true; }();
    (void)started;
    std::vector<uint8_t> out;
    // A modest limit keeps legitimately huge expansions from exhausting the fuzzer.
    InflateStatus st = decompress_bytes(data, size, out, 1 << 24);
    if (st == INFLATE_OK && size >= 2 && (data[0] << 8 | data[1]) % 31 == 0 && !(data[1] & 0x20) &&
        (data[0] & 0x0F) == 8) {
        // A header zlib also accepts: zlib must decode the same bytes.
        std::vector<uint8_t> ref(out.size() + 1);
        uLongf n = uLongf(ref.size());
        uLong in = uLong(size);
        int rc = uncompress2(ref.data(), &n, data, &in);
        if (rc != Z_OK || n != out.size() || std::memcmp(ref.data(), out.data(), n) != 0) std::abort();
    }
    // The value-level entry point over the same bytes.
    if (size < (1 << 16)) {
        Value v = decompress_value(make_binary(data, int32_t(size)));
        if ((v.type == T_STRING) != (st == INFLATE_OK)) std::abort();
    }
    return 0;
}
