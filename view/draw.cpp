/*
 * Interprets a block of drawing commands onto an image. `run_draw` checks the image and block,
 * then `DrawRun` walks the items in order. Each word whose canonical symbol is in `command_table`
 * goes to `execute`, which reads the command's arguments by advancing the shared index `i_`. It
 * then either changes `DrawState` (colours, line width, font size, transform, clip, save stack) or
 * calls the raster routines with the current transform and clip. Items that are not words and
 * unknown words are skipped, and a command that returns false ends the whole run. `native_draw`
 * takes an image, or a pair from which it makes one.
 */
#include "view/draw.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "view/image.h"
#include "view/raster.h"

namespace quarn {

namespace {

// `C_IGNORED1` stands for skew, line-join and line-pattern, which only drop one argument. `C_NONE`
// is never produced by the table.
enum Command {
    C_NONE, C_PEN, C_FILL_PEN, C_LINE_WIDTH, C_COLOR, C_FLOOD, C_LINE, C_BOX, C_POLYGON,
    C_TRIANGLE, C_CIRCLE, C_CURVE, C_SPLINE, C_IMAGE, C_GRADIENT, C_TEXT, C_FONT,
    C_TRANSLATE, C_SCALE, C_ROTATE, C_IGNORED1, C_CLIP, C_PUSH, C_POP, C_RESET,
    C_ANTI_ALIAS, C_LINE_CAP, C_ARC,
};

// Canonical symbol -> command, built once.
const std::unordered_map<Sym, Command>& command_table() {
    // Built on the first call. Lookups use `item.word.canon`, so every key is stored in canonical
    // form; "ellipse" shares the circle command.
    static const std::unordered_map<Sym, Command> table = [] {
        const std::pair<const char*, Command> rows[] = {
            {"pen", C_PEN}, {"fill-pen", C_FILL_PEN}, {"line-width", C_LINE_WIDTH},
            {"color", C_COLOR}, {"flood", C_FLOOD}, {"line", C_LINE}, {"box", C_BOX},
            {"polygon", C_POLYGON}, {"triangle", C_TRIANGLE}, {"circle", C_CIRCLE},
            {"ellipse", C_CIRCLE}, {"curve", C_CURVE}, {"spline", C_SPLINE},
            {"image", C_IMAGE}, {"gradient", C_GRADIENT}, {"text", C_TEXT}, {"font", C_FONT},
            {"translate", C_TRANSLATE}, {"scale", C_SCALE}, {"rotate", C_ROTATE},
            {"skew", C_IGNORED1}, {"line-join", C_IGNORED1}, {"line-pattern", C_IGNORED1},
            {"clip", C_CLIP}, {"push", C_PUSH}, {"pop", C_POP}, {"reset", C_RESET},
            {"anti-alias", C_ANTI_ALIAS}, {"line-cap", C_LINE_CAP}, {"arc", C_ARC},
        };
        std::unordered_map<Sym, Command> t;
        for (const auto& [name, cmd] : rows) t[sym_canon(intern(name))] = cmd;
        return t;
    }();
    return table;
}

Sym canon_of(const char* name) { return sym_canon(intern(name)); }

struct Saved {
    Transform tf;
    Clip clip;
};

// Pen and fill start white, and the fill is off until a `fill-pen`. The stack saves only the
// transform and clip, so `pop` never restores colours, width or font size.
struct DrawState {
    Rgb pen{255, 255, 255};
    Rgb fill{255, 255, 255};
    bool fill_on = false;
    int64_t line_width = 1;
    int64_t font_size = 12;
    bool anti_alias = true;
    LineCap cap = CAP_BUTT;
    Transform tf{0, 0, 1, 1, 0};
    Clip clip{false, 0, 0, 0, 0};
    Saved stack[32];
    int depth = 0;
};

// Anything that is not a tuple gives black; bytes past the third are ignored.
Rgb colour_of(const Value& v) {
    if (v.type != T_TUPLE) return {0, 0, 0};
    return {v.tuple[0], v.tuple[1], v.tuple[2]};
}

// Whole numbers from decimals, truncated toward zero and kept in a safe range.
int64_t trunc_to_int(double d) {
    // `d == d` is false only for NaN. The ±9.0e15 bound lies below 2^53, so every value returned
    // converts back to a double exactly.
    if (!(d == d)) return 0;
    if (d > 9.0e15) return int64_t(9.0e15);
    if (d < -9.0e15) return -int64_t(9.0e15);
    return int64_t(d);
}

// One run of the interpreter over the items of a block.
class DrawRun {
public:
    DrawRun(Image* img, const Value* items, int32_t n) : img_(img), items_(items), n_(n) {}

    void run() {
        const auto& table = command_table();
        while (i_ < n_) {
            const Value& item = items_[i_++];
            // Arguments a command does not consume are read here as ordinary items, so a stray
            // pair or number is simply skipped.
            if (item.type != T_WORD) continue;
            auto it = table.find(item.word.canon);
            if (it == table.end()) continue;
            if (!execute(it->second)) return;
        }
    }

private:
    Image* img_;
    const Value* items_;
    int32_t n_;
    int32_t i_ = 0;  // next unread item
    DrawState st_;

    bool more() const { return i_ < n_; }
    const Value& peek() const { return items_[i_]; }
    bool peek_is(int type) const { return i_ < n_ && items_[i_].type == type; }
    const Clip* clip() const { return &st_.clip; }

    // Transformed point: with the half-pixel shift for anti-aliased shapes.
    PointF aa_point(const Value& pair) const {
        PointF p = transform_point(st_.tf, double(pair.pair.x), double(pair.pair.y));
        return {p.x + 0.5, p.y + 0.5};
    }
    void rounded_point(const Value& pair, int64_t* x, int64_t* y) const {
        PointF p = transform_point(st_.tf, double(pair.pair.x), double(pair.pair.y));
        *x = round_clamp(p.x);
        *y = round_clamp(p.y);
    }
    // Consumes the run of pairs at the current position.
    std::vector<PointF> take_pairs() {
        std::vector<PointF> pts;
        while (peek_is(T_PAIR)) pts.push_back(aa_point(items_[i_++]));
        return pts;
    }
    double width() const { return double(st_.line_width); }

    bool execute(Command c);
    void cmd_line();
    void cmd_box();
    void cmd_circle();
    bool cmd_curve(bool spline);
    void cmd_image();
    void cmd_gradient();
    bool cmd_text();
    void cmd_font(const Value& v);
    void cmd_clip();
    void fill_all(Rgb c) {
        for (int64_t y = 0; y < img_->height; ++y)
            for (int64_t x = 0; x < img_->width; ++x) put_pixel(img_, clip(), x, y, c);
    }
};

// Returns false to end the whole run. The first switch covers commands that read `items_[i_]`
// without checking, which is why they need one item left.
bool DrawRun::execute(Command c) {
    // Commands whose argument is required end the run when the block ends here.
    switch (c) {
    case C_PEN: case C_FILL_PEN: case C_LINE_WIDTH: case C_COLOR: case C_LINE:
    case C_POLYGON: case C_IMAGE: case C_FONT: case C_TRANSLATE: case C_SCALE:
    case C_ROTATE: case C_IGNORED1: case C_ANTI_ALIAS: case C_LINE_CAP:
        if (!more()) return false;
        break;
    default:
        break;
    }
    switch (c) {
    case C_PEN: st_.pen = colour_of(items_[i_++]); break;
    case C_FILL_PEN: st_.fill = colour_of(items_[i_++]); st_.fill_on = true; break;
    case C_LINE_WIDTH: {
        const Value& v = items_[i_++];
        // Integers are taken as they are, decimals are truncated (2.9 gives 2), and any other type
        // gives 1; the argument is consumed in every case.
        st_.line_width = v.type == T_INTEGER ? v.integer : v.type == T_DECIMAL ? trunc_to_int(v.decimal) : 1;
        break;
    }
    case C_COLOR: fill_all(colour_of(items_[i_++])); break;
    // Floods with the fill colour once `fill-pen` has been given, otherwise with the pen.
    case C_FLOOD: fill_all(st_.fill_on ? st_.fill : st_.pen); break;
    case C_LINE: cmd_line(); break;
    case C_BOX: cmd_box(); break;
    case C_POLYGON: {
        // With fewer than three pairs, the pairs read are still consumed and nothing is drawn.
        std::vector<PointF> pts = take_pairs();
        if (pts.size() < 3) break;
        if (st_.fill_on) fill_polygon(img_, clip(), pts.data(), pts.size(), st_.fill);
        stroke_polyline(img_, clip(), pts.data(), pts.size(), true, width(), st_.cap, st_.pen);
        break;
    }
    case C_TRIANGLE: {
        PointF pts[3];
        for (int k = 0; k < 3; ++k) {
            if (!more()) return false;
            // Pairs read so far stay consumed. The non-pair is left for the main loop, which may
            // read it as the next command.
            if (peek().type != T_PAIR) return true;  // resume at this item
            pts[k] = aa_point(items_[i_++]);
        }
        if (st_.fill_on) fill_polygon(img_, clip(), pts, 3, st_.fill);
        stroke_polyline(img_, clip(), pts, 3, true, width(), st_.cap, st_.pen);
        break;
    }
    case C_CIRCLE: cmd_circle(); break;
    case C_CURVE: return cmd_curve(false);
    case C_SPLINE: return cmd_curve(true);
    case C_IMAGE: cmd_image(); break;
    case C_GRADIENT: cmd_gradient(); break;
    case C_TEXT: return cmd_text();
    case C_FONT: cmd_font(items_[i_++]); break;
    case C_TRANSLATE:
        // A non-pair argument is not consumed. The offset replaces the previous one rather than
        // adding to it.
        if (peek().type == T_PAIR) {
            st_.tf.tx = double(peek().pair.x);
            st_.tf.ty = double(peek().pair.y);
            ++i_;
        }
        break;
    case C_SCALE: {
        const Value& v = items_[i_++];
        // The argument is always consumed, and unsupported types reset the scale to 1.
        if (v.type == T_PAIR) { st_.tf.sx = double(v.pair.x); st_.tf.sy = double(v.pair.y); }
        else if (v.type == T_INTEGER) st_.tf.sx = st_.tf.sy = double(v.integer);
        else if (v.type == T_DECIMAL) st_.tf.sx = st_.tf.sy = double(trunc_to_int(v.decimal));
        else st_.tf.sx = st_.tf.sy = 1;
        break;
    }
    case C_ROTATE: {
        const Value& v = items_[i_++];
        st_.tf.degrees = v.type == T_INTEGER ? double(v.integer)
                       : v.type == T_DECIMAL ? double(trunc_to_int(v.decimal)) : 0;
        break;
    }
    case C_IGNORED1: ++i_; break;
    case C_CLIP: cmd_clip(); break;
    case C_PUSH:
        // A push past 32 saves and a pop on an empty stack are both ignored.
        if (st_.depth < 32) st_.stack[st_.depth++] = {st_.tf, st_.clip};
        break;
    case C_POP:
        if (st_.depth > 0) {
            --st_.depth;
            st_.tf = st_.stack[st_.depth].tf;
            st_.clip = st_.stack[st_.depth].clip;
        }
        break;
    // Pen, fill, fill state, line width and font size are left as they are.
    case C_RESET:
        st_.clip = {false, 0, 0, 0, 0};
        st_.tf = {0, 0, 1, 1, 0};
        st_.depth = 0;
        st_.anti_alias = true;
        st_.cap = CAP_BUTT;
        break;
    case C_ANTI_ALIAS: {
        // The words off, false and none disable anti-aliasing, and any other word enables it. A
        // logic value sets it directly, and other types are left unconsumed.
        const Value& v = peek();
        if (v.type == T_WORD) {
            static const Sym off = canon_of("off"), no = canon_of("false"), none = canon_of("none");
            Sym k = v.word.canon;
            st_.anti_alias = !(k == off || k == no || k == none);
            ++i_;
        } else if (v.type == T_LOGIC) {
            st_.anti_alias = v.logic;
            ++i_;
        }
        break;
    }
    case C_LINE_CAP: {
        const Value& v = peek();
        if (v.type != T_WORD) break;
        static const Sym round = canon_of("round"), square = canon_of("square"),
                         projecting = canon_of("projecting");
        Sym k = v.word.canon;
        // round gives a round cap, square or projecting a square cap, and any other word a butt
        // cap.
        st_.cap = k == round ? CAP_ROUND : (k == square || k == projecting) ? CAP_SQUARE : CAP_BUTT;
        ++i_;
        break;
    }
    case C_ARC:
        // Nothing is drawn; up to six pair, word or number items are consumed.
        for (int k = 0; k < 6 && more(); ++k) {
            int t = peek().type;
            if (t != T_PAIR && t != T_WORD && t != T_INTEGER && t != T_DECIMAL) break;
            ++i_;
        }
        break;
    case C_NONE:
        break;
    }
    return true;
}

// Anti-aliased lines are one open polyline through all the pairs. Otherwise the rounded points are
// joined segment by segment with `thick_line`, so a single pair draws nothing on that path.
void DrawRun::cmd_line() {
    if (st_.anti_alias) {
        std::vector<PointF> pts = take_pairs();
        if (!pts.empty())
            stroke_polyline(img_, clip(), pts.data(), pts.size(), false, width(), st_.cap, st_.pen);
        return;
    }
    int64_t px = 0, py = 0;
    bool first = true;
    while (peek_is(T_PAIR)) {
        int64_t x, y;
        rounded_point(items_[i_++], &x, &y);
        if (!first) thick_line(img_, clip(), px, py, x, y, st_.line_width, st_.pen);
        px = x; py = y; first = false;
    }
}

// Missing corners default to 0x0. The corner order a, (b.x, a.y), b, (a.x, b.y) makes the four
// sides a closed loop whatever the orientation.
void DrawRun::cmd_box() {
    Value a = make_pair(0, 0), b = make_pair(0, 0);
    if (peek_is(T_PAIR)) {
        a = items_[i_++];
        if (peek_is(T_PAIR)) b = items_[i_++];
    }
    int64_t xs[4], ys[4];
    const Value ca = make_pair(b.pair.x, a.pair.y), cb = make_pair(a.pair.x, b.pair.y);
    rounded_point(a, &xs[0], &ys[0]);
    rounded_point(ca, &xs[1], &ys[1]);
    rounded_point(b, &xs[2], &ys[2]);
    rounded_point(cb, &xs[3], &ys[3]);
    if (st_.fill_on) {
        // Scanline fill: each side counts on rows in [its lower end, its upper end).
        int64_t ymin = *std::min_element(ys, ys + 4), ymax = *std::max_element(ys, ys + 4);
        int64_t y0 = std::max<int64_t>(0, ymin), y1 = std::min<int64_t>(img_->height - 1, ymax);
        for (int64_t y = y0; y <= y1; ++y) {
            int64_t cross[64];
            int count = 0;
            // Horizontal sides have lo == hi and never count, which also avoids dividing by zero.
            // A vertex shared by two sides counts once because each side excludes its upper row; a
            // side from y 10 to 20 counts on rows 10..19.
            for (int s = 0; s < 4; ++s) {
                int64_t xa = xs[s], ya = ys[s], xb = xs[(s + 1) % 4], yb = ys[(s + 1) % 4];
                int64_t lo = std::min(ya, yb), hi = std::max(ya, yb);
                if (y < lo || y >= hi || count == 64) continue;
                cross[count++] = round_clamp(double(xa) + double(xb - xa) * double(y - ya) / double(yb - ya));
            }
            std::sort(cross, cross + count);
            // Sorted crossings are taken in pairs, filling between each entry and exit.
            for (int k = 0; k + 1 < count; k += 2) {
                int64_t xl = std::max<int64_t>(cross[k], 0);
                int64_t xr = std::min<int64_t>(cross[k + 1], img_->width - 1);
                for (int64_t x = xl; x <= xr; ++x) put_pixel(img_, clip(), x, y, st_.fill);
            }
        }
    }
    for (int s = 0; s < 4; ++s)
        thick_line(img_, clip(), xs[s], ys[s], xs[(s + 1) % 4], ys[(s + 1) % 4], st_.line_width, st_.pen);
}

// A pair radius gives an ellipse and a number gives a circle; a missing radius is 0. The radius is
// scaled by the size of the scale factors only, not by rotation.
void DrawRun::cmd_circle() {
    Value centre = make_pair(0, 0);
    if (peek_is(T_PAIR)) centre = items_[i_++];
    double rx = 0, ry = 0;
    if (more()) {
        const Value& r = items_[i_++];
        if (r.type == T_PAIR) { rx = double(r.pair.x); ry = double(r.pair.y); }
        else if (r.type == T_INTEGER) rx = ry = double(r.integer);
        else if (r.type == T_DECIMAL) rx = ry = double(trunc_to_int(r.decimal));
    }
    if (st_.anti_alias) {
        const PointF c = aa_point(centre);
        const double rxs = std::fabs(rx * st_.tf.sx), rys = std::fabs(ry * st_.tf.sy);
        // The point count is twice the larger scaled radius, capped before the int conversion and
        // clamped to 32..720; a radius of 100 gives 200 points, a radius of 5 gives 32.
        const double m = std::min(2 * std::max(rxs, rys), 1e6);
        const int n = std::clamp(int(m), 32, 720);
        std::vector<PointF> pts(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            const double a = 2 * 3.14159265358979323846 * k / n;
            pts[size_t(k)] = {c.x + std::cos(a) * rxs, c.y + std::sin(a) * rys};
        }
        if (st_.fill_on) {
            fill_polygon(img_, clip(), pts.data(), pts.size(), st_.fill);
            // When filled, the outline is drawn in the fill colour rather than the pen.
            stroke_polyline(img_, clip(), pts.data(), pts.size(), true, width(), st_.cap, st_.fill);
        } else {
            stroke_polyline(img_, clip(), pts.data(), pts.size(), true, width(), st_.cap, st_.pen);
        }
        return;
    }
    int64_t cx, cy;
    rounded_point(centre, &cx, &cy);
    const double lim = 1e12;
    const int64_t rxs = int64_t(std::clamp(rx * std::fabs(st_.tf.sx), -lim, lim));
    const int64_t rys = int64_t(std::clamp(ry * std::fabs(st_.tf.sy), -lim, lim));
    // Only the rows that fall inside the image are visited.
    const int64_t dy0 = std::max<int64_t>(-rys, -cy), dy1 = std::min<int64_t>(rys, img_->height - 1 - cy);
    auto half_width = [&](int64_t dy) -> int64_t {
        if (rys <= 0) return 0;
        // Solves the ellipse for the half-width of row dy: rx·sqrt(1 − dy²/ry²). For rx = ry = 10
        // and dy = 6 this is sqrt(0.64)·10 = 8.
        double f = 1.0 - double(dy) * double(dy) / (double(rys) * double(rys));
        return int64_t(std::sqrt(std::max(0.0, f)) * double(rxs));
    };
    auto span = [&](int64_t xa, int64_t xb, int64_t y, Rgb col) {
        xa = std::max<int64_t>(xa, 0);
        xb = std::min<int64_t>(xb, img_->width - 1);
        for (int64_t x = xa; x <= xb; ++x) put_pixel(img_, clip(), x, y, col);
    };
    if (st_.fill_on)
        for (int64_t dy = dy0; dy <= dy1; ++dy) {
            int64_t hw = half_width(dy);
            span(cx - hw, cx + hw, cy + dy, st_.fill);
        }
    // The outline is the two edge pixels of each visible row, drawn after any fill so it stays on
    // top.
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        int64_t hw = half_width(dy);
        put_pixel(img_, clip(), cx - hw, cy + dy, st_.pen);
        put_pixel(img_, clip(), cx + hw, cy + dy, st_.pen);
    }
    span(cx - rxs, cx + rxs, cy - rys, st_.pen);
    span(cx - rxs, cx + rxs, cy + rys, st_.pen);
}

PointF mix(PointF a, PointF b, double ka, double kb) { return {a.x * ka + b.x * kb, a.y * ka + b.y * kb}; }
PointF mid(PointF a, PointF b) { return mix(a, b, 0.5, 0.5); }

// Uniform Catmull-Rom: evaluates the segment from p1 to p2 at t in [0, 1], using p0 and p3 to set
// the tangents.
PointF catmull_rom(PointF p0, PointF p1, PointF p2, PointF p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    auto f = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)};
}

PointF quad_bezier(PointF s, PointF k, PointF e, double t) {
    const double u = 1 - t;
    return {u * u * s.x + 2 * u * t * k.x + t * t * e.x, u * u * s.y + 2 * u * t * k.y + t * t * e.y};
}

// Takes an optional `closed` word, then an optional integer that is consumed but unused, then the
// pairs. Fewer than two pairs draws nothing and lets the run go on.
bool DrawRun::cmd_curve(bool spline) {
    static const Sym closed_key = canon_of("closed");
    bool closed = false;
    if (peek_is(T_WORD) && peek().word.canon == closed_key) { closed = true; ++i_; }
    if (peek_is(T_INTEGER)) ++i_;
    std::vector<PointF> p = take_pairs();
    const size_t n = p.size();
    if (n < 2) return true;
    std::vector<PointF> out;
    // An open curve of three or four points is a single quadratic or cubic Bézier, sampled at 25
    // points with t running from 0 to 1 in steps of 1/24.
    if (!spline && !closed && (n == 3 || n == 4)) {
        for (int k = 0; k <= 24; ++k) {
            const double t = k / 24.0, u = 1 - t;
            if (n == 3) out.push_back(quad_bezier(p[0], p[1], p[2], t));
            else {
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                out.push_back({a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                               a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y});
            }
        }
    } else if (!spline) {
        const size_t segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            PointF p0, p1 = p[i], p2 = p[(i + 1) % n], p3;
            if (closed) {
                p0 = p[(i + n - 1) % n];
                p3 = p[(i + 2) % n];
            } else {
                // Open ends use mirrored points, 2·p[0] − p[1] and 2·p[n−1] − p[n−2], so the end
                // segments have tangents.
                p0 = i == 0 ? mix(p[0], p[1], 2, -1) : p[i - 1];
                p3 = i + 2 < n ? p[i + 2] : mix(p[n - 1], p[n - 2], 2, -1);
            }
            for (int k = 0; k < 24; ++k) out.push_back(catmull_rom(p0, p1, p2, p3, k / 24.0));
        }
        // Each segment samples t below 1 only, so the final point is appended to reach the end (or
        // the start again when closed).
        out.push_back(closed ? out.front() : p[n - 1]);
    } else {
        // Each point is the control of a quadratic Bézier that runs between the midpoints to its
        // neighbours, so interior points are approached but not passed through. An open curve
        // starts at p[0], and its last piece collapses to p[n−1].
        for (size_t i = 0; i < n; ++i) {
            PointF s, k = p[i], e;
            if (closed) {
                s = mid(p[(i + n - 1) % n], p[i]);
                e = mid(p[i], p[(i + 1) % n]);
            } else {
                s = i == 0 ? p[0] : mid(p[i - 1], p[i]);
                if (i + 1 < n) e = mid(p[i], p[i + 1]);
                else k = e = p[n - 1];
            }
            for (int j = 0; j < 24; ++j) out.push_back(quad_bezier(s, k, e, j / 24.0));
        }
        out.push_back(closed ? out.front() : p[n - 1]);
    }
    // Only closed curves are filled.
    if (st_.fill_on && closed) fill_polygon(img_, clip(), out.data(), out.size(), st_.fill);
    stroke_polyline(img_, clip(), out.data(), out.size(), false, width(), st_.cap, st_.pen);
    return true;
}

// A non-image argument is left unconsumed. The position and size pairs are optional, and the size
// is read only after a position.
void DrawRun::cmd_image() {
    if (peek().type != T_IMAGE) return;
    const Image* src = items_[i_++].image;
    int64_t x = 0, y = 0;
    bool has_size = false;
    Value size = make_pair(0, 0);
    if (peek_is(T_PAIR)) {
        rounded_point(items_[i_++], &x, &y);
        if (peek_is(T_PAIR)) { size = items_[i_++]; has_size = true; }
    }
    if (!image_has_pixels(src)) return;
    const double lim = 1e12;
    int64_t w, h;
    // A size with nonzero x sets the width, and its height is used when nonzero. Otherwise each
    // side is the source side times the scale magnitude. Results below 1 fall back to the source
    // size.
    if (has_size && size.pair.x != 0) {
        w = size.pair.x;
        h = size.pair.y != 0 ? size.pair.y
                             : int64_t(std::clamp(src->height * std::fabs(st_.tf.sy), 0.0, lim));
    } else {
        w = int64_t(std::clamp(src->width * std::fabs(st_.tf.sx), 0.0, lim));
        h = int64_t(std::clamp(src->height * std::fabs(st_.tf.sy), 0.0, lim));
    }
    if (w < 1) w = src->width;
    if (h < 1) h = src->height;
    // Destination pixels outside the image are never visited.
    const int64_t r0 = std::max<int64_t>(0, -y), r1 = std::min<int64_t>(h, img_->height - y);
    const int64_t c0 = std::max<int64_t>(0, -x), c1 = std::min<int64_t>(w, img_->width - x);
    for (int64_t r = r0; r < r1; ++r) {
        // Nearest-neighbour sampling: destination row r maps to source row src.height·r/h, and
        // columns map the same way.
        const int32_t sy = int32_t(int64_t(src->height) * r / h);
        for (int64_t c = c0; c < c1; ++c) {
            const uint8_t* s = image_pixel(src, int32_t(int64_t(src->width) * c / w), sy);
            put_pixel(img_, clip(), x + c, y + r, {s[0], s[1], s[2]});
        }
    }
}

// A leading pair is skipped. The colours default to pen then fill, and the blend runs vertically
// from the top row to the bottom row across the whole image.
void DrawRun::cmd_gradient() {
    Rgb c1 = st_.pen, c2 = st_.fill;
    if (peek_is(T_PAIR)) ++i_;
    if (more()) {
        c1 = colour_of(items_[i_++]);
        c2 = more() ? colour_of(items_[i_++]) : st_.fill;
    }
    const int64_t h = img_->height;
    for (int64_t y = 0; y < h; ++y) {
        // The blend weight goes from 0 at the top to 255 at the bottom; with h = 3 the rows get 0,
        // 127 and 255.
        const int64_t v = h == 1 ? 0 : y * 255 / (h - 1);
        const Rgb c{uint8_t((c1.r * (255 - v) + c2.r * v) / 255), uint8_t((c1.g * (255 - v) + c2.g * v) / 255),
                    uint8_t((c1.b * (255 - v) + c2.b * v) / 255)};
        for (int64_t x = 0; x < img_->width; ++x) put_pixel(img_, clip(), x, y, c);
    }
}

// Alignment words are skipped without effect. A position pair that ends the block ends the run,
// and a missing string returns without consuming anything.
bool DrawRun::cmd_text() {
    static const Sym align[6] = {canon_of("center"), canon_of("right"), canon_of("middle"),
                                 canon_of("top"), canon_of("bottom"), canon_of("left")};
    while (peek_is(T_WORD) && std::find(align, align + 6, peek().word.canon) != align + 6) ++i_;
    Value pos = make_pair(0, 0);
    if (peek_is(T_PAIR)) {
        pos = items_[i_++];
        if (!more()) return false;
    }
    if (!peek_is(T_STRING)) return true;
    const Value& s = items_[i_++];
    // Font sizes below 5 give scale 1; otherwise (min(size, 1000) + 4) / 9, so 12 gives 1, 18
    // gives 2 and 1000 gives 111. The result is then multiplied by the x scale magnitude.
    int64_t scale = st_.font_size < 5 ? 1 : (std::min<int64_t>(st_.font_size, 1000) + 4) / 9;
    scale = round_clamp(double(scale) * std::fabs(st_.tf.sx));
    int64_t x, y;
    rounded_point(pos, &x, &y);
    bitmap_text(img_, clip(), x, y, value_text(s), scale, st_.fill_on ? st_.fill : st_.pen);
    // A block after the string is consumed and ignored.
    if (peek_is(T_BLOCK)) ++i_;
    return true;
}

// Reads the size from an integer, from the first `size:` integer in a block, or from the integer
// `size` field of an object a word refers to. Other values leave it unchanged.
void DrawRun::cmd_font(const Value& v) {
    static const Sym size_key = canon_of("size");
    if (v.type == T_INTEGER) {
        st_.font_size = v.integer;
    } else if (v.type == T_BLOCK) {
        const int32_t n = value_len(v);
        const Value* it = n ? value_cells(v) : nullptr;
        for (int32_t k = 0; k + 1 < n; ++k)
            if (it[k].type == T_SET_WORD && it[k].word.canon == size_key && it[k + 1].type == T_INTEGER) {
                st_.font_size = it[k + 1].integer;
                break;
            }
    } else if (v.type == T_WORD) {
        const Value* obj = word_lookup(v);
        if (obj && obj->type == T_OBJECT) {
            const Value* size = ctx_find(obj->context, intern("size"));
            if (size && size->type == T_INTEGER) st_.font_size = size->integer;
        }
    }
}

// The first pair is a corner and the second is a width and height added to it. Both are clamped to
// half the int32 range, so the sum always fits. Clipping turns on even without pairs, keeping the
// earlier bounds.
void DrawRun::cmd_clip() {
    if (peek_is(T_PAIR)) {
        const Value& a = items_[i_++];
        st_.clip.x1 = int32_t(std::clamp<int64_t>(a.pair.x, INT32_MIN / 2, INT32_MAX / 2));
        st_.clip.y1 = int32_t(std::clamp<int64_t>(a.pair.y, INT32_MIN / 2, INT32_MAX / 2));
        if (peek_is(T_PAIR)) {
            const Value& b = items_[i_++];
            st_.clip.x2 = int32_t(std::clamp<int64_t>(st_.clip.x1 + std::clamp<int64_t>(b.pair.x, INT32_MIN / 2, INT32_MAX / 2),
                                                      INT32_MIN, INT32_MAX));
            st_.clip.y2 = int32_t(std::clamp<int64_t>(st_.clip.y1 + std::clamp<int64_t>(b.pair.y, INT32_MIN / 2, INT32_MAX / 2),
                                                      INT32_MIN, INT32_MAX));
        }
    }
    st_.clip.on = true;
}

}  // namespace

// Nothing happens for an image without pixels, a non-block or an empty block.
void run_draw(Image* img, const Value& commands) {
    if (!image_has_pixels(img) || commands.type != T_BLOCK) return;
    const int32_t n = value_len(commands);
    if (n == 0) return;
    DrawRun(img, value_cells(commands), n).run();
}

// A pair target becomes a new image of that size. The result is the target whether or not any
// drawing ran, and drawing needs a second argument.
void native_draw(Value* result, Value* args, int count) {
    if (count < 1) { *result = make_none(); return; }
    Value target = args[0];
    if (target.type == T_PAIR) target = make_image_checked(target.pair.x, target.pair.y);
    if (target.type == T_IMAGE && count >= 2) run_draw(target.image, args[1]);
    *result = target;
}

}  // namespace quarn
