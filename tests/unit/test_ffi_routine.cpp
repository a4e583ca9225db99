/*
 * Exercises routines built from spec blocks against the test library, libc and libm: opening a
 * library under name fallbacks, freeing it, argument and result conversions, sixteen-argument
 * calls, text and struct passing, and building routines from make slots. spec_of turns a list of
 * type words into the spec block make_routine expects, routine pairs that spec with a library
 * Value and a symbol name, and call runs the routine on a list of values. A library Value can be
 * copied freely, and freeing any copy closes it for every copy and every routine made from it.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "core/gc.h"
#include "eval/function.h"
#include "ffi_fixture.h"

using namespace quarn;
using namespace ffitest;

namespace {

// Both names contain a ".", so open_library tries each only as given, without fallbacks.
const char* const LIBC = "libc.so.6";
const char* const LIBM = "libm.so.6";

// `[a [t1] b [t2] ... return: [r]]` from type words; a null result type leaves out return:.
Value spec_of(std::initializer_list<const char*> arg_types, const char* result) {
    // Argument words are one letter, a, b, c and so on, made by bumping the first byte while the
    // NULs after it end the name; eighteen arguments run a to r, and the sixteenth is p.
    Value spec = make_block();
    char name[4] = {'a', 0, 0, 0};
    for (const char* t : arg_types) {
        series_append_cell(spec.series, w(name));
        series_append_cell(spec.series, ty(t));
        ++name[0];
    }
    if (result) {
        series_append_cell(spec.series, sw("return"));
        series_append_cell(spec.series, ty(result));
    }
    return spec;
}

Value routine(const Value& lib, const char* name, std::initializer_list<const char*> args,
              const char* result) {
    return make_routine(spec_of(args, result), lib, name);
}

}  // namespace

TEST(FfiLibrary, OpensUnderTheNameOrItsFallbacks) {
    std::string path = testlib_path();
    std::string dir = QUARN_FFI_TESTLIB_DIR;
    ASSERT_EQ(path, dir + "/libquarnffitest.so");
    // The full path, the path without .so, and the path without both lib and .so each open, and
    // the record keeps the name exactly as passed.
    const std::string opened[] = {path, dir + "/libquarnffitest", dir + "/quarnffitest"};
    for (const auto& name : opened) {
        Value lib = open_library(name);
        ASSERT_EQ(lib.type, T_LIBRARY) << name;
        EXPECT_TRUE(library_is_open(lib.library));
        EXPECT_EQ(std::string(lib.library->name), name);
        Value add = routine(lib, "qt_add", {"int", "int"}, "int");
        EXPECT_EQ(call(add, {make_integer(20), make_integer(22)}).integer, 42) << name;
    }
    // a name with a "." is tried only as given; the fallbacks keep the directory
    const std::string refused[] = {dir + "/quarnffitest.so", dir + "/nosuch", "nosuch.dll", "", "c"};
    for (const auto& name : refused) EXPECT_RAISES(open_library(name), "cannot-open", name);
    // error texts are C strings: the name shows up to the NUL
    EXPECT_RAISES(open_library(std::string_view("libc.so.6\0x", 11)), "cannot-open", "libc.so.6");
}

TEST(FfiLibrary, FreeClosesEveryCopyAndRoutine) {
    Value lib = testlib();
    // copy shares lib's library record, so freeing through copy alone closes lib and add.
    Value copy = lib;
    Value add = routine(lib, "qt_add", {"int", "int"}, "int");
    EXPECT_EQ(call(add, {make_integer(2), make_integer(3)}).integer, 5);
    Value result = make_integer(1);
    // Native convention: result slot, argument array, count; result starts as integer 1 so the
    // none check proves it was overwritten.
    ffi_native_free(&result, &copy, 1);
    EXPECT_EQ(result.type, T_NONE);
    EXPECT_FALSE(library_is_open(lib.library));
    EXPECT_RAISES(call(add, {make_integer(2), make_integer(3)}), "cannot-open", testlib_path());
    EXPECT_RAISES(routine(lib, "qt_add", {"int"}, "int"), "invalid-arg", "library!");
    library_free(lib);  // twice: nothing happens
    Value other = make_integer(1);
    // Reset to unset so the next none can only come from freeing a non-library value.
    result = make_unset();
    ffi_native_free(&result, &other, 1);
    EXPECT_EQ(result.type, T_NONE);
    ffi_native_free(&result, nullptr, 0);
    EXPECT_EQ(result.type, T_NONE);
    // the library opens again, and its routines work while the old ones stay closed
    Value again = testlib();
    EXPECT_EQ(call(routine(again, "qt_add", {"int", "int"}, "int"), {make_integer(1), make_integer(1)}).integer, 2);
    EXPECT_RAISES(call(add, {}), "cannot-open", testlib_path());
}

TEST(FfiRoutine, CLibraryAndMathFunctions) {
    Value libc = open_library(LIBC);
    Value libm = open_library(LIBM);
    Value digits = str("x-1234 rest");
    // Index 1 starts the text at the dash, so strlen sees "-1234 rest", 10 bytes.
    digits.index = 1;
    struct Case {
        Value lib;
        const char* name;
        std::initializer_list<const char*> args;
        const char* result;
        std::initializer_list<Value> values;
        Value expected;
    };
    // Type words and datatypes mix freely: -7.9 through integer! is cut to -7 before abs; labs and
    // strtol use long for values past 32 bits such as 2^40 and -9000000000; an integer in a string
    // slot is formed, -123 giving 4; strtol's struct! slot gets none.
    const Case cases[] = {
        {libc, "abs", {"int"}, "int", {make_integer(-42)}, make_integer(42)},
        {libc, "abs", {"integer!"}, "integer!", {make_decimal(-7.9)}, make_integer(7)},
        {libc, "labs", {"long"}, "long", {make_integer(-(int64_t(1) << 40))}, make_integer(int64_t(1) << 40)},
        {libc, "strlen", {"string!"}, "int", {str("hello")}, make_integer(5)},
        {libc, "strlen", {"c-string"}, "int", {digits}, make_integer(10)},
        {libc, "strlen", {"string"}, "int", {make_integer(-123)}, make_integer(4)},  // form text
        {libc, "strlen", {"string"}, "int", {make_none()}, make_integer(0)},
        {libc, "atoi", {"string"}, "int", {str("  -77x")}, make_integer(-77)},
        {libc, "strtol", {"string", "struct!", "int"}, "long", {str("ff"), make_none(), make_integer(16)},
         make_integer(255)},
        {libc, "strtol", {"string", "struct!", "int"}, "long", {str("-9000000000"), make_none(), make_integer(10)},
         make_integer(-9000000000LL)},
        {libm, "sqrt", {"double"}, "double", {make_decimal(2.25)}, make_decimal(1.5)},
        {libm, "sqrt", {"decimal!"}, "decimal!", {make_integer(81)}, make_decimal(9.0)},
        {libm, "pow", {"double", "double"}, "double", {make_decimal(2.0), make_decimal(0.5)},
         make_decimal(std::sqrt(2.0))},
        {libm, "pow", {"decimal", "decimal"}, "decimal", {make_integer(3), make_integer(4)}, make_decimal(81.0)},
    };
    for (const auto& c : cases) {
        Value r = routine(c.lib, c.name, c.args, c.result);
        Value got = call(r, c.values);
        EXPECT_EQ(got.type, c.expected.type) << c.name;
        // EXPECT_DOUBLE_EQ lets pow(2, 0.5) and std::sqrt(2.0) differ in the last few units.
        if (c.expected.type == T_DECIMAL) EXPECT_DOUBLE_EQ(got.decimal, c.expected.decimal) << c.name;
        else EXPECT_EQ(got.integer, c.expected.integer) << c.name;
    }
}

TEST(FfiRoutine, ArgumentConversions) {
    Value lib = testlib();
    Value add = routine(lib, "qt_add", {"int", "int"}, "int");
    struct Case { Value a, b; int64_t sum; };
    // Traces: 2^32 + 5 keeps 5, plus 1 is 6; 0x7FFFFFFF + 1 wraps to INT32_MIN; true is 1 and 'A'
    // 65, so 66; none and the string "12" both pass 0; 1e300 saturates to a value whose low 32
    // bits are all ones, -1; NaN passes 0, so 4.
    const Case cases[] = {
        {make_decimal(1.9), make_integer(2), 3},           // truncated toward zero
        {make_decimal(-1.9), make_integer(0), -1},
        {make_integer((int64_t(1) << 32) + 5), make_integer(1), 6},  // low 32 bits
        {make_integer(0x7FFFFFFF), make_integer(1), INT32_MIN},       // int result wraps
        {make_logic(true), make_char('A'), 66},
        {make_none(), str("12"), 0},
        {make_decimal(1e300), make_integer(0), -1},  // saturated, then its low 32 bits
        {make_decimal(NAN), make_integer(4), 4},
    };
    for (const auto& c : cases) EXPECT_EQ(call(add, {c.a, c.b}).integer, c.sum);
    EXPECT_EQ(call(add, {make_integer(9)}).integer, 9);  // a missing argument reads as none
    // With no arguments both read as none, so 0 + 0.
    EXPECT_EQ(call(add, {}).integer, 0);

    // kinds that pass nothing still hold their place
    Value skip = make_routine(blk({w("p"), ty("pair"), w("u"), ty("foo"), w("x"), ty("int"), w("y"), ty("int"),
                                   sw("return"), ty("int")}),
                              lib, "qt_add");
    // Expecting 0 rather than 1 + 2 shows x and y are not moved up into qt_add's two parameters:
    // the pair and foo positions keep theirs.
    EXPECT_EQ(call(skip, {make_pair(5, 5), make_integer(9), make_integer(1), make_integer(2)}).integer, 0);
}

TEST(FfiRoutine, ResultKinds) {
    Value lib = testlib();
    EXPECT_EQ(call(routine(lib, "qt_next_char", {"char"}, "char"), {make_char('a')}).ch, 'b');
    // 0x1FF passes as the byte 0xFF, and the next value wraps back to 0 in a byte result.
    EXPECT_EQ(call(routine(lib, "qt_next_char", {"byte"}, "byte"), {make_integer(0x1FF)}).ch, 0);
    EXPECT_TRUE(call(routine(lib, "qt_is_positive", {"int"}, "logic"), {make_integer(3)}).logic);
    EXPECT_FALSE(call(routine(lib, "qt_is_positive", {"int"}, "bool"), {make_integer(-3)}).logic);
    EXPECT_EQ(call(routine(lib, "qt_halve", {"float"}, "float"), {make_decimal(5.0)}).decimal, 2.5);
    EXPECT_EQ(call(routine(lib, "qt_twice", {"long"}, "long"), {make_integer(int64_t(3) << 40)}).integer,
              int64_t(3) << 41);
    // A null text result reads as none, and the unknown result kind foo gives unset.
    EXPECT_EQ(call(routine(lib, "qt_null_text", {}, "string"), {}).type, T_NONE);
    EXPECT_EQ(call(routine(lib, "qt_count", {}, "foo"), {}).type, T_UNSET);
    // a routine with no return: gives unset, and the call did happen
    Value count = routine(lib, "qt_count", {}, "int");
    int64_t first = call(count, {}).integer;
    EXPECT_EQ(call(routine(lib, "qt_nothing", {}, nullptr), {}).type, T_UNSET);
    // The second read is first + 2, one step more than count's own call accounts for, so the extra
    // step came from qt_nothing's call in between.
    EXPECT_EQ(call(count, {}).integer, first + 2);
}

TEST(FfiRoutine, SixteenArguments) {
    Value lib = testlib();
    Value ints = routine(lib, "qt_sum16",
                         {"int", "int", "int", "int", "int", "int", "int", "int", "int", "int", "int", "int",
                          "int", "int", "int", "int"},
                         "long");
    Value mix = routine(lib, "qt_mix16",
                        {"int", "double", "int", "double", "int", "double", "int", "double", "int", "double",
                         "int", "double", "int", "double", "int", "double"},
                        "double");
    // These calls go straight to call_routine with sixteen-slot arrays instead of through call's
    // value list.
    Value slots[16], mslots[16];
    int64_t expected = 0;
    double mexpected = 0;
    for (int i = 0; i < 16; ++i) {
        slots[i] = make_integer(1000 - 37 * i);
        // Weights run 1 to 16 over 1000 - 37i, from 1000 at weight 1 down to 445 at weight 16.
        expected += int64_t(i + 1) * (1000 - 37 * i);
        int k = i / 2 + 1;
        // k pairs each integer with the double after it: i = 0 adds 1 * 3 and i = 1 adds 1 * 100 *
        // 0.25 = 25.
        if (i % 2 == 0) { mslots[i] = make_integer(i + 3); mexpected += k * (i + 3); }
        else { mslots[i] = make_decimal(0.25 * i); mexpected += k * 100 * (0.25 * i); }
    }
    Value got;
    call_routine(&got, ints.function, slots, 16);
    EXPECT_EQ(got.integer, expected);
    call_routine(&got, mix.function, mslots, 16);
    EXPECT_DOUBLE_EQ(got.decimal, mexpected);

    // arguments after the sixteenth are not part of the routine
    Value spec = spec_of({"int", "int", "int", "int", "int", "int", "int", "int", "int", "int", "int", "int",
                          "int", "int", "int", "int", "int", "int"},
                         "int");
    // The spec lists eighteen ints, but arg_count and the routine record both stop at sixteen, and
    // the last name kept is p.
    Value r = make_routine(spec, lib, "qt_sum16");
    EXPECT_EQ(r.function->arg_count, 16);
    EXPECT_EQ(routine_arg_count(routine_record(r.function)), 16);
    EXPECT_TRUE(r.function->is_native && r.function->is_routine);
    EXPECT_EQ(sym_view(r.function->arg_names[15]), "p");
}

TEST(FfiRoutine, TextTheCalleeChanges) {
    Value lib = testlib();
    Value up = routine(lib, "qt_upcase", {"string"}, "string");
    Value s = str("abc def");
    // Index 2 hands the callee "c def"; it uppercases the series in place, and the returned text
    // is a new series.
    s.index = 2;
    Value result = call(up, {s});
    s.index = 0;
    EXPECT_EQ(text_of(s), "abC DEF");  // the series itself changed
    EXPECT_EQ(text_of(result), "C DEF");  // the result is a copy
    EXPECT_NE(result.series, s.series);
    Value past = str("ab");
    past.index = 5;  // beyond the end: an empty text, nothing written
    EXPECT_EQ(text_of(call(up, {past})), "");
    Value len2 = routine(lib, "qt_text_len2", {"string", "file!"}, "int");
    // 8 agrees with 5 for dir/x plus 3 for 2.5, which the file! slot forms as text.
    EXPECT_EQ(call(len2, {make_string_typed(T_FILE, "dir/x"), make_decimal(2.5)}).integer, 8);
}

TEST(FfiRoutine, StructArgumentsAndResults) {
    Value lib = testlib();
    Value rec_spec = blk({w("tag"), ty("char"), w("n"), ty("int"), w("d"), ty("double"), w("name"), ty("string")});
    Value rec = make_struct(rec_spec, blk({make_char(1), make_integer(40), make_decimal(3.7), str("four")}));
    // The tag 1, n 40, d 3.7 cut to 3 and the length of "four" add up; a non-struct argument gives
    // -1.
    EXPECT_EQ(call(routine(lib, "qt_rec_sum", {"struct!"}, "int"), {rec}).integer, 1 + 40 + 3 + 4);
    EXPECT_EQ(call(routine(lib, "qt_rec_sum", {"struct!"}, "int"), {make_integer(0)}).integer, -1);

    // the callee writes every field, including the address of its own text
    call(routine(lib, "qt_rec_fill", {"struct"}, nullptr), {rec});
    EXPECT_EQ(struct_get_field(rec, intern("tag")).ch, 'Z');
    EXPECT_EQ(struct_get_field(rec, intern("n")).integer, 77);
    EXPECT_EQ(struct_get_field(rec, intern("d")).decimal, 2.5);
    EXPECT_EQ(text_of(struct_get_field(rec, intern("name"))), "filled");

    // struct results: copied into the routine's one result record
    Value ret = blk({w("struct!"), rec_spec});
    // The return type is a block pairing struct! with rec_spec, which gives the result its layout.
    Value make = make_routine(blk({w("n"), ty("int"), sw("return"), ret}), lib, "qt_rec_make");
    Value r1 = call(make, {make_integer(6)});
    ASSERT_EQ(r1.type, T_STRUCT);
    EXPECT_EQ(struct_get_field(r1, intern("n")).integer, 6);
    EXPECT_EQ(struct_get_field(r1, intern("d")).decimal, 3.0);
    EXPECT_EQ(text_of(struct_get_field(r1, intern("name"))), "made");
    Value r2 = call(make, {make_integer(8)});
    // Both calls return the same record, so r1 now reads n 8; copy a struct result before calling
    // again if it must last.
    EXPECT_EQ(r2.structure, r1.structure);
    EXPECT_EQ(struct_get_field(r1, intern("n")).integer, 8);
    // A null struct result reads as none, and a bare struct! return type with no spec also gives
    // none.
    EXPECT_EQ(call(make_routine(blk({sw("return"), ret}), lib, "qt_rec_null"), {}).type, T_NONE);
    EXPECT_EQ(call(routine(lib, "qt_rec_make", {"int"}, "struct!"), {make_integer(1)}).type, T_NONE);

    // struct-pointer fields link structs the way C pointers do
    Value node_spec = blk({w("v"), ty("int"), w("next"), ty("struct!")});
    // c's next is left zero, ending the chain a -> b -> c, whose v values sum to 1 + 20 + 300 =
    // 321.
    Value c = make_struct(node_spec, blk({make_integer(300)}));
    Value b = make_struct(node_spec, blk({make_integer(20), c}));
    Value a = make_struct(node_spec, blk({make_integer(1), b}));
    // Allocations and collections between building and calling check that the bytes the next
    // fields point at stay valid.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 1000; ++j) (void)make_block(4);
        GC_gcollect();
    }
    EXPECT_EQ(call(routine(lib, "qt_node_sum", {"struct!"}, "int"), {a}).integer, 321);
}

TEST(FfiRoutine, Errors) {
    Value lib = testlib();
    EXPECT_RAISES(make_routine(blk({}), make_integer(1), "qt_add"), "invalid-arg", "library!");
    EXPECT_RAISES(make_routine(str("x"), lib, "qt_add"), "invalid-arg", "routine!");
    EXPECT_RAISES(make_routine(blk({}), lib, "qt_no_such_function"), "cannot-open", "qt_no_such_function");
    // The NUL inside the 8-byte name is not dropped: lookup fails, and the error shows the name up
    // to the NUL.
    EXPECT_RAISES(make_routine(blk({}), lib, std::string_view("qt_add\0z", 8)), "cannot-open", "qt_add");
    Value sq = make_routine(spec_of({"double"}, "double"), open_library(LIBM), "sqrt");
    // A double slot raises invalid-arg decimal! on a string or a missing value, unlike int slots
    // where a missing value reads as 0.
    EXPECT_RAISES(call(sq, {str("4")}), "invalid-arg", "decimal!");
    EXPECT_RAISES(call(sq, {}), "invalid-arg", "decimal!");
}

TEST(FfiMake, RoutineAndStructFromMakeSlots) {
    Value lib = testlib();
    Value spec = spec_of({"int", "int"}, "int");
    Value dt = make_datatype(T_ROUTINE);
    Value at_name = str("xqt_add");
    at_name.index = 1;
    const Value names[] = {str("qt_add"), at_name, make_string_typed(T_FILE, "qt_add"), w("qt_add")};
    for (const Value& name : names) {
        // Slot order is datatype, spec, library, name; the name may be a string read from its
        // index, a file! or a word.
        Value slots[4] = {dt, spec, lib, name};
        Value r = make_routine_value(slots, 4);
        ASSERT_EQ(r.type, T_ROUTINE);
        EXPECT_EQ(call(r, {make_integer(4), make_integer(5)}).integer, 9);
    }
    Value short_slots[4] = {dt, spec, lib, str("qt_add")};
    EXPECT_RAISES(make_routine_value(short_slots, 3), "invalid-arg", "routine!");
    Value no_lib[4] = {dt, spec, str("libc.so.6"), str("abs")};
    // A string in the library slot is not opened as a library; it raises like a short slot array.
    EXPECT_RAISES(make_routine_value(no_lib, 4), "invalid-arg", "routine!");

    Value sdt = make_datatype(T_STRUCT);
    Value sspec = blk({w("a"), ty("int")});
    Value s3[3] = {sdt, sspec, blk({make_integer(12)})};
    EXPECT_EQ(struct_get_field(make_struct_value(s3, 3), intern("a")).integer, 12);
    // Two slots leave the struct zeroed, and one slot raises.
    EXPECT_EQ(struct_get_field(make_struct_value(s3, 2), intern("a")).integer, 0);
    EXPECT_RAISES(make_struct_value(s3, 1), "invalid-arg", "struct!");
}
