/*
 * Natives `read` and `write` for files and URLs. Refinement flags sit at fixed argument slots,
 * each checked with `used`, and a `/part` count sits in the slot after its flag. `read` sends a
 * url! to the network, a directory to its listing and a file to bytes shaped as binary, lines or
 * string; `write` builds bytes with `write_bytes`, then writes or appends them.
 */
#include <string>

#include "core/series.h"
#include "eval/error.h"
#include "os/file.h"
#include "os/net.h"
#include "os/os_natives.h"
#include "os/path.h"
#include "text/mold.h"

namespace quarn {

namespace {

bool used(const Value* args, int count, int slot) { return slot < count && is_true(args[slot]); }

// The `/part` count when given as an integer; -1 (no limit) otherwise or when negative.
int64_t part_limit(const Value* args, int count, int flag_slot) {
    if (!used(args, count, flag_slot) || flag_slot + 1 >= count) return -1;
    const Value& size = args[flag_slot + 1];
    return size.type == T_INTEGER && size.integer >= 0 ? size.integer : -1;
}

void append_text(std::string& out, const Value& v, bool mold) {
    out.append(value_text(mold_to_string(v, mold)));
}

// The bytes `write` puts in the file for `value`.
std::string write_bytes(const Value& value, bool lines, int64_t limit) {
    std::string out;
    if (lines) {
        if (value.type == T_BLOCK) {
            // With lines, each block item is formed rather than molded and followed by LF, so [1
            // "a"] writes "1\na\n"; the limit is not applied here.
            for (int32_t i = 0; i < value_len(value); ++i) {
                append_text(out, value_cells(value)[i], false);
                out.push_back('\n');
            }
        } else {
            append_text(out, value, false);
            out.push_back('\n');
        }
        return out;
    }
    if (value.type == T_STRING || value.type == T_BINARY) {
        size_t n = size_t(value_len(value));
        // Strings and binaries are written raw, cut to the limit when one is given; any other
        // value is molded and never cut.
        if (limit >= 0 && uint64_t(limit) < n) n = size_t(limit);
        out.assign(reinterpret_cast<const char*>(value_bytes(value)), n);
        return out;
    }
    append_text(out, value, true);
    return out;
}

}  // namespace

// A directory named with a trailing slash (or `.`, `..`) reads as its listing; named like
// a file it raises `cannot-open` with its full path.
void n_read(Value* result, Value* args, int count) {
    const Value& source = args[0];
    if (source.type == T_URL) {
        *result = read_url(source);
        return;
    }
    std::string path = local_path(source);
    if (file_is_directory(path)) {
        if (!names_listing(path)) raise_error("cannot-open", absolute_path(path).c_str());
        *result = read_directory(path);
        return;
    }
    std::string bytes;
    // The /part limit comes from slot 6; binary is tested before lines, so the result is binary
    // when both flags are set.
    if (!file_read_bytes(path, part_limit(args, count, 6), bytes)) {
        *result = make_none();
    } else if (used(args, count, 1)) {
        *result = make_binary(bytes.data(), int32_t(bytes.size()));
    } else if (used(args, count, 5)) {
        *result = split_lines(bytes);
    } else {
        *result = make_string(bytes);
    }
}

void n_write(Value* result, Value* args, int count) {
    std::string bytes = write_bytes(args[1], used(args, count, 7), part_limit(args, count, 8));
    bool ok = file_write_bytes(local_path(args[0]), bytes, used(args, count, 5));
    *result = ok ? args[0] : make_none();
}

}  // namespace quarn
