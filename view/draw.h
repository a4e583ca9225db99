// The draw dialect: a block of command words and their arguments painted into an image.
//
// `run_draw` interprets the block from its position against a fresh draw state (pen and
// fill colours, line width, font size, anti-aliasing, line cap, transform, clip and a
// push stack of up to 32 transforms and clips). Unknown words and stray values are
// skipped, wrong argument types fall back to defaults, and a command missing a required
// argument ends the run quietly; the dialect never raises an error.
#pragma once

#include "core/value.h"

namespace quarn {

// Paints `commands` (a block) into the image; nothing when the image has no pixels or
// the block is empty from its position.
void run_draw(Image* img, const Value& commands);

// Native `draw` [image commands]: an image is drawn into in place and returned; a pair
// makes a new black opaque image of that size first (none when the size exceeds
// IMAGE_MAX_PIXELS); any other first argument is returned unchanged.
void native_draw(Value* result, Value* args, int count);

}  // namespace quarn
