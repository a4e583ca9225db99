// Script loading and saving: the helpers behind `load`, `do` and `save`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/value.h"

namespace quarn {

// The image in `bytes`: decoded when the image decoder reads it, else a blank image (all
// pixel bytes zero) of the size a recognised GIF, PNG, BMP or JPEG header states; none
// when the bytes are not an image. Sizes beyond IMAGE_MAX_PIXELS give none.
Value sniff_image(const uint8_t* bytes, size_t length);

}  // namespace quarn
