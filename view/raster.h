// The software rasteriser behind the draw dialect and the face renderer.
//
// Anti-aliased shapes are built in a coverage buffer: one float per pixel over the
// shape's bounding box, filled by scanning each pixel row at 32 sub-scanlines with the
// nonzero winding rule, then blended into the image with `composite_coverage`. Aliased
// shapes (Bresenham lines, scanline box fills) and bitmap text write single opaque
// pixels with `put_pixel`.
//
// Every write is bounded by the image and, during a draw run, by the clip rectangle;
// coordinates of any size are accepted and work is limited to the visible pixels, so
// shapes far outside the image cost little and never write out of bounds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace quarn {

struct Rgb {
    uint8_t r, g, b;
};

// The inclusive clip rectangle of a draw run, in image pixels.
struct Clip {
    bool on;
    int32_t x1, y1, x2, y2;
};

struct PointF {
    double x, y;
};

enum LineCap : uint8_t { CAP_BUTT = 0, CAP_SQUARE = 1, CAP_ROUND = 2 };

// Translation, whole-number scale factors and rotation in degrees.
struct Transform {
    double tx, ty, sx, sy, degrees;
};
PointF transform_point(const Transform& t, double x, double y);

// Sets pixel (x, y) to the colour, opaque; nothing outside the image or the clip (when
// `clip` is given and on).
void put_pixel(Image* img, const Clip* clip, int64_t x, int64_t y, Rgb c);

// Coverage over the box x0, y0 .. x0 + width - 1, y0 + height - 1 (each side >= 1).
struct Coverage {
    int32_t x0, y0, width, height;
    std::vector<float> cells;
};
// The buffer over the bounding box of `pts` grown by `pad`, cut to the image and clip.
Coverage coverage_for(const Image* img, const Clip* clip, const PointF* pts, size_t n, double pad);
// Adds the coverage of the closed polygon `pts` (nonzero rule, 32 sub-scanlines).
void rasterize_polygon(Coverage& cov, const PointF* pts, size_t n);
// Blends the colour into the image weighted by the coverage (capped at 1): over opaque
// pixels a plain mix, over transparent ones the colour itself with partial opacity.
void composite_coverage(const Coverage& cov, Image* img, const Clip* clip, Rgb c);
// Adds the coverage of one stroked segment from p to q of width w with the given cap.
void stroke_segment(Coverage& cov, PointF p, PointF q, double w, LineCap cap);

// Anti-aliased fill of a closed polygon (nothing for fewer than 3 points).
void fill_polygon(Image* img, const Clip* clip, const PointF* pts, size_t n, Rgb c);
// Anti-aliased stroke of a polyline; a single point is a dot of the line width.
void stroke_polyline(Image* img, const Clip* clip, const PointF* pts, size_t n, bool closed,
                     double width, LineCap cap, Rgb c);
// Aliased line of integer points from (x0, y0) to (x1, y1), each point a square of
// side 2 * (max(1, width) / 2) + 1.
void thick_line(Image* img, const Clip* clip, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                int64_t width, Rgb c);

// The built-in 5x7 font: eight row bytes per character 32 .. 126, bit 7 leftmost.
const uint8_t* font_glyph(uint8_t ch);
// Draws text with the built-in font at a scale of 1 .. 8 (clamped): 6 * scale pixels of
// advance, 9 * scale per line feed.
void bitmap_text(Image* img, const Clip* clip, int64_t x, int64_t y, std::string_view text,
                 int64_t scale, Rgb c);

}  // namespace quarn
