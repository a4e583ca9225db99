// Processes and the environment: `run`, `launch`, `get-env`, `set-env`, `list-env`.
//
// Child processes are always started from an argument vector, never through a shell, so
// no text a script passes can become a command of its own. They are not waited for: a
// small thread per child collects its exit status, so no finished child lingers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace quarn {

// The running interpreter's executable (/proc/self/exe), or "quarn-view" when unknown.
std::string self_executable();

// Starts `argv[0]` (searched on PATH when it holds no `/`) with the argument vector, not
// waiting for it. False when it cannot be started.
bool spawn_detached(const std::vector<std::string>& argv);

// `run`: opens a document, directory or URL with the desktop's default handler (xdg-open).
void open_with_default_handler(std::string_view target);

// The argument vector `launch` starts: the executable, then "-i" (install) or "-u"
// (uninstall) when asked, then "-s" and the script argument. With `as_is` the argument
// is split on white space into several arguments; an empty argument adds neither "-s"
// nor anything after it.
std::vector<std::string> launch_argv(const std::string& exe, std::string_view arg,
                                     bool install, bool uninstall, bool as_is);

// `launch`: starts this interpreter on `arg`; when that fails, opens `arg` (or the
// executable when `arg` is empty) with the default handler.
void launch_interpreter(std::string_view arg, bool install, bool uninstall, bool as_is);

// Environment: the value of a variable as a string!, or none when it is not set.
Value env_get(std::string_view name);
// Sets a variable for this process and its children; false when the name is not valid.
bool env_set(std::string_view name, std::string_view value);
// Every variable: a block of name and value strings, alternating, in the system's order.
Value env_list();

}  // namespace quarn
