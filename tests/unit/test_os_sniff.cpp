/*
 * Checks that sniff_image reads width and height from GIF, PNG, BMP and JPEG headers and returns a
 * zero-filled image of that size, or a none value for unknown, short, damaged or oversized input.
 * Small builders write only the header fields the sniffer reads into zero-padded byte vectors. A
 * table runs each case through one loop, and a second test cuts a JPEG at every length to keep the
 * segment scan within the given bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/script.h"

using namespace quarn;

namespace {

using Bytes = std::vector<uint8_t>;

// Pads with zeros up to length, or cuts the head when it is longer, so each header has exactly the
// size the case needs.
Bytes with(Bytes head, size_t length) {
    head.resize(length, 0);
    return head;
}
// Writes the low 16 bits of v, high byte first; any higher bits are ignored.
void put_be16(Bytes& b, size_t at, uint32_t v) { b[at] = uint8_t(v >> 8); b[at + 1] = uint8_t(v); }
void put_le32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void put_be32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// 13 bytes: the six-byte signature, then width and height as little-endian 16-bit values at
// offsets 6 and 8.
Bytes gif(uint16_t w, uint16_t h) {
    Bytes b = with({'G', 'I', 'F', '8', '9', 'a'}, 13);
    b[6] = uint8_t(w); b[7] = uint8_t(w >> 8); b[8] = uint8_t(h); b[9] = uint8_t(h >> 8);
    return b;
}
// Bytes 8 to 15 stay zero, so the expected sizes come from the big-endian words at offsets 16 and
// 20 alone.
Bytes png(uint32_t w, uint32_t h) {
    Bytes b = with({137, 'P', 'N', 'G', 13, 10, 26, 10}, 33);
    put_be32(b, 16, w);
    put_be32(b, 20, h);
    return b;  // header only: the pixel data is missing, as in a damaged file
}
// 54 bytes with width at offset 18 and the signed height at 22, both little-endian; a negative
// height is stored as its two's-complement bits.
Bytes bmp(uint32_t w, int32_t h) {
    Bytes b = with({'B', 'M'}, 54);
    put_le32(b, 18, w);
    put_le32(b, 22, uint32_t(h));
    return b;
}
// A JPEG start, one APP0 segment to skip, some filler, then a start-of-frame marker.
Bytes jpeg(uint8_t frame, uint16_t w, uint16_t h) {
    Bytes b = {255, 216, 255, 224, 0, 16};
    b.resize(2 + 2 + 16, 0);
    b.push_back(7);  // a stray byte the scan steps over
    // sof is 21: two start bytes, the two-byte marker, a segment whose 16-byte length counts its
    // own two length bytes, then the stray byte.
    size_t sof = b.size();
    b.resize(sof + 12, 0);
    b[sof] = 255;
    b[sof + 1] = frame;
    // Height and width follow the marker, two zero length bytes and one zero byte, at sof+5 and
    // sof+7.
    put_be16(b, sof + 5, h);
    put_be16(b, sof + 7, w);
    return b;
}

TEST(OsSniff, HeadersGiveBlankImagesOfTheirSize) {
    struct Case { const char* what; Bytes bytes; int w, h; };  // w 0: none
    // A w of 0 marks a case expected to give none. gif(8193, 8192) asks for 67,117,056 pixels, one
    // column more than 8192 x 8192, and is refused like the 65535-square one.
    const Case cases[] = {
        {"gif", gif(30, 20), 30, 20},
        {"gif of size 0", gif(0, 5), 1, 5},
        {"G but not GIF8", with({'G', 'I', 'F', '7'}, 13), 0, 0},
        {"png", png(640, 480), 640, 480},
        {"137 without PNG", with({137, 'X', 'N', 'G'}, 33), 0, 0},
        {"png too short", with({137, 'P', 'N', 'G'}, 24), 0, 0},
        {"bmp", bmp(8, 6), 8, 6},
        {"bmp stored top-down", bmp(8, -6), 8, 6},
        {"B but not BM", with({'B', 'X'}, 54), 0, 0},
        {"jpeg", jpeg(192, 100, 50), 100, 50},
        {"progressive jpeg", jpeg(194, 7, 9), 7, 9},
        {"jpeg without a frame", with({255, 216}, 40), 0, 0},
        {"jpeg with a zero-length segment", with({255, 216, 255, 224, 0, 0}, 40), 0, 0},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, 0, 0},
        {"four bytes", Bytes{255, 216, 255, 192}, 0, 0},
        {"empty", Bytes{}, 0, 0},
        {"png of 2^31 sides", png(0x80000000u, 2), 1, 2},  // a side below 1 becomes 1
        {"gif claiming too many pixels", gif(65535, 65535), 0, 0},
        {"gif one column past the limit", gif(8193, 8192), 0, 0},
        {"png claiming too many pixels", png(0x7FFFFFFF, 0x7FFFFFFF), 0, 0},
    };
    for (const auto& c : cases) {
        Value img = sniff_image(c.bytes.data(), c.bytes.size());
        if (c.w == 0) {
            EXPECT_EQ(img.type, T_NONE) << c.what;
            continue;
        }
        // ASSERT stops the test here, before img.image is read from a value that is not an image.
        ASSERT_EQ(img.type, T_IMAGE) << c.what;
        EXPECT_EQ(img.image->width, c.w) << c.what;
        EXPECT_EQ(img.image->height, c.h) << c.what;
        const uint8_t* px = img.image->pixels;
        bool blank = true;
        // Four bytes per pixel; the product is formed in 64 bits.
        for (int64_t i = 0; i < int64_t(c.w) * c.h * 4; ++i) blank = blank && px[i] == 0;
        EXPECT_TRUE(blank) << c.what;
    }
}

TEST(OsSniff, JpegScanStaysInsideTheBytes) {
    // Segment lengths that point past the end, at every cut of a real-looking header.
    Bytes b = jpeg(192, 3, 4);
    // The APP0 length becomes 0xFFFF, far past the 33 bytes, so each prefix, the full buffer
    // included, is expected to give none.
    put_be16(b, 4, 0xFFFF);
    // n runs up to and including the full size, so the empty cut and the whole buffer are both
    // tried.
    for (size_t n = 0; n <= b.size(); ++n) {
        Bytes cut(b.begin(), b.begin() + long(n));
        EXPECT_EQ(sniff_image(cut.data(), cut.size()).type, T_NONE) << n;
    }
}

}  // namespace
