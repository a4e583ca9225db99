#include <gtest/gtest.h>

#include <string>

#include "core/symbol.h"
#include "draw_fixture.h"
#include "view/draw.h"
#include "view/image.h"
#include "view/raster.h"

using namespace quarn;
using namespace quarn::testing;

namespace {

// A w x h black opaque image with the commands drawn into it.
Value drawn(int w, int h, const char* commands) {
    Value args[2] = {make_pair(w, h), block_of(commands)};
    Value result;
    native_draw(&result, args, 2);
    return result;
}

int count_pixels(const Image* img, Px p) {
    int n = 0;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) n += px(img, x, y) == p;
    return n;
}

const Px BLACK{0, 0, 0, 0}, RED{255, 0, 0, 0}, GREEN{0, 255, 0, 0}, BLUE{0, 0, 255, 0}, WHITE{255, 255, 255, 0};

TEST(DrawNative, TargetsAndResult) {
    Value img = drawn(100, 100, "");
    ASSERT_EQ(img.type, T_IMAGE);
    EXPECT_EQ(img.image->width, 100);
    EXPECT_EQ(count_pixels(img.image, BLACK), 100 * 100);
    // An image is drawn into in place and returned.
    Value args[2] = {img, block_of("color 255.0.0")};
    Value result;
    native_draw(&result, args, 2);
    EXPECT_EQ(result.image, img.image);
    EXPECT_EQ(count_pixels(img.image, RED), 100 * 100);
    // Other first arguments come back unchanged; oversized pairs give none.
    args[0] = make_integer(5);
    native_draw(&result, args, 2);
    EXPECT_TRUE(cells_identical(result, make_integer(5)));
    const Value sizes[] = {make_pair(100000, 100000), make_pair(INT64_MAX, 2), make_pair(3000000000LL, 3000000000LL)};
    for (const Value& s : sizes) {
        args[0] = s;
        native_draw(&result, args, 2);
        EXPECT_EQ(result.type, T_NONE);
    }
    args[0] = make_pair(-4, 0);  // sides below 1 become 1
    native_draw(&result, args, 2);
    ASSERT_EQ(result.type, T_IMAGE);
    EXPECT_EQ(result.image->width * result.image->height, 1);
}

TEST(DrawDialect, ColourCommands) {
    struct Case { const char* commands; Px at_5_5; };
    const Case cases[] = {
        {"flood", WHITE},                                  // pen starts white
        {"pen 255.0.0 flood", RED},
        {"pen 255.0.0 fill-pen 0.255.0 flood", GREEN},     // fill active: fill-pen
        {"color 255.0.0 pen none flood", BLACK},           // pen none is black
        {"color 255.0.0 fill-pen none flood", BLACK},      // fill-pen none: black, filling on
        {"color 0.0.255", BLUE},
        {"color 255.0.0 color foo", BLACK},                // non-tuple colour: black
        {"color 0.0.255 pen", BLUE},                       // missing argument ends the run
    };
    for (const Case& c : cases) {
        Value img = drawn(10, 10, c.commands);
        EXPECT_EQ(px(img.image, 5, 5), c.at_5_5) << c.commands;
    }
}

TEST(DrawDialect, AliasedBoxFillAndOutline) {
    Value img = drawn(10, 10, "fill-pen 255.0.0 pen 0.255.0 box 2x2 6x5");
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool outline = (x >= 2 && x <= 6 && (y == 2 || y == 5)) || ((x == 2 || x == 6) && y >= 2 && y <= 5);
            const bool inside = x > 2 && x < 6 && y > 2 && y < 5;
            EXPECT_EQ(px(img.image, x, y), outline ? GREEN : inside ? RED : BLACK) << x << "," << y;
        }
    // Aliased even with anti-aliasing on: only the pen colour and black appear.
    Value b = drawn(60, 60, "pen 255.0.0 box 10x10 50x50");
    EXPECT_EQ(count_pixels(b.image, RED) + count_pixels(b.image, BLACK), 3600);
    EXPECT_EQ(count_pixels(b.image, RED), 4 * 40);
    // A missing first corner makes both 0x0; a missing second corner is 0x0.
    Value c = drawn(4, 4, "box");
    EXPECT_EQ(px(c.image, 0, 0), WHITE);
    EXPECT_EQ(count_pixels(c.image, WHITE), 1);
    Value d = drawn(4, 4, "box 2x2");  // the outline of 0..2 x 0..2
    EXPECT_EQ(count_pixels(d.image, WHITE), 8);
    EXPECT_EQ(px(d.image, 1, 1), BLACK);
}

TEST(DrawDialect, AliasedLines) {
    // Bresenham points, one pixel wide.
    Value img = drawn(6, 4, "anti-alias off pen 255.0.0 line 0x0 4x2");
    const int expected[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    EXPECT_EQ(count_pixels(img.image, RED), 5);
    for (const auto& p : expected) EXPECT_EQ(px(img.image, p[0], p[1]), RED) << p[0] << "," << p[1];
    // Widths 2 and 3 both give 3-pixel squares; a single point draws nothing.
    struct Case { const char* commands; int red; };
    const Case cases[] = {
        {"anti-alias off pen 255.0.0 line-width 2 line 5x5 5x5", 9},
        {"anti-alias off pen 255.0.0 line-width 3 line 5x5 5x5", 9},
        {"anti-alias off pen 255.0.0 line-width 4 line 5x5 5x5", 25},
        {"anti-alias off pen 255.0.0 line-width 3 line 2x5 8x5", 3 * 9},
        {"anti-alias off pen 255.0.0 line 5x5", 0},
        {"anti-alias off pen 255.0.0 line-width 0 line 1x1 3x1", 3},
        {"anti-alias false pen 255.0.0 line 1x1 3x1", 3},
        {"anti-alias none pen 255.0.0 line 1x1 3x1", 3},
        {"anti-alias off anti-alias on pen 255.0.0 line 1x1 3x1", 1},  // anti-aliased: 2 full, 1 and 3 half
        {"anti-alias off pen 255.0.0 scale 2 line 1x1 4x1", 7},        // coordinates doubled, width not
        {"anti-alias off pen 255.0.0 scale 0.5 translate 3x3 line 0x0 9x9", 1},  // collapses to 3x3
        {"anti-alias off pen 255.0.0 translate 2x2 translate 1x1 line 0x0 0x0", 1},
    };
    for (const Case& c : cases) {
        Value i = drawn(12, 12, c.commands);
        EXPECT_EQ(count_pixels(i.image, RED), c.red) << c.commands;
    }
    Value t = drawn(12, 12, "anti-alias off pen 255.0.0 translate 2x2 translate 1x1 line 0x0 0x0");
    EXPECT_EQ(px(t.image, 1, 1), RED);  // translation is absolute, not added
}

TEST(DrawDialect, AntiAliasedLineCoverage) {
    Value img = drawn(100, 100, "pen 255.0.0 line 0x0 99x99");
    // On the diagonal a 1-wide band covers about 0.91 of a pixel, beside it about 0.25.
    for (int k = 5; k < 95; k += 10) {
        const Px on = px(img.image, k, k), off = px(img.image, k + 1, k), far = px(img.image, k + 3, k);
        EXPECT_NEAR(on.r, 0.914 * 255, 4) << k;
        EXPECT_NEAR(off.r, 0.25 * 255, 4) << k;
        EXPECT_EQ(on.g, 0);
        EXPECT_EQ(far, BLACK);
    }
    // A single point with anti-aliasing is a square dot of the line width: 4 wide around
    // the centre 10.5 covers pixels 9..11 fully and 8 and 12 by half.
    Value dot = drawn(20, 20, "pen 255.0.0 line-width 4 line 10x10");
    EXPECT_EQ(px(dot.image, 10, 10), RED);
    EXPECT_EQ(px(dot.image, 9, 11), RED);
    EXPECT_EQ(px(dot.image, 8, 10).r, 128);
    EXPECT_EQ(px(dot.image, 12, 10).r, 128);
    EXPECT_EQ(px(dot.image, 8, 8).r, 64);
    EXPECT_EQ(px(dot.image, 7, 10), BLACK);
    // On a transparent image partial coverage keeps the colour and sets the opacity.
    Value clear = make_image(20, 20);
    image_set_transparency(clear.image, 255);
    run_draw(clear.image, block_of("pen 255.0.0 line-width 4 line 10x10"));
    EXPECT_EQ(px(clear.image, 10, 10), RED);
    EXPECT_EQ(px(clear.image, 8, 10), (Px{255, 0, 0, 128}));
    EXPECT_EQ(px(clear.image, 8, 8), (Px{255, 0, 0, 191}));
    EXPECT_EQ(px(clear.image, 7, 10), (Px{0, 0, 0, 255}));
}

TEST(DrawDialect, ShapesAndFills) {
    // A filled circle: blue disc with a blue outline, no other colour.
    Value c = drawn(100, 100, "fill-pen 0.0.255 circle 50x50 20");
    EXPECT_EQ(px(c.image, 50, 50), BLUE);
    EXPECT_EQ(px(c.image, 50, 35), BLUE);
    EXPECT_EQ(px(c.image, 50, 75), BLACK);
    for (size_t i = 0; i < image_bytes(c.image); i += 4) {
        ASSERT_EQ(c.image->pixels[i], 0);
        ASSERT_EQ(c.image->pixels[i + 1], 0);
    }
    // Without fill only the outline, in the pen colour.
    Value ring = drawn(100, 100, "pen 255.0.0 line-width 2 circle 50x50 20");
    EXPECT_EQ(px(ring.image, 50, 50), BLACK);
    EXPECT_EQ(px(ring.image, 70, 50).r, 255);
    // Polygon with fewer than 3 points: consumed, nothing drawn, the run goes on.
    Value p = drawn(10, 10, "polygon 1x1 5x5 color 0.0.255");
    EXPECT_EQ(count_pixels(p.image, BLUE), 100);
    // A filled square, shifted half a pixel: 7 x 7 pixels fully inside, the border rows
    // and columns half covered, the corners a quarter.
    Value sq = drawn(20, 20, "pen 0.0.0 line-width 0 fill-pen 255.0.0 polygon 4x4 12x4 12x12 4x12");
    EXPECT_EQ(count_pixels(sq.image, RED), 49);
    EXPECT_EQ(px(sq.image, 4, 8).r, 128);
    EXPECT_EQ(px(sq.image, 12, 12).r, 64);
    EXPECT_EQ(px(sq.image, 3, 8), BLACK);
    // Triangle: a non-pair among its points stops it and is read as a command.
    Value t = drawn(10, 10, "pen 255.0.0 triangle 0x0 color 0.0.255");
    EXPECT_EQ(count_pixels(t.image, BLUE), 100);
    Value t2 = drawn(10, 10, "color 0.0.255 triangle 0x0 5x5");
    EXPECT_EQ(count_pixels(t2.image, BLUE), 100);
    // Aliased ellipse: filled rows and a one-pixel outline.
    Value e = drawn(20, 20, "anti-alias off pen 255.0.0 fill-pen 0.255.0 line-width 5 ellipse 10x10 6x3");
    EXPECT_EQ(px(e.image, 10, 10), GREEN);
    for (int x = 4; x <= 16; ++x) {
        EXPECT_EQ(px(e.image, x, 7), RED) << x;
        EXPECT_EQ(px(e.image, x, 13), RED) << x;
    }
    EXPECT_EQ(px(e.image, 4, 10), RED);
    EXPECT_EQ(px(e.image, 16, 10), RED);
    EXPECT_EQ(px(e.image, 17, 10), BLACK);
    EXPECT_EQ(px(e.image, 10, 14), BLACK);
}

TEST(DrawDialect, GradientRows) {
    Value img = drawn(4, 3, "gradient 255.0.0 0.0.255");
    const Px rows[] = {{255, 0, 0, 0}, {128, 0, 127, 0}, {0, 0, 255, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(px(img.image, x, y), rows[y]) << y;
    struct Case { const char* commands; Px top, bottom; };
    const Case cases[] = {
        {"pen 255.0.0 fill-pen 0.255.0 gradient", RED, GREEN},         // pen to fill-pen
        {"pen 255.0.0 fill-pen 0.255.0 gradient 1x1", RED, GREEN},
        {"fill-pen 0.255.0 gradient 0x0 0.0.255", BLUE, GREEN},        // second colour missing
        {"gradient foo 0.0.255", BLACK, BLUE},                         // non-tuple: black
        {"scale 3 rotate 90 gradient 255.0.0 0.0.255", RED, BLUE},     // no transform applies
    };
    for (const Case& c : cases) {
        Value i = drawn(3, 5, c.commands);
        EXPECT_EQ(px(i.image, 1, 0), c.top) << c.commands;
        EXPECT_EQ(px(i.image, 1, 4), c.bottom) << c.commands;
    }
    Value one = drawn(2, 1, "gradient 255.0.0 0.0.255");
    EXPECT_EQ(px(one.image, 0, 0), RED);
}

TEST(DrawDialect, ClipAndPushPop) {
    Value img = drawn(40, 40, "clip 10x10 20x20 color 255.0.0");
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = x >= 10 && x <= 30 && y >= 10 && y <= 30;
            ASSERT_EQ(px(img.image, x, y), in ? RED : BLACK) << x << "," << y;
        }
    EXPECT_EQ(count_pixels(drawn(40, 40, "clip 10x10 20x20 gradient 255.0.0 255.0.0").image, RED), 21 * 21);
    EXPECT_EQ(count_pixels(drawn(40, 40, "clip 10x10 20x20 reset color 255.0.0").image, RED), 1600);
    EXPECT_EQ(count_pixels(drawn(40, 40, "clip 10x10 20x20 pen 255.0.0 line-width 50 line 0x20 39x20").image, BLACK),
              1600 - 21 * 21);
    // clip with no corners: on, with the corners 0, 0, 0, 0.
    EXPECT_EQ(count_pixels(drawn(5, 5, "clip color 255.0.0").image, RED), 1);

    // 33 pushes keep 32 entries: the first pop restores the 32nd push.
    std::string pushes;
    for (int k = 1; k <= 33; ++k) pushes += "translate " + std::to_string(k) + "x0 push ";
    const std::string point = " anti-alias off pen 255.0.0 line 0x0 0x0";
    Value a = drawn(40, 2, (pushes + "translate 39x0 pop" + point).c_str());
    EXPECT_EQ(px(a.image, 32, 0), RED);
    EXPECT_EQ(count_pixels(a.image, RED), 1);
    std::string pops;
    for (int k = 0; k < 33; ++k) pops += "pop ";
    Value b = drawn(40, 2, (pushes + pops + point).c_str());
    EXPECT_EQ(px(b.image, 1, 0), RED);
    EXPECT_EQ(count_pixels(b.image, RED), 1);
    // The clip is saved and restored too.
    Value c = drawn(10, 10, "push clip 0x0 1x1 pop color 255.0.0");
    EXPECT_EQ(count_pixels(c.image, RED), 100);
}

TEST(DrawDialect, BitmapText) {
    for (int scale : {1, 3}) {
        const char* commands = scale == 1 ? "pen 255.0.0 text 10x10 \"Hi\"" : "pen 255.0.0 font 30 text 10x10 \"Hi\"";
        Value img = drawn(60, 40, commands);
        int expected = 0;
        for (int k = 0; k < 2; ++k) {
            const uint8_t* g = font_glyph("Hi"[k]);
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 6; ++c) {  // five glyph columns and the gap
                    const bool on = g[r] & (0x80 >> c);
                    expected += on ? scale * scale : 0;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            ASSERT_EQ(px(img.image, 10 + (6 * k + c) * scale + dx, 10 + r * scale + dy), on ? RED : BLACK)
                                << scale << " " << k << " " << r << "," << c;
                }
        }
        EXPECT_EQ(count_pixels(img.image, RED), expected);
    }
    // Glyphs stay within five columns and seven rows.
    for (int ch = 32; ch <= 126; ++ch) {
        const uint8_t* g = font_glyph(uint8_t(ch));
        for (int r = 0; r < 8; ++r) EXPECT_EQ(g[r] & 0x07, 0) << ch;
        EXPECT_EQ(g[7], 0) << ch;
    }
    EXPECT_EQ(font_glyph(31), nullptr);
    const uint8_t a[8] = {0x30, 0x70, 0x70, 0x50, 0x58, 0xF8, 0xC8, 0x00};
    EXPECT_EQ(0, std::memcmp(font_glyph('A'), a, 8));
    // Font sizes: below 5 scale 1; a block with size:, an object word; fill colour when filling.
    struct Case { const char* commands; int red; };
    const Case cases[] = {
        {"pen 255.0.0 font 4 text \"!\"", 6},
        {"pen 255.0.0 font [size: 30] text \"!\"", 54},
        {"pen 255.0.0 font [bold size: 21] text left top \"!\" [ignored]", 24},
        {"pen 255.0.0 font 18 scale 2 text \"!\"", 6 * 16},    // scale (18+4)/9 = 2, times sx 2
        {"fill-pen 255.0.0 text 0x0 \"!\"", 6},
        {"pen 255.0.0 text 0x0 \"!^/!\"", 12},                 // a line feed starts a new line
        {"pen 255.0.0 text 0x0", 0},
        {"pen 255.0.0 text 0x0 42 color 255.0.0", 100 * 50},   // no string: the run goes on
    };
    for (const Case& c : cases) EXPECT_EQ(count_pixels(drawn(100, 50, c.commands).image, RED), c.red) << c.commands;
}

TEST(DrawDialect, ImageBlits) {
    Value src = make_image(2, 2);
    uint8_t* s = src.image->pixels;
    const uint8_t colours[4][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 200}};
    for (int k = 0; k < 4; ++k) std::memcpy(s + 4 * k, colours[k], 4);
    Value cmds = block_of("image X 1x1 image X 4x0 4x4 image X 0x6 4x0 image 5");
    Value* items = value_cells(cmds);
    for (int k = 0; k < value_len(cmds); ++k)
        if (items[k].type == T_WORD && sym_view(items[k].word.sym) == "X") items[k] = src;
    Value img = make_image(10, 10);
    run_draw(img.image, cmds);
    EXPECT_EQ(px(img.image, 1, 1), RED);
    EXPECT_EQ(px(img.image, 2, 2), (Px{255, 255, 255, 0}));  // copied opaque
    EXPECT_EQ(px(img.image, 4, 0), RED);                      // stretched 2x
    EXPECT_EQ(px(img.image, 5, 1), RED);
    EXPECT_EQ(px(img.image, 6, 0), GREEN);
    EXPECT_EQ(px(img.image, 7, 3), (Px{255, 255, 255, 0}));
    EXPECT_EQ(px(img.image, 3, 6), GREEN);                    // zero height: the image's own
    EXPECT_EQ(px(img.image, 3, 7), (Px{255, 255, 255, 0}));
    EXPECT_EQ(px(img.image, 0, 8), BLACK);
}

TEST(DrawDialect, CurvesEndpoints) {
    // Every curve form passes through its first and last point.
    const char* cases[] = {
        "pen 255.0.0 curve 5x5 30x35 55x5",
        "pen 255.0.0 curve 5x5 20x35 40x35 55x5",
        "pen 255.0.0 curve 5x5 20x35 30x5 40x35 55x5",
        "pen 255.0.0 spline 5x5 20x35 30x5 40x35 55x5",
        "pen 255.0.0 spline 5 5x5 55x5",
    };
    for (const char* c : cases) {
        Value img = drawn(60, 40, c);
        EXPECT_GT(px(img.image, 5, 5).r, 100) << c;
        EXPECT_GT(px(img.image, 55, 5).r, 100) << c;
        EXPECT_EQ(px(img.image, 5, 35).r, 0) << c;
    }
    // A closed filled curve fills; an open one does not; one point draws nothing.
    Value closed = drawn(60, 60, "fill-pen 0.0.255 curve closed 10x10 50x10 50x50 10x50");
    EXPECT_EQ(px(closed.image, 30, 30), BLUE);
    Value open = drawn(60, 60, "fill-pen 0.0.255 curve 10x10 50x10 50x50 10x50");
    EXPECT_EQ(px(open.image, 30, 30), BLACK);
    EXPECT_EQ(count_pixels(drawn(20, 20, "curve 5x5 spline closed 5x5").image, BLACK), 400);
}

TEST(DrawDialect, ArgumentsNotConsumedAreCommands) {
    struct Case { const char* commands; int red; };
    const Case cases[] = {
        {"translate pen 255.0.0 flood", 100},
        {"anti-alias 5 pen 255.0.0 flood", 100},
        {"line-cap 5 pen 255.0.0 flood", 100},
        {"line-cap round pen 255.0.0 flood", 100},
        {"image pen 255.0.0 flood", 100},
        {"line pen 255.0.0 flood", 100},
        {"pen 255.0.0 arc 1x1 2 3.5 w 4x4 6 flood", 100},        // at most six items
        {"pen 255.0.0 arc 1x1 2 3.5 w 4x4 flood", 0},            // `flood` is the sixth
        {"arc 1x1 \"s\" pen 255.0.0 flood", 100},
        {"skew pen 255.0.0 flood", 0},                          // always consumes one item
        {"1 \"x\" foo pen 255.0.0 flood", 100},                 // non-words and unknown words skipped
        {"PEN 255.0.0 Flood", 100},                              // commands ignore letter case
        {"circle pen 255.0.0 flood", 0},                         // radius item always consumed
    };
    for (const Case& c : cases) EXPECT_EQ(count_pixels(drawn(10, 10, c.commands).image, RED), c.red) << c.commands;
}

TEST(DrawDialect, ExtremeInputsStayInBounds) {
    // Each runs on a 20x20 image; `changed` says whether any pixel may change.
    struct Case { const char* commands; bool changed; };
    const Case cases[] = {
        {"anti-alias off pen 255.0.0 line -1000000000x5 1000000000x5", true},
        {"pen 255.0.0 line -1000000000x5 1000000000x5", true},
        {"anti-alias off pen 255.0.0 line -9223372036854775807x-9223372036854775807 9223372036854775807x9223372036854775807", true},
        {"pen 255.0.0 line 9223372036854775807x9223372036854775807 9223372036854775806x0", false},
        {"pen 255.0.0 line-width 1000000000000 line 0x0 5x5", true},
        {"anti-alias off pen 255.0.0 line-width 1000000000000 line 0x0 5x5", true},
        {"pen 255.0.0 line-width -5 line 1x1 5x5", false},
        {"pen 255.0.0 circle 10x10 9223372036854775807", false},
        {"anti-alias off pen 255.0.0 circle 10x10 9223372036854775807", false},
        {"anti-alias off fill-pen 255.0.0 circle 10x10 100000000000", true},
        {"anti-alias off pen 255.0.0 circle 10x10 -5", false},
        {"pen 255.0.0 fill-pen 255.0.0 box -9223372036854775807x-9223372036854775807 9223372036854775807x9223372036854775807", true},
        {"pen 255.0.0 text 9223372036854775807x0 \"hi\"", false},
        {"pen 255.0.0 font 9223372036854775807 text 0x0 \"hi\"", true},
        {"pen 255.0.0 scale 9223372036854775807 line 1x1 2x2", false},
        {"pen 255.0.0 scale -1 rotate 45 fill-pen 1.1.1 polygon 100x100 150x120 120x150", false},
        {"pen 255.0.0 clip -5x-5 9223372036854775807x9223372036854775807 color 255.0.0", true},
        {"pen 255.0.0 clip 100x100 5x5 color 255.0.0 line 0x0 19x19", false},
        {"pen 255.0.0 polygon line triangle curve spline", false},
        {"pen 255.0.0 line-width 1.0e300 rotate 1.0e300 scale 1.0e300 line 1x1 2x2", false},
        {"pen 255.0.0 spline closed 5x5 5x5 5x5 5x5", true},
    };
    for (const Case& c : cases) {
        Value img = drawn(20, 20, c.commands);
        EXPECT_EQ(count_pixels(img.image, BLACK) != 400, c.changed) << c.commands;
    }
    // A huge image blit touches only the destination.
    Value src = make_image(1, 1);
    image_fill(src.image, 255, 0, 0, 0);
    Value cmds = block_of("image X -5x-5 9223372036854775807x9223372036854775807");
    value_cells(cmds)[1] = src;
    Value img = make_image(20, 20);
    run_draw(img.image, cmds);
    EXPECT_EQ(count_pixels(img.image, RED), 400);
    // Images without pixels and non-blocks are ignored.
    Image empty{0, 0, nullptr};
    run_draw(&empty, block_of("color 1.2.3"));
    run_draw(img.image, make_integer(3));
    EXPECT_EQ(count_pixels(img.image, RED), 400);
}

// ---- golden images -----------------------------------------------------------------------

struct Golden {
    const char* name;
    int w, h;
    const char* commands;
    int tolerance;  // 0 for aliased output
};

const Golden GOLDEN[] = {
    {"draw-aliased", 64, 48,
     "anti-alias off pen 255.255.0 line 2x2 60x10 30x45 2x2 "
     "pen 0.200.255 line-width 3 line 5x40 60x40 "
     "fill-pen 200.0.0 pen 255.255.255 box 40x15 58x30 "
     "fill-pen 0.128.0 pen 0.255.0 circle 16x24 10x6 "
     "pen 255.128.0 text 4x2 \"Az09!\"", 0},
    {"draw-strokes", 64, 64,
     "pen 255.255.255 line-width 1 line 4x4 60x12 "
     "pen 255.0.0 line-width 6 line 8x24 56x24 "
     "line-cap round pen 0.255.0 line 8x38 56x38 "
     "line-cap square pen 0.128.255 line 8x52 30x60 56x52", 2},
    {"draw-shapes", 64, 64,
     "fill-pen 0.0.255 circle 18x18 14 "
     "fill-pen 255.0.0 pen 255.255.0 line-width 2 polygon 36x4 60x10 52x30 40x26 "
     "pen 0.255.0 fill-pen 0.100.0 triangle 6x60 30x36 34x60 "
     "fill-pen 0.0.0 pen 255.0.255 ellipse 50x48 12x8", 2},
    {"draw-curves", 64, 64,
     "pen 255.255.255 line-width 2 curve 4x60 32x0 60x60 "
     "pen 255.0.0 curve 4x30 20x60 44x0 60x30 "
     "pen 0.255.0 fill-pen 0.64.0 curve closed 10x10 30x6 26x24 8x22 "
     "pen 0.128.255 spline 4x50 16x40 28x56 40x40 52x56 60x44", 2},
    {"draw-transform", 64, 64,
     "gradient 0.0.64 0.64.0 "
     "push translate 32x32 rotate 30 fill-pen 255.200.0 pen 255.0.0 polygon -16x-8 16x-8 16x8 -16x8 pop "
     "push scale 2 anti-alias off pen 255.255.255 line 2x2 10x2 pop "
     "clip 40x40 20x20 fill-pen 0.255.255 circle 40x40 16", 2},
};

TEST(DrawGolden, MatchReferences) {
    for (const Golden& g : GOLDEN) {
        Value img = drawn(g.w, g.h, g.commands);
        expect_golden(img.image, g.name, g.tolerance);
    }
}

}  // namespace
