/*
 * Rasterises shapes into an image of four-byte pixels whose fourth byte is transparency.
 * Anti-aliased fills and strokes take three steps in order: coverage_for sizes a float buffer to
 * the points' bounding box, cut to the image and clip; rasterize_polygon adds coverage into it,
 * either directly or per segment through stroke_segment; composite_coverage then blends the colour
 * weighted by that coverage. Coverage only accumulates, so overlapping shapes in one buffer sum,
 * and the sum is capped at 1 when blended. Aliased lines and bitmap text write opaque pixels
 * through fill_rect and put_pixel. Scratch vectors are thread_local statics reused between calls.
 */
#include "view/raster.h"

#include <algorithm>
#include <cmath>

#include "view/image.h"

namespace quarn {

namespace {
constexpr double PI = 3.14159265358979323846;
// Each pixel row is sampled on 32 evenly spaced lines, and each line adds at most 1/32 to a pixel,
// so a pixel covered on every sub-scanline sums to 1.
constexpr int SUBSCANLINES = 32;

// Both clip corners are inclusive, so column x2 and row y2 are still drawn; a null or switched-off
// clip leaves only the image bounds.
inline bool inside(const Image* img, const Clip* clip, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= img->width || y >= img->height) return false;
    return !(clip && clip->on && (x < clip->x1 || y < clip->y1 || x > clip->x2 || y > clip->y2));
}

// put_pixel over the rectangle xa..xb, ya..yb (inclusive), visiting only image pixels.
void fill_rect(Image* img, const Clip* clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb, Rgb c) {
    // Clamping to the image bounds the loop to at most width * height pixels, however large the
    // rectangle; put_pixel still applies the clip. A rectangle wholly off the image ends with xa >
    // xb or ya > yb, and nothing runs.
    xa = std::max<int64_t>(xa, 0);
    ya = std::max<int64_t>(ya, 0);
    xb = std::min<int64_t>(xb, img->width - 1);
    yb = std::min<int64_t>(yb, img->height - 1);
    for (int64_t y = ya; y <= yb; ++y)
        for (int64_t x = xa; x <= xb; ++x) put_pixel(img, clip, x, y, c);
}

// A double clamped into a range that integer conversions handle safely.
inline double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

void circle_points(std::vector<PointF>& out, PointF c, double r) {
    out.clear();
    for (int k = 0; k < 48; ++k) {
        double a = 2 * PI * k / 48;
        out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
}

// Adds the coverage of the span start .. end on one sub-scanline to the pixels of a row
// whose first pixel is x0: each pixel m gets (min(end, m + 1) - max(start, m)) / 32, so
// the two end pixels take their fractions and the pixels between a full 1/32.
inline void add_span(float* row, int64_t x0, int64_t xlast, double start, double end) {
    // A NaN passes the clamp unchanged; the test below then returns, because every comparison with
    // NaN is false, so floor never gets a NaN or a huge value.
    start = clampd(start, -1e9, 1e9);
    end = clampd(end, -1e9, 1e9);
    if (!(end > start)) return;
    const int64_t first = int64_t(std::floor(start)), last = int64_t(std::floor(end));
    auto add = [&](int64_t m, double a) {
        if (m >= x0 && m <= xlast && a > 0) row[m - x0] += float(a / SUBSCANLINES);
    };
    // For 2.25 .. 5.5, pixel 2 gets 0.75 / 32, pixels 3 and 4 get a full 1 / 32, and pixel 5 gets
    // 0.5 / 32.
    if (first == last) { add(first, end - start); return; }
    add(first, double(first + 1) - start);
    // The full middle run is cut to the row, so a very long span costs only the buffer's width.
    const int64_t lo = std::max(first + 1, x0), hi = std::min(last - 1, xlast);
    constexpr float full = 1.0f / SUBSCANLINES;
    for (int64_t m = lo; m <= hi; ++m) row[m - x0] += full;
    // When end is a whole number, end - last is 0 and add ignores it.
    add(last, end - double(last));
}

// Edges are stored top to bottom so crossing tests need only one order; dir keeps the original
// direction for the winding count.
struct Edge {
    double xa, ya, xb, yb;  // ya < yb
    int dir;                // +1 when the original edge goes downward
};
}  // namespace

// Scales, then rotates by degrees, then translates: with scale 1 and 90 degrees, (1, 0) becomes
// (tx, ty + 1), up to rounding of cos.
PointF transform_point(const Transform& t, double x, double y) {
    double th = t.degrees * PI / 180.0;
    double c = std::cos(th), s = std::sin(th);
    double px = x * t.sx, py = y * t.sy;
    return {c * px - s * py + t.tx, s * px + c * py + t.ty};
}

void put_pixel(Image* img, const Clip* clip, int64_t x, int64_t y, Rgb c) {
    if (!image_has_pixels(img) || !inside(img, clip, x, y)) return;
    uint8_t* p = image_pixel(img, int32_t(x), int32_t(y));
    // composite_coverage reads 1 - p[3] / 255 as opacity, so writing 0 makes the pixel fully
    // opaque.
    p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = 0;
}

// ---- coverage ----------------------------------------------------------------------------

Coverage coverage_for(const Image* img, const Clip* clip, const PointF* pts, size_t n, double pad) {
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i == 0 || pts[i].x < minx) minx = pts[i].x;
        if (i == 0 || pts[i].y < miny) miny = pts[i].y;
        if (i == 0 || pts[i].x > maxx) maxx = pts[i].x;
        if (i == 0 || pts[i].y > maxy) maxy = pts[i].y;
    }
    const double lim = 1e9;
    // x0 and y0 are inclusive, x1 and y1 exclusive: points spanning x 2.3 .. 7.6 with pad 0 give
    // x0 = 2 and x1 = 8, which is six columns.
    int64_t x0 = std::max<int64_t>(0, int64_t(std::floor(clampd(minx - pad, -lim, lim))));
    int64_t x1 = std::min<int64_t>(img->width, int64_t(std::ceil(clampd(maxx + pad, -lim, lim))));
    int64_t y0 = std::max<int64_t>(0, int64_t(std::floor(clampd(miny - pad, -lim, lim))));
    int64_t y1 = std::min<int64_t>(img->height, int64_t(std::ceil(clampd(maxy + pad, -lim, lim))));
    if (clip && clip->on) {
        x0 = std::max<int64_t>(x0, clip->x1);
        y0 = std::max<int64_t>(y0, clip->y1);
        // The clip's x2 and y2 are inclusive, hence the + 1 to match the exclusive x1 and y1.
        x1 = std::min<int64_t>(x1, int64_t(clip->x2) + 1);
        y1 = std::min<int64_t>(y1, int64_t(clip->y2) + 1);
    }
    Coverage cov;
    cov.x0 = int32_t(clampd(double(x0), -lim, lim));
    cov.y0 = int32_t(clampd(double(y0), -lim, lim));
    // A box cut away entirely still gets one cell; compositing checks each cell against the image
    // and clip before writing.
    cov.width = int32_t(std::max<int64_t>(1, x1 - x0));
    cov.height = int32_t(std::max<int64_t>(1, y1 - y0));
    cov.cells.assign(size_t(cov.width) * size_t(cov.height), 0.0f);
    return cov;
}

// The polygon is closed by joining the last point to the first, and its coverage adds to what the
// buffer already holds. A non-finite coordinate returns before any row is scanned, so such a
// polygon adds nothing.
void rasterize_polygon(Coverage& cov, const PointF* pts, size_t n) {
    if (n < 2) return;
    // Scratch buffers kept between calls: a stroke rasterises thousands of small shapes.
    static thread_local std::vector<Edge> edges;
    static thread_local std::vector<const Edge*> active;
    static thread_local std::vector<std::pair<double, int>> cross;
    edges.clear();
    double miny = pts[0].y, maxy = pts[0].y;
    for (size_t i = 0; i < n; ++i) {
        const PointF& a = pts[i];
        const PointF& b = pts[(i + 1) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
        miny = std::min(miny, a.y);
        maxy = std::max(maxy, a.y);
        if (a.y == b.y) continue;  // a horizontal edge crosses no sub-scanline
        if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, +1});
        else edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
    // Rows run from floor(miny) to ceil(maxy) - 1, cut to the buffer: y from 3.2 to 5.0 scans rows
    // 3 and 4.
    const int64_t ylo = std::max<int64_t>(int64_t(std::floor(clampd(miny, -1e9, 1e9))), cov.y0);
    const int64_t yhi = std::min<int64_t>(int64_t(cov.y0) + cov.height,
                                          int64_t(std::ceil(clampd(maxy, -1e9, 1e9)))) - 1;
    const int64_t xlast = int64_t(cov.x0) + cov.width - 1;
    for (int64_t y = ylo; y <= yhi; ++y) {
        // Edges that reach into this pixel row; each sub-scanline tests only these.
        active.clear();
        for (const Edge& e : edges)
            if (e.ya < double(y + 1) && e.yb > double(y)) active.push_back(&e);
        if (active.empty()) continue;
        float* row = cov.cells.data() + size_t(y - cov.y0) * size_t(cov.width);
        for (int s = 0; s < SUBSCANLINES; ++s) {
            // Samples sit at the centre of each sub-scanline: row 3 with s = 0 gives 3 + 0.5 / 32
            // = 3.015625.
            const double sy = double(y) + (s + 0.5) / SUBSCANLINES;
            cross.clear();
            for (const Edge* e : active)
                if (e->ya <= sy && sy < e->yb)
                    cross.push_back({e->xa + (sy - e->ya) * (e->xb - e->xa) / (e->yb - e->ya), e->dir});
            if (cross.size() < 2) continue;
            // Most sub-scanlines cross two or four edges: insertion sort for few.
            if (cross.size() <= 16) {
                for (size_t k = 1; k < cross.size(); ++k)
                    for (size_t j = k; j > 0 && cross[j].first < cross[j - 1].first; --j)
                        std::swap(cross[j], cross[j - 1]);
            } else {
                std::sort(cross.begin(), cross.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
            }
            // A span opens where the winding leaves 0 and closes where it returns to 0. Crossings
            // at x 1, 3, 4, 6 with directions +1, +1, -1, -1 give winding 1, 2, 1, 0 and one span
            // 1 .. 6. With directions +1, -1, +1, -1 they give spans 1 .. 3 and 4 .. 6.
            int winding = 0;
            double start = 0;
            for (const auto& [x, dir] : cross) {
                int before = winding;
                winding += dir;
                if (before == 0 && winding != 0) { start = x; continue; }
                if (before == 0 || winding != 0) continue;
                add_span(row, cov.x0, xlast, start, x);
            }
        }
    }
}

void composite_coverage(const Coverage& cov, Image* img, const Clip* clip, Rgb c) {
    if (!image_has_pixels(img)) return;
    for (int32_t j = 0; j < cov.height; ++j) {
        const int64_t y = int64_t(cov.y0) + j;
        const float* row = cov.cells.data() + size_t(j) * size_t(cov.width);
        for (int32_t i = 0; i < cov.width; ++i) {
            float g = row[i];
            // Skips both zero and NaN coverage.
            if (!(g > 0)) continue;
            const int64_t x = int64_t(cov.x0) + i;
            if (!inside(img, clip, x, y)) continue;
            if (g > 1) g = 1;
            uint8_t* p = image_pixel(img, int32_t(x), int32_t(y));
            // The colour covers g of the pixel. Over an opaque pixel each channel
            // becomes (1 - g) * old + g * colour; the old colour weighs by its own
            // opacity, so edges drawn on a transparent image keep the colour instead of
            // fading towards black. Transparency becomes (1 - g) * old transparency.
            const double k = 1.0 - g;
            // With g = 0.5 and colour 200: over an opaque black pixel (p[3] = 0), old = 0.5 and
            // sum = 1, so the channel becomes 100 and p[3] stays 0. Over a fully transparent pixel
            // (p[3] = 255), old = 0, so the channel becomes 200 and p[3] becomes 128.
            const double old = (1.0 - p[3] / 255.0) * k;
            const double sum = g + old;
            p[0] = uint8_t(std::floor((old * p[0] + g * c.r) / sum + 0.5));
            p[1] = uint8_t(std::floor((old * p[1] + g * c.g) / sum + 0.5));
            p[2] = uint8_t(std::floor((old * p[2] + g * c.b) / sum + 0.5));
            p[3] = uint8_t(std::floor(k * p[3] + 0.5));
        }
    }
}

void stroke_segment(Coverage& cov, PointF p, PointF q, double w, LineCap cap) {
    // Widths below 0.01, and NaN, draw nothing. A zero-length segment becomes a dot: a circle of
    // radius w / 2 for a round cap, otherwise a square of side w centred on p.
    if (!(w >= 0.01)) return;
    static thread_local std::vector<PointF> shape;
    const double half = w / 2;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double len = std::hypot(dx, dy);
    if (len < 1e-9) {
        if (cap == CAP_ROUND) circle_points(shape, p, half);
        else shape = {{p.x - half, p.y - half}, {p.x + half, p.y - half},
                      {p.x + half, p.y + half}, {p.x - half, p.y + half}};
        rasterize_polygon(cov, shape.data(), shape.size());
        return;
    }
    const double ux = dx / len, uy = dy / len;
    // (nx, ny) is the unit direction turned a quarter turn and scaled to half the width: p = (0,
    // 0), q = (10, 0), w = 4 give (0, 2) and the quad (0, 2), (10, 2), (10, -2), (0, -2).
    const double nx = -uy * half, ny = ux * half;
    PointF a = p, b = q;
    // A square cap lengthens the segment by half the width at each end; a round cap instead adds a
    // circle at each end, overlapping the quad.
    if (cap == CAP_SQUARE) {
        a = {p.x - ux * half, p.y - uy * half};
        b = {q.x + ux * half, q.y + uy * half};
    }
    const PointF quad[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny},
                            {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    rasterize_polygon(cov, quad, 4);
    if (cap == CAP_ROUND) {
        circle_points(shape, p, half);
        rasterize_polygon(cov, shape.data(), shape.size());
        circle_points(shape, q, half);
        rasterize_polygon(cov, shape.data(), shape.size());
    }
}

void fill_polygon(Image* img, const Clip* clip, const PointF* pts, size_t n, Rgb c) {
    if (!image_has_pixels(img) || n == 0) return;
    Coverage cov = coverage_for(img, clip, pts, n, 0);
    // With fewer than 3 points the buffer stays zero, and compositing writes nothing.
    if (n >= 3) rasterize_polygon(cov, pts, n);
    composite_coverage(cov, img, clip, c);
}

void stroke_polyline(Image* img, const Clip* clip, const PointF* pts, size_t n, bool closed,
                     double width, LineCap cap, Rgb c) {
    if (!image_has_pixels(img) || n == 0) return;
    // A square cap's corner lies at most half * sqrt(2), about 0.707 * width, from its end point
    // along either axis, so this pad keeps every stroke shape inside the buffer.
    Coverage cov = coverage_for(img, clip, pts, n, 0.75 * width + 1);
    if (n == 1) {
        stroke_segment(cov, pts[0], pts[0], width, cap);
    } else {
        for (size_t i = 0; i + 1 < n; ++i) stroke_segment(cov, pts[i], pts[i + 1], width, cap);
        // All segments, the closing one included, add into one buffer, so overlaps at joints are
        // capped once rather than blended twice.
        if (closed) stroke_segment(cov, pts[n - 1], pts[0], width, cap);
    }
    composite_coverage(cov, img, clip, c);
}

// ---- aliased lines -----------------------------------------------------------------------

namespace {
// Cuts the segment to the rectangle lo..hi (Liang-Barsky); false when nothing is left.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, double lox, double loy,
                  double hix, double hiy) {
    // t0 and t1 bound the kept part, where 0 is the first point and 1 the second. An entering
    // border raises t0 and a leaving one lowers t1. From (-10, 5) to (10, 5) with x limited to 0
    // .. 4: t0 = 0.5 and t1 = 0.7.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lox, hix - x0, y0 - loy, hiy - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    // The start goes into temporaries because the new end needs the original x0 and y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx; y1 = y0 + t1 * dy;
    x0 = ax; y0 = ay;
    return true;
}
}  // namespace

void thick_line(Image* img, const Clip* clip, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                int64_t width, Rgb c) {
    if (!image_has_pixels(img)) return;
    // Beyond a million pixels the square covers any image from anywhere near it.
    const int64_t h = std::min<int64_t>(std::max<int64_t>(1, width) / 2, int64_t(1) << 20);
    // Points farther than h + 1 outside the image cannot touch it: a line reaching far
    // outside is cut to that margin first, so the walk stays proportional to the image.
    const int64_t lox = -h - 1, loy = -h - 1;
    const int64_t hix = int64_t(img->width) + h, hiy = int64_t(img->height) + h;
    auto in_margin = [&](int64_t x, int64_t y) { return x >= lox && x <= hix && y >= loy && y <= hiy; };
    if (!in_margin(x0, y0) || !in_margin(x1, y1)) {
        double ax = double(x0), ay = double(y0), bx = double(x1), by = double(y1);
        if (!clip_segment(ax, ay, bx, by, double(lox), double(loy), double(hix), double(hiy))) return;
        x0 = std::llround(ax); y0 = std::llround(ay);
        x1 = std::llround(bx); y1 = std::llround(by);
    }
    // dy is kept negative with err = dx + dy. In the loop, e2 >= dy steps in x and e2 <= dx steps
    // in y; a diagonal step does both.
    const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
    const int64_t dy = -(y1 > y0 ? y1 - y0 : y0 - y1), sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    // The first square whole; each later step shifts the square by at most one pixel in
    // each direction, so only its new leading column and row need writing.
    fill_rect(img, clip, x0 - h, y0 - h, x0 + h, y0 + h, c);
    while (x0 != x1 || y0 != y1) {
        const int64_t e2 = 2 * err;
        int64_t stepx = 0, stepy = 0;
        if (e2 >= dy) { err += dy; x0 += sx; stepx = sx; }
        if (e2 <= dx) { err += dx; y0 += sy; stepy = sy; }
        // The new column lies h beyond the centre on the side it moved to and spans the full
        // height at the new y0; a new row works the same way.
        if (stepx) fill_rect(img, clip, x0 + stepx * h, y0 - h, x0 + stepx * h, y0 + h, c);
        if (stepy) fill_rect(img, clip, x0 - h, y0 + stepy * h, x0 + h, y0 + stepy * h, c);
    }
}

// ---- bitmap font -------------------------------------------------------------------------

namespace {
const uint8_t GLYPHS[95][8] = {
#include "view/font_glyphs.inc"
};
}  // namespace

const uint8_t* font_glyph(uint8_t ch) {
    return ch >= 32 && ch <= 126 ? GLYPHS[ch - 32] : nullptr;
}

void bitmap_text(Image* img, const Clip* clip, int64_t x, int64_t y, std::string_view text,
                 int64_t scale, Rgb c) {
    if (!image_has_pixels(img)) return;
    scale = std::clamp<int64_t>(scale, 1, 8);
    const int64_t start_x = x;
    for (char ch : text) {
        // A NUL ends the text early; a newline returns x to the starting column.
        if (ch == '\0') break;
        if (ch == '\n') { y += 9 * scale; x = start_x; continue; }
        // Each set bit draws a scale x scale block, with 0x80 the leftmost of eight columns. A
        // character without a glyph still advances by 6 * scale.
        if (const uint8_t* g = font_glyph(uint8_t(ch))) {
            for (int r = 0; r < 8; ++r)
                for (int col = 0; col < 8; ++col)
                    if (g[r] & (0x80 >> col))
                        fill_rect(img, clip, x + col * scale, y + r * scale,
                                  x + col * scale + scale - 1, y + r * scale + scale - 1, c);
        }
        x += 6 * scale;
    }
}

}  // namespace quarn
