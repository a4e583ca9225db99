/*
 * Exercises render_face_image, which turns a face object with size, color, image, effect, edge,
 * text, font and pane fields into an image! value, or none. Faces come from the object_of,
 * value_of and block_of helpers, and pixels are read back with px and tallied with count. The
 * tests cover the size rules, background colour and image, effect blocks run as draw commands,
 * colorize, edges, the built-in glyph font, child panes composited at their offsets, the nesting
 * limit and a golden image of a whole window.
 */
#include <gtest/gtest.h>

#include "core/context.h"
#include "draw_fixture.h"
#include "view/face_image.h"
#include "view/raster.h"

using namespace quarn;
using namespace quarn::testing;

namespace {

// Each pixel is red, green, blue, then a transparency byte in which 0 is opaque, so CLEAR is fully
// transparent black.
const Px BLACK{0, 0, 0, 0}, RED{255, 0, 0, 0}, CLEAR{0, 0, 0, 255};

// Counts the pixels equal to p by scanning every row and column.
int count(const Image* img, Px p) {
    int n = 0;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) n += px(img, x, y) == p;
    return n;
}

// Makes a w by h image filled with one colour at transparency t.
Value image_of(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t t) {
    Value img = make_image(w, h);
    image_fill(img.image, r, g, b, t);
    return img;
}

// A pair size sets the image size directly, so 100x50 red gives 5000 red pixels. In the table, a
// zero side with an image present takes the image's whole size, even when the other side is set.
TEST(FaceImage, SizeAndBackground) {
    Value red = render_face_image(object_of({{"size", make_pair(100, 50)}, {"color", value_of("255.0.0")}}), 0);
    ASSERT_EQ(red.type, T_IMAGE);
    EXPECT_EQ(red.image->width, 100);
    EXPECT_EQ(red.image->height, 50);
    EXPECT_EQ(count(red.image, RED), 5000);

    struct Case { Value size; Value image; int w, h; };
    const Value pic = image_of(32, 16, 0, 0, 255, 0);
    const Case cases[] = {
        {make_pair(0, 0), pic, 32, 16},          // the image's size
        {make_pair(40, 0), pic, 32, 16},
        {make_pair(-3, 7), make_none(), 1, 7},   // sides below 1 become 1
        {make_integer(5), pic, 1, 1},            // not a pair: 1 x 1
        {make_pair(8, 4), pic, 8, 4},
    };
    for (const Case& c : cases) {
        Value img = render_face_image(object_of({{"size", c.size}, {"image", c.image}}), 0);
        ASSERT_EQ(img.type, T_IMAGE);
        EXPECT_EQ(img.image->width, c.w);
        EXPECT_EQ(img.image->height, c.h);
    }
    // Without colour or image the result is fully transparent.
    Value empty = render_face_image(object_of({{"size", make_pair(3, 3)}}), 0);
    EXPECT_EQ(count(empty.image, CLEAR), 9);
    // Not a face, too deep, or too large: none.
    EXPECT_EQ(render_face_image(make_integer(1), 0).type, T_NONE);
    EXPECT_EQ(render_face_image(object_of({}), 9).type, T_NONE);
    EXPECT_EQ(render_face_image(object_of({{"size", make_pair(100000, 100000)}}), 0).type, T_NONE);
}

// The gradient paints over both colour and image from black at row 0 to white at row 255, one step
// per row, so every channel of row y equals y.
TEST(FaceImage, EffectsRunAsDraw) {
    // A gradient effect paints over colour and image.
    Value img = render_face_image(object_of({{"size", make_pair(4, 256)},
                                             {"color", value_of("255.0.0")},
                                             {"image", image_of(2, 2, 0, 255, 0, 0)},
                                             {"effect", block_of("gradient 0.0.0 255.255.255")}}), 0);
    for (int y = 0; y < 256; ++y) EXPECT_EQ(px(img.image, 1, y), (Px{y, y, y, 0})) << y;
    // `draw` followed by a block, or by a word naming one.
    Context* globals = ctx_new(nullptr);
    ctx_set(globals, "cmds", block_of("pen 255.0.0 flood"));
    Value word = make_word(T_WORD, "cmds");
    word.word.binding = globals;
    Value effect = block_of("fit draw X");
    value_cells(effect)[2] = word;
    // 16 red pixels on the 4x4 face mean flood ran. A block without draw runs as commands itself,
    // and an object supplies its draw field. A draw field that is not a block, or an effect that
    // is neither block nor object, paints nothing.
    struct Case { Value effect; int red; };
    const Case cases[] = {
        {block_of("fit draw [pen 255.0.0 flood]"), 16},
        {effect, 16},
        {block_of("fit draw"), 0},                    // `draw` last: the block runs as commands
        {block_of("pen 255.0.0 flood"), 16},
        {object_of({{"draw", block_of("pen 255.0.0 flood")}}), 16},
        {object_of({{"draw", make_integer(1)}}), 0},
        {make_integer(4), 0},
    };
    for (const Case& c : cases) {
        Value r = render_face_image(object_of({{"size", make_pair(4, 4)}, {"effect", c.effect}}), 0);
        EXPECT_EQ(count(r.image, RED), c.red);
    }
}

// Each case gives all 36 pixels one value, so the 2x2 image covers the 6x6 face. colorize with no
// amount leaves the blue, while an amount mixes the colour in by amount/255: at 128, red is
// 255*128/255 = 128 and blue is 255*127/255 = 127.
TEST(FaceImage, ImageStretchedAndColorized) {
    struct Case { const char* effect; Px pixel; };
    const Case cases[] = {
        {"colorize 255.0.0", {0, 0, 255, 0}},
        {"colorize 255.0.0 255 fit", RED},
        {"colorize 255.0.0 128 fit", {128, 0, 127, 0}},
    };
    for (const Case& c : cases) {
        Value r = render_face_image(object_of({{"size", make_pair(6, 6)},
                                               {"image", image_of(2, 2, 0, 0, 255, 0)},
                                               {"effect", block_of(c.effect)}}), 0);
        EXPECT_EQ(count(r.image, c.pixel), 36) << c.effect;
    }
    // A half-transparent image over a colour blends with it.
    Value r = render_face_image(object_of({{"size", make_pair(2, 2)}, {"color", value_of("0.0.0")},
                                           {"image", image_of(1, 1, 255, 255, 255, 128)}}), 0);
    // Transparency 128 over opaque black leaves 255*127/255 = 127 per channel, and the result is
    // opaque.
    EXPECT_EQ(px(r.image, 1, 1), (Px{127, 127, 127, 0}));
    // Over no background the image keeps its own transparency.
    Value bare = render_face_image(object_of({{"size", make_pair(2, 2)}, {"image", image_of(1, 1, 255, 255, 255, 128)}}), 0);
    EXPECT_EQ(px(bare.image, 0, 0), (Px{255, 255, 255, 128}));
}

TEST(FaceImage, EdgeAndText) {
    Value edge = object_of({{"color", value_of("255.0.0")}, {"size", make_pair(2, 2)}});
    Value r = render_face_image(object_of({{"size", make_pair(5, 4)}, {"edge", edge}}), 0);
    // The 2x2 edge leaves a 3x2 middle unpainted, so 20 - 6 = 14 pixels are red, and the middle
    // stays transparent.
    EXPECT_EQ(count(r.image, RED), 5 * 4 - 3 * 2);
    EXPECT_EQ(px(r.image, 2, 2), CLEAR);
    // An edge of size 0x0 paints nothing.
    Value flat = object_of({{"color", value_of("255.0.0")}, {"size", make_pair(0, 0)}});
    EXPECT_EQ(count(render_face_image(object_of({{"size", make_pair(5, 4)}, {"edge", flat}}), 0).image, RED), 0);

    // "OK" with no font on 100x20: glyphs at 44, 6, scale 1, black.
    Value t = render_face_image(object_of({{"size", make_pair(100, 20)}, {"color", value_of("255.255.255")},
                                           {"text", make_string("OK")}}), 0);
    // The text is centred: two glyphs 6 pixels wide make 12, and (100 - 12) / 2 = 44; one row of 8
    // pixel glyphs gives (20 - 8) / 2 = 6. inked counts the glyph bits, which must be the only
    // black pixels.
    int inked = 0;
    for (int k = 0; k < 2; ++k) {
        const uint8_t* g = font_glyph("OK"[k]);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 6; ++col) {
                // Each glyph row is one byte whose most significant bit is the leftmost column;
                // only six columns are drawn.
                const bool on = g[row] & (0x80 >> col);
                inked += on;
                EXPECT_EQ(px(t.image, 44 + 6 * k + col, 6 + row), on ? BLACK : (Px{255, 255, 255, 0}));
            }
    }
    EXPECT_EQ(count(t.image, BLACK), inked);

    // Font size 30 gives scale 3 and the font colour; a block gives one line per item.
    struct Case { Value text; int64_t size; int red; };
    const uint8_t* bang = font_glyph('!');
    int bang_bits = 0;
    for (int row = 0; row < 8; ++row) bang_bits += __builtin_popcount(bang[row]);
    // Each set bit becomes a scale by scale square, so the counts are scale squared times the
    // bits: 9 at scale 3, 1 at size 4, and 64 at the limit of 8. The block case draws three '!' at
    // scale 1 on separate lines.
    const Case cases[] = {
        {make_string("!"), 30, 9 * bang_bits},
        {make_string("!"), 4, bang_bits},
        {make_string("!"), 200, 64 * bang_bits},          // scale limited to 8
        {block_of("\"!\" 5 \"!!\""), 12, 3 * bang_bits},   // non-strings leave their line empty
    };
    for (const Case& c : cases) {
        Value font = object_of({{"size", make_integer(c.size)}, {"color", value_of("255.0.0")}});
        Value img = render_face_image(object_of({{"size", make_pair(120, 90)}, {"text", c.text}, {"font", font}}), 0);
        EXPECT_EQ(count(img.image, RED), c.red) << c.size;
    }
    // Text wider than the face starts at 0.
    Value wide = render_face_image(object_of({{"size", make_pair(4, 4)}, {"text", make_string("!!!!")}}), 0);
    EXPECT_EQ(px(wide.image, 2, 0), BLACK);
}

TEST(FaceImage, PanesComposite) {
    // A child at 10x10 with a transparent background and an opaque 2x2 box in it.
    Value child = object_of({{"size", make_pair(6, 6)}, {"offset", make_pair(10, 10)},
                             {"effect", block_of("draw [anti-alias off pen 0.0.255 line 1x1 2x1]")}});
    Value parent = object_of({{"size", make_pair(20, 20)}, {"color", value_of("255.0.0")},
                              {"pane", block_of("X 7 Y")}});
    // The pane's first and third cells are replaced with faces; the integer 7 between them paints
    // nothing.
    Value* items = value_cells(*ctx_find(parent.context, "pane"));
    items[0] = child;
    items[2] = object_of({{"size", make_pair(2, 2)}, {"color", value_of("0.255.0")}});  // no offset: 0x0
    Value r = render_face_image(parent, 0);
    EXPECT_EQ(px(r.image, 11, 11), (Px{0, 0, 255, 0}));
    EXPECT_EQ(px(r.image, 12, 11), (Px{0, 0, 255, 0}));
    EXPECT_EQ(px(r.image, 13, 13), RED);  // the parent shows through
    EXPECT_EQ(px(r.image, 1, 1), (Px{0, 255, 0, 0}));
    // Of 400 pixels, the child's 2 blue ones and the 2x2 green face are not red, leaving 394.
    EXPECT_EQ(count(r.image, RED), 400 - 2 - 4);
    // A single object pane.
    Value single = object_of({{"size", make_pair(4, 4)}, {"pane", object_of({{"size", make_pair(1, 1)}, {"color", value_of("255.0.0")}})}});
    EXPECT_EQ(count(render_face_image(single, 0).image, RED), 1);
}

// Each face is one pixel wider than its child, which sits at offset 1, so the face at depth d
// starts at column d. Its draw line at 0x0, in its own coordinates, paints column d of the top
// row.
TEST(FaceImage, DeepNestingStopsAtNineLevels) {
    // Eleven nested faces, each painting one more pixel of the top row red.
    Value inner = make_none();
    for (int level = 10; level >= 0; --level) {
        Value draw = block_of("draw [anti-alias off pen 255.0.0 line 0x0 0x0]");
        Value face = object_of({{"size", make_pair(12 - level, 1)}, {"offset", make_pair(level ? 1 : 0, 0)},
                                {"effect", draw}, {"pane", inner}});
        inner = face;
    }
    Value r = render_face_image(inner, 0);
    // Depths 0 .. 8 render; 9 and 10 give nothing.
    EXPECT_EQ(count(r.image, RED), 9);
    EXPECT_EQ(px(r.image, 8, 0), RED);
    EXPECT_EQ(px(r.image, 9, 0), CLEAR);
}

// Puts the features together in one 64x64 window: a fitted, colourised logo, two lines of white
// text, a bordered button with a label and a circle badge, compared with the stored face-window
// image.
TEST(FaceImage, GoldenFace) {
    Value button = object_of({{"size", make_pair(40, 14)}, {"offset", make_pair(6, 46)},
                              {"color", value_of("200.200.200")}, {"text", make_string("Ok")},
                              {"edge", object_of({{"color", value_of("80.80.80")}, {"size", make_pair(1, 1)}})}});
    Value badge = object_of({{"size", make_pair(16, 16)}, {"offset", make_pair(44, 4)},
                             {"effect", block_of("draw [fill-pen 255.0.0 pen 255.255.0 circle 8x8 6]")}});
    Value logo = image_of(2, 2, 0, 0, 255, 0);
    Value window = object_of({{"size", make_pair(64, 64)}, {"image", logo},
                              {"effect", block_of("colorize 0.128.0 96 fit")}, {"text", block_of("\"QUARN\" \"view\"")},
                              {"font", object_of({{"color", value_of("255.255.255")}})}, {"pane", block_of("a b")}});
    Value* items = value_cells(*ctx_find(window.context, "pane"));
    items[0] = button;
    items[1] = badge;
    Value r = render_face_image(window, 0);
    expect_golden(r.image, "face-window", 2);
}

}  // namespace
