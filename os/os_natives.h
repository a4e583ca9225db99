// Handlers of the file, network, process and environment natives, and of `load`, `do`
// and `save`.
//
// Each has the native calling convention handler(result, args, count). Slots follow each
// native's signature: the positional arguments, then per refinement its flag and its
// arguments. A slot at or past `count` reads as an unused refinement. Start-up places
// these handlers in the native table.
#pragma once

#include "core/value.h"
#include "eval/function.h"

namespace quarn {

// The rows start-up merges into the native table: {name, short spec, handler}.
extern const NativeRow OS_NATIVES[];
extern const int OS_NATIVE_COUNT;

// Names and status (os/n_path.cpp).
void n_to_local_file(Value* result, Value* args, int count);  // path
void n_to_quarn_file(Value* result, Value* args, int count);  // path
void n_suffix_q(Value* result, Value* args, int count);       // path
void n_dirize(Value* result, Value* args, int count);         // path
void n_split_path(Value* result, Value* args, int count);     // target
void n_clean_path(Value* result, Value* args, int count);     // target
void n_exists_q(Value* result, Value* args, int count);       // file
void n_size_q(Value* result, Value* args, int count);         // target
void n_dir_q(Value* result, Value* args, int count);          // target
void n_make_dir(Value* result, Value* args, int count);       // path /deep
void n_rename(Value* result, Value* args, int count);         // old new
void n_delete(Value* result, Value* args, int count);         // target

// Whole-file and URL reads and writes (os/n_io.cpp).
// source /binary /string /direct /no-wait /lines /part size /with end-of-line /mode args
// /custom params /skip length
void n_read(Value* result, Value* args, int count);
// destination value /binary /string /direct /append /no-wait /lines /part size /with
// end-of-line /allow access /mode args /custom params
void n_write(Value* result, Value* args, int count);

// Processes and environment (os/n_process.cpp).
void n_run(Value* result, Value* args, int count);     // file /as suffix
// value /reboot /uninstall /link url /quit /secure-cmd /as-is /install
void n_launch(Value* result, Value* args, int count);
void n_get_env(Value* result, Value* args, int count);   // var
void n_set_env(Value* result, Value* args, int count);   // var value
void n_list_env(Value* result, Value* args, int count);  // (no arguments)
// The handler of the words kept for scripts that call them but that do nothing here:
// browse, set-browser-path, do-browser, access-os, create-link, get-modes, set-modes,
// close, read-io, write-io, update, query. Gives none.
void n_os_nothing(Value* result, Value* args, int count);

// Script loading and saving (os/n_script.cpp). `load` and `save` find their refinements
// by name in the running native's record (`current_native`).
void n_load(Value* result, Value* args, int count);  // source /header /next /library /markup /all
void n_do(Value* result, Value* args, int count);    // value /args arg /next
// where value /header header-data /bmp /png /all
void n_save(Value* result, Value* args, int count);

}  // namespace quarn
