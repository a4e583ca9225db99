/*
 * Implements the whole-file operations over POSIX calls; every path first passes `usable`, which
 * refuses empty names and names holding a NUL. `stat_path` underlies the existence, directory and
 * size queries, and `read_directory` calls `file_is_directory` on each entry to mark
 * subdirectories.
 */
#include "os/file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/series.h"

namespace quarn {

namespace {

// A path usable with the C calls: false when it holds a NUL (it would name another file).
bool usable(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

bool stat_path(const std::string& path, struct stat& st) {
    return usable(path) && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool file_exists(const std::string& path) {
    struct stat st;
    return stat_path(path, st);
}

bool file_is_directory(const std::string& path) {
    struct stat st;
    return stat_path(path, st) && S_ISDIR(st.st_mode);
}

std::optional<int64_t> file_size(const std::string& path) {
    struct stat st;
    if (!stat_path(path, st)) return std::nullopt;
    return int64_t(st.st_size);
}

std::string absolute_path(const std::string& path) {
    if (!usable(path)) return path;
    char* full = ::realpath(path.c_str(), nullptr);
    if (!full) return path;
    std::string out(full);
    std::free(full);
    return out;
}

Value read_directory(const std::string& path) {
    if (!usable(path)) return make_none();
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return make_none();
    std::vector<std::string> names;
    std::string base = path;
    // `usable` has already refused an empty path, so back() is defined; the slash lets each entry
    // name be appended to form a full path for the directory test.
    if (base.back() != '/') base.push_back('/');
    while (const dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (file_is_directory(base + name)) name.push_back('/');
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    // Sorting runs after the '/' is added, so a directory sorts by its marked name, in byte order.
    std::sort(names.begin(), names.end());
    Value block = make_block(int32_t(names.size()));
    for (const std::string& n : names) series_append_cell(block.series, make_string_typed(T_FILE, n));
    return block;
}

bool file_read_bytes(const std::string& path, int64_t limit, std::string& out) {
    out.clear();
    if (!usable(path)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The reported size only presizes the buffer: it is capped by the limit and skipped when zero
    // or not below SERIES_MAX.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        int64_t want = st.st_size;
        if (limit >= 0 && limit < want) want = limit;
        if (want < int64_t(SERIES_MAX)) out.reserve(size_t(want));
    }
    // Read to the end rather than trusting the size: files under /proc report 0.
    char chunk[65536];
    bool ok = true;
    for (;;) {
        size_t room = sizeof chunk;
        if (limit >= 0) {
            int64_t left = limit - int64_t(out.size());
            if (left <= 0) break;
            // Each read asks for no more than the bytes still allowed: with limit 100 and 90
            // already read, room becomes 10 and the loop stops at exactly 100.
            if (left < int64_t(room)) room = size_t(left);
        }
        ssize_t n = ::read(fd, chunk, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        // Data that would bring the total to SERIES_MAX fails the whole read instead of returning
        // a truncated string.
        if (out.size() + size_t(n) >= size_t(SERIES_MAX)) { ok = false; break; }
        out.append(chunk, size_t(n));
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

Value split_lines(std::string_view text) {
    Value block = make_block(8);
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            series_append_cell(block.series, make_string(text.substr(start)));
            break;
        }
        size_t end = lf;
        // Only a CR directly before the LF is removed; an empty line still yields an empty string,
        // so "a\r\n\nb" gives "a", "", "b".
        if (end > start && text[end - 1] == '\r') --end;
        series_append_cell(block.series, make_string(text.substr(start, end - start)));
        start = lf + 1;
    }
    return block;
}

bool file_write_bytes(const std::string& path, std::string_view bytes, bool append) {
    if (!usable(path)) return false;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write returning 0 or an error ends the loop; done then falls short and the function
        // reports false.
        if (n <= 0) break;
        done += size_t(n);
    }
    bool closed = ::close(fd) == 0;
    return closed && done == bytes.size();
}

void make_directory(const std::string& path, bool deep) {
    if (!usable(path)) return;
    if (deep) {
        // Starting the search at index 1 skips a leading '/', so "/a/b/c" creates "/a" and "/a/b"
        // before "/a/b/c"; each mkdir result is ignored.
        for (size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1))
            ::mkdir(path.substr(0, i).c_str(), 0777);
    }
    ::mkdir(path.c_str(), 0777);
}

bool rename_file(const std::string& from, const std::string& to) {
    if (!usable(from) || !usable(to)) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only EINVAL or ENOSYS falls back to the check-then-rename path; any other error, an existing
    // target included, fails at once.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace flag: check first, then rename.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool delete_file(const std::string& path) {
    return usable(path) && ::unlink(path.c_str()) == 0;
}

bool delete_empty_directory(const std::string& path) {
    return usable(path) && ::rmdir(path.c_str()) == 0;
}

}  // namespace quarn
