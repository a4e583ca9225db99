// The scanner: the only reader of script text.
//
// Text is 8-bit and ends at its length or at its first NUL byte, whichever comes first;
// nothing past that end is ever read. The scanner never fails: every input yields values
// (a malformed literal falls back to a word or the nearest datatype, unterminated strings,
// binaries, blocks and parens end at the end of the text, a stray closer ends the block
// it appears in). Nesting is handled with an explicit stack, so any depth of `[` or `(`
// is read without growing the C++ stack.
//
// The end marker is the `unset!` value: `scan_value` returns it at the end of the text,
// on a `]` or `)` that no block of its own opened, and on `#[unset]`.
#pragma once

#include <string_view>

#include "core/value.h"

namespace quarn {

// A position in a text being scanned. `end` is the text's end (or its first NUL).
struct ScanCursor {
    const char* pos;
    const char* end;
};

// A cursor over `text`, ending at its first NUL if there is one.
ScanCursor scan_cursor(std::string_view text);

// Skips whitespace and comments, reads one value (a whole block for `[`), and leaves the
// cursor after what it consumed. At the end of the text: the end marker, cursor at end.
Value scan_value(ScanCursor& cursor);

// Reads every value of the text into a new block whose buffer carries the trailing
// new-line flag. A leading `QUARN [...]` (the word in any letter case, then a block) is
// the script header: it is removed from the block and stored in `header_out`, which is
// set to none first when given.
Value scan_text(std::string_view text, Value* header_out = nullptr);

// Reads the file whole and scans it with `scan_text`. When the file cannot be read,
// `header_out` (when given) becomes none and the failure handler is called with
// "cannot-open" and the path; when the handler returns (or none is installed), the result
// is none.
Value scan_file(const char* path, Value* header_out = nullptr);

// How `scan_file` reports a file it cannot open. The evaluator installs its error raiser
// here; the default reports nothing.
using ScanFailureHandler = void (*)(const char* id, const char* arg);
void scan_set_failure_handler(ScanFailureHandler handler);

// Character classes of the scanner, shared with the molder's tests and natives.
bool scan_is_delimiter(uint8_t c);  // NUL, whitespace, " [ ] ( ) { } ;

}  // namespace quarn
