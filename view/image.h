// Image values: pixel access, the two codecs and the blending operations shared by the
// draw dialect and the face renderer.
//
// Pixels are four bytes, red, green, blue and transparency (255 - alpha; 0 is opaque),
// rows from the top. The codecs convert at the file boundary: decoded alpha becomes
// transparency, and the PNG writer turns transparency back into alpha.
//
// Sizes from scripts and files are checked against IMAGE_MAX_PIXELS (core/value.h)
// before anything is allocated; an oversized request gives `none`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/value.h"

namespace quarn {

inline bool image_has_pixels(const Image* img) {
    return img && img->pixels && img->width > 0 && img->height > 0;
}
// Address of pixel (x, y); the caller has checked the bounds.
inline uint8_t* image_pixel(const Image* img, int32_t x, int32_t y) {
    return img->pixels + (size_t(y) * size_t(img->width) + size_t(x)) * 4;
}
inline size_t image_bytes(const Image* img) {
    return size_t(img->width) * size_t(img->height) * 4;
}

// A new black opaque image of w x h (sides below 1 become 1), or none when the size
// exceeds IMAGE_MAX_PIXELS.
Value make_image_checked(int64_t width, int64_t height);
// Sets every pixel to the four bytes.
void image_fill(Image* img, uint8_t r, uint8_t g, uint8_t b, uint8_t t);
// Sets every pixel's transparency byte (255: a fully transparent start).
void image_set_transparency(Image* img, uint8_t t);

// `make image! spec`: a pair, an integer n (n x n), an image (returned as it is), a
// block [size colour transparency]; anything else 1 x 1. Oversized: none.
Value make_image_from_spec(const Value& spec);

// Decodes PNG, JPEG, BMP, GIF, PSD, TGA ... data into a new image, or none for
// unknown, corrupt, truncated or oversized data. Fully transparent pixels become
// black with transparency 255.
Value decode_image(const uint8_t* bytes, size_t length);

// Writes the image as an RGBA PNG file; false for an image without pixels, a
// compression failure or a file that cannot be created.
bool encode_png(const char* path, const Image* img);
// One PNG chunk: length, type, data, CRC-32 of type and data (all big-endian).
void write_png_chunk(std::FILE* file, const char type[4], const uint8_t* data, uint32_t length);
// The CRC-32 of the PNG standard over the four type bytes followed by the data.
uint32_t png_chunk_crc(const char type[4], const uint8_t* data, size_t length);

// Blends `src` over `dst` at (x, y) stretched to w x h (a side below 1: the source's
// own), each pixel weighted by the source's opacity (1 - transparency / 255) and the
// destination's; the result's opacity is the usual "over" sum. Only pixels inside `dst`
// change; the draw clip does not apply.
void composite_image(Image* dst, const Image* src, int64_t x, int64_t y, int64_t w, int64_t h);

// Applies every `colorize colour amount` of an effect block to the image's colours.
void colorize(Image* img, const Value& effect);

// Rounds half away from zero, clamped into the 32-bit range (NaN gives 0).
int32_t round_clamp(double v);
// Truncates toward zero, clamped likewise.
int32_t trunc_clamp(double v);

}  // namespace quarn
