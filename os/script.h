// Script loading and saving: the helpers behind `load`, `do` and `save`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/value.h"

namespace quarn {

// Blank images made from a header alone are refused beyond this many pixels, so a
// damaged or hostile header cannot make a file of a few bytes claim gigabytes.
constexpr int64_t SNIFF_MAX_PIXELS = int64_t(1) << 26;

// The image in `bytes`: decoded when the image decoder reads it, else a blank image (all
// pixel bytes zero) of the size a recognised GIF, PNG, BMP or JPEG header states; none
// when the bytes are not an image.
Value sniff_image(const uint8_t* bytes, size_t length);

}  // namespace quarn
