// Shared fixture of the image, draw and face tests: blocks written as text, objects built
// from fields, pixel access and golden-image comparison.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/context.h"
#include "core/series.h"
#include "core/value.h"
#include "text/scan.h"
#include "view/image.h"

namespace quarn::testing {

// A block of the values written in `text`, read by the scanner.
inline Value block_of(std::string_view text) { return scan_text(text); }

struct Px {
    int r, g, b, t;
    bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b && t == o.t; }
};
inline std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << p.r << "." << p.g << "." << p.b << " t" << p.t;
}
inline Px px(const Image* img, int x, int y) {
    const uint8_t* p = image_pixel(img, x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

inline std::string temp_path(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/quarn-test-" + std::to_string(::getpid()) + "-" + name;
}

// Compares the image with tests/golden/<name>.png, each channel within `tolerance`.
// A missing or differing reference leaves the rendering next to the test's temporary
// files for inspection.
inline void expect_golden(const Image* img, const std::string& name, int tolerance) {
    const std::string ref = std::string(QUARN_GOLDEN_DIR) + "/" + name + ".png";
    std::vector<uint8_t> bytes = read_file(ref);
    Value expected = decode_image(bytes.data(), bytes.size());
    const std::string actual = temp_path(name + ".png");
    if (expected.type != T_IMAGE) {
        encode_png(actual.c_str(), img);
        ADD_FAILURE() << "no reference " << ref << "; rendering written to " << actual;
        return;
    }
    ASSERT_EQ(expected.image->width, img->width) << name;
    ASSERT_EQ(expected.image->height, img->height) << name;
    int worst = 0, differing = 0;
    for (size_t i = 0; i < image_bytes(img); ++i) {
        int d = std::abs(int(img->pixels[i]) - int(expected.image->pixels[i]));
        // Fully transparent pixels lose their colour in a PNG round trip.
        if (i % 4 != 3 && img->pixels[i - i % 4 + 3] == 255) d = 0;
        if (d > tolerance) ++differing;
        worst = std::max(worst, d);
    }
    if (differing) encode_png(actual.c_str(), img);
    EXPECT_EQ(differing, 0) << name << ": worst channel difference " << worst << "; rendering in " << actual;
}

}  // namespace quarn::testing

namespace quarn::testing {

// An object with the given fields, in order.
inline Value object_of(std::initializer_list<std::pair<const char*, Value>> fields) {
    Context* ctx = ctx_new(nullptr);
    for (const auto& [name, v] : fields) ctx_set(ctx, name, v);
    return make_object(ctx);
}
// The first item of a block written as text (a single value).
inline Value value_of(const char* text) { return value_cells(block_of(text))[0]; }

}  // namespace quarn::testing
