/*
 * Holds one row per file, network, process, environment and script native, pairing its name and
 * short argument spec with its handler. Each spec's order of positional arguments, refinements and
 * refinement arguments fixes the slots its handler reads.
 */
#include "os/os_natives.h"

namespace quarn {

// Rows of the file, network, process, environment and script natives, with their short
// argument specs; start-up takes each handler from here by name.
const NativeRow OS_NATIVES[] = {
    {"to-local-file", "path", n_to_local_file},
    {"to-quarn-file", "path", n_to_quarn_file},
    {"suffix?", "path", n_suffix_q},
    {"dirize", "path", n_dirize},
    {"split-path", "target", n_split_path},
    {"clean-path", "target", n_clean_path},
    {"exists?", "file", n_exists_q},
    {"size?", "target", n_size_q},
    {"dir?", "target", n_dir_q},
    {"make-dir", "path /deep", n_make_dir},
    {"rename", "old new", n_rename},
    {"delete", "target", n_delete},
    {"read",
     "source /binary /string /direct /no-wait /lines /part size /with end-of-line /mode args "
     "/custom params /skip length",
     n_read},
    {"write",
     "destination value /binary /string /direct /append /no-wait /lines /part size /with "
     "end-of-line /allow access /mode args /custom params",
     n_write},
    {"run", "file /as suffix", n_run},
    {"launch", "value /reboot /uninstall /link url /quit /secure-cmd /as-is /install", n_launch},
    {"get-env", "var", n_get_env},
    {"set-env", "var value", n_set_env},
    {"list-env", "", n_list_env},
    {"load", "source /header /next /library /markup /all", n_load},
    {"do", "value /args arg /next", n_do},
    {"save", "where value /header header-data /bmp /png /all", n_save},
};
// The count comes from the array's size, so adding or removing a row keeps it in step without
// editing a number.
const int OS_NATIVE_COUNT = int(sizeof OS_NATIVES / sizeof OS_NATIVES[0]);

}  // namespace quarn
