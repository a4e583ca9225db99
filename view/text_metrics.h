// The text metric model of faces: fixed per-character advances from two built-in
// tables scaled by the font size (a larger table from size 20 on), a single advance for
// monospaced fonts, and line heights derived from the size. Faces are read by field
// name; missing or mistyped fields take defaults, and nothing here raises an error.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/context.h"
#include "core/value.h"

namespace quarn {

// `font/size` when the face has a font object with a positive integer size, else 12.
int64_t font_size(const Context* face);
// Whether `font/name` is a string containing "courier", "fixed" or "mono" (any case).
bool font_is_mono(const Context* face);
int64_t glyph_advance(uint8_t c, int64_t size, bool mono);
// Width of the characters: the first one's full advance, every later one's minus 2.
int64_t text_width(const Context* face, std::string_view chars);
int64_t line_height(int64_t size);
// `para/origin` plus `font/offset` (each 0x0 when missing).
void text_origin(const Context* face, int64_t* x, int64_t* y);

// Width and height of the face's text, with tabs and word wrapping (a pair).
Value size_text(const Context* face);
// The face's text positioned at the character under the point; other texts unchanged.
Value offset_to_caret(const Context* face, const Value& offset);
// Position of the caret (an integer, 1 for the first character, or a position in the
// face's own text) relative to the face.
Value caret_to_offset(const Context* face, const Value& caret);
// Fills `start`, `num-chars`, `offset` and `size` of line-info for one line.
void textinfo(const Context* face, Context* line_info, const Value& line);

// Native handlers: size-text [face], textinfo [face line-info line],
// offset-to-caret [face offset], caret-to-offset [face offset].
void native_size_text(Value* result, Value* args, int count);
void native_textinfo(Value* result, Value* args, int count);
void native_offset_to_caret(Value* result, Value* args, int count);
void native_caret_to_offset(Value* result, Value* args, int count);

}  // namespace quarn
