#include <cctype>
#include <string>

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "ffi/ffi.h"
#include "os/file.h"
#include "os/os_natives.h"
#include "os/path.h"
#include "os/script.h"
#include "text/mold.h"
#include "text/scan.h"
#include "view/image.h"

namespace quarn {

namespace {

// Whether the running native's refinement `name` was used: its flag slot is found by
// walking the refinement table of the native's own record, since `load` and `save` may
// run under a full spec or under their short table spec.
bool refinement_used(std::string_view name, const Value* args, int count) {
    const Function* f = current_native;
    if (!f) return false;
    Sym key = sym_lookup(name);
    if (!key) return false;
    int slot = f->arg_count;
    for (int r = 0; r < f->refine_count; ++r) {
        if (sym_same(f->refine_names[r], key)) return slot < count && is_true(args[slot]);
        slot += 1 + f->refine_arg_counts[r];
    }
    return false;
}

// A block of exactly one value gives that value; any other block is the result itself.
Value unwrap(const Value& block) {
    return value_len(block) == 1 ? value_cells(block)[0] : block;
}

// Evaluates a block or paren from its index in the current context.
Value do_from_index(const Value& block) {
    Value result = make_unset();
    int32_t pos = block.index < 0 ? 0 : block.index;
    while (pos < block.series->length && eval_state.signal == SIGNAL_NONE)
        result = eval_expression(block, pos);
    return result;
}

// Reads a script file whole for `load` and `do`; `cannot-open` when it cannot be read.
std::string read_script(const std::string& path) {
    std::string bytes;
    if (!file_read_bytes(path, -1, bytes)) raise_error("cannot-open", path.c_str());
    return bytes;
}

Value load_file(const Value& source) {
    std::string path = local_path(source);
    if (file_is_directory(path)) {
        if (!names_listing(path)) raise_error("cannot-open", absolute_path(path).c_str());
        return read_directory(path);
    }
    std::string bytes = read_script(path);
    Value image = sniff_image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (image.type == T_IMAGE) return image;
    return unwrap(scan_text(bytes));
}

// Whether a file name ends in ".png", in any case.
bool has_png_suffix(const std::string& name) {
    if (name.size() < 4) return false;
    std::string_view tail = std::string_view(name).substr(name.size() - 4);
    static const char png[] = ".png";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(tail[size_t(i)])) != png[i]) return false;
    return true;
}

// The text `save` writes for a value that is not written as an image.
std::string saved_text(const Value& value) {
    if (value.type == T_STRING) return std::string(value_text(value));
    std::string out;
    if (value.type == T_BLOCK) {
        for (int32_t i = 0; i < value_len(value); ++i) {
            if (i) out.push_back(' ');
            out.append(value_text(mold_to_string(value_cells(value)[i], true)));
        }
        return out;
    }
    return std::string(value_text(mold_to_string(value, true)));
}

}  // namespace

void n_load(Value* result, Value* args, int count) {
    const Value& source = args[0];
    if ((source.type == T_STRING || source.type == T_FILE) &&
        refinement_used("library", args, count)) {
        *result = open_library(value_text(source));
        return;
    }
    switch (source.type) {
        case T_STRING: *result = unwrap(scan_text(value_text(source))); return;
        case T_BINARY: {
            Value image = sniff_image(value_bytes(source), size_t(value_len(source)));
            if (image.type == T_IMAGE) {
                *result = image;
                return;
            }
            std::string_view text(reinterpret_cast<const char*>(value_bytes(source)),
                                  size_t(value_len(source)));
            *result = unwrap(scan_text(text));
            return;
        }
        case T_FILE: *result = load_file(source); return;
        default: *result = source; return;
    }
}

void n_do(Value* result, Value* args, int) {
    const Value& value = args[0];
    switch (value.type) {
        case T_STRING: *result = do_block_here(scan_text(value_text(value))); return;
        case T_BLOCK:
        case T_PAREN: *result = do_from_index(value); return;
        case T_FILE: {
            std::string bytes = read_script(local_path(value));
            *result = do_block_here(scan_text(bytes));
            return;
        }
        case T_FUNCTION:
        case T_NATIVE:
        case T_ROUTINE: {
            Function* f = value.function;
            int32_t n = f->slot_count > 0 ? f->slot_count : 1;
            Value* slots = gc_new_array<Value>(size_t(n));  // all none: no arguments given
            *result = call_function(f, slots, f->slot_count);
            return;
        }
        default: *result = value; return;
    }
}

// The file name is the text of `where` as it stands: relative to the current directory.
void n_save(Value* result, Value* args, int count) {
    const Value& where = args[0];
    const Value& value = args[1];
    *result = where;
    std::string name(is_any_string(where.type) ? value_text(where) : std::string_view());
    // A save that wrote nothing raises instead of returning as if it had: the caller's
    // data would otherwise be lost without a word.
    if (name.empty() || name.find('\0') != std::string::npos) raise_error("cannot-open", name.c_str());
    if (value.type == T_IMAGE && image_has_pixels(value.image) &&
        (has_png_suffix(name) || refinement_used("png", args, count))) {
        if (!encode_png(name.c_str(), value.image)) raise_error("cannot-open", name.c_str());
        return;
    }
    if (!file_write_bytes(name, saved_text(value), false)) raise_error("cannot-open", name.c_str());
}

}  // namespace quarn
