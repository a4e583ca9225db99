// Whole-file operations on local paths (see os/path.h for how names become paths).
//
// There are no open file handles in the language: every operation opens, works and closes.
// Failures are reported through the return value only (false, none, an empty optional);
// the natives decide what a failure means for the script. A path holding a NUL byte
// names no file, so every operation fails on it instead of acting on a shorter name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/value.h"

namespace quarn {

bool file_exists(const std::string& path);
bool file_is_directory(const std::string& path);
// Size in bytes, or empty when the status query fails.
std::optional<int64_t> file_size(const std::string& path);

// The system's absolute form of a path, or the path itself when it cannot be formed.
std::string absolute_path(const std::string& path);

// The listing of a directory: a block of file! names, directories with a trailing `/`,
// sorted by name; none when the directory cannot be read.
Value read_directory(const std::string& path);

// Reads a whole file, or its first `limit` bytes when `limit` is not negative and
// smaller. False when the file cannot be opened or read.
bool file_read_bytes(const std::string& path, int64_t limit, std::string& out);

// Text split into lines: a block of strings. Lines end at LF, a CR right before the LF
// is dropped, and text after the last LF makes a last line only when not empty.
Value split_lines(std::string_view text);

// Writes (or, with `append`, adds) the bytes; false when the file cannot be opened or
// the bytes cannot all be written.
bool file_write_bytes(const std::string& path, std::string_view bytes, bool append);

// Creates a directory; with `deep`, every ancestor named before a `/` first. Failures
// (an existing directory included) are ignored.
void make_directory(const std::string& path, bool deep);

// Renames a file; refuses to replace an existing `to`, so no file is lost. True on success.
bool rename_file(const std::string& from, const std::string& to);

// Removes a file (never a directory). True on success.
bool delete_file(const std::string& path);
// Removes an empty directory; false when it is not one, holds anything or cannot go.
bool delete_empty_directory(const std::string& path);

}  // namespace quarn
