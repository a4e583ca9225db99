// The view layer's natives and the hooks it gives the conversion layer: `make image!`
// (size checked against IMAGE_MAX_PIXELS) and `to image!` of a face object.
#pragma once

#include "eval/function.h"

namespace quarn {

extern const NativeRow VIEW_NATIVES[];
extern const int VIEW_NATIVE_COUNT;

// Installs `make image!` and the face renderer of `to image!`; called once by start-up.
void view_install();

}  // namespace quarn
