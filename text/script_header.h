// Recording a script's header in `system/script`.
#pragma once

#include "core/value.h"

namespace quarn {

// Sets `system/script/header` to the header block and `system/script/title` to the value
// after its last `title:` set-word that is a file, URL or string ("Untitled" when none).
// Does nothing when `system` or `system/script` is not an object.
void set_script_header(const Value& header);

}  // namespace quarn
