// Compressed data: the format behind `compress` and `decompress`.
//
// Compressed data is a zlib stream (2-byte header, DEFLATE data, 4-byte Adler-32) followed
// by the length of the uncompressed data as 4 bytes, least significant first.
//
// The compressor is zlib's deflate (level 6, window bits 15, memory level 8, default
// strategy) run in one call that must finish the stream. The decompressor is the
// system's own DEFLATE decoder: it needs the first byte to be 0x78, skips the 2-byte
// header unchecked, decodes stored, fixed and dynamic Huffman blocks up to the final one,
// and checks the Adler-32 that follows (the blocks of damaged data can decode to wrong
// bytes; the checksum turns that into a failure). The appended length is not read: the
// output is whatever the blocks say.
//
// The decoder never trusts its input: every code, length, distance and stored-block
// length is checked, running out of input is a failure, and the output is bounded by a
// limit (by default what one string can hold), so hostile data fails cleanly with a
// status instead of crashing, looping or allocating without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/value.h"

namespace quarn {

// ---- compression -------------------------------------------------------------------------

// Bytes `compress_bytes` may need for `count` input bytes: zlib's bound for these
// parameters plus the 4-byte length.
size_t compress_bound(size_t count);

// Compresses `count` bytes into `out` (room for `capacity` bytes, at least
// compress_bound(count)). Returns the bytes written, length trailer included, or 0 when
// compression fails (zlib error, too little room, or input of 4 GiB or more).
size_t compress_bytes(const uint8_t* data, size_t count, uint8_t* out, size_t capacity);

// `compress value`: a string! from its index or a binary! from its first byte gives a new
// binary! of compressed data (or none if compression fails); any other value is returned
// unchanged.
Value compress_value(const Value& value);

// ---- decompression -----------------------------------------------------------------------

enum InflateStatus : uint8_t {
    INFLATE_OK = 0,
    INFLATE_BAD_HEADER,         // fewer than 2 bytes, or the first byte is not 0x78
    INFLATE_TRUNCATED,          // the input ended before the final block did
    INFLATE_BAD_BLOCK_TYPE,     // block type 3
    INFLATE_BAD_STORED_LENGTH,  // LEN is not the complement of NLEN
    INFLATE_BAD_TABLE,          // a dynamic block's code lengths do not form valid codes
    INFLATE_BAD_CODE,           // a bit pattern or symbol no code allows
    INFLATE_BAD_DISTANCE,       // a distance reaching before the start of the output
    INFLATE_TOO_BIG,            // the output would pass the limit
    INFLATE_BAD_CHECKSUM,       // the Adler-32 after the last block is missing or wrong
};

// Largest output `decompress_value` accepts: what one string buffer can hold.
extern const size_t DECOMPRESS_LIMIT;

// Decodes compressed data into `out` (replacing its content). On failure `out` holds the
// bytes decoded before the fault, and the status tells what was wrong.
InflateStatus decompress_bytes(const uint8_t* data, size_t count, std::vector<uint8_t>& out,
                               size_t limit = DECOMPRESS_LIMIT);

// `decompress value`: a binary! (its whole buffer, from the first byte) gives a new string!
// of the decoded bytes, or none when they cannot be decoded; any other value is returned
// unchanged.
Value decompress_value(const Value& value);

// Text of a status, for diagnostics and test messages.
const char* inflate_status_text(InflateStatus status);

}  // namespace quarn
