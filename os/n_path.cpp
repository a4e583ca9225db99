/*
 * Path natives that forward to the path and file helpers, converting their argument with
 * local_path first wherever a real file is touched. The natives that change the file system return
 * their first argument whatever happens and ignore failures; only the query natives report
 * results.
 */
#include "os/file.h"
#include "os/os_natives.h"
#include "os/path.h"

namespace quarn {

namespace {

bool used(const Value* args, int count, int slot) { return slot < count && is_true(args[slot]); }

}  // namespace

void n_to_local_file(Value* result, Value* args, int) { *result = to_local_file(args[0]); }
void n_to_quarn_file(Value* result, Value* args, int) { *result = to_quarn_file(args[0]); }
void n_suffix_q(Value* result, Value* args, int) { *result = path_suffix(args[0]); }
void n_dirize(Value* result, Value* args, int) { *result = path_dirize(args[0]); }
void n_split_path(Value* result, Value* args, int) { *result = path_split(args[0]); }
void n_clean_path(Value* result, Value* args, int) { *result = path_clean(args[0]); }

void n_exists_q(Value* result, Value* args, int) {
    *result = make_logic(file_exists(local_path(args[0])));
}

void n_size_q(Value* result, Value* args, int) {
    auto size = file_size(local_path(args[0]));
    *result = size ? make_integer(*size) : make_none();
}

void n_dir_q(Value* result, Value* args, int) {
    *result = make_logic(file_is_directory(local_path(args[0])));
}

void n_make_dir(Value* result, Value* args, int count) {
    // Arguments of any other type pass through unchanged without creating anything; the flag in
    // slot 1 makes ancestors be created too.
    if (args[0].type == T_FILE || args[0].type == T_STRING)
        make_directory(local_path(args[0]), used(args, count, 1));
    *result = args[0];
}

void n_rename(Value* result, Value* args, int) {
    // Both names must be file!; the rename's result is discarded, so a refused rename still
    // returns the source.
    if (args[0].type == T_FILE && args[1].type == T_FILE)
        rename_file(local_path(args[0]), local_path(args[1]));
    *result = args[0];
}

// A name ending in "/" names a directory, which goes when it is empty (so `delete-dir`
// can finish its work); any other name a file.
void n_delete(Value* result, Value* args, int) {
    const Value& target = args[0];
    if (target.type == T_FILE) {
        std::string_view name = value_text(target);
        // The trailing-slash test uses the value's text as written, before conversion to a local
        // path.
        if (!name.empty() && name.back() == '/') delete_empty_directory(local_path(target));
        else delete_file(local_path(target));
    }
    *result = target;
}

}  // namespace quarn
