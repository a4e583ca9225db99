#include <cstdlib>
#include <string>

#include "core/series.h"
#include "os/os_natives.h"
#include "os/process.h"
#include "text/mold.h"

namespace quarn {

namespace {

bool used(const Value* args, int count, int slot) { return slot < count && is_true(args[slot]); }

// Form text with its full length (a NUL inside it is kept, and then refused).
std::string form_text(const Value& v) { return std::string(value_text(mold_to_string(v, false))); }

// The text a process native passes on: a file!, url! or string! as its characters from the
// index (a file! by its bare name), none as nothing, anything else as its form text.
std::string command_text(const Value& v) {
    if (v.type == T_FILE || v.type == T_URL || v.type == T_STRING) return std::string(value_text(v));
    if (v.type == T_NONE) return std::string();
    return form_text(v);
}

}  // namespace

void n_run(Value* result, Value* args, int) {
    if (args[0].type != T_NONE) open_with_default_handler(command_text(args[0]));
    *result = make_none();
}

void n_launch(Value* result, Value* args, int count) {
    launch_interpreter(command_text(args[0]), used(args, count, 8), used(args, count, 2),
                       used(args, count, 7));
    if (used(args, count, 5)) std::exit(0);
    *result = make_none();
}

void n_get_env(Value* result, Value* args, int) { *result = env_get(form_text(args[0])); }

void n_set_env(Value* result, Value* args, int) {
    env_set(form_text(args[0]), form_text(args[1]));
    *result = make_none();
}

void n_list_env(Value* result, Value*, int) { *result = env_list(); }

void n_os_nothing(Value* result, Value*, int) { *result = make_none(); }

}  // namespace quarn
