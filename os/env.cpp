/*
 * Reads, sets and lists process environment variables, checking names before they reach the C
 * library: a name must be non-empty and hold neither '=' nor a NUL.
 */
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/series.h"
#include "os/process.h"

namespace quarn {

namespace {

bool valid_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

Value env_get(std::string_view name) {
    if (!valid_name(name)) return make_none();
    const char* value = std::getenv(std::string(name).c_str());
    return value ? make_string(value) : make_none();
}

bool env_set(std::string_view name, std::string_view value) {
    if (!valid_name(name) || value.find('\0') != std::string_view::npos) return false;
    // The final argument 1 makes an existing variable be overwritten.
    return ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

Value env_list() {
    Value block = make_block(64);
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        size_t eq = entry.find('=');
        // Entries with no '=' or an empty name are skipped, so the block always holds name/value
        // pairs: "A=1" adds "A" then "1".
        if (eq == std::string_view::npos || eq == 0) continue;
        series_append_cell(block.series, make_string(entry.substr(0, eq)));
        series_append_cell(block.series, make_string(entry.substr(eq + 1)));
    }
    return block;
}

}  // namespace quarn
