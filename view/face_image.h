// Rendering a face and its whole pane tree into a new image in software: background
// colour, stretched and colorized image, the draw effect, a one-pixel edge, centred
// bitmap text, then every nested face composited at its offset.
#pragma once

#include "core/value.h"

namespace quarn {

// The face rendered into a new image; none when face is not an object, when depth has
// reached 9 (faces nested more than eight levels deep render as nothing), or when the
// face's size exceeds IMAGE_MAX_PIXELS.
Value render_face_image(const Value& face, int depth);

}  // namespace quarn
