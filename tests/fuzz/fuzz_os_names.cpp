// Feeds arbitrary bytes to the name operations and to image-header sniffing, and checks
// what must always hold: cleaned names are absolute with no `.`, `..` or empty segment,
// split names join back to the original, and sniffed images are within the pixel limit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/gc.h"
#include "core/series.h"
#include "os/path.h"
#include "os/script.h"

using namespace quarn;

namespace {

void check_clean(const Value& cleaned) {
    std::string_view t = value_text(cleaned);
    if (t.empty() || t[0] != '/') std::abort();
    if (t == "/") return;
    for (size_t i = 1; i <= t.size();) {
        size_t end = t.find('/', i);
        if (end == std::string_view::npos) end = t.size();
        std::string_view seg = t.substr(i, end - i);
        if (seg.empty() || seg == "." || seg == "..") std::abort();
        i = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] { gc_init(); return true; }();
    (void)started;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Value name = make_string_typed(T_FILE, text);

    Value cleaned = path_clean(name);
    if (cleaned.type != T_FILE) std::abort();
    if (!text.empty() && text[0] == '/') check_clean(cleaned);

    Value parts = path_split(name);
    std::string joined(value_text(value_cells(parts)[0]));
    joined.append(value_text(value_cells(parts)[1]));
    if (text.find('/') != std::string_view::npos ? joined != text : joined != "./" + std::string(text))
        std::abort();

    if (local_path(name).size() > LOCAL_PATH_MAX) std::abort();
    path_suffix(name);
    path_dirize(name);

    Value img = sniff_image(data, size);
    if (img.type == T_IMAGE &&
        int64_t(img.image->width) * img.image->height > IMAGE_MAX_PIXELS)
        std::abort();
    return 0;
}
