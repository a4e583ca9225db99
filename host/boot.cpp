/*
 * Looks up a compiled-in boot script by exact name, linearly; null when absent.
 */
#include "host/boot.h"

namespace quarn {

const BootScript* boot_script(std::string_view name) {
    for (size_t i = 0; i < BOOT_SCRIPT_COUNT; ++i)
        if (name == BOOT_SCRIPTS[i].name) return &BOOT_SCRIPTS[i];
    return nullptr;
}

}  // namespace quarn
