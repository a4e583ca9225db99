/*
 * Checks how spec blocks become struct records: type text to FfiKind, packed field layout,
 * conversion on each store and load, text and struct-pointer fields, initial values, molding, byte
 * and word views, and refusal of specs that never end or grow too large. A record keeps its bytes
 * in data, each field at fields[i].offset with no padding, and keeps the text copies its address
 * fields point at in slots. stored_address reads such an address straight from data, so tests can
 * compare it with slots and with other records.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "core/gc.h"
#include "ffi_fixture.h"
#include "text/mold.h"

using namespace quarn;
using namespace ffitest;

namespace {

// memcpy rather than a pointer cast, because packed offsets need not be aligned, as the 1 and 5 in
// Layout show.
const void* stored_address(const StructRecord* rec, int field) {
    const void* p;
    std::memcpy(&p, rec->data + rec->fields[field].offset, sizeof p);
    return p;
}

std::string molded(const Value& v) {
    // These tests have no SetUp, so ffi_install runs before each mold.
    ffi_install();
    return text_of(mold_to_string(v, true));
}

}  // namespace

TEST(FfiTypes, KindOfTypeText) {
    struct Case { const char* text; FfiKind kind; };
    // Matching ignores case, as INT, Word and Struct! show, but otherwise must be exact: "int "
    // with a trailing space and the empty text are FK_NONE.
    const Case cases[] = {
        {"integer!", FK_INT32}, {"INT", FK_INT32},     {"int32", FK_INT32},  {"Word", FK_INT32},
        {"long", FK_INT64},     {"char!", FK_BYTE},    {"byte", FK_BYTE},     {"INT8", FK_BYTE},
        {"logic", FK_BOOL},     {"bool", FK_BOOL},     {"boolean", FK_BOOL},  {"string!", FK_TEXT},
        {"c-string", FK_TEXT},  {"file!", FK_TEXT},    {"double", FK_DOUBLE}, {"decimal!", FK_DOUBLE},
        {"float", FK_FLOAT},    {"pair", FK_PAIR},     {"Struct!", FK_STRUCT}, {"foo", FK_NONE},
        {"", FK_NONE},          {"int ", FK_NONE},
    };
    for (const auto& c : cases) EXPECT_EQ(ffi_kind_of_text(c.text), c.kind) << c.text;

    std::string text;
    EXPECT_TRUE(ffi_type_text(make_datatype(T_INTEGER), text));
    EXPECT_EQ(text, "integer!");
    EXPECT_TRUE(ffi_type_text(str("double"), text));
    EXPECT_EQ(text, "double");
    EXPECT_TRUE(ffi_type_text(lw("char"), text));
    EXPECT_EQ(text, "char");
    // An integer is not type text, so the call returns false.
    EXPECT_FALSE(ffi_type_text(make_integer(4), text));
}

TEST(FfiStruct, Layout) {
    struct Case {
        Value spec;
        std::vector<int32_t> offsets, sizes;
        std::vector<uint8_t> datatypes;
        int32_t total;
    };
    const int32_t P = int32_t(sizeof(void*));
    // First case traced: char at 0 takes 1 byte, int at 1 takes 4, double at 5 takes 8, total 13
    // with no padding; with 8-byte addresses the second case has offsets 0, 8, 16, 24, 32, 40 and
    // total 44.
    const Case cases[] = {
        {blk({w("a"), ty("char"), w("b"), ty("int"), w("c"), ty("double")}),
         {0, 1, 5}, {1, 4, 8}, {T_CHAR, T_INTEGER, T_DECIMAL}, 13},
        // addresses take the platform's pointer size; long is 64 bits; pairs and floats 8
        {blk({w("s"), ty("string!"), w("p"), ty("struct!"), w("n"), ty("long"), w("x"), ty("pair"),
              w("f"), ty("float"), w("l"), ty("logic")}),
         {0, P, 2 * P, 2 * P + 8, 2 * P + 16, 2 * P + 24}, {P, P, 8, 8, 8, 4},
         {T_STRING, T_STRUCT, T_INTEGER, T_PAIR, T_DECIMAL, T_LOGIC}, 2 * P + 28},
        // unknown and missing types are 4-byte integers; other items are skipped
        {blk({str("doc"), w("u"), ty("foo"), sw("junk"), w("m"), blk({}), make_integer(3), w("tail")}),
         {0, 4}, {4, 4}, {T_INTEGER, T_INTEGER}, 8},
        // an inline nested struct takes the size of its fields and reads as an integer
        {blk({w("a"), ty("byte"),
              w("in"), blk({w("struct!"), blk({w("x"), ty("int"), w("y"), ty("double"), w("z"), ty("pair")})}),
              w("b"), ty("int")}),
         {0, 1, 21}, {1, 20, 4}, {T_CHAR, T_INTEGER, T_INTEGER}, 25},
        {blk({}), {}, {}, {}, 0},
    };
    // The skipped-items case keeps only u and m, m's empty type block making a 4-byte integer; the
    // nested case is 4 + 8 + 8 = 20 bytes, so b sits at 1 + 20 = 21 and the total is 25.
    for (const auto& c : cases) {
        Value s = make_struct(c.spec, make_none());
        const StructRecord* rec = s.structure;
        ASSERT_EQ(rec->field_count, int32_t(c.offsets.size()));
        EXPECT_EQ(rec->size, c.total);
        for (int i = 0; i < rec->field_count; ++i) {
            EXPECT_EQ(rec->fields[i].offset, c.offsets[i]) << i;
            EXPECT_EQ(rec->fields[i].size, c.sizes[i]) << i;
            EXPECT_EQ(rec->fields[i].datatype, c.datatypes[i]) << i;
        }
        for (int32_t i = 0; i < rec->size; ++i) EXPECT_EQ(rec->data[i], 0);
    }
}

TEST(FfiStruct, FieldsReadBackWhatWasStored) {
    struct Case { const char* type; Value stored; Value expected; };
    // Traces: 2^32 + 9 keeps 9; -2.9 goes toward zero to -2; NaN and a string store 0; logic
    // stores true from 0 and false from none; 0x141 keeps its low byte 0x41, but the decimal 65.0
    // gives char 0; a pair slot given an integer reads 0x0; the unknown kind foo stores and reads
    // as a plain integer.
    const Case cases[] = {
        {"int", make_integer(-7), make_integer(-7)},
        {"int", make_integer((int64_t(1) << 32) + 9), make_integer(9)},  // low 32 bits
        {"int", make_decimal(-2.9), make_integer(-2)},                     // toward zero
        {"int", make_decimal(NAN), make_integer(0)},
        {"int", make_logic(true), make_integer(1)},
        {"int", make_char('A'), make_integer(65)},
        {"int", str("12"), make_integer(0)},
        {"long", make_integer(-(int64_t(1) << 40)), make_integer(-(int64_t(1) << 40))},
        {"logic", make_integer(0), make_logic(true)},  // the truth rule: 0 is true
        {"logic", make_none(), make_logic(false)},
        {"char", make_integer(0x141), make_char(0x41)},
        {"char", make_decimal(65.0), make_char(0)},
        {"double", make_decimal(2.25), make_decimal(2.25)},
        {"float", make_integer(3), make_decimal(3.0)},
        {"decimal!", str("x"), make_decimal(0.0)},
        {"pair", make_pair(-3, 4), make_pair(-3, 4)},
        {"pair", make_integer(5), make_pair(0, 0)},
        {"foo", make_integer(11), make_integer(11)},
    };
    for (const auto& c : cases) {
        Value s = make_struct(blk({w("f"), ty(c.type)}), make_none());
        struct_set_field(s, intern("F"), c.stored);  // field names ignore case
        Value got = struct_get_field(s, intern("f"));
        EXPECT_EQ(got.type, c.expected.type) << c.type;
        // Decimal results compare exactly, since 2.25, 3.0 and 0.0 are exact in a double.
        if (c.expected.type == T_DECIMAL) EXPECT_EQ(got.decimal, c.expected.decimal) << c.type;
        else EXPECT_TRUE(cells_identical(got, c.expected)) << c.type;
    }
}

TEST(FfiStruct, LogicFieldWritesOneFlagByte) {
    // Starting from four 0xFF bytes, setting true leaves 1 and three zero bytes, so no stale 0xFF
    // survives in the field's width.
    Value s = make_struct(blk({w("f"), ty("logic")}), make_binary("\xFF\xFF\xFF\xFF", 4));
    struct_set_field(s, intern("f"), make_logic(true));
    const uint8_t expected[4] = {1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(s.structure->data, expected, 4), 0);
}

TEST(FfiStruct, TextFieldsOwnTheirCopy) {
    Value s = make_struct(blk({w("a"), ty("int"), w("t"), ty("string")}), make_none());
    StructRecord* rec = s.structure;
    Value source = str("hello");
    // Index 1 means the stored copy is "ello", and changing the source series after the store does
    // not reach it.
    source.index = 1;
    struct_set_field(s, intern("t"), source);
    const void* first = stored_address(rec, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, static_cast<const void*>(value_chars(source)));  // a copy, not the series
    series_chars(source.series)[2] = 'X';
    EXPECT_EQ(text_of(struct_get_field(s, intern("t"))), "ello");

    // setting again replaces the copy; a non-string is formed
    struct_set_field(s, intern("t"), make_integer(42));
    EXPECT_NE(stored_address(rec, 1), first);
    // slots[1] and the field's bytes hold the same address, and the block below checks that the
    // copy lives through collections.
    EXPECT_EQ(rec->slots[1], stored_address(rec, 1));
    EXPECT_EQ(text_of(struct_get_field(s, intern("t"))), "42");

    // the copy survives collections while the struct lives
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 1000; ++j) (void)make_string("garbage garbage garbage");
        GC_gcollect();
    }
    EXPECT_EQ(text_of(struct_get_field(s, intern("t"))), "42");

    // none stores a null address and reads as none
    struct_set_field(s, intern("t"), make_none());
    EXPECT_EQ(stored_address(rec, 1), nullptr);
    EXPECT_EQ(rec->slots[1], nullptr);
    EXPECT_EQ(struct_get_field(s, intern("t")).type, T_NONE);
}

TEST(FfiStruct, StructPointerFieldHoldsTheTargetsBytes) {
    Value target = make_struct(blk({w("v"), ty("int")}), blk({make_integer(5)}));
    Value s = make_struct(blk({w("next"), ty("struct!")}), make_none());
    EXPECT_EQ(struct_get_field(s, intern("next")).type, T_NONE);
    struct_set_field(s, intern("next"), target);
    // The field holds the address of the target's data bytes, and reading it finds the target's
    // record again rather than a new one.
    EXPECT_EQ(stored_address(s.structure, 0), static_cast<const void*>(target.structure->data));
    Value got = struct_get_field(s, intern("next"));
    ASSERT_EQ(got.type, T_STRUCT);
    EXPECT_EQ(got.structure, target.structure);
    struct_set_field(s, intern("next"), make_integer(1));  // not a struct: unchanged
    EXPECT_EQ(struct_get_field(s, intern("next")).structure, target.structure);
}

TEST(FfiStruct, NestedInlineStructReadsAsAnInteger) {
    Value s = make_struct(blk({w("in"), blk({w("struct"), blk({w("c"), ty("char"), w("d"), ty("char")})}),
                               w("after"), ty("char")}),
                          make_none());
    // Size 3: the inline struct takes its two chars and after takes one, with no padding.
    ASSERT_EQ(s.structure->size, 3);
    struct_set_field(s, intern("after"), make_char('z'));
    struct_set_field(s, intern("in"), make_integer(0x7F7F7F7F));  // only its 2 bytes change
    // Reading back gives only the two stored bytes, 0x7F7F, and after keeps 'z'.
    EXPECT_EQ(struct_get_field(s, intern("in")).integer, 0x7F7F);
    EXPECT_EQ(struct_get_field(s, intern("after")).ch, 'z');
}

TEST(FfiStruct, InitialValues) {
    Value spec = blk({w("a"), ty("int"), w("b"), ty("char"), w("t"), ty("string")});
    struct Case { Value init; int64_t a; uint8_t b; bool has_text; };
    // 13 matches the int, the char and an 8-byte address field; the case expects a and b copied
    // and t left none.
    const uint8_t bytes[13] = {7, 0, 0, 0, 'q', 1, 2, 3, 4, 5, 6, 7, 8};
    Value at_two = blk({make_integer(1), make_integer(2), make_char('c')});
    at_two.index = 1;
    // A longer block fills fields in order and drops the extra 99; a short block zeroes what it
    // misses; at_two is read from its index, so a is 2; a value that is neither block nor binary
    // leaves all zero.
    const Case cases[] = {
        {blk({make_integer(3), make_char('x'), str("hi"), make_integer(99)}), 3, 'x', true},
        {blk({make_integer(4)}), 4, 0, false},
        {at_two, 2, 'c', false},
        {make_binary(bytes, 13), 7, 'q', false},  // the address bytes are not trusted
        {make_binary(bytes, 12), 0, 0, false},    // wrong length: zeroed
        {make_integer(5), 0, 0, false},
    };
    for (const auto& c : cases) {
        Value s = make_struct(spec, c.init);
        EXPECT_EQ(struct_get_field(s, intern("a")).integer, c.a);
        EXPECT_EQ(struct_get_field(s, intern("b")).ch, c.b);
        Value t = struct_get_field(s, intern("t"));
        EXPECT_EQ(t.type, c.has_text ? T_STRING : T_NONE);
    }
}

TEST(FfiStruct, BytesWordsValuesAndText) {
    Value s = make_struct(blk({w("a"), ty("int"), w("b"), ty("char")}), make_none());
    // An unset int molds as 0 and a zero char as #"^@".
    EXPECT_EQ(molded(s), "make struct! [a [int] b [char]] [0 #\"^@\"]");
    EXPECT_EQ(text_of(mold_to_string(s, false)), molded(s));  // form writes the same text

    // An empty type block molds as integer!, a string type keeps its text, and a datatype molds by
    // its name.
    Value t = make_struct(blk({w("n"), blk({}), w("s"), blk({str("c-string")}), w("d"), blk({make_datatype(T_DECIMAL)})}),
                          blk({make_integer(-1), str("x y"), make_decimal(1.5)}));
    EXPECT_EQ(molded(t), "make struct! [n [integer!] s [c-string] d [decimal!]] [-1 \"x y\" 1.5]");

    Value e = make_struct(blk({}), make_none());
    EXPECT_EQ(molded(e), "make struct! [] []");
    // Inside a block the empty struct molds in full and the library as the word library.
    EXPECT_EQ(molded(blk({e, testlib()})), "[make struct! [] [] library]");

    struct_set_field(s, intern("a"), make_integer(0x01020304));
    struct_set_field(s, intern("b"), make_char('z'));
    Value bytes = struct_bytes(s);
    // The int 0x01020304 is stored low byte first, followed by 'z' with no padding.
    const uint8_t expected[5] = {4, 3, 2, 1, 'z'};
    ASSERT_EQ(value_len(bytes), 5);
    EXPECT_EQ(std::memcmp(value_bytes(bytes), expected, 5), 0);
    value_bytes(bytes)[0] = 9;  // a copy
    EXPECT_EQ(s.structure->data[0], 4);

    // Field words and field values come back as blocks in field order.
    Value words = struct_field_words(s);
    ASSERT_EQ(value_len(words), 2);
    EXPECT_EQ(value_cells(words)[1].type, T_WORD);
    EXPECT_EQ(sym_view(value_cells(words)[1].word.sym), "b");
    Value values = struct_field_values(s);
    ASSERT_EQ(value_len(values), 2);
    EXPECT_EQ(value_cells(values)[0].integer, 0x01020304);
    EXPECT_EQ(value_cells(values)[1].ch, 'z');
}

TEST(FfiStruct, Errors) {
    Value s = make_struct(blk({w("a"), ty("int")}), make_none());
    EXPECT_RAISES(make_struct(make_integer(1), make_none()), "invalid-arg", "struct!");
    EXPECT_RAISES(struct_get_field(s, intern("zz")), "no-field", "zz");
    EXPECT_RAISES(struct_set_field(s, intern("zz"), make_integer(1)), "no-field", "zz");
    EXPECT_RAISES(struct_bytes(make_integer(1)), "invalid-arg", "struct!");

    // a spec nested in itself, one that doubles in size at every level and one that
    // shares an empty nested spec 2^30 times are refused, quickly and without overflow
    Value loop = blk({w("x")});
    Value type = blk({w("struct!"), loop});
    series_append_cell(loop.series, type);
    EXPECT_RAISES(make_struct(loop, make_none()), "invalid-arg", "struct!");
    for (Value base : {blk({w("a"), ty("int")}), blk({})}) {
        Value big = base;
        for (int i = 0; i < 30; ++i)
            big = blk({w("l"), blk({w("struct!"), big}), w("r"), blk({w("struct!"), big})});
        EXPECT_RAISES(make_struct(big, make_none()), "invalid-arg", "struct!");
    }
}
