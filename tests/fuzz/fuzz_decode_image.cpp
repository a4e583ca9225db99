// libFuzzer harness: arbitrary bytes through the image decoder. Every input must give an
// image of a sane size or none, without crashing or reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/gc.h"
#include "view/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) { quarn::gc_init(); started = true; }
    quarn::Value v = quarn::decode_image(data, size);
    if (v.type == quarn::T_IMAGE) {
        const quarn::Image* img = v.image;
        if (img->width < 1 || img->height < 1 || !quarn::image_size_ok(img->width, img->height)) std::abort();
        // Touch the last pixel: the whole store must exist.
        volatile uint8_t last = img->pixels[quarn::image_bytes(img) - 1];
        (void)last;
    }
    return 0;
}
