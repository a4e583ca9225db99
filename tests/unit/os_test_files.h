// Small helpers of the file tests: file! values, whole files read and written as bytes,
// and results shown as text.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "core/series.h"
#include "core/value.h"
#include "text/mold.h"

namespace os_test {

inline quarn::Value file(const std::string& t) { return quarn::make_string_typed(quarn::T_FILE, t); }
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string molded(const quarn::Value& v) {
    return std::string(quarn::value_text(quarn::mold_to_string(v, true)));
}
// A block as its molded items in brackets (whatever line-break flag the scanner left on
// it), any other value molded.
inline std::string shape(const quarn::Value& v) {
    if (v.type != quarn::T_BLOCK) return molded(v);
    std::string out = "[";
    for (int32_t i = 0; i < quarn::value_len(v); ++i) out += (i ? " " : "") + molded(quarn::value_cells(v)[i]);
    return out + "]";
}

}  // namespace os_test
