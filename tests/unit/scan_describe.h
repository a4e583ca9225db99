// A structural description of scanned values for the scanner's tests: the datatype name
// and the raw payload, independent of the molder, so the scanner is checked on its own.
#pragma once

#include <cstdio>
#include <string>

#include "core/series.h"
#include "core/symbol.h"
#include "core/value.h"

namespace quarn_test {

// Gives "type:payload", where type is the datatype name. An integer 5 gives "integer:5", and a
// block holding 1 and a word gives "block:[integer:1 word:a]", because its items are described
// recursively.
inline std::string describe(const quarn::Value& v) {
    using namespace quarn;
    std::string out = type_name(v.type);
    // Type names end in '!', so "integer!" becomes "integer" before the colon.
    out.pop_back();  // drop the '!'
    out += ':';
    char buf[96];
    switch (v.type) {
        // Money is read from the integer field, so its raw stored integer is shown, not a $
        // amount.
        case T_INTEGER: case T_MONEY:
            out += std::to_string(v.integer);
            break;
        case T_DECIMAL:
            // %.17g gives enough digits to tell any two doubles apart; 0.1 shows as
            // 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", v.decimal);
            out += buf;
            break;
        case T_CHAR: out += std::to_string(v.ch); break;
        case T_LOGIC: out += v.logic ? "true" : "false"; break;
        case T_PAIR: out += std::to_string(v.pair.x) + "x" + std::to_string(v.pair.y); break;
        case T_TUPLE:
            for (int i = 0; i < v.length; ++i) out += (i ? "." : "") + std::to_string(v.tuple[i]);
            // For a tuple of three or fewer bytes, a fourth byte other than 255 is flagged, so
            // tests see how the unused slot was filled.
            if (v.length <= 3 && v.tuple[3] != 255) out += "(no 255)";
            break;
        case T_TIME:
            out += std::to_string(v.time.seconds) + "s" + std::to_string(v.time.nanos) + "n";
            break;
        case T_DATE:
            out += std::to_string(v.date.day) + "d";
            // The time fields appear only when the date has a time; the zone follows, after 'n'
            // and before 'z'.
            if (v.date.has_time)
                out += "/" + std::to_string(v.date.seconds) + "s" + std::to_string(v.date.nanos) +
                       "n" + std::to_string(v.date.zone) + "z";
            break;
        case T_BINARY:
            for (int i = 0; i < value_len(v); ++i) {
                // Binary shows as uppercase hex pairs with no separators, so the bytes 1 and 255
                // give "01FF".
                std::snprintf(buf, sizeof buf, "%02X", value_bytes(v)[i]);
                out += buf;
            }
            break;
        default:
            // Words give their symbol text and strings their text. Cell series list their items'
            // descriptions, separated by spaces, inside brackets. Any other type gets nothing
            // after the colon.
            if (is_any_word(v.type)) {
                out += sym_view(v.word.sym);
            } else if (is_any_string(v.type)) {
                out += value_text(v);
            } else if (is_cell_series(v.type)) {
                out += '[';
                for (int i = 0; i < value_len(v); ++i)
                    out += (i ? " " : "") + describe(value_cells(v)[i]);
                out += ']';
            }
    }
    return out;
}

}  // namespace quarn_test
