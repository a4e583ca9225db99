#include <cstdlib>

#include "os/script.h"
#include "view/image.h"

namespace quarn {

namespace {

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

// A blank image (every pixel byte zero) of a header's size: sides below 1 become 1; a
// size beyond IMAGE_MAX_PIXELS gives none, so a few bytes of damaged or hostile header
// cannot claim gigabytes.
Value blank_image(int64_t width, int64_t height) {
    Value img = make_image_checked(width, height);
    if (img.type == T_IMAGE) image_fill(img.image, 0, 0, 0, 0);
    return img;
}

Value jpeg_size(const uint8_t* b, size_t length) {
    for (size_t pos = 2; pos + 9 < length;) {
        if (b[pos] != 255) {
            ++pos;
        } else if (b[pos + 1] >= 192 && b[pos + 1] <= 195) {
            return blank_image(be16(b + pos + 7), be16(b + pos + 5));
        } else {
            uint32_t segment = be16(b + pos + 2);
            if (segment < 2) break;
            pos += 2 + segment;
        }
    }
    return make_none();
}

// The image a header alone describes.
Value sniff_header(const uint8_t* b, size_t length) {
    if (length > 10 && b[0] == 'G') {
        if (b[1] != 'I' || b[2] != 'F' || b[3] != '8') return make_none();
        return blank_image(le16(b + 6), le16(b + 8));
    }
    if (length >= 25 && b[0] == 137) {
        if (b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return make_none();
        return blank_image(int32_t(be32(b + 16)), int32_t(be32(b + 20)));
    }
    if (length > 26 && b[0] == 'B') {
        if (b[1] != 'M') return make_none();
        return blank_image(int32_t(le32(b + 18)), std::llabs(int64_t(int32_t(le32(b + 22)))));
    }
    if (length > 4 && b[0] == 255 && b[1] == 216) return jpeg_size(b, length);
    return make_none();
}

}  // namespace

Value sniff_image(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0) return make_none();
    Value decoded = decode_image(bytes, length);
    if (decoded.type == T_IMAGE) return decoded;
    return sniff_header(bytes, length);
}

}  // namespace quarn
