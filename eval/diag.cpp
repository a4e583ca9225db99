#include "eval/diag.h"

#include <cinttypes>

#include "core/symbol.h"

namespace quarn {

namespace {

// A short text for items the diagnostics show. It covers the datatypes code is made of;
// anything else shows as its datatype name.
void mold_into(std::string& out, const Value& v, int depth) {
    char buf[64];
    switch (v.type) {
        case T_NONE: out += "none"; return;
        case T_UNSET: out += "unset"; return;
        case T_LOGIC: out += v.logic ? "true" : "false"; return;
        case T_INTEGER: std::snprintf(buf, sizeof buf, "%" PRId64, v.integer); out += buf; return;
        case T_DECIMAL: std::snprintf(buf, sizeof buf, "%.15g", v.decimal); out += buf; return;
        case T_CHAR: out += "#\""; out += char(v.ch); out += '"'; return;
        case T_WORD: out += sym_view(v.word.sym); return;
        case T_SET_WORD: out += sym_view(v.word.sym); out += ':'; return;
        case T_GET_WORD: out += ':'; out += sym_view(v.word.sym); return;
        case T_LIT_WORD: out += '\''; out += sym_view(v.word.sym); return;
        case T_REFINEMENT: out += '/'; out += sym_view(v.word.sym); return;
        case T_STRING: out += '"'; out += value_text(v); out += '"'; return;
        case T_FILE: out += '%'; out += value_text(v); return;
        case T_URL: case T_EMAIL: out += value_text(v); return;
        case T_ISSUE: out += '#'; out += value_text(v); return;
        case T_TAG: out += '<'; out += value_text(v); out += '>'; return;
        case T_PAIR:
            std::snprintf(buf, sizeof buf, "%" PRId64 "x%" PRId64, v.pair.x, v.pair.y);
            out += buf;
            return;
        case T_TUPLE:
            for (int i = 0; i < v.length; ++i) {
                if (i) out += '.';
                out += std::to_string(v.tuple[i]);
            }
            return;
        case T_TIME: {
            int64_t s = v.time.seconds;
            std::snprintf(buf, sizeof buf, "%s%" PRId64 ":%02d", s < 0 ? "-" : "", (s < 0 ? -s : s) / 3600,
                          int(((s < 0 ? -s : s) % 3600) / 60));
            out += buf;
            if (int sec = int((s < 0 ? -s : s) % 60); sec || v.time.nanos) {
                std::snprintf(buf, sizeof buf, ":%02d", sec);
                out += buf;
            }
            return;
        }
        case T_DATATYPE: out += type_name(int(v.datatype)); return;
        default: break;
    }
    if (is_cell_series(v.type)) {
        if (depth > 4) { out += "..."; return; }
        const char* open = v.type == T_BLOCK ? "[" : v.type == T_PAREN ? "(" : "";
        const char* close = v.type == T_BLOCK ? "]" : v.type == T_PAREN ? ")" : "";
        if (v.type == T_GET_PATH) out += ':';
        if (v.type == T_LIT_PATH) out += '\'';
        out += open;
        int32_t n = value_len(v);
        const char* sep = is_any_path(v.type) ? "/" : " ";
        for (int32_t i = 0; i < n && i < 20; ++i) {
            if (i) out += sep;
            mold_into(out, value_cells(v)[i], depth + 1);
        }
        if (n > 20) out += " ...";
        out += close;
        if (v.type == T_SET_PATH) out += ':';
        return;
    }
    out += type_name(v.type);
}

}  // namespace

std::string diag_mold(const Value& v) {
    std::string out;
    mold_into(out, v, 0);
    return out;
}

void diag_write_near(std::FILE* out, const Series* s, int32_t p) {
    if (s && s->kind == SK_CELLS) {
        int32_t from = p - 6 < 0 ? 0 : p - 6;
        for (int32_t i = from; i <= p + 5 && i < s->length; ++i) {
            std::string text = diag_mold(series_cells(s)[i]);
            std::fprintf(out, " %s", text.empty() ? "?" : text.c_str());
        }
    }
    std::fputc('\n', out);
}

}  // namespace quarn
