/*
 * Tests the image codec and the image operations: PNG files written by encode_png are checked byte
 * by byte against the PNG layout, and PNG, JPEG and BMP data made by stb_image_write are decoded
 * into images. It also checks that bad or oversized input gives none, that images are built from
 * specs, and how compositing and colorize behave. A pixel is four bytes r, g, b, t, where t is
 * transparency (0 opaque, 255 fully transparent), the inverse of PNG alpha. png_of goes through a
 * temporary file because encode_png writes to a path, while collect gathers the in-memory output
 * of the stb writers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <stb_image_write.h>

#include "draw_fixture.h"
#include "view/image.h"

using namespace quarn;
using namespace quarn::testing;

namespace {

// Callback for the stbi_write_*_to_func writers: ctx is the vector passed as their context, and
// each piece is appended in order, so the vector ends up holding the whole file.
void collect(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A failed encode is recorded as a test failure, but whatever read_file returns is still handed
// back; the temporary file is removed either way.
std::vector<uint8_t> png_of(const Image* img) {
    const std::string path = temp_path("codec.png");
    EXPECT_TRUE(encode_png(path.c_str(), img));
    std::vector<uint8_t> bytes = read_file(path);
    std::remove(path.c_str());
    return bytes;
}

// PNG stores chunk lengths, sizes and CRCs big-endian, e.g. bytes 00 00 00 0D read as 13.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(ImageCodec, ChunkCrcIsThePngCrc) {
    // IEND carries no data, so its CRC covers the four type bytes alone.
    EXPECT_EQ(png_chunk_crc("IEND", nullptr, 0), 0xAE426082u);
    // The IHDR of a 1x1 RGBA image, as every PNG writer produces it.
    const uint8_t ihdr[13] = {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    EXPECT_EQ(png_chunk_crc("IHDR", ihdr, 13), 0x1F15C489u);
}

TEST(ImageCodec, WrittenFileHasSignatureHeaderAndThreeChunks) {
    Value img = make_image(3, 2);
    std::vector<uint8_t> f = png_of(img.image);
    // 8 signature bytes, 25 for IHDR (length 4, type 4, data 13, CRC 4), and at least 12 each for
    // IDAT and IEND.
    ASSERT_GT(f.size(), 8u + 25 + 12 + 12);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_EQ(0, std::memcmp(f.data(), sig, 8));
    EXPECT_EQ(be32(&f[8]), 13u);
    EXPECT_EQ(0, std::memcmp(&f[12], "IHDR", 4));
    EXPECT_EQ(be32(&f[16]), 3u);
    EXPECT_EQ(be32(&f[20]), 2u);
    EXPECT_EQ(f[24], 8);  // bit depth
    EXPECT_EQ(f[25], 6);  // truecolour with alpha
    // The CRC at 29 covers the type and the 13 data bytes from 16; png_chunk_crc takes the type
    // separately.
    EXPECT_EQ(be32(&f[29]), png_chunk_crc("IHDR", &f[16], 13));
    // IDAT follows at 33: its length at 33, its type at 37 and its data from 41.
    const uint32_t idat = be32(&f[33]);
    EXPECT_EQ(0, std::memcmp(&f[37], "IDAT", 4));
    // IDAT takes 12 + idat bytes from 33, so IEND must start right there, and the file must end 12
    // bytes later: exactly three chunks.
    const size_t iend = 33 + 12 + idat;
    ASSERT_EQ(f.size(), iend + 12);
    EXPECT_EQ(0, std::memcmp(&f[iend + 4], "IEND", 4));
    EXPECT_EQ(be32(&f[iend + 8]), 0xAE426082u);
}

TEST(ImageCodec, RoundTripKeepsColoursAndTransparency) {
    struct Case { uint8_t r, g, b, t; Px back; };
    const Case cases[] = {
        {10, 20, 30, 0, {10, 20, 30, 0}},        // opaque
        {200, 100, 50, 128, {200, 100, 50, 128}},  // half transparent
        {1, 2, 3, 254, {1, 2, 3, 254}},          // almost transparent
        {255, 255, 255, 255, {0, 0, 0, 255}},    // fully transparent comes back black
    };
    for (const Case& c : cases) {
        Value img = make_image(1, 1);
        uint8_t* p = img.image->pixels;
        // p[3] is transparency, so 0 is opaque and 254 almost invisible.
        p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.t;
        std::vector<uint8_t> bytes = png_of(img.image);
        Value back = decode_image(bytes.data(), bytes.size());
        ASSERT_EQ(back.type, T_IMAGE);
        // The fully transparent case comes back as {0, 0, 0, 255}: its colour is not kept through
        // the round trip.
        EXPECT_EQ(px(back.image, 0, 0), c.back) << int(c.t);
    }
}

TEST(ImageCodec, DecodeConvertsAlphaToTransparency) {
    // Pixels: opaque red, transparent white, half-transparent green.
    const uint8_t rgba[12] = {255, 0, 0, 255, 255, 255, 255, 0, 0, 255, 0, 100};
    std::vector<uint8_t> png;
    // 3 x 1 pixels, 4 components, a row stride of 3 * 4 = 12 bytes.
    ASSERT_TRUE(stbi_write_png_to_func(collect, &png, 3, 1, 4, rgba, 12));
    Value img = decode_image(png.data(), png.size());
    ASSERT_EQ(img.type, T_IMAGE);
    EXPECT_EQ(img.image->width, 3);
    // Alpha 255 gives t 0, alpha 0 gives t 255 with the colour cleared to black, and alpha 100
    // gives t 255 - 100 = 155.
    EXPECT_EQ(px(img.image, 0, 0), (Px{255, 0, 0, 0}));
    EXPECT_EQ(px(img.image, 1, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(px(img.image, 2, 0), (Px{0, 255, 0, 155}));
}

TEST(ImageCodec, DecodesOpaqueFormatsAsOpaque) {
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
    std::vector<uint8_t> jpg, bmp;
    // The last argument is the JPEG quality.
    ASSERT_TRUE(stbi_write_jpg_to_func(collect, &jpg, 16, 8, 3, rgb.data(), 90));
    ASSERT_TRUE(stbi_write_bmp_to_func(collect, &bmp, 16, 8, 3, rgb.data()));
    for (const auto* bytes : {&jpg, &bmp}) {
        Value img = decode_image(bytes->data(), bytes->size());
        ASSERT_EQ(img.type, T_IMAGE);
        EXPECT_EQ(img.image->width, 16);
        EXPECT_EQ(img.image->height, 8);
        // Every fourth byte from index 3 is t; formats without alpha must decode fully opaque.
        for (size_t i = 3; i < image_bytes(img.image); i += 4) ASSERT_EQ(img.image->pixels[i], 0);
    }
    // BMP is lossless: the first row comes back exactly (no vertical flip).
    Value img = decode_image(bmp.data(), bmp.size());
    // Pixel (1, 0) is bytes 3 to 5 of the first row. BMP stores rows bottom-up, so an unflipped
    // decode would show the last row here; JPEG is lossy and not compared.
    EXPECT_EQ(px(img.image, 1, 0), (Px{rgb[3], rgb[4], rgb[5], 0}));
}

TEST(ImageCodec, BadDataGivesNone) {
    Value img = make_image(4, 4);
    std::vector<uint8_t> good = png_of(img.image);
    std::vector<uint8_t> corrupt = good;
    // Bytes from 41, where IDAT data starts, up to the IEND chunk are scrambled: the chunk framing
    // stays, but the compressed data and the IDAT CRC no longer match.
    for (size_t i = 41; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    const std::vector<uint8_t> cases[] = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        std::vector<uint8_t>(good.begin(), good.begin() + 8),   // signature only
        std::vector<uint8_t>(good.begin(), good.begin() + 40),  // cut inside the data
        corrupt,
    };
    // The byte count in the message tells which case failed.
    for (const auto& bytes : cases) EXPECT_EQ(decode_image(bytes.data(), bytes.size()).type, T_NONE) << bytes.size();
    // A null pointer with a nonzero size must also give none.
    EXPECT_EQ(decode_image(nullptr, 10).type, T_NONE);
}

TEST(ImageCodec, HugeDeclaredSizeIsRefusedBeforeAllocating) {
    Value img = make_image(1, 1);
    std::vector<uint8_t> f = png_of(img.image);
    // Rewrite the header to claim 100000 x 100000 pixels, with a valid CRC.
    const uint8_t big[4] = {0x00, 0x01, 0x86, 0xA0};
    std::memcpy(&f[16], big, 4);
    std::memcpy(&f[20], big, 4);
    // The CRC is recomputed so the header is well-formed, and the refusal has to come from the
    // declared size, not from a CRC mismatch.
    const uint32_t crc = png_chunk_crc("IHDR", &f[16], 13);
    const uint8_t c[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    std::memcpy(&f[29], c, 4);
    EXPECT_EQ(decode_image(f.data(), f.size()).type, T_NONE);
}

TEST(ImageCodec, EncodeFailures) {
    Image empty{0, 0, nullptr};
    // An empty image, a null image and an unwritable path each make encode_png return false.
    EXPECT_FALSE(encode_png(temp_path("empty.png").c_str(), &empty));
    EXPECT_FALSE(encode_png(temp_path("null.png").c_str(), nullptr));
    Value img = make_image(2, 2);
    EXPECT_FALSE(encode_png("/nonexistent-dir/x.png", img.image));
}

TEST(ImageMake, SizesAndColours) {
    struct Case { const char* spec; int w, h; Px pixel; };
    const Case cases[] = {
        {"3x2", 3, 2, {0, 0, 0, 0}},
        {"4", 4, 4, {0, 0, 0, 0}},
        {"-5x0", 1, 1, {0, 0, 0, 0}},
        {"foo", 1, 1, {0, 0, 0, 0}},
        {"[2x2 255.0.0]", 2, 2, {255, 0, 0, 0}},
        {"[2x2 1.2.3.4]", 2, 2, {1, 2, 3, 4}},
        {"[2x2 1.2.3 200]", 2, 2, {1, 2, 3, 200}},
        {"[3 foo]", 3, 3, {0, 0, 0, 0}},
        {"[]", 1, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // block_of parses the text; its first cell is the spec, an integer, pair, word or block.
        Value spec = value_cells(block_of(c.spec))[0];
        Value img = make_image_from_spec(spec);
        ASSERT_EQ(img.type, T_IMAGE) << c.spec;
        EXPECT_EQ(img.image->width, c.w) << c.spec;
        EXPECT_EQ(img.image->height, c.h) << c.spec;
        // The bottom-right pixel is checked, so the fill must cover the whole image; "-5x0", "foo"
        // and "[]" all fall back to 1 x 1.
        EXPECT_EQ(px(img.image, c.w - 1, c.h - 1), c.pixel) << c.spec;
    }
    Value same = make_image(2, 2);
    // An image given as its own spec is returned itself, not copied.
    EXPECT_EQ(make_image_from_spec(same).image, same.image);
}

TEST(ImageMake, OversizedRequestsGiveNone) {
    const char* specs[] = {"100000x100000", "[100000x100000 1.2.3]", "9000000000000", "3000000000x3000000000",
                           "67108865x1", "[-9223372036854775807x9223372036854775807]"};
    for (const char* s : specs) {
        Value spec = value_cells(block_of(s))[0];
        // Each request is over the pixel limit, some with products that overflow 64 bits, and must
        // give none rather than allocate.
        EXPECT_EQ(make_image_from_spec(spec).type, T_NONE) << s;
    }
    // The limit itself, without allocating it.
    EXPECT_TRUE(image_size_ok(8192, 8192));
    // A negative width passes with the height at the limit itself, as non-positive sizes become 1
    // (the "-5x0" case above).
    EXPECT_TRUE(image_size_ok(-3, IMAGE_MAX_PIXELS));
    EXPECT_FALSE(image_size_ok(8193, 8192));
    EXPECT_FALSE(image_size_ok(INT64_MAX, INT64_MAX));
    EXPECT_EQ(make_image_checked(-7, 0).type, T_IMAGE);
}

TEST(ImageBlend, CompositeWeightsBySourceOpacity) {
    Value dst = make_image(4, 1);
    image_fill(dst.image, 100, 100, 100, 0);
    Value src = make_image(2, 1);
    uint8_t* s = src.image->pixels;
    s[0] = 200; s[1] = 0; s[2] = 50; s[3] = 0;      // opaque
    s[4] = 0; s[5] = 255; s[6] = 0; s[7] = 255;     // transparent: skipped
    // Width and height 0 keep the source's own size: source pixel 0 is written at x 1, and the
    // transparent source pixel 1 leaves x 2 unchanged.
    composite_image(dst.image, src.image, 1, 0, 0, 0);
    EXPECT_EQ(px(dst.image, 0, 0), (Px{100, 100, 100, 0}));
    EXPECT_EQ(px(dst.image, 1, 0), (Px{200, 0, 50, 0}));
    EXPECT_EQ(px(dst.image, 2, 0), (Px{100, 100, 100, 0}));
    // Half opacity over an opaque pixel: o = 1 - 127/255; each colour o*src + (1-o)*dst,
    // rounded, and the pixel stays opaque.
    s[3] = 127;
    // The source is scaled into 1 x 1, so its first column is used. With o about 0.502, red is
    // 0.502 * 200 + 0.498 * 100 = 150.2, giving 150.
    composite_image(dst.image, src.image, 0, 0, 1, 1);
    const double o = 1 - 127 / 255.0;
    EXPECT_EQ(px(dst.image, 0, 0), (Px{int(o * 200 + (1 - o) * 100 + 0.5), int((1 - o) * 100 + 0.5),
                                       int(o * 50 + (1 - o) * 100 + 0.5), 0}));
    // Over a fully transparent pixel the source arrives as it is; over a half
    // transparent one the opacities add up: 1 - (1 - 0.5)(1 - 0.5) = 0.75.
    Value clear = make_image(2, 1);
    image_fill(clear.image, 90, 90, 90, 255);
    composite_image(clear.image, src.image, 0, 0, 1, 1);
    EXPECT_EQ(px(clear.image, 0, 0), (Px{200, 0, 50, 127}));
    Value half = make_image(1, 1);
    image_fill(half.image, 0, 0, 0, 128);
    Value white = make_image(1, 1);
    image_fill(white.image, 255, 255, 255, 128);
    // Both pixels have t 128: oa is about 0.498 and outa about 0.748, so red is 255 * 0.498 /
    // 0.748, about 169.8 (170), and t is 255 * 0.252, about 64.2 (64).
    composite_image(half.image, white.image, 0, 0, 0, 0);
    const double oa = 1 - 128 / 255.0, outa = oa + oa * (1 - oa);
    EXPECT_EQ(px(half.image, 0, 0).r, int(255 * oa / outa + 0.5));
    EXPECT_EQ(px(half.image, 0, 0).t, int(255 * (1 - outa) + 0.5));
    // Stretching: a 2-pixel source over 4 pixels repeats each column twice.
    s[3] = 0; s[7] = 0;
    image_fill(dst.image, 100, 100, 100, 0);
    // With width 4 over a 2-pixel source, destination x 1 takes source column 0 and x 2 takes
    // column 1.
    composite_image(dst.image, src.image, 0, 0, 4, 1);
    EXPECT_EQ(px(dst.image, 1, 0), (Px{200, 0, 50, 0}));
    EXPECT_EQ(px(dst.image, 2, 0), (Px{0, 255, 0, 0}));
    // Far outside or huge: nothing is written and nothing crashes.
    composite_image(dst.image, src.image, -5000000000LL, 0, 0, 0);
    EXPECT_EQ(px(dst.image, 3, 0), (Px{0, 255, 0, 0}));
    // With a 2^40 width, the scaled source is clipped to the destination; every visible column
    // maps to source column 0, so x 3 turns red.
    composite_image(dst.image, src.image, 0, 0, int64_t(1) << 40, int64_t(1) << 40);
    EXPECT_EQ(px(dst.image, 3, 0), (Px{200, 0, 50, 0}));
}

TEST(ImageBlend, Colorize) {
    struct Case { const char* effect; Px out; };
    // The word colorize needs at least two items after it, a tuple then an amount. The tuple is
    // weighted by amount / 255 and truncated, so with amount 51 (from 51.9) over 100.50.200 the
    // result is 100 * 204 / 255 = 80. A non-number amount counts as 128, and t is never changed.
    const Case cases[] = {
        {"colorize 255.0.0", {100, 50, 200, 7}},               // too short: no effect
        {"colorize 255.0.0 255 fit", {255, 0, 0, 7}},
        {"colorize 255.0.0 300 fit", {255, 0, 0, 7}},          // amount clamped
        {"colorize 0.0.0 -4 fit", {100, 50, 200, 7}},          // amount clamped to 0
        {"colorize 0.0.0 51.9 fit", {80, 40, 160, 7}},         // decimal truncated
        {"colorize 0.0.0 x fit", {49, 24, 99, 7}},             // default amount 128
        {"fit colorize 0.0.0 x", {49, 24, 99, 7}},             // third from last: applied
        {"fit fit colorize 0.0.0", {100, 50, 200, 7}},         // last two positions: not
        {"colorize fit 0.0.0 255", {100, 50, 200, 7}},         // no tuple after it
    };
    for (const Case& c : cases) {
        Value img = make_image(1, 1);
        image_fill(img.image, 100, 50, 200, 7);
        colorize(img.image, block_of(c.effect));
        EXPECT_EQ(px(img.image, 0, 0), c.out) << c.effect;
    }
}

}  // namespace
