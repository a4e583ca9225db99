/*
 * Turns language file names into operating-system paths and carries out the text-only name
 * operations. `local_path` asks `base_directory` for `system/script/path` on every call, so a
 * change to that field takes effect at once. The name operations build fresh file! or string!
 * values rather than changing their input, and give back non-text inputs as they are. Only
 * `path_clean` consults the process, through getcwd.
 */
#include "os/path.h"

#include <unistd.h>

#include <vector>

#include "core/context.h"
#include "core/series.h"

namespace quarn {

namespace {

bool is_name_text(const Value& v) { return v.type == T_FILE || v.type == T_STRING; }

// A field of an object value, or null when `holder` is not an object or lacks it.
const Value* object_field(const Value* holder, std::string_view name) {
    // Taking a null holder lets lookups chain, as `base_directory` does for `system/script/path`.
    if (!holder || holder->type != T_OBJECT || !holder->context) return nullptr;
    return ctx_find(holder->context, name);
}

// Copies the text into a new value of the given type, then swaps one separator for another in that
// copy only.
Value text_with(int type, std::string_view text, char from, char to) {
    Value out = make_string_typed(type, text);
    char* p = value_chars(out);
    for (size_t i = 0; i < text.size(); ++i)
        if (p[i] == from) p[i] = to;
    return out;
}

}  // namespace

std::string base_directory() {
    const Value* system = root_context ? ctx_find(root_context, "system") : nullptr;
    const Value* path = object_field(object_field(system, "script"), "path");
    // A missing system or script object, or a path of another type, falls back to the current
    // directory.
    if (path && path->type == T_FILE) return std::string(value_text(*path));
    return "./";
}

std::string local_path(const Value& name) {
    if (!is_name_text(name)) return base_directory();
    std::string_view t = value_text(name);
    std::string out;
    // An empty name, or one meaning the current directory, gives the base directory itself.
    if (t.empty() || t == "." || t == "./") {
        out = base_directory();
    } else if (t[0] == '/' || t[0] == '\\' || (t.size() > 1 && t[1] == ':')) {
        // Absolute POSIX names (and names already in a system's own form) stay as written.
        out.assign(t);
    } else {
        // No separator is inserted, so the base directory is expected to end in `/`: base
        // "/home/s/" with "a.q" gives "/home/s/a.q".
        out = base_directory();
        out.append(t);
    }
    // An over-long result is shortened, not refused.
    if (out.size() > LOCAL_PATH_MAX) out.resize(LOCAL_PATH_MAX);
    return out;
}

bool names_listing(std::string_view path) {
    if (path == "." || path == "..") return true;
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

Value to_local_file(const Value& path) {
    if (!is_name_text(path)) return path;
    return text_with(T_STRING, value_text(path), '/', '\\');
}

Value to_quarn_file(const Value& path) {
    if (!is_name_text(path)) return path;
    return text_with(T_FILE, value_text(path), '\\', '/');
}

Value path_suffix(const Value& path) {
    if (!is_name_text(path) && path.type != T_URL) return make_none();
    std::string_view t = value_text(path);
    // Scans backwards and stops at the first `/`, so dots in directory parts are ignored: "a.d/b"
    // gives none, "a/b.tar.gz" gives ".gz".
    for (size_t i = t.size(); i-- > 0;) {
        if (t[i] == '/') break;
        if (t[i] == '.') return make_string_typed(T_FILE, t.substr(i));
    }
    return make_none();
}

Value path_dirize(const Value& path) {
    if (!is_name_text(path) && path.type != T_URL) return path;
    // At most 4090 characters are kept before the slash is added; an empty name becomes "/".
    std::string text(value_text(path).substr(0, 4090));
    if (text.empty() || text.back() != '/') text.push_back('/');
    return make_string_typed(path.type, text);
}

Value path_split(const Value& path) {
    Value block = make_block(2);
    // A value of another type gives an empty block.
    if (!is_name_text(path)) return block;
    std::string_view t = value_text(path);
    // "a/b/c" splits into "a/b/" and "c", and "a/" into "a/" and an empty name; with no slash the
    // directory part is "./".
    size_t slash = t.rfind('/');
    Value dir, last;
    if (slash == std::string_view::npos) {
        dir = make_string_typed(T_FILE, "./");
        last = make_string_typed(T_FILE, t);
    } else {
        dir = make_string_typed(T_FILE, t.substr(0, slash + 1));
        last = make_string_typed(T_FILE, t.substr(slash + 1));
    }
    series_append_cell(block.series, dir);
    series_append_cell(block.series, last);
    return block;
}

Value path_clean(const Value& path) {
    if (!is_name_text(path)) return path;
    std::string_view t = value_text(path);
    std::string joined;
    // Relative and empty names get the working directory in front; when getcwd fails, the input
    // comes back unchanged.
    if (t.empty() || t[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return path;
        joined = cwd;
        joined.push_back('/');
    }
    joined.append(t);

    // Segments are kept as (start, length) into `joined`; `..` drops the last one kept.
    std::vector<std::pair<size_t, size_t>> kept;
    // Running to `i == joined.size()` lets the last segment be seen, and empty segments from
    // doubled slashes are skipped. "/a/./b/../c" keeps a, keeps b, drops b, keeps c, giving
    // "/a/c".
    for (size_t i = 0; i <= joined.size();) {
        size_t end = joined.find('/', i);
        if (end == std::string::npos) end = joined.size();
        std::string_view seg(joined.data() + i, end - i);
        if (seg == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!seg.empty() && seg != ".") {
            kept.emplace_back(i, end - i);
        }
        i = end + 1;
    }
    std::string out;
    for (auto [start, len] : kept) {
        out.push_back('/');
        out.append(joined, start, len);
    }
    // All segments dropped, as with "/..", leaves the root.
    if (out.empty()) out = "/";
    return make_string_typed(T_FILE, out);
}

}  // namespace quarn
