// Checksums and digests behind the `checksum` native.
//
// Six results over the bytes of a string-like value or a binary:
//
//   crc     the system's own 24-bit CRC (the default): an MSB-first CRC-24 over the
//           polynomial 0x864CFB whose register starts at (length + first byte)
//   tcp     the 16-bit Internet checksum (ones' complement of the folded big-endian sum)
//   hash    a case-insensitive 32-bit hash built on the lookup2 mixing step, reduced
//           modulo a table size
//   md5     the MD5 digest, 16 bytes
//   sha1    the SHA-1 digest, 20 bytes
//   hmac    a keyed digest over MD5 or SHA-1 (64-byte blocks), 16 or 20 bytes
//
// Scripts store and compare CRC and hash values, so both are bit-exact contracts: change
// nothing in them. The byte-level functions take (bytes, count) and know nothing of
// values; `checksum_value` below does the native's whole job on its argument slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/value.h"

namespace quarn {

// ---- byte-level functions ----------------------------------------------------------------

// The 24-bit CRC; 0 for empty data. The table is built once, on first use.
uint32_t checksum_crc24(const uint8_t* data, size_t count);

// The Internet checksum, 0..65535; 65535 for empty data.
uint32_t checksum_tcp(const uint8_t* data, size_t count);

// The 32-bit case-folded hash before reduction.
uint32_t checksum_hash32(const uint8_t* data, size_t count);
// The hash reduced to a table of `size` slots: hash mod size, or 0 when size <= 1.
int64_t checksum_hash(const uint8_t* data, size_t count, int64_t size);

constexpr size_t MD5_SIZE = 16;
constexpr size_t SHA1_SIZE = 20;
constexpr size_t DIGEST_BLOCK = 64;  // block size of both digests and of their HMACs

// Incremental MD5: init, any number of updates, final (which writes 16 bytes).
struct Md5 {
    uint32_t state[4];
    uint64_t total;  // bytes hashed so far
    uint8_t block[DIGEST_BLOCK];
    void init();
    void update(const uint8_t* data, size_t count);
    void final(uint8_t out[MD5_SIZE]);
};

// Incremental SHA-1, the same shape; final writes 20 bytes.
struct Sha1 {
    uint32_t state[5];
    uint64_t total;
    uint8_t block[DIGEST_BLOCK];
    void init();
    void update(const uint8_t* data, size_t count);
    void final(uint8_t out[SHA1_SIZE]);
};

void md5_digest(const uint8_t* data, size_t count, uint8_t out[MD5_SIZE]);
void sha1_digest(const uint8_t* data, size_t count, uint8_t out[SHA1_SIZE]);

// HMAC with a key of any length (keys over 64 bytes are first replaced by their digest).
void hmac_md5(const uint8_t* key, size_t key_count, const uint8_t* data, size_t count,
              uint8_t out[MD5_SIZE]);
void hmac_sha1(const uint8_t* key, size_t key_count, const uint8_t* data, size_t count,
               uint8_t out[SHA1_SIZE]);

// ---- the native's job --------------------------------------------------------------------

// The argument slots of `checksum data /tcp /secure /hash size /method word /key key-value`.
// A refinement that was not given is passed as a null pointer (or false for the flags).
struct ChecksumArgs {
    const Value* data;
    bool tcp;
    bool secure;
    const Value* size;    // /hash
    const Value* method;  // /method
    const Value* key;     // /key
};

// Outcome of `checksum_value`. Every status but CHECKSUM_OK is an error the native raises:
//
//   CHECKSUM_BAD_DATA         expect-arg  "checksum" "data"      "any-string!"
//   CHECKSUM_BAD_SIZE         expect-arg  "checksum" "size"      "integer!"
//   CHECKSUM_BAD_METHOD_TYPE  expect-arg  "checksum" "word"      "word!"
//   CHECKSUM_UNKNOWN_METHOD   invalid-arg with the method word's spelling
//   CHECKSUM_BAD_KEY          expect-arg  "checksum" "key-value" "any-string!"
//
// `checksum_error` gives those texts ready for raise_error.
enum ChecksumStatus : uint8_t {
    CHECKSUM_OK = 0,
    CHECKSUM_BAD_DATA,
    CHECKSUM_BAD_SIZE,
    CHECKSUM_BAD_METHOD_TYPE,
    CHECKSUM_UNKNOWN_METHOD,
    CHECKSUM_BAD_KEY,
};

struct ChecksumError {
    const char* id;    // "expect-arg" or "invalid-arg"
    const char* arg1;  // "checksum", or the method word's spelling for invalid-arg
    const char* arg2;  // argument name, or null
    const char* arg3;  // expected datatype, or null
};

// Validates the arguments (data first, then each refinement given, in the order of the
// table above) and computes the result into `*result`: an integer! for crc, tcp and hash,
// a new binary! for digests and HMACs. On an error status `*result` is left untouched.
//
// The result is chosen in this order: /key (HMAC-MD5 when /method is md5 and /secure is
// absent, else HMAC-SHA-1), /method md5, /secure or /method sha1, /tcp, /hash, else crc.
ChecksumStatus checksum_value(const ChecksumArgs& args, Value* result);

// The error texts of a status (id null for CHECKSUM_OK).
ChecksumError checksum_error(ChecksumStatus status, const ChecksumArgs& args);

// True for the datatypes whose bytes can be checksummed: binary! and the any-strings.
inline bool checksum_accepts(int type) { return type == T_BINARY || is_any_string(type); }

}  // namespace quarn
