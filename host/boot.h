// The boot scripts, compiled into the executable from host/boot/*.qn.
#pragma once

#include <cstddef>
#include <string_view>

namespace quarn {

struct BootScript {
    const char* name;  // file name without ".qn"
    const char* text;  // NUL-terminated
    size_t size;
};

extern const BootScript BOOT_SCRIPTS[];
extern const size_t BOOT_SCRIPT_COUNT;

// The script of that name, or null.
const BootScript* boot_script(std::string_view name);

}  // namespace quarn
