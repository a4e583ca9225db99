/*
 * Brings the interpreter from nothing to a ready root context, in the order that startup() runs:
 * core setup, the staged base boot script, the remaining boot scripts and modules, then twins. The
 * core step makes the root context and installs native table rows, infix operators, datatype
 * words, constants and a minimal system object. The base step runs its stages, then patches system
 * and adds face prototypes. The scripts step runs further scripts and modules and rebinds chosen
 * names back to table natives. Later steps look up words that earlier steps set, so reordering
 * them would leave those lookups empty.
 */
#include "host/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/natives.h"
#include "eval/twin.h"
#include "ffi/ffi.h"
#include "host/boot.h"
#include "host/error_text.h"
#include "host/native_table.h"
#include "natives/arith.h"
#include "natives/bitset.h"
#include "natives/compare.h"
#include "natives/series.h"
#include "text/mold.h"
#include "text/mold_natives.h"
#include "text/scan.h"
#include "view/natives_view.h"

namespace quarn {

namespace {

// An unbound name gives none rather than null, so callers can test the type directly.
Value root_get(std::string_view name) {
    Value* v = ctx_find(root_context, name);
    return v ? *v : make_none();
}

// The field of an object value, or null.
Value* field_of(const Value& obj, std::string_view name) {
    // Any value that is not an object, including the none from root_get, gives null, which lets
    // lookups be chained.
    return obj.type == T_OBJECT ? ctx_find(obj.context, name) : nullptr;
}

// ---- step 3: infix operators ----------------------------------------------------------------

const char* const OPERATORS[][2] = {
    {"+", "add"},           {"-", "subtract"},  {"*", "multiply"},         {"/", "divide"},
    {"**", "power"},        {"//", "remainder"}, {"=", "equal?"},          {"<>", "not-equal?"},
    {"<", "lesser?"},       {">", "greater?"},  {"<=", "lesser-or-equal?"}, {">=", "greater-or-equal?"},
    {"and", "and~"},        {"or", "or~"},      {"xor", "xor~"},
    // The strict and identity comparisons.
    {"==", "strict-equal?"}, {"!=", "not-equal?"}, {"!==", "strict-not-equal?"}, {"=?", "same?"},
};

// ---- step 4: datatype words ---------------------------------------------------------------

struct TypeWord {
    // The word bound in the root context.
    const char* word;
    // The type code the word is bound to. Several words share one code; for example, series!,
    // hash! and list! all give T_BLOCK.
    int code;
};
const TypeWord TYPE_WORDS[] = {
    {"none!", T_NONE},         {"logic!", T_LOGIC},       {"integer!", T_INTEGER},
    {"decimal!", T_DECIMAL},   {"char!", T_CHAR},         {"tuple!", T_TUPLE},
    {"pair!", T_PAIR},         {"string!", T_STRING},     {"binary!", T_BINARY},
    {"block!", T_BLOCK},       {"paren!", T_PAREN},       {"word!", T_WORD},
    {"set-word!", T_SET_WORD}, {"get-word!", T_GET_WORD}, {"lit-word!", T_LIT_WORD},
    {"refinement!", T_REFINEMENT}, {"path!", T_PATH},     {"file!", T_FILE},
    {"url!", T_URL},           {"email!", T_EMAIL},       {"issue!", T_ISSUE},
    {"tag!", T_TAG},           {"object!", T_OBJECT},     {"function!", T_FUNCTION},
    {"native!", T_NATIVE},     {"datatype!", T_DATATYPE}, {"error!", T_ERROR},
    {"time!", T_TIME},         {"date!", T_DATE},         {"money!", T_MONEY},
    {"image!", T_IMAGE},       {"series!", T_BLOCK},      {"number!", T_INTEGER},
    {"any-type!", T_NONE},     {"bitset!", T_BITSET},     {"event!", T_NONE},
    {"port!", T_NONE},         {"struct!", T_STRUCT},     {"library!", T_LIBRARY},
    {"any-string!", T_STRING}, {"hash!", T_BLOCK},        {"list!", T_BLOCK},
    {"map!", T_BLOCK},         {"symbol!", T_WORD},       {"typeset!", T_BLOCK},
    {"lit-path!", T_LIT_PATH}, {"set-path!", T_SET_PATH}, {"get-path!", T_GET_PATH},
    {"action!", T_NATIVE},     {"routine!", T_ROUTINE},   {"vector!", T_VECTOR},
    {"end!", T_NONE},          {"unset!", T_UNSET},       {"op!", T_OP},
    {"date!", T_DATE},         {"any-block!", T_BLOCK},   {"any-function!", T_FUNCTION},
};

// ---- step 5: constants --------------------------------------------------------------------

Value bitset_of(std::string_view chars) {
    // Starts from an empty bitset and adds each character of the text.
    Value set = empty_bitset();
    bitset_add_text(set, chars);
    return set;
}

void install_constants() {
    // Holds one datatype per type code in code order, so counting from zero, the entry for code t
    // sits at position t.
    Value types = make_block(TYPE_COUNT);
    for (int t = 0; t < TYPE_COUNT; ++t) series_append_cell(types.series, make_datatype(t));
    ctx_set(root_context, "datatypes", types);
    ctx_set(root_context, "true", make_logic(true));
    ctx_set(root_context, "false", make_logic(false));
    ctx_set(root_context, "none", make_none());
    ctx_set(root_context, "newline", make_char('\n'));
    ctx_set(root_context, "tab", make_char('\t'));
    ctx_set(root_context, "crlf", make_string("\r\n"));
    ctx_set(root_context, "space", make_char(' '));
    // alpha and letter get the same set of ASCII letters.
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ctx_set(root_context, "digit", bitset_of("0123456789"));
    ctx_set(root_context, "alpha", bitset_of(letters));
    ctx_set(root_context, "letter", bitset_of(letters));
    ctx_set(root_context, "upper", bitset_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    ctx_set(root_context, "lower", bitset_of("abcdefghijklmnopqrstuvwxyz"));
    ctx_set(root_context, "hex", bitset_of("0123456789ABCDEFabcdef"));
    ctx_set(root_context, "whitespace", bitset_of(" \t\r\n"));
    // punct holds every printable ASCII character from 33 to 126 that is neither a digit nor a
    // letter. For example, ! and ~ are in, while space (32) and 0 are out.
    std::string punct;
    for (int c = 33; c <= 126; ++c)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) punct += char(c);
    ctx_set(root_context, "punct", bitset_of(punct));
    ctx_set(root_context, "crlf-chars", bitset_of("\r\n"));
}

// ---- step 6: the first system object ------------------------------------------------------

Value first_value(std::string_view text) {
    // Scans the text and keeps only its first value, and empty text gives none. patch_system uses
    // this to turn text into a value of whatever type the scanner makes of it.
    Value block = scan_text(text);
    return value_len(block) ? value_cells(block)[0] : make_none();
}

void install_first_system() {
    // A context with no parent that holds only these five fields until patch_system sets or
    // replaces fields.
    Context* sys = ctx_new(nullptr);
    const uint8_t version[] = {2, 7, 8};
    ctx_append(sys, "version", make_tuple_n(version, 3));
    ctx_append(sys, "product", make_word(T_WORD, "core"));
    const uint8_t platform[] = {0, 3, 1};
    ctx_append(sys, "platform", make_tuple_n(platform, 3));
    ctx_append(sys, "options", make_none());
    ctx_append(sys, "standard", make_none());
    ctx_set(root_context, "system", make_object(sys));
}

// ---- boot scripts --------------------------------------------------------------------------

// Reports an error that escaped a boot script, naming the script and showing the
// expression it was evaluating, then ends the process.
[[noreturn]] void boot_failed(std::string_view script) {
    // Prints the same error line as run_top, then the script name and a window of the evaluation
    // trace.
    const LastError& e = last_error();
    std::fflush(stdout);
    std::fprintf(stderr, "** Script error: %s %s %s\n", e.id ? e.id : "", e.arg1 ? e.arg1 : "",
                 e.arg2 ? e.arg2 : "");
    std::fprintf(stderr, "** in boot script %.*s, near:", int(script.size()), script.data());
    if (Series* s = eval_state.trace_series) {
        int32_t p = eval_state.trace_pos;
        // Prints up to six values before the traced position and five after it, clamped to the
        // series. For example, at position 10 of 12 values it prints positions 4 through 11.
        for (int32_t i = p > 6 ? p - 6 : 0; i < s->length && i <= p + 5; ++i)
            std::fprintf(stderr, " %s", value_text(mold_to_string(series_cells(s)[i], true)).data());
    }
    std::fprintf(stderr, "\n");
    // A failed boot ends the process with status 1 instead of going on with a partial environment.
    std::exit(1);
}

// Scans and evaluates a boot script in the root context; returns the script's value.
Value run_boot_script(const char* name) {
    // A missing script gives unset rather than an error, so callers treat it as skipped;
    // startup_base then finds no block and runs no stages.
    const BootScript* script = boot_script(name);
    if (!script) return make_unset();
    Value block = scan_text(std::string_view(script->text, script->size));
    // A raised error goes to boot_failed. A throw that nothing caught ends the process with a
    // no-catch line. Both give status 1.
    TrapScope trap(true, false);
    try {
        return do_block_here(block);
    } catch (const RaisedError&) {
        boot_failed(name);
    } catch (const ThrownValue&) {
        std::fflush(stdout);
        std::fprintf(stderr, "** Script error: no-catch  \n** in boot script %s\n", name);
        std::exit(1);
    }
}

// Makes the natives of these rows again from the table, replacing what the boot scripts
// made of their names.
void relink(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        int row = native_table_find(std::string_view(name));
        // A name absent from the native table is skipped, leaving whatever the scripts bound to
        // it.
        if (row < 0) continue;
        // Each call builds a new native from the row's spec. round, forall and forskip are
        // relinked both in startup_base and in startup_scripts, so they are bound again after the
        // later scripts ran.
        Function* f = make_native(name, native_table_row(row)->spec);
        ctx_set(root_context, name, make_function_value(T_NATIVE, f));
    }
}

// The function makers of the core library run their bodies in the caller's context, so a
// function or object they make resolves unbound words where the maker was called, not
// among the maker's own arguments.
void mark_makers() {
    // Only names bound to a function value are marked; a missing name or a native is left alone.
    for (const char* name : {"func", "function", "does", "has", "context", "funct", "closure"}) {
        Value* v = ctx_find(root_context, name);
        if (v && v->type == T_FUNCTION) v->function->keeps_context = 1;
    }
}

// The core library's functions that run a block their caller wrote leave a `return` or
// `exit` in it to end the caller's function, as the loop natives do (none of them
// returns by itself).
void mark_block_runners() {
    for (const char* name : {"for", "repeat-for-up", "repeat-for-down", "forever", "attempt", "map-each",
                             "collect", "in-dir"}) {
        Value* v = ctx_find(root_context, name);
        // Same rule as mark_makers: only function values get the flag.
        if (v && v->type == T_FUNCTION) v->function->passes_return = 1;
    }
}

// Fields are appended in list order to a new context whose parent is the root context.
Value object_with(std::initializer_list<std::pair<const char*, Value>> fields) {
    Context* ctx = ctx_new(root_context);
    for (const auto& [name, v] : fields) ctx_append(ctx, name, v);
    return make_object(ctx);
}

void patch_system() {
    Value sys = root_get("system");
    if (sys.type != T_OBJECT) return;
    // system/words becomes an object over the root context itself, so it shows every root word.
    ctx_set(sys.context, "words", make_object(root_context));
    // When the base script set system/standard/script, that value becomes the header of the new
    // system/script; otherwise the header is none.
    Value* standard = field_of(sys, "standard");
    Value header = make_none();
    if (standard) {
        if (Value* h = field_of(*standard, "script")) header = *h;
    }
    ctx_set(sys.context, "script",
            object_with({{"path", make_string_typed(T_FILE, "./")},
                         {"args", make_block()},
                         {"title", make_string("Untitled")},
                         {"header", header},
                         {"parent", make_none()}}));
    // Replaces the options field that install_first_system left as none.
    ctx_set(sys.context, "options",
            object_with({{"boot", make_none()},
                         {"home", make_string("./")},
                         {"args", make_block()},
                         {"script", make_none()},
                         {"quiet", make_logic(false)}}));
    // version, core and build are scanned from text, so each gets the type the scanner gives that
    // text.
    ctx_set(sys.context, "version", first_value(VERSION_TEXT));
    ctx_set(sys.context, "core", first_value("2.7.8"));
    ctx_set(sys.context, "build", first_value("1-Jan-2011/16:39:07-8:00"));
    ctx_set(sys.context, "product", make_word(T_WORD, "Rizi"));
    standard = field_of(sys, "standard");
    if (standard && standard->type == T_OBJECT) {
        // Each listed standard prototype that is found is also bound at the root under the same
        // name. The face and feel bound here are replaced right after by install_face_prototypes.
        for (const char* name : {"face", "feel", "error", "port", "para", "font", "sound"})
            if (Value* v = ctx_find(standard->context, name)) ctx_set(root_context, name, *v);
    }
}

// The native feel and face prototypes.
void install_face_prototypes() {
    // feel and face get the root context as parent. The one feel object serves as face/feel and as
    // the root feel.
    Context* feel = ctx_new(root_context);
    for (const char* name : {"detect", "over", "engage", "redo"}) ctx_append(feel, name, make_none());
    Value feel_obj = make_object(feel);
    Context* face = ctx_new(root_context);
    ctx_append(face, "pane", make_block());
    ctx_append(face, "feel", feel_obj);
    ctx_append(face, "offset", make_pair(0, 0));
    ctx_append(face, "size", make_pair(100, 100));
    ctx_append(face, "text", make_string(""));
    ctx_append(face, "color", make_tuple(0, 0, 0, 255));
    for (const char* name : {"image", "draw", "effect", "font", "para", "edge", "data", "rate", "actors"})
        ctx_append(face, name, make_none());
    for (const char* name : {"options", "flags", "state"}) ctx_append(face, name, make_block());
    for (const char* name : {"parent", "action", "alt-action"}) ctx_append(face, name, make_none());
    Value face_obj = make_object(face);
    ctx_set(root_context, "face", face_obj);
    ctx_set(root_context, "feel", feel_obj);
    Value sys = root_get("system");
    // When system/standard is an object, its face and feel also point to these same objects.
    if (Value* standard = field_of(sys, "standard"); standard && standard->type == T_OBJECT) {
        ctx_set(standard->context, "face", face_obj);
        ctx_set(standard->context, "feel", feel_obj);
    }
}

void set_screen_size(int64_t width, int64_t height) {
    Value sys = root_get("system");
    Value* view = field_of(sys, "view");
    Value* screen = view ? field_of(*view, "screen-face") : nullptr;
    // Nothing happens unless system/view/screen-face exists as an object.
    if (!screen || screen->type != T_OBJECT) return;
    // Each axis falls back on its own when it is below 320 by 240. For example, 200 by 600 becomes
    // 1024 by 600.
    if (width < 320) width = 1024;
    if (height < 240) height = 768;
    ctx_set(screen->context, "size", make_pair(width, height));
}

}  // namespace

// Unlike a boot script, a module's error is reported with the module name and startup goes on; the
// result says whether the module finished.
bool run_module(const Value& block, std::string_view name) {
    bool ok = true;
    {
        TrapScope trap(true, false);
        try {
            do_block_here(block);
        } catch (const RaisedError&) {
            const LastError& e = last_error();
            std::fflush(stdout);
            std::fprintf(stderr, "** module %.*s stopped: %s %s %s\n", int(name.size()), name.data(),
                         e.id ? e.id : "", e.arg1 ? e.arg1 : "", e.arg2 ? e.arg2 : "");
            ok = false;
        } catch (const ThrownValue&) {
            std::fflush(stdout);
            std::fprintf(stderr, "** module %.*s stopped: no-catch  \n", int(name.size()), name.data());
            ok = false;
        }
    }
    // Clears any break or return signal the module left, so it does not carry into the next
    // evaluation.
    eval_state.signal = SIGNAL_NONE;
    return ok;
}

namespace {

// Gives the type tests (`integer?`) and conversions (`to-integer`) made from table rows a
// description string, so that `help` says what they do; their arguments are unchanged.
void describe_type_natives() {
    // Walks every root word once, after the natives and datatype words are in place, since a name
    // is only described when its matching datatype word exists.
    for (int32_t i = 0; i < root_context->count; ++i) {
        Value& v = root_context->values[i];
        if (v.type != T_NATIVE || !v.function) continue;
        const Value& spec = v.function->spec;
        // Skips specs that already begin with a string, so a spec written with its own description
        // is kept and no native is described twice.
        if (spec.type != T_BLOCK || (value_len(spec) > 0 && value_cells(spec)[0].type == T_STRING)) continue;
        std::string_view name = sym_view(root_context->names[i].name);
        std::string text;
        // For example, integer? is described only because integer! is bound to a datatype. A lone
        // ? is too short and is skipped.
        if (name.size() > 1 && name.back() == '?') {
            std::string type(name.substr(0, name.size() - 1));
            const Value* t = ctx_find(root_context, type + "!");
            if (t && t->type == T_DATATYPE) text = "Returns true for a value of the datatype " + type + "!.";
        } else if (name.size() > 3 && name.substr(0, 3) == "to-") {
            std::string type(name.substr(3));
            const Value* t = ctx_find(root_context, type + "!");
            if (t && t->type == T_DATATYPE) text = "Converts a value to the datatype " + type + "!.";
        }
        if (text.empty()) continue;
        // The description goes in front of the argument words, at index 0 of the spec.
        series_insert(spec.series, 0, make_string(text));
    }
}

}  // namespace

void startup_core() {
    install_error_handlers();
    // The hooks for error messages and printing are set before anything is evaluated.
    mold_set_error_message_writer(write_error_message);
    mold_set_print_reducer(reduce_block);
    ffi_install();
    view_install();
    // One new context becomes both the root context and the current context for everything that
    // follows.
    root_context = current_context = ctx_new(nullptr, 2048);
    int count = 0;
    const NativeRow* rows = native_table_build(&count);
    // Natives are installed first because the infix operators and describe_type_natives below look
    // them up by name.
    native_table_install(rows, count);
    arith_register_fast_ops();
    compare_register_fast_ops();
    cond_register_fast_ops();
    twin_register(SERIES_EDIT_TWINS, SERIES_EDIT_TWIN_COUNT);
    twin_register(ERROR_TWINS, ERROR_TWIN_COUNT);
    register_natives(root_context);
    // An operator whose target name is unbound is skipped. For example, + is made infix from
    // whatever add is bound to at this point.
    for (const auto& op : OPERATORS)
        if (Value* target = ctx_find(root_context, op[1])) register_infix(root_context, op[0], *target);
    for (const TypeWord& t : TYPE_WORDS) ctx_set(root_context, t.word, make_datatype(t.code));
    describe_type_natives();
    install_constants();
    install_first_system();
}

void startup_base() {
    // The base script's value is taken as a block of stage blocks, and at most the first four are
    // run one by one.
    Value outer = run_boot_script("base");
    if (outer.type == T_BLOCK) {
        int32_t n = value_len(outer);
        for (int32_t i = 0; i < n && i < 4; ++i) {
            Value inner = value_cells(outer)[i];
            if (inner.type != T_BLOCK) continue;
            TrapScope trap(true, false);
            try {
                do_block_here(inner);
            } catch (const RaisedError&) {
                boot_failed("base");
            }
            // After the third stage (index 2) the makers are marked, so the fourth stage and later
            // scripts already get makers that keep the caller's context.
            if (i == 2) mark_makers();
        }
    }
    // These natives are restored after base, and again in startup_scripts once the later scripts
    // have run.
    relink({"forall", "forskip", "round"});
    mark_block_runners();
    patch_system();
    install_face_prototypes();
}

void startup_scripts() {
    // Each script runs in turn, and a missing one is skipped because run_boot_script gives unset.
    for (const char* name : {"mezz-ext", "net", "graphics", "draw", "view"}) run_boot_script(name);
    // Setting Q2_SKIP_VIEW to any value skips both the desktop module and the relinking of alert
    // and request-file.
    if (!std::getenv("Q2_SKIP_VIEW")) {
        if (const BootScript* desktop = boot_script("desktop")) {
            Value block = scan_text(std::string_view(desktop->text, desktop->size));
            // Run as a module, so an error stops only the desktop and startup goes on.
            if (block.type == T_BLOCK) run_module(block, "Rizi Desktop");
        }
        relink({"alert", "request-file"});
    }
    // 1024 by 768 passes both minimums, so screen-face/size becomes exactly that pair when
    // screen-face exists.
    set_screen_size(1024, 768);
    relink({"round", "forall", "forskip", "exists?", "rename", "delete", "with", "size?", "dir?",
            "make-dir", "clean-path", "split-path", "dirize", "suffix?", "apply"});
    // Q2_EXTRA_MODULE names one more script file to run last as a module, and an empty value is
    // ignored.
    if (const char* extra = std::getenv("Q2_EXTRA_MODULE"); extra && *extra) {
        Value block = scan_file(extra);  // a missing file raises cannot-open: no trap here
        if (block.type == T_BLOCK) run_module(block, extra);
    }
}

void startup() {
    startup_core();
    startup_base();
    startup_scripts();
    twins_install();
    // The banner prints on every start, before the command line is read, so it also appears when a
    // script runs.
    std::printf("QUARN 2 clone -- %s (%s)\n", VERSION_TEXT, BUILD_TAG);
    std::fflush(stdout);
}

}  // namespace quarn
