/*
 * Renders a face object into a fresh image by reading its fields through context lookups and
 * painting in a fixed order: colour fill, stretched and optionally colorized image, draw commands,
 * edge ring, centred text, then each pane child. Later steps cover earlier ones. Children render
 * recursively through render_face_image with the depth one higher and are composited at their
 * offsets, and the depth check bounds that recursion.
 */
#include "view/face_image.h"

#include <algorithm>

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "view/draw.h"
#include "view/image.h"
#include "view/raster.h"

namespace quarn {

namespace {
// A null context gives nullptr, so callers can probe fields of a missing font or edge object
// without checking first.
const Value* field(const Context* ctx, const char* name) {
    return ctx ? ctx_find(ctx, intern(name)) : nullptr;
}
// Maps a missing field to T_NONE, so a single type comparison covers both a field that is absent
// and one of the wrong type.
int type_of(const Value* v) { return v ? int(v->type) : int(T_NONE); }

// A word's value: its binding, then the current context chain, then the global context.
const Value* resolve_word(const Value& word) {
    const Value* v = word.word.binding ? lookup_key(word.word.binding, word.word.canon) : nullptr;
    if (!v) v = lookup_key(current_context, word.word.canon);
    if (!v) v = lookup_key(root_context, word.word.canon);
    return v;
}

// The draw commands of an effect: after a `draw` word, the effect block itself, or the
// `draw` field of an effect object; none when there are none.
Value effect_commands(const Value& effect) {
    // An object effect supplies commands only through a block-valued draw field; any other draw
    // value gives none.
    if (effect.type == T_OBJECT) {
        const Value* d = field(effect.context, "draw");
        return d && d->type == T_BLOCK ? *d : make_none();
    }
    if (effect.type != T_BLOCK) return make_none();
    static const Sym draw_key = sym_canon(intern("draw"));
    const int32_t n = value_len(effect);
    const Value* items = n ? value_cells(effect) : nullptr;
    // The scan stops one short of the end because the draw word needs a following value. A draw
    // word followed by a non-block, or by a word that does not resolve to a block, is passed over
    // and the scan goes on.
    for (int32_t p = 0; p + 1 < n; ++p) {
        if (items[p].type != T_WORD || items[p].word.canon != draw_key) continue;
        const Value& next = items[p + 1];
        if (next.type == T_BLOCK) return next;
        if (next.type == T_WORD || next.type == T_GET_WORD || next.type == T_LIT_WORD) {
            const Value* v = resolve_word(next);
            if (v && v->type == T_BLOCK) return *v;
        }
    }
    // With no usable draw word, the whole effect block is treated as commands, relying on run_draw
    // to skip words it does not know, such as colorize.
    return effect;
}

void draw_face_text(Image* img, const Context* face, const Value& text) {
    int64_t scale = 1;
    Rgb colour{0, 0, 0};
    if (const Value* font = field(face, "font"); font && font->type == T_OBJECT) {
        const Value* size = field(font->context, "size");
        int64_t n = 0;
        bool valid = false;
        if (type_of(size) == T_INTEGER) { n = size->integer; valid = true; }
        else if (type_of(size) == T_DECIMAL) { n = trunc_clamp(size->decimal); valid = true; }
        // Scale from font size: 12 gives (12 + 4) / 9 = 1, 18 gives 2, and 100 gives 11, capped at
        // 8. Sizes up to 4, or anything non-numeric, keep scale 1, and sizes above 1000 count as
        // 1000.
        if (valid) scale = n <= 4 ? 1 : std::min<int64_t>((std::min<int64_t>(n, 1000) + 4) / 9, 8);
        const Value* c = field(font->context, "color");
        if (type_of(c) == T_TUPLE) colour = {c->tuple[0], c->tuple[1], c->tuple[2]};
    }
    // Offset that centres `used` pixels in `extent`; text wider or taller than the image starts at
    // 0 instead of at a negative offset.
    auto centred = [&](int64_t extent, int64_t used) {
        int64_t d = (extent - used) / 2;
        return (extent - used) <= -1 ? 0 : d;
    };
    // Vertical centring uses a single 8 * scale line height, even when a block gives several
    // lines.
    const int64_t y0 = centred(img->height, 8 * scale);
    if (text.type == T_STRING) {
        std::string_view s = value_text(text);
        bitmap_text(img, nullptr, centred(img->width, 6 * scale * int64_t(s.size())), y0, s, scale, colour);
        return;
    }
    const int32_t n = value_len(text);
    const Value* items = n ? value_cells(text) : nullptr;
    // Each line sits 9 * scale below the previous one. The row comes from the block index k, so a
    // non-string item is skipped but still leaves an empty row.
    for (int32_t k = 0; k < n; ++k) {
        if (items[k].type != T_STRING) continue;
        std::string_view s = value_text(items[k]);
        bitmap_text(img, nullptr, centred(img->width, 6 * scale * int64_t(s.size())),
                    y0 + 9 * scale * k, s, scale, colour);
    }
}

void place_child(Image* dst, const Value& child, int depth) {
    if (child.type != T_OBJECT) return;
    // Depth grows by one per nesting level; a child at the limit, or one too large, returns none
    // and is left out.
    Value img = render_face_image(child, depth + 1);
    if (img.type != T_IMAGE) return;
    const Value* off = field(child.context, "offset");
    int64_t x = 0, y = 0;
    if (type_of(off) == T_PAIR) { x = off->pair.x; y = off->pair.y; }
    // The child is composited at its own size with no stretching, at its offset or at (0, 0)
    // without a pair. Pixels past the parent's bounds are dropped.
    composite_image(dst, img.image, x, y, img.image->width, img.image->height);
}
}  // namespace

Value render_face_image(const Value& face_value, int depth) {
    if (face_value.type != T_OBJECT || depth >= 9) return make_none();
    const Context* face = face_value.context;
    const Value* size = field(face, "size");
    const Value* image = field(face, "image");
    const bool has_image = type_of(image) == T_IMAGE && image_has_pixels(image->image);
    // Without a size pair the face is 1 x 1. A size with a side below 1 takes the image's size
    // when there is one; otherwise make_image_checked raises that side to 1.
    int64_t w = 1, h = 1;
    if (type_of(size) == T_PAIR) {
        if ((size->pair.x < 1 || size->pair.y < 1) && has_image) {
            w = image->image->width;
            h = image->image->height;
        } else {
            w = size->pair.x;
            h = size->pair.y;
        }
    }
    Value result = make_image_checked(w, h);
    if (result.type != T_IMAGE) return result;
    Image* out = result.image;
    // The image starts fully transparent, so an uncoloured face lets whatever it is composited
    // onto show through.
    image_set_transparency(out, 255);

    // Filled with transparency 0, so the background colour is opaque.
    if (const Value* color = field(face, "color"); type_of(color) == T_TUPLE)
        image_fill(out, color->tuple[0], color->tuple[1], color->tuple[2], 0);

    const Value* effect = field(face, "effect");
    if (has_image) {
        // The image is first stretched onto a transparent scratch copy, so colorize tints only the
        // image and not the background colour.
        Value tmp = make_image(out->width, out->height);
        image_set_transparency(tmp.image, 255);
        composite_image(tmp.image, image->image, 0, 0, out->width, out->height);
        // Three items is the least that a colorize word, its colour and its amount need.
        if (effect && effect->type == T_BLOCK && value_len(*effect) >= 3) colorize(tmp.image, *effect);
        composite_image(out, tmp.image, 0, 0, out->width, out->height);
    }

    if (effect && effect->type != T_NONE && effect->type != T_UNSET) {
        Value commands = effect_commands(*effect);
        if (commands.type == T_BLOCK) run_draw(out, commands);
    }

    if (const Value* edge = field(face, "edge"); type_of(edge) == T_OBJECT) {
        const Value* ec = field(edge->context, "color");
        const Value* es = field(edge->context, "size");
        // Only the presence of a positive side matters: the ring is always one pixel wide on the
        // outermost rows and columns.
        if (type_of(ec) == T_TUPLE && type_of(es) == T_PAIR && (es->pair.x > 0 || es->pair.y > 0)) {
            const Rgb c{ec->tuple[0], ec->tuple[1], ec->tuple[2]};
            for (int64_t x = 0; x < out->width; ++x) {
                put_pixel(out, nullptr, x, 0, c);
                put_pixel(out, nullptr, x, out->height - 1, c);
            }
            for (int64_t y = 0; y < out->height; ++y) {
                put_pixel(out, nullptr, 0, y, c);
                put_pixel(out, nullptr, out->width - 1, y, c);
            }
        }
    }

    if (const Value* text = field(face, "text"); type_of(text) == T_STRING || type_of(text) == T_BLOCK)
        draw_face_text(out, face, *text);

    // A block pane renders each object child in order, later ones over earlier ones; a single
    // object pane is one child.
    if (const Value* pane = field(face, "pane")) {
        if (pane->type == T_BLOCK) {
            const Value block = *pane;  // the pane may change while children render
            for (int32_t k = 0; k < value_len(block); ++k) place_child(out, value_cells(block)[k], depth);
        } else if (pane->type == T_OBJECT) {
            place_child(out, *pane, depth);
        }
    }
    return result;
}

}  // namespace quarn
