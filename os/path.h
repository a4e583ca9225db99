// File names: the language's `file!` names and the operating-system paths they stand for.
//
// A `file!` is written with `/` as the separator. `local_path` turns a name into the path
// the file natives, `load` and `do` hand to the system: relative names are joined to the
// base directory (`system/script/path` when it is a file!, else `./`); names starting with
// `/` are absolute POSIX paths and stay as they are.
//
// The name operations (`clean-path`, `split-path`, `dirize`, `suffix?`, `to-local-file`,
// `to-quarn-file`) are pure text work over language values: they never touch the disk,
// except that `clean-path` of a relative name joins the current directory.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace quarn {

// Longest local path formed; longer results are cut.
constexpr size_t LOCAL_PATH_MAX = 4095;

// The base directory for relative names: `system/script/path` when that is a file!, else "./".
std::string base_directory();

// The operating-system path of a file! or string! (its characters from the index); any
// other value gives the base directory.
std::string local_path(const Value& name);

// True when a path names a directory listing rather than a file: it ends with `/` or `\`,
// or is exactly `.` or `..`.
bool names_listing(std::string_view path);

// `to-local-file`: a new string! with every `/` turned into `\`; other values unchanged.
Value to_local_file(const Value& path);
// `to-quarn-file`: a new file! with every `\` turned into `/`; other values unchanged.
Value to_quarn_file(const Value& path);

// `suffix?`: the file! from the last `.` of the last segment to the end, or none.
Value path_suffix(const Value& path);
// `dirize`: the name with one `/` at its end; file!, url! and string! only.
Value path_dirize(const Value& path);
// `split-path`: a block of the directory part and the last segment, both file!.
Value path_split(const Value& path);
// `clean-path`: an absolute file! with `.` and `..` segments resolved.
Value path_clean(const Value& path);

}  // namespace quarn
