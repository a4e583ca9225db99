// Shared fixture of the image, draw and face tests: blocks written as text in the small
// subset of notation the draw dialect uses (words, set-words, lit-words, integers,
// decimals, pairs, tuples, strings, logic words true/false, nested blocks), and pixel
// access and golden-image comparison.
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
#include "view/image.h"

namespace quarn::testing {

inline Value read_item(std::string_view tok) {
    if (tok == "true" || tok == "false") return make_logic(tok == "true");
    if (tok.back() == ':') return make_word(T_SET_WORD, tok.substr(0, tok.size() - 1));
    if (tok.front() == '\'') return make_word(T_LIT_WORD, tok.substr(1));
    const bool numeric = std::isdigit(uint8_t(tok[0])) || (tok.size() > 1 && tok[0] == '-');
    if (!numeric) return make_word(T_WORD, tok);
    std::string t(tok);
    if (size_t x = t.find('x'); x != std::string::npos)
        return make_pair(std::stoll(t.substr(0, x)), std::stoll(t.substr(x + 1)));
    size_t dots = 0;
    for (char c : t) dots += c == '.';
    if (dots >= 2) {
        uint8_t bytes[10];
        int n = 0;
        for (size_t p = 0; n < 10;) {
            size_t q = t.find('.', p);
            bytes[n++] = uint8_t(std::stoi(t.substr(p, q - p)));
            if (q == std::string::npos) break;
            p = q + 1;
        }
        return make_tuple_n(bytes, n);
    }
    if (dots == 1) return make_decimal(std::stod(t));
    return make_integer(std::stoll(t));
}

// Parses items up to the closing bracket (or the end) into a new block.
inline Value parse_items(std::string_view s, size_t& i) {
    Value block = make_block();
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(uint8_t(c))) { ++i; continue; }
        if (c == ']') { ++i; break; }
        if (c == '[') {
            ++i;
            Value inner = parse_items(s, i);
            series_append_cell(block.series, inner);
            continue;
        }
        if (c == '"') {
            size_t j = s.find('"', i + 1);
            std::string text(s.substr(i + 1, j - i - 1));
            for (size_t k; (k = text.find("^/")) != std::string::npos;) text.replace(k, 2, "\n");
            series_append_cell(block.series, make_string(text));
            i = j + 1;
            continue;
        }
        size_t j = i;
        while (j < s.size() && !std::isspace(uint8_t(s[j])) && s[j] != '[' && s[j] != ']') ++j;
        series_append_cell(block.series, read_item(s.substr(i, j - i)));
        i = j;
    }
    return block;
}

inline Value block_of(std::string_view text) {
    size_t i = 0;
    return parse_items(text, i);
}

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
