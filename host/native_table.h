// The native table of the language, assembled from the subsystems' row tables.
#pragma once

#include "eval/function.h"

namespace quarn {

// The rows in table order (built once); `count` receives their number.
const NativeRow* native_table_build(int* count);

}  // namespace quarn
