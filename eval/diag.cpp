/*
 * Molds the cells of a buffer to text and writes those around a position on one line, for the
 * evaluator's diagnostics.
 */
#include "eval/diag.h"

#include "text/mold.h"

namespace quarn {

std::string diag_mold(const Value& v) {
    Value text = mold_to_string(v, true);
    return std::string(value_text(text));
}

void diag_write_near(std::FILE* out, const Series* s, int32_t p) {
    if (s && s->kind == SK_CELLS) {
        int32_t from = p - 6 < 0 ? 0 : p - 6;
        for (int32_t i = from; i <= p + 5 && i < s->length; ++i) {
            std::string text = diag_mold(series_cells(s)[i]);
            // An item that molds to empty text shows as "?".
            std::fprintf(out, " %s", text.empty() ? "?" : text.c_str());
        }
    }
    std::fputc('\n', out);
}

}  // namespace quarn
