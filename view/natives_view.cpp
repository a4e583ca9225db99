/*
 * Registers the view layer with the interpreter. VIEW_NATIVES lists each native's name, argument
 * words and handler, and view_install points make image! and to image! at the image and
 * face-rendering code.
 */
#include "view/natives_view.h"

#include "convert/make.h"
#include "convert/to.h"
#include "view/draw.h"
#include "view/face_image.h"
#include "view/image.h"
#include "view/text_metrics.h"

namespace quarn {

namespace {

// `make image! spec`: slot 0 is the datatype, slot 1 the spec.
Value make_image_hook(const Value* args, int) { return make_image_from_spec(args[1]); }

}  // namespace

const NativeRow VIEW_NATIVES[] = {
    {"draw", "image commands", native_draw},
    {"size-text", "face", native_size_text},
    {"textinfo", "face line-info line", native_textinfo},
    {"offset-to-caret", "face offset", native_offset_to_caret},
    {"caret-to-offset", "face offset", native_caret_to_offset},
};
// The count follows from the array size, so adding a row needs no other change.
const int VIEW_NATIVE_COUNT = int(sizeof VIEW_NATIVES / sizeof VIEW_NATIVES[0]);

void view_install() {
    // Assigning replaces whatever hook the table held for T_IMAGE.
    make_hooks[T_IMAGE] = make_image_hook;
    to_set_face_renderer(render_face_image);
}

}  // namespace quarn
