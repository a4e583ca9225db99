/*
 * Checks the molder, which turns values into source text (mold) or plain display text (form), by
 * scanning literal text, molding the first value both ways and comparing the result with expected
 * strings. Most tests go through run_cases. Others build values by hand to reach states the
 * scanner does not give, such as a zone without a time, a tuple count of zero, or a block that
 * contains itself. Several tests install global hooks for struct text, error messages and the
 * print reducer, or swap root_context through BinaryBase. Each of these tests puts the previous
 * state back before it ends, so later tests see the defaults.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval/function.h"
#include "text/mold.h"
#include "text/mold_natives.h"
#include "text/scan.h"

using namespace quarn;

namespace {

// Copies the text of a string value into a std::string so gtest can compare and print it.
std::string text_of(const Value& s) { return std::string(value_text(s)); }
// With mold true this gives the source form and with false the display form; the new string
// value's text is copied out.
std::string mold_of(const Value& v, bool mold = true) { return text_of(mold_to_string(v, mold)); }
// The first value scanned from `text`.
Value first(std::string_view text) { return value_cells(scan_text(text))[0]; }

// One scanned literal with its expected mold and form; run_cases checks both.
struct Case {
    std::string text;   // scanned to build the value
    std::string mold;   // its mold
    std::string form;   // its form
};

// Scans each text afresh and checks mold, then form, tagging failures with the source text; EXPECT
// rather than ASSERT lets one bad case not hide the rest.
void run_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        Value v = first(c.text);
        EXPECT_EQ(mold_of(v, true), c.mold) << "mold of " << c.text;
        EXPECT_EQ(mold_of(v, false), c.form) << "form of " << c.text;
    }
}

// Sets system/options/binary-base in a root context made for the test, and restores
// the previous root afterwards.
struct BinaryBase {
    // Captured in the member initialiser, before the constructor body replaces root_context, so
    // the destructor can restore it.
    Context* saved = root_context;
    explicit BinaryBase(int base) {
        // Built inside out: options holds binary-base, system holds options, and the new root
        // holds system, giving the path system/options/binary-base.
        Context* options = ctx_new(nullptr);
        ctx_set(options, "binary-base", make_integer(base));
        Context* system = ctx_new(nullptr);
        ctx_set(system, "options", make_object(options));
        root_context = ctx_new(nullptr);
        ctx_set(root_context, "system", make_object(system));
    }
    // Restores on scope exit, so the braces in Binaries bound each setting.
    ~BinaryBase() { root_context = saved; }
};

}  // namespace

TEST(Molder, Scalars) {
    // Money molds truncated, not rounded: $-1.2399 gives -$1.23. Years are padded to four digits
    // and negative years to three (-44 gives -044). ISO date text is rewritten as
    // day-Mon-year/time, 1e999 molds as inf, and binary-string issues form as their raw
    // characters.
    run_cases({
        {"42", "42", "42"},
        {"-9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
        {"1.0", "1.0", "1.0"},
        {"1e20", "1e+20", "1e+20"},
        {"-0.5", "-0.5", "-0.5"},
        {"100.", "100.0", "100.0"},
        {"0.1", "0.1", "0.1"},
        {"1.5e-7", "1.5e-07", "1.5e-07"},
        {"1e999", "inf", "inf"},
        {"10x-20", "10x-20", "10x-20"},
        {"1.2.3", "1.2.3", "1.2.3"},
        {"1.2.3.4.5.6.7.8.9.10", "1.2.3.4.5.6.7.8.9.10", "1.2.3.4.5.6.7.8.9.10"},
        {"$-1.2399", "-$1.23", "-$1.23"},
        {"$1.5", "$1.50", "$1.50"},
        {"$0", "$0.00", "$0.00"},
        {"-0:30", "-0:30", "-0:30"},
        {"1:00:00.25", "1:00:00.25", "1:00:00.25"},
        {"0:00", "0:00", "0:00"},
        {"0:00:00.000000001", "0:00:00.000000001", "0:00:00.000000001"},
        {"1:02:03", "1:02:03", "1:02:03"},
        {"100:00", "100:00", "100:00"},
        {"1-Jan-2000/10:00+5:30", "1-Jan-2000/10:00+5:30", "1-Jan-2000/10:00+5:30"},
        {"2000-02-29T23:59:59.5-0:30", "29-Feb-2000/23:59:59.5-0:30", "29-Feb-2000/23:59:59.5-0:30"},
        {"1-Jan-2000/10:00:30", "1-Jan-2000/10:00:30", "1-Jan-2000/10:00:30"},
        {"5-May-5", "5-May-0005", "5-May-0005"},
        {"1-Jan--44", "1-Jan--044", "1-Jan--044"},
        {"#\"a\"", "#\"a\"", "a"},
        {"#\"^/\"", "#\"^/\"", "\n"},
        {"#\"^\"\"", "#\"^\"\"", "\""},
        {"#[true]", "true", "true"},
        {"#[none]", "none", "none"},
    });
    Value zoned = make_date_time(10957, 0, 0, 330);
    zoned.date.has_time = 0;  // a zone without a time is not written
    EXPECT_EQ(mold_of(zoned), "1-Jan-2000");
    Value odd = make_tuple_n(reinterpret_cast<const uint8_t*>("\x01\x02\x03"), 3);
    odd.length = 0;  // a count of 0 is read as 3
    EXPECT_EQ(mold_of(odd), "1.2.3");
    EXPECT_EQ(mold_of(make_unset()), "unset");
    // Money is read with four implied decimals: 9223372036854775808 becomes 922337203685477.5808,
    // truncated to .58, and the sign of the most negative value is still written.
    EXPECT_EQ(mold_of(make_money(INT64_MIN)), "-$922337203685477.58");
    // The first argument is read as seconds: 9223372036854775808 s is 2562047788015215 hours plus
    // 1808 s, which is 30 min 8 s; hours are not wrapped at 24.
    EXPECT_EQ(mold_of(make_time(INT64_MIN, 0)), "-2562047788015215:30:08");
}

TEST(Molder, EscapeChar) {
    // Control bytes below 32 are written as ^ followed by the byte plus 64 (0 gives @, 13 gives M,
    // 27 gives [). Tab and newline have their own ^- and ^/. The caret itself is doubled and 127
    // becomes ^~. Quote marks and bytes of 128 and up pass through unchanged.
    const struct { uint8_t c; const char* text; } cases[] = {
        {0, "^@"}, {9, "^-"}, {10, "^/"}, {13, "^M"}, {27, "^["}, {31, "^_"},
        {'^', "^^"}, {127, "^~"}, {'a', "a"}, {'"', "\""}, {200, "\xc8"},
    };
    for (const auto& c : cases) {
        // A fresh empty string each time, since escape_char appends to the series it is given.
        Value s = make_string("");
        escape_char(s.series, c.c);
        EXPECT_EQ(text_of(s), c.text) << int(c.c);
    }
}

TEST(Molder, Strings) {
    std::string s50(50, 's'), s51(51, 's');
    // 50 characters is the longest text kept in quotes; at 51 the mold switches to braces. Three
    // line breaks also switch to braces while two do not, and so does a quote mark inside the
    // text. ^(01) is read as byte 1 and molded as ^A.
    run_cases({
        {"\"a\"", "\"a\"", "a"},
        {"\"" + s50 + "\"", "\"" + s50 + "\"", s50},
        {"\"" + s51 + "\"", "{" + s51 + "}", s51},
        {"{a\"b}", "{a\"b}", "a\"b"},
        {"\"1^/2^/3\"", "\"1^/2^/3\"", "1\n2\n3"},
        {"\"1^/2^/3^/4\"", "{1\n2\n3\n4}", "1\n2\n3\n4"},
        {"\"t^-^(01)^^\"", "\"t^-^A^^\"", "t\t\x01^"},
        {"{\"{x}\"}", "{\"{x}\"}", "\"{x}\""},
    });
    // Braced form: braces escaped when unmatched (or closed before opened), carets
    // doubled, a NUL written ^@ so the text is not cut short when read back.
    const struct { std::string text, mold; } braced[] = {
        {"\"{x", "{\"^{x}"},
        {"\"}{x", "{\"^}^{x}"},
        {"\"{x}", "{\"{x}}"},
        {std::string("\"\0\n", 3), "{\"^@\n}"},
        {"\"^", "{\"^^}"},
        {"\"\t\r", "{\"\t\r}"},
    };
    // Each text starts with a quote mark, which rules out the quoted form, so every case takes the
    // braced one.
    for (const auto& c : braced) EXPECT_EQ(mold_of(make_string(c.text)), c.mold);
    // More than 50 characters with one unmatched brace: the brace is escaped.
    Value v = make_string(s51 + "{");
    EXPECT_EQ(mold_of(v), "{" + s51 + "^{}");
    // From the index onwards only.
    v = make_string("abc");
    v.index = 1;
    EXPECT_EQ(mold_of(v), "\"bc\"");
    // Only characters from the index to the end are written; an index past the end gives an empty
    // string rather than failing.
    v.index = 9;
    EXPECT_EQ(mold_of(v), "\"\"");
}

TEST(Molder, OtherStringsWordsAndPaths) {
    // Files and issues keep their % or # prefix in mold and drop it in form, while urls, emails
    // and tags read the same both ways. Inside a path, get and lit marks on elements after the
    // first are dropped.
    run_cases({
        {"%a/b.txt", "%a/b.txt", "a/b.txt"},
        {"http://x/y", "http://x/y", "http://x/y"},
        {"u@h", "u@h", "u@h"},
        {"#abc", "#abc", "abc"},
        {"<b x>", "<b x>", "<b x>"},
        {"a", "a", "a"},
        {"a:", "a:", "a:"},
        {":a", ":a", ":a"},
        {"'a", "'a", "'a"},
        {"/a", "/a", "/a"},
        {"a/b/c:", "a/b/c:", "a/b/c:"},
        {":a/1", ":a/1", ":a/1"},
        {"'a/b", "'a/b", "'a/b"},
        {"a/:b/'c", "a/b/c", "a/b/c"},
    });
    // A file name uses the same caret rules as strings: ^ is doubled and a newline becomes ^/.
    Value file = make_string_typed(T_FILE, "a^b\n");
    EXPECT_EQ(mold_of(file), "%a^^b^/");
    Value path = first("a/b/c");
    path.index = 2;  // the index is not used
    EXPECT_EQ(mold_of(path), "a/b/c");
    // A string element has no path spelling, so it is written as ?.
    series_append_cell(path.series, make_string("s"));
    EXPECT_EQ(mold_of(path), "a/b/c/?");
    // An empty get-path writes just its colon.
    EXPECT_EQ(mold_of(make_series(T_GET_PATH, series_new(SK_CELLS, 1))), ":");
    // Datatypes mold with their trailing ! and form without it.
    EXPECT_EQ(mold_of(make_datatype(T_INTEGER)), "integer!");
    EXPECT_EQ(mold_of(make_datatype(T_INTEGER), false), "integer");
}

TEST(Molder, Binaries) {
    // Under the test's default root the binary molds in base 16, and form writes the same text as
    // mold.
    Value b = first("#{00FF10}");
    EXPECT_EQ(mold_of(b), "#{00FF10}");
    EXPECT_EQ(mold_of(b, false), "#{00FF10}");
    {
        BinaryBase base(2);
        // Three bytes give 24 binary digits, eight per byte with leading zeros kept.
        EXPECT_EQ(mold_of(b), "2#{000000001111111100010000}");
    }
    {
        BinaryBase base(64);
        // Base 64: three bytes make four characters with no padding; two bytes give three
        // characters and one =, one byte two characters and ==.
        EXPECT_EQ(mold_of(b), "64#{AP8Q}");
        EXPECT_EQ(mold_of(first("#{00FF}")), "64#{AP8=}");
        EXPECT_EQ(mold_of(first("#{00}")), "64#{AA==}");
        // 49 copies of x let the tests take 48 bytes (a multiple of three, exactly 64 characters)
        // or all 49 (one more group of four, with padding).
        std::string xs(49, 'x'), groups;
        for (int i = 0; i < 16; ++i) groups += "eHh4";  // "xxx" is "eHh4"
        // Exactly 64 characters: one line, no wrapping; 68: wrapped after the 64th.
        EXPECT_EQ(mold_of(make_binary(xs.data(), 48)), "64#{" + groups + "}");
        EXPECT_EQ(mold_of(make_binary(xs.data(), 49)), "64#{\n" + groups + "\neA==\n}");
    }
    {
        BinaryBase base(10);  // any other setting: base 16
        EXPECT_EQ(mold_of(b), "#{00FF10}");
    }
    // A bitset of 32 bytes molds as 64 hex digits on their own line inside make bitset!.
    Value bits = make_series(T_BITSET, series_new(SK_BYTES, 32));
    for (int i = 0; i < 32; ++i) series_append_byte(bits.series, uint8_t(i == 0 ? 0xFF : 0));
    EXPECT_EQ(mold_of(bits), "make bitset! #{\nFF" + std::string(62, '0') + "\n}");
    // Shortening the series to 2 bytes shows that only the current length is written.
    series_set_length(bits.series, 2);
    EXPECT_EQ(mold_of(bits), "make bitset! #{\nFF00}");
    EXPECT_EQ(mold_of(make_image(2, 3)), "make image! [2x3]");
    // An image value with no data still molds with empty brackets.
    Value empty_image = make_typed(T_IMAGE);
    EXPECT_EQ(mold_of(empty_image), "make image! []");
}

TEST(Molder, Blocks) {
    // Form flattens nested blocks into words separated by single spaces and strips string quotes,
    // but parens keep their parentheses. An empty block forms to nothing, and two empty ones form
    // to a single separator space.
    run_cases({
        {"[a [b]]", "[a [b]]", "a b"},
        {"[a [b] \"c\"]", "[a [b] \"c\"]", "a b c"},
        {"(a [b] (c))", "(a [b] (c))", "(a b (c))"},
        {"[]", "[]", ""},
        {"[[] []]", "[[] []]", " "},
    });
    // Molding the block scan_text returns writes a newline after the last item, before the closing
    // bracket; form leaves it out.
    Value whole = scan_text("a b");
    EXPECT_EQ(mold_of(whole), "[a b\n]");
    EXPECT_EQ(mold_of(whole, false), "a b");
    Value at = first("[a b c]");
    at.index = 1;
    EXPECT_EQ(mold_of(at), "[b c]");
    // mold_items on its own: no brackets.
    Value out = make_string("");
    // Writes the items from index 1 with no brackets; the final newline seen above comes along.
    mold_items(out.series, whole.series, 1, true);
    EXPECT_EQ(text_of(out), "b\n");
}

TEST(Molder, SelfContainingBlocks) {
    Value b = first("[a]");
    // The repeated block is shown only by its bracket type with ... inside, so the output stays
    // finite.
    series_append_cell(b.series, b);
    EXPECT_EQ(mold_of(b), "[a [...]]");
    EXPECT_EQ(mold_of(b, false), "a ...");
    Value p = first("(x)");
    Value inner = first("[y]");
    series_append_cell(p.series, inner);
    // The two blocks now refer to each other; the cycle is caught when the paren comes round
    // again, so its placeholder uses parentheses.
    series_append_cell(inner.series, p);
    EXPECT_EQ(mold_of(p), "(x [y (...)])");
    // The same block twice side by side is not a cycle.
    Value twice = first("[]");
    Value leaf = first("[z]");
    series_append_cell(twice.series, leaf);
    series_append_cell(twice.series, leaf);
    EXPECT_EQ(mold_of(twice), "[[z] [z]]");
}

TEST(Molder, DeepBlocks) {
    // 100000 levels must round-trip through scan and mold; the depth is lowered to 3000 when
    // Q2_GC_STRESS is set in the environment.
    const int depth = std::getenv("Q2_GC_STRESS") ? 3000 : 100000;
    Value v = scan_text(std::string(depth, '[') + std::string(depth, ']'));
    std::string text = mold_of(value_cells(v)[0]);
    EXPECT_EQ(text, std::string(depth, '[') + std::string(depth, ']'));
    // A deep nest that loops back to its top, past the linearly searched levels.
    Value top = first("[]");
    Value cur = top;
    for (int i = 0; i < 100; ++i) {
        Value next = make_block(1);
        series_append_cell(cur.series, next);
        cur = next;
    }
    series_append_cell(cur.series, top);
    // top plus 100 nested blocks gives 101 opening brackets; the innermost one's link back to top
    // becomes [...].
    EXPECT_EQ(mold_of(top), std::string(101, '[') + "[...]" + std::string(101, ']'));
    // The nesting count must be back to 0 after the mold, so no state carries into the next call.
    EXPECT_EQ(mold_depth(), 0);
}

TEST(Molder, Objects) {
    Context* ctx = ctx_new(nullptr);
    ctx_set(ctx, "self", make_none());
    ctx_set(ctx, "a", make_integer(1));
    ctx_set(ctx, "w", make_word(T_WORD, "x"));
    ctx_set(ctx, "s", make_string("t"));
    Value obj = make_object(ctx);
    // The self field is left out and each field is written as a set-word on its own line, indented
    // four spaces; a word value molds as a lit-word. Form changes only how the string field is
    // written.
    EXPECT_EQ(mold_of(obj), "make object! [\n    a: 1\n    w: 'x\n    s: \"t\"\n]");
    EXPECT_EQ(mold_of(obj, false), "make object! [\n    a: 1\n    w: 'x\n    s: t\n]");

    Context* outer = ctx_new(nullptr);
    ctx_set(outer, "inner", obj);
    ctx_set(outer, "me", make_object(outer));
    Value block = make_block(1);
    series_append_cell(block.series, make_object(outer));
    // Each enclosing block or object adds four spaces: the object inside the block indents its
    // fields by 8, the object inside that by 12. The me field refers to outer, which is still
    // being molded, so it becomes make object! [...].
    EXPECT_EQ(mold_of(block),
              "[make object! [\n        inner: make object! [\n            a: 1\n            w: 'x\n"
              "            s: \"t\"\n        ]\n        me: make object! [...]\n    ]]");
    // An object with no fields still writes the newline before the closing bracket.
    EXPECT_EQ(mold_of(make_object(ctx_new(nullptr))), "make object! [\n]");
    EXPECT_EQ(mold_depth(), 0);
}

TEST(Molder, ObjectCyclesBeyondTheStack) {
    // Seventy nested objects, then two that refer to each other: the pair lies past the
    // molding stack, so only the nesting limit stops it.
    Context* head = ctx_new(nullptr);
    Context* cur = head;
    for (int i = 0; i < 70; ++i) {
        Context* next = ctx_new(nullptr);
        ctx_set(cur, "next", make_object(next));
        cur = next;
    }
    Context* other = ctx_new(nullptr);
    ctx_set(cur, "next", make_object(other));
    ctx_set(other, "back", make_object(cur));
    std::string text = mold_of(make_object(head));
    EXPECT_NE(text.find("make object! [...]"), std::string::npos);
    EXPECT_EQ(mold_depth(), 0);
    // A sibling after a nest past the stack still sees the enclosing objects.
    Context* a = ctx_new(nullptr);
    Context* deep = ctx_new(nullptr);
    Context* c = deep;
    for (int i = 0; i < 70; ++i) {
        Context* next = ctx_new(nullptr);
        ctx_set(c, "n", make_object(next));
        c = next;
    }
    ctx_set(a, "deep", make_object(deep));
    ctx_set(a, "again", make_object(a));
    text = mold_of(make_object(a));
    const std::string tail = "\n    again: make object! [...]\n]";
    // Only the tail is checked: again points back to a, which must still be recognised after the
    // 70-deep nest unwinds.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(Molder, FunctionsErrorsAndOthers) {
    auto* f = static_cast<Function*>(gc_alloc(sizeof(Function)));
    f->spec = first("[a]");
    f->body = first("[a + 1]");
    // A function value molds as func with its spec and body blocks, the same in form. A null
    // record gives ?function, and a native gives ?native whatever record it holds.
    EXPECT_EQ(mold_of(make_function_value(T_FUNCTION, f)), "func [a][a + 1]");
    EXPECT_EQ(mold_of(make_function_value(T_FUNCTION, f), false), "func [a][a + 1]");
    EXPECT_EQ(mold_of(make_function_value(T_FUNCTION, nullptr)), "?function");
    EXPECT_EQ(mold_of(make_function_value(T_NATIVE, f)), "?native");
    // These types have nothing to write and fall back to ?, while library and routine write their
    // names.
    EXPECT_EQ(mold_of(make_typed(T_OP)), "?");
    EXPECT_EQ(mold_of(make_typed(T_STRING)), "?");  // a series value without a buffer
    EXPECT_EQ(mold_of(make_typed(T_VECTOR)), "?");
    EXPECT_EQ(mold_of(make_typed(T_LIBRARY)), "library");
    EXPECT_EQ(mold_of(make_typed(T_ROUTINE)), "routine");
    EXPECT_EQ(mold_of(make_typed(T_STRUCT)), "?");
    // The struct writer hook replaces the ? fallback; resetting it to nullptr restores the default
    // for later tests.
    mold_set_struct_text_writer([](Series* out, const Value&) { mold_append(out, "struct [a]"); });
    EXPECT_EQ(mold_of(make_typed(T_STRUCT)), "struct [a]");
    mold_set_struct_text_writer(nullptr);

    auto* e = static_cast<ErrorRecord*>(gc_alloc(sizeof(ErrorRecord)));
    e->id = "no-value";
    e->args[0] = "not-defined";
    e->args[1] = "foo";
    Value err = make_typed(T_ERROR);
    err.error = e;
    // With no hook the message is the id and both args joined by spaces; with id and args all
    // null, form gives just error.
    EXPECT_EQ(mold_of(err), "make error! \"no-value not-defined foo\"");
    e->id = nullptr;
    e->args[0] = e->args[1] = nullptr;
    EXPECT_EQ(mold_of(err, false), "make error! \"error\"");
    // An error message hook takes over the quoted text.
    mold_set_error_message_writer([](Series* out, const ErrorRecord*) { mold_append(out, "msg"); });
    EXPECT_EQ(mold_of(err), "make error! \"msg\"");
    mold_set_error_message_writer(nullptr);
}

TEST(Molder, NativeOperations) {
    // With its flag true, mold_native_text drops the outer brackets of a block but leaves a string
    // quoted.
    EXPECT_EQ(text_of(mold_native_text(first("[a b]"), true)), "a b");
    EXPECT_EQ(text_of(mold_native_text(first("[]"), true)), "");
    EXPECT_EQ(text_of(mold_native_text(first("\"x\""), true)), "\"x\"");
    Value block = first("[a \"b\" [c d] 1]");
    // join_form_texts forms each item from the given index and joins them with the delimiter, or
    // with nothing when it is null. A nested block forms to space-separated words, and a non-block
    // gives an empty string.
    EXPECT_EQ(text_of(join_form_texts(block, 0, nullptr)), "abc d1");
    EXPECT_EQ(text_of(join_form_texts(block, 1, " ")), "b c d 1");
    EXPECT_EQ(text_of(join_form_texts(make_integer(1), 0, nullptr)), "");
    // print_text joins formed items with single spaces.
    EXPECT_EQ(text_of(print_text(block)), "a b c d 1");

    Value args[4] = {block, make_none(), make_none(), make_none()};
    Value result;
    native_mold(&result, args, 4);
    EXPECT_EQ(text_of(result), "[a \"b\" [c d] 1]");
    // Slot 1 true makes native_mold drop the outer brackets, as mold_native_text does with its
    // flag.
    args[1] = make_logic(true);
    native_mold(&result, args, 4);
    EXPECT_EQ(text_of(result), "a \"b\" [c d] 1");
    native_form(&result, args, 1);
    EXPECT_EQ(text_of(result), "a b c d 1");
    Value at = block;
    at.index = 2;
    args[0] = at;
    // join starts at the block's index, 2, so a and b are skipped.
    native_join(&result, args, 1);
    EXPECT_EQ(text_of(result), "c d1");
    native_rejoin(&result, args, 1);  // from the first item, whatever the index
    EXPECT_EQ(text_of(result), "abc d1");
    // reform also starts at the index but spaces the items; a non-block is formed on its own.
    native_reform(&result, args, 1);
    EXPECT_EQ(text_of(result), "c d 1");
    args[0] = make_integer(7);
    native_reform(&result, args, 1);
    EXPECT_EQ(text_of(result), "7");

    // print writes the text with a newline and returns none, and prin writes it without one. probe
    // writes the mold with a newline and returns its argument unchanged. All three outputs are
    // captured and checked together.
    testing::internal::CaptureStdout();
    args[0] = block;
    native_print(&result, args, 1);
    EXPECT_EQ(result.type, T_NONE);
    native_prin(&result, args, 1);
    native_probe(&result, args, 1);
    EXPECT_TRUE(cells_identical(result, block));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "a b c d 1\na b c d 1[a \"b\" [c d] 1]\n");

    // When set, the print reducer replaces the value before it is formed, so its result 3 is what
    // prints.
    mold_set_print_reducer([](const Value&) { return make_integer(3); });
    EXPECT_EQ(text_of(print_text(block)), "3");
    mold_set_print_reducer(nullptr);
}

TEST(Molder, FormToText) {
    // form_to_text gives the form as a C string, so blocks lose their brackets and strings their
    // quotes.
    EXPECT_STREQ(form_to_text(first("[a \"b\"]")), "a b");
    EXPECT_STREQ(form_to_text(make_integer(-3)), "-3");
}
