/*
 * Implements the host natives and lists them in HOST_NATIVES, whose rows give a name, an argument
 * spec string and a handler. Each handler writes its result through the first pointer and reads
 * its evaluated arguments from the array. quit and halt share one exit path that flushes output
 * and calls a replaceable hook before the process ends. The datatype tests are one template
 * instantiated per bit mask of type codes, and many rows accept their arguments and give back
 * either the first one or none.
 */
#include "host/natives_host.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "ffi/ffi.h"
#include "text/mold.h"

namespace quarn {

namespace {

// Null until set_exit_hook is called, in which case leave goes straight to std::exit.
ExitHook exit_hook = nullptr;

// Flushes stdout first so buffered output is not lost. If the hook returns, std::exit still ends
// the process, which keeps the noreturn promise.
[[noreturn]] void leave(int status) {
    std::fflush(stdout);
    if (exit_hook) exit_hook(status);
    std::exit(status);
}

// Both natives end the process with status 0.
void n_quit(Value*, Value*, int) { leave(0); }
void n_halt(Value*, Value*, int) { leave(0); }

void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// help 'word: usage of a native, the kind of any other value, or the built-in summary.
void n_help(Value* result, Value* args, int) {
    *result = make_none();
    const Value& arg = args[0];
    // No argument, or an unset one, prints the fixed summary.
    if (arg.type == T_NONE || arg.type == T_UNSET) {
        write("QUARN 2 clone -- help\n"
              "  help word        show information about a word\n"
              "  help             this message\n"
              "  Type  help print  to try it.\n");
        return;
    }
    // A value that is not a word is printed molded, on a line of its own.
    if (arg.type != T_WORD) {
        write(std::string(value_text(mold_to_string(arg, true))) + "\n");
        return;
    }
    std::string name(sym_view(arg.word.sym));
    const Value* v = lookup_current(arg.word.sym);
    // A null lookup is reported as undefined.
    if (!v) {
        write(name + ": undefined\n");
    } else if (v->type == T_NATIVE) {
        const Function* f = v->function;
        std::string out = "USAGE:\n\t" + name;
        for (int i = 0; i < f->arg_count; ++i) out += " " + std::string(sym_view(f->arg_names[i]));
        // Refinement arguments sit in one flat array, so a runs across all refinements while j
        // counts those of refinement r. For example, with refinements taking 1 and 2 arguments, it
        // reads refine_arg_names[0], then [1] and [2].
        for (int r = 0, a = 0; r < f->refine_count; ++r) {
            out += " /" + std::string(sym_view(f->refine_names[r]));
            for (int j = 0; j < f->refine_arg_counts[r]; ++j, ++a)
                out += " " + std::string(sym_view(f->refine_arg_names[a]));
        }
        out += "\nDESCRIPTION:\n\t" + name + " is a native value.\n";
        write(out);
    } else if (v->type == T_FUNCTION) {
        write(name + " is a function value.\n");
    } else {
        // For a datatype value, the type it stands for gives the printed type name, not the
        // datatype type itself.
        int type = v->type == T_DATATYPE ? int(v->datatype) : v->type;
        write(name + " is a " + type_name(type) + " value: " +
              std::string(value_text(mold_to_string(*v, true))) + "\n");
    }
}

// ---- datatype tests ------------------------------------------------------------------------

constexpr uint64_t bit(int t) { return uint64_t(1) << t; }
// Each bit is 1 shifted left by a type code, so these masks only hold type codes below 64.
constexpr uint64_t ANY_WORD = bit(T_WORD) | bit(T_SET_WORD) | bit(T_GET_WORD) | bit(T_LIT_WORD) | bit(T_REFINEMENT);
constexpr uint64_t ANY_PATH = bit(T_PATH) | bit(T_SET_PATH) | bit(T_GET_PATH) | bit(T_LIT_PATH);
constexpr uint64_t ANY_STRING = bit(T_STRING) | bit(T_FILE) | bit(T_URL) | bit(T_EMAIL) | bit(T_ISSUE) | bit(T_TAG);

// Keeps bit args[0].type of the mask. For example, number? with an integer shifts the mask right
// by T_INTEGER, and the low bit is set because bit(T_INTEGER) is in the mask.
template <uint64_t Mask>
void type_test(Value* result, Value* args, int) {
    *result = make_logic((Mask >> args[0].type) & 1);
}

// True only for a native flagged as infix; a function or any other value gives false.
void n_op_q(Value* result, Value* args, int) {
    *result = make_logic(args[0].type == T_NATIVE && args[0].function->is_infix);
}
// args[1] carries the /word refinement and is tested after the datatype is made, so it only
// replaces that result.
void n_type_q(Value* result, Value* args, int) {
    *result = make_datatype(args[0].type);
    // /word: the datatype's name as a word.
    if (is_true(args[1])) *result = make_word(T_WORD, type_name(args[0].type));
}
// Rows bound to these give a fixed answer, whatever their argument.
void n_always_true(Value* result, Value*, int) { *result = make_logic(true); }
void n_always_false(Value* result, Value*, int) { *result = make_logic(false); }

// Only a library value is released; any other value is accepted, and the result is none either
// way.
void n_free(Value* result, Value* args, int) {
    if (args[0].type == T_LIBRARY) library_free(args[0]);
    *result = make_none();
}

// Rows that accept their arguments and do nothing else.
void n_first_arg(Value* result, Value* args, int count) { *result = count > 0 ? args[0] : make_none(); }
void n_nothing(Value* result, Value*, int) { *result = make_none(); }

// Gives the line as a string, or none when input ends before any character is read.
void n_input(Value* result, Value*, int) {
    std::string line;
    *result = read_console_line(line) ? make_string(line) : make_none();
}

}  // namespace

// Replaces any earlier hook; passing null returns to the plain exit.
void set_exit_hook(ExitHook hook) { exit_hook = hook; }

// Reads one character at a time with getchar, so no line length limit applies. The flush first
// makes a pending prompt appear before it waits.
bool read_console_line(std::string& line) {
    std::fflush(stdout);
    line.clear();
    int c;
    // A last line without a newline still counts: any becomes true at the first character read.
    // End of input after some text therefore returns true with that text, and only an immediate
    // end of input returns false.
    bool any = false;
    while ((c = std::getchar()) != EOF) {
        any = true;
        if (c == '\n') return true;
        line.push_back(char(c));
    }
    return any;
}

// Several rows share one handler, so those rows differ only in name and spec string.
const NativeRow HOST_NATIVES[] = {
    {"quit", "/return value", n_quit},
    {"halt", "", n_halt},
    {"help", "'word", n_help},
    {"input", "/hide", n_input},
    {"type?", "value /word", n_type_q},
    {"free", "value", n_free},
    {"op?", "value", n_op_q},
    {"none?", "value", type_test<bit(T_NONE)>},
    {"unset?", "value", type_test<bit(T_UNSET)>},
    {"logic?", "value", type_test<bit(T_LOGIC)>},
    {"integer?", "value", type_test<bit(T_INTEGER)>},
    {"decimal?", "value", type_test<bit(T_DECIMAL)>},
    {"number?", "value", type_test<bit(T_INTEGER) | bit(T_DECIMAL)>},
    {"char?", "value", type_test<bit(T_CHAR)>},
    {"tuple?", "value", type_test<bit(T_TUPLE)>},
    {"pair?", "value", type_test<bit(T_PAIR)>},
    {"string?", "value", type_test<bit(T_STRING)>},
    {"binary?", "value", type_test<bit(T_BINARY)>},
    {"block?", "value", type_test<bit(T_BLOCK)>},
    {"hash?", "value", type_test<bit(T_BLOCK)>},
    {"list?", "value", type_test<bit(T_BLOCK)>},
    {"word?", "value", type_test<bit(T_WORD)>},
    {"symbol?", "value", type_test<bit(T_WORD)>},
    {"set-word?", "value", type_test<bit(T_SET_WORD)>},
    {"get-word?", "value", type_test<bit(T_GET_WORD)>},
    {"lit-word?", "value", type_test<bit(T_LIT_WORD)>},
    {"refinement?", "value", type_test<bit(T_REFINEMENT)>},
    {"any-word?", "value", type_test<ANY_WORD>},
    {"path?", "value", type_test<bit(T_PATH)>},
    {"set-path?", "value", type_test<bit(T_SET_PATH)>},
    {"get-path?", "value", type_test<bit(T_GET_PATH)>},
    {"lit-path?", "value", type_test<bit(T_LIT_PATH)>},
    {"any-path?", "value", type_test<ANY_PATH>},
    {"any-block?", "value", type_test<bit(T_BLOCK) | bit(T_PAREN)>},
    {"file?", "value", type_test<bit(T_FILE)>},
    {"url?", "value", type_test<bit(T_URL)>},
    {"email?", "value", type_test<bit(T_EMAIL)>},
    {"issue?", "value", type_test<bit(T_ISSUE)>},
    {"tag?", "value", type_test<bit(T_TAG)>},
    {"any-string?", "value", type_test<ANY_STRING>},
    {"series?", "value", type_test<ANY_STRING | bit(T_BINARY) | bit(T_BLOCK) | bit(T_PAREN) | bit(T_IMAGE)>},
    {"object?", "value", type_test<bit(T_OBJECT)>},
    {"function?", "value", type_test<bit(T_FUNCTION) | bit(T_NATIVE)>},
    {"native?", "value", type_test<bit(T_NATIVE)>},
    {"any-function?", "value", type_test<bit(T_FUNCTION) | bit(T_NATIVE) | bit(T_ROUTINE)>},
    {"datatype?", "value", type_test<bit(T_DATATYPE)>},
    {"error?", "value", type_test<bit(T_ERROR)>},
    {"time?", "value", type_test<bit(T_TIME)>},
    {"date?", "value", type_test<bit(T_DATE)>},
    {"money?", "value", type_test<bit(T_MONEY)>},
    {"image?", "value", type_test<bit(T_IMAGE)>},
    {"vector?", "value", type_test<bit(T_VECTOR)>},
    {"bitset?", "value", type_test<bit(T_BITSET)>},
    {"bound?", "words", n_always_true},
    {"script?", "value", n_always_true},
    {"event?", "value", n_always_false},
    {"port?", "value", n_always_false},
    {"connected?", "", n_always_false},
    {"input?", "", n_always_false},
    {"new-line?", "block", n_always_false},
    {"hide", "face /show", n_first_arg},
    {"else", "", n_first_arg},
    {"unbind", "words /deep", n_first_arg},
    {"new-line", "block value /all /skip size", n_first_arg},
    {"entab", "string /size number", n_first_arg},
    {"detab", "string /size number", n_first_arg},
    {"path", "value selector", n_first_arg},
    {"alias", "word name", n_first_arg},
    {"protect", "value", n_first_arg},
    {"unprotect", "value", n_first_arg},
    {"encloak", "data key /with", n_first_arg},
    {"decloak", "data key /with", n_first_arg},
    {"secure", "'level", n_first_arg},
    {"close", "port", n_nothing},
    {"read-io", "port buffer length", n_nothing},
    {"write-io", "port buffer length", n_nothing},
    {"update", "port", n_nothing},
    {"query", "target /clear", n_nothing},
    {"access-os", "field /set value", n_nothing},
    {"browse", "value /only", n_nothing},
    {"set-browser-path", "path", n_nothing},
    {"do-browser", "code", n_nothing},
    {"get-modes", "target modes", n_nothing},
    {"set-modes", "target modes", n_nothing},
    {"create-link", "source dest /start dir /note desc /args arg-str", n_nothing},
    {"trace", "mode /net /function", n_nothing},
    {"stats", "/pools /types /series /frames /recycle /evals /clear", n_nothing},
    {"recycle", "/off /on /torture", n_nothing},
};
// The count is taken from the array's size, so it follows any row added or removed.
const int HOST_NATIVE_COUNT = int(sizeof HOST_NATIVES / sizeof HOST_NATIVES[0]);

}  // namespace quarn
