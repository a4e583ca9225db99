/*
 * Implements the image primitives: size-checked allocation and fills, decoding through stb_image,
 * a PNG writer built on zlib with its own chunk CRC, a nearest-neighbour stretching composite, and
 * colorize. Every pixel operation walks the four-byte red, green, blue, transparency layout. Sizes
 * from scripts and file headers pass through image_size_ok before any buffer is made.
 */
#include "view/image.h"

#include <climits>
#include <cmath>
#include <vector>

#include <stb_image.h>
#include <zlib.h>

#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"

namespace quarn {

int32_t round_clamp(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Same NaN and range guards as round_clamp; the cast then drops the fraction, so -2.7 gives -2.
int32_t trunc_clamp(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

Value make_image_checked(int64_t width, int64_t height) {
    // The size check sees the requested sides before sides below 1 are raised to 1.
    if (!image_size_ok(width, height)) return make_none();
    return make_image(int32_t(width < 1 ? 1 : width), int32_t(height < 1 ? 1 : height));
}

void image_fill(Image* img, uint8_t r, uint8_t g, uint8_t b, uint8_t t) {
    if (!image_has_pixels(img)) return;
    uint8_t* p = img->pixels;
    uint8_t* end = p + image_bytes(img);
    // Writes whole pixels; image_bytes is a multiple of 4, so p lands exactly on end.
    for (; p < end; p += 4) { p[0] = r; p[1] = g; p[2] = b; p[3] = t; }
}

void image_set_transparency(Image* img, uint8_t t) {
    if (!image_has_pixels(img)) return;
    uint8_t* end = img->pixels + image_bytes(img);
    // Starts at byte 3 of the first pixel and steps by whole pixels, so only transparency bytes
    // change.
    for (uint8_t* p = img->pixels + 3; p < end; p += 4) *p = t;
}

namespace {
// A pair gives its sides, an integer n gives n x n, anything else 1 x 1.
void spec_size(const Value& v, int64_t* w, int64_t* h) {
    if (v.type == T_PAIR) { *w = v.pair.x; *h = v.pair.y; }
    else if (v.type == T_INTEGER) { *w = *h = v.integer; }
    else { *w = *h = 1; }
}
}  // namespace

Value make_image_from_spec(const Value& spec) {
    if (spec.type == T_IMAGE) return spec;
    int64_t w = 1, h = 1;
    if (spec.type != T_BLOCK) {
        spec_size(spec, &w, &h);
        return make_image_checked(w, h);
    }
    int32_t n = value_len(spec);
    // An empty block still makes a 1 x 1 image.
    const Value* items = n ? value_cells(spec) : nullptr;
    if (n >= 1) spec_size(items[0], &w, &h);
    Value img = make_image_checked(w, h);
    if (img.type != T_IMAGE || n < 2) return img;
    // Defaults to opaque black. A tuple sets as many colour components as it has, up to three, and
    // a fourth component sets transparency.
    uint8_t px[4] = {0, 0, 0, 0};
    if (items[1].type == T_TUPLE) {
        for (int i = 0; i < 3 && i < items[1].length; ++i) px[i] = items[1].tuple[i];
        if (items[1].length > 3) px[3] = items[1].tuple[3];
    }
    // An integer third item overrides the tuple's transparency and is cut to its low byte, so 300
    // gives 44. For example, [10x20 255.0.0 128] gives a red image that is half transparent.
    if (n >= 3 && items[2].type == T_INTEGER) px[3] = uint8_t(items[2].integer);
    image_fill(img.image, px[0], px[1], px[2], px[3]);
    return img;
}

Value decode_image(const uint8_t* bytes, size_t length) {
    // stb_image takes an int length, so data longer than INT_MAX is refused rather than truncated.
    if (!bytes || length == 0 || length > size_t(INT_MAX)) return make_none();
    int w = 0, h = 0, comp = 0;
    // The header alone first: a file claiming a huge size is refused before the
    // decoder allocates anything for it.
    if (!stbi_info_from_memory(bytes, int(length), &w, &h, &comp)) return make_none();
    if (w <= 0 || h <= 0 || !image_size_ok(w, h)) return make_none();
    // Four components are requested whatever the file holds, so the buffer is always RGBA at w * h
    // * 4 bytes.
    stbi_uc* data = stbi_load_from_memory(bytes, int(length), &w, &h, &comp, 4);
    if (!data) return make_none();
    // The size reported by the full decode is checked again before make_image uses it.
    if (w <= 0 || h <= 0 || !image_size_ok(w, h)) { stbi_image_free(data); return make_none(); }
    Value v = make_image(w, h);
    const size_t total = size_t(w) * size_t(h) * 4;
    uint8_t* out = v.image->pixels;
    for (size_t i = 0; i < total; i += 4) {
        uint8_t a = data[i + 3];
        if (a == 0) { out[i] = out[i + 1] = out[i + 2] = 0; }
        else { out[i] = data[i]; out[i + 1] = data[i + 1]; out[i + 2] = data[i + 2]; }
        // Alpha becomes transparency: alpha 255 gives 0 (opaque), and alpha 200 gives 55.
        out[i + 3] = uint8_t(255 - a);
    }
    stbi_image_free(data);
    return v;
}

// ---- PNG writer --------------------------------------------------------------------------

namespace {
uint32_t crc_update(uint32_t crc, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Bit-at-a-time CRC-32 with the reflected polynomial and no lookup table; png_chunk_crc
        // supplies the initial and final inversion.
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

// One zlib stream at level 6 (window bits 15, memory level 8) of the whole input.
bool deflate_all(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream zs{};
    if (deflateInit2(&zs, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Sizing the output to deflateBound lets one Z_FINISH call finish the stream; anything short
    // of Z_STREAM_END reports failure.
    out.resize(deflateBound(&zs, uLong(in.size())));
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return rc == Z_STREAM_END;
}
}  // namespace

uint32_t png_chunk_crc(const char type[4], const uint8_t* data, size_t length) {
    // The CRC covers the type bytes, then the data; a null or empty data pointer contributes
    // nothing, as for IEND.
    uint32_t crc = crc_update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(type), 4);
    if (data && length) crc = crc_update(crc, data, length);
    return crc ^ 0xFFFFFFFFu;
}

void write_png_chunk(std::FILE* file, const char type[4], const uint8_t* data, uint32_t length) {
    uint8_t word[4];
    put_be32(word, length);
    std::fwrite(word, 1, 4, file);
    std::fwrite(type, 1, 4, file);
    if (length > 0) std::fwrite(data, 1, length, file);
    put_be32(word, png_chunk_crc(type, data, length));
    std::fwrite(word, 1, 4, file);
}

bool encode_png(const char* path, const Image* img) {
    if (!image_has_pixels(img) || !path) return false;
    const size_t row = size_t(img->width) * 4;
    // Each row is one filter byte followed by width * 4 bytes, so a 2 x 1 image needs 9 bytes.
    std::vector<uint8_t> raw((row + 1) * size_t(img->height));
    uint8_t* out = raw.data();
    const uint8_t* in = img->pixels;
    for (int32_t y = 0; y < img->height; ++y) {
        *out++ = 0;  // filter type: none
        for (size_t i = 0; i < row; i += 4) {
            // Transparency is flipped back to alpha, so 0 is written as 255.
            out[0] = in[0]; out[1] = in[1]; out[2] = in[2]; out[3] = uint8_t(255 - in[3]);
            out += 4; in += 4;
        }
    }
    std::vector<uint8_t> packed;
    // zlib and the chunk length field take 32-bit sizes, so larger buffers fail rather than being
    // truncated.
    if (raw.size() > UINT32_MAX || !deflate_all(raw, packed) || packed.size() > UINT32_MAX)
        return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::fwrite(signature, 1, 8, f);
    uint8_t ihdr[13];
    put_be32(ihdr, uint32_t(img->width));
    put_be32(ihdr + 4, uint32_t(img->height));
    // Bit depth 8 and colour type 6 (RGBA), then the default compression and filter methods and no
    // interlacing.
    ihdr[8] = 8; ihdr[9] = 6; ihdr[10] = 0; ihdr[11] = 0; ihdr[12] = 0;
    write_png_chunk(f, "IHDR", ihdr, 13);
    write_png_chunk(f, "IDAT", packed.data(), uint32_t(packed.size()));
    write_png_chunk(f, "IEND", nullptr, 0);
    std::fclose(f);
    return true;
}

// ---- blending ----------------------------------------------------------------------------

void composite_image(Image* dst, const Image* src, int64_t x, int64_t y, int64_t w, int64_t h) {
    if (!image_has_pixels(dst) || !image_has_pixels(src)) return;
    if (w < 1) w = src->width;
    if (h < 1) h = src->height;
    // Only the rows and columns that land inside the destination are visited.
    int64_t i0 = y < 0 ? -y : 0, i1 = std::min<int64_t>(h, int64_t(dst->height) - y);
    int64_t j0 = x < 0 ? -x : 0, j1 = std::min<int64_t>(w, int64_t(dst->width) - x);
    // When the source lies entirely outside the destination, i1 or j1 falls to i0 or j0 or below
    // and nothing is visited.
    for (int64_t i = i0; i < i1; ++i) {
        // Nearest-neighbour stretch: output index i maps to i * src->height / h, so a 4-pixel
        // source drawn 8 wide reads column 2 at j = 5.
        const int32_t sy = int32_t(i * src->height / h);
        for (int64_t j = j0; j < j1; ++j) {
            const uint8_t* s = image_pixel(src, int32_t(j * src->width / w), sy);
            const double o = 1.0 - s[3] / 255.0;
            // Fully transparent source pixels leave the destination untouched. Because o is
            // positive past this point, out is never zero in the division below.
            if (o <= 0) continue;
            uint8_t* d = image_pixel(dst, int32_t(x + j), int32_t(y + i));
            // Source over destination: over an opaque pixel each colour becomes
            // o * source + (1 - o) * destination and the pixel stays opaque; over a
            // (partly) transparent one the destination weighs by its own opacity, so a
            // transparent start neither darkens the colours nor lets them show through.
            const double od = 1.0 - d[3] / 255.0;
            const double out = o + od * (1 - o);
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(round_clamp((o * s[c] + od * (1 - o) * d[c]) / out));
            // A half-opaque source over a transparent pixel gives out = 0.5. The colour becomes
            // the source's own and the transparency becomes round(127.5) = 128.
            d[3] = uint8_t(round_clamp(255.0 * (1.0 - out)));
        }
    }
}

void colorize(Image* img, const Value& effect) {
    if (!image_has_pixels(img) || effect.type != T_BLOCK) return;
    static const Sym colorize_key = sym_canon(intern("colorize"));
    int32_t n = value_len(effect);
    const Value* items = n ? value_cells(effect) : nullptr;
    // Each colorize word followed by a tuple and one more item applies in turn, so several tint
    // cumulatively; a word in the last two positions is ignored.
    for (int32_t p = 0; p + 2 < n; ++p) {
        if (items[p].type != T_WORD || items[p].word.canon != colorize_key) continue;
        if (items[p + 1].type != T_TUPLE) continue;
        const Value& c = items[p + 1];
        const Value& amount = items[p + 2];
        int64_t a = 128;
        if (amount.type == T_INTEGER) a = amount.integer;
        else if (amount.type == T_DECIMAL) a = trunc_clamp(amount.decimal);
        // A non-numeric amount keeps 128, and numbers are clamped to 0..255.
        a = a < 0 ? 0 : a > 255 ? 255 : a;
        uint8_t* end = img->pixels + image_bytes(img);
        // Linear mix toward the tint with integer division: amount 128 moves 0 toward 255 as far
        // as 128. Transparency bytes are left as they are.
        for (uint8_t* px = img->pixels; px < end; px += 4)
            for (int k = 0; k < 3; ++k)
                px[k] = uint8_t((px[k] * (255 - a) + c.tuple[k] * a) / 255);
    }
}

}  // namespace quarn
