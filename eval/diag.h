// Diagnostic lines of the evaluator (written to standard error): the not-defined line,
// the error trace and the set-trace line all show the items around a position.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/series.h"
#include "core/value.h"

namespace quarn {

// The molded text of one item, as the diagnostics show it (through the molder).
std::string diag_mold(const Value& v);
// " %s" for each item of the buffer from max(p - 6, 0) to p + 5 that exists, then "\n".
void diag_write_near(std::FILE* out, const Series* s, int32_t p);

}  // namespace quarn
