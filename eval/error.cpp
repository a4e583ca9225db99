/*
 * Records the last raised error in fixed buffers. It then either unwinds to the innermost trap
 * with a C++ exception, or, when no error trap is active, prints the error to standard error and
 * exits with status 1. TrapScope saves and restores the trap counts and the current context, so
 * every exception-based exit leaves them as they were when the trap was entered. After a catch,
 * make_error_from_last maps the buffered id through the catalog into a collected ErrorRecord,
 * which disarm_error later turns into an object.
 */
#include "eval/error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/diag.h"
#include "eval/eval.h"
#include "text/scan.h"

namespace quarn {

namespace {

// The last error's texts live in fixed buffers, so raising (even for want of memory)
// allocates nothing.
constexpr size_t TEXT_MAX = 512;
// Each text is copied by snprintf and cut to TEXT_MAX - 1 bytes, so a longer argument shows
// truncated in reports and error values.
char last_id[TEXT_MAX], last_arg1[TEXT_MAX], last_arg2[TEXT_MAX];
LastError last = {nullptr, nullptr, nullptr};
// Only the pointer is kept, so the caller's list must outlive the raise until make_error_from_last
// reads it. That function also clears it, so a later error does not pick it up.
const char* type_list = nullptr;

// Counts of active error and catch traps: raise_error and throw_value only test whether each is
// zero, and TrapScope restores them.
int error_traps = 0;
int catch_traps = 0;
Value thrown = {};  // a global: scanned by the collector

const char* keep(char* buf, const char* text) {
    if (!text) return nullptr;
    std::snprintf(buf, TEXT_MAX, "%s", text);
    return buf;
}

inline const char* or_empty(const char* s) { return s ? s : ""; }

void trace_error() {
    if (!std::getenv("Q2_TRACE")) return;  // read at each raise: errors are rare
    const Series* s = eval_state.trace_series;
    if (!eval_state.trace_is_block || !s || s->length == 0) return;
    std::fflush(stdout);  // keep printed output ahead of the diagnostic
    std::fprintf(stderr, "** error '%s %s %s' near:", or_empty(last.id), or_empty(last.arg1),
                 or_empty(last.arg2));
    diag_write_near(stderr, s, eval_state.trace_pos);
}

// A collected copy of a text, for error records that outlive the next raise.
const char* gc_text(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char* out = static_cast<char*>(gc_alloc_atomic(n + 1));
    std::memcpy(out, text, n + 1);
    return out;
}

// The error catalog: how a raised id shows in the error! value.
struct CatalogEntry {
    const char* raised;
    const char* type;
    int code;
    const char* id;
};
// A raised name matches a row by either its first text or its id, so raising zero-divide also
// yields code 400 and type math. The lookup does not stop at the first hit, so a later matching
// row wins.
const CatalogEntry CATALOG[] = {
    {"divide-by-zero", "math", 400, "zero-divide"},
    {"not-defined", "script", 300, "no-value"},
    {"cannot-use", "script", 312, "cannot-use"},
    {"past-end", "script", 315, "past-end"},
    {"invalid-arg", "script", 305, "invalid-arg"},
    {"expect-arg", "script", 303, "expect-arg"},
    {"no-arg", "script", 302, "no-arg"},
    {"out-of-range", "script", 300, "out-of-range"},
    {"no-field", "script", 305, "no-field"},
    {"cannot-open", "access", 500, "cannot-open"},
    {"message", "user", 800, "message"},
};

Value word_value(int type, const char* text) {
    return make_word(type, std::string_view(text));
}

Value error_arg(const char* text, uint8_t kind) {
    if (!text || kind == ERRARG_NONE) return make_none();
    switch (kind) {
        case ERRARG_LIT_WORD: return word_value(T_LIT_WORD, text);
        case ERRARG_WORD: return word_value(T_WORD, text);
        case ERRARG_TYPES: {
            Value block = make_block(4);
            std::string_view rest(text);
            // Splits on single spaces: "integer! decimal!" gives integer! and decimal!, and the
            // last name runs to the end of the text.
            while (!rest.empty()) {
                size_t sp = rest.find(' ');
                std::string_view name = rest.substr(0, sp);
                rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
                if (name.size() > 127) name = name.substr(0, 127);
                int code = -1;
                auto same = [](std::string_view a, std::string_view b) {
                    if (a.size() != b.size()) return false;
                    for (size_t i = 0; i < a.size(); ++i) {
                        char x = a[i], y = b[i];
                        if (x >= 'A' && x <= 'Z') x = char(x + 32);
                        if (y >= 'A' && y <= 'Z') y = char(y + 32);
                        if (x != y) return false;
                    }
                    return true;
                };
                // The lowest type code whose name matches (ignoring ASCII case) is taken, and
                // any-string! and series! become the string and block datatypes. A name that
                // matches nothing is dropped, so the block can be shorter than the list.
                for (int t = 0; t <= T_LIT_PATH && code < 0; ++t)
                    if (same(name, type_name(t))) code = t;
                if (code < 0 && same(name, "any-string!")) code = T_STRING;
                if (code < 0 && same(name, "series!")) code = T_BLOCK;
                if (code >= 0) series_append_cell(block.series, make_datatype(code));
            }
            return block;
        }
        default: return make_string(text);
    }
}

}  // namespace

const LastError& last_error() { return last; }
const Value& thrown_value() { return thrown; }
void set_error_type_list(const char* types) { type_list = types; }
int error_trap_depth() { return error_traps; }
int catch_trap_depth() { return catch_traps; }

void raise_error(const char* id, const char* arg1, const char* arg2) {
    // Keep copies first: the arguments may point into the buffers being overwritten.
    char a1[TEXT_MAX], a2[TEXT_MAX];
    const char* k1 = arg1 ? (std::snprintf(a1, sizeof a1, "%s", arg1), a1) : nullptr;
    const char* k2 = arg2 ? (std::snprintf(a2, sizeof a2, "%s", arg2), a2) : nullptr;
    last.id = keep(last_id, id);
    last.arg1 = keep(last_arg1, k1);
    last.arg2 = keep(last_arg2, k2);
    // The trace runs before the unwind so it still sees the position being evaluated; an active
    // error trap then receives a RaisedError that carries nothing.
    trace_error();
    if (error_traps > 0) throw RaisedError{};
    std::fflush(stdout);
    std::fprintf(stderr, "** Script error: %s %s %s\n", or_empty(last.id), or_empty(last.arg1),
                 or_empty(last.arg2));
    std::exit(1);
}

void throw_value(const Value& v) {
    // With no catch trap, the throw becomes a no-catch error, which unwinds or exits on its own
    // and leaves thrown untouched.
    if (catch_traps == 0) raise_error("no-catch");
    thrown = v;
    throw ThrownValue{};
}

// The counts are saved before incrementing, so the destructor puts the enclosing values back
// exactly. do_block resets the current context only on a normal return, so after an unwind this
// destructor is what restores it.
TrapScope::TrapScope(bool traps_errors, bool catches_throws)
    : errors_(error_traps), catches_(catch_traps), context_(current_context) {
    if (traps_errors) ++error_traps;
    if (catches_throws) ++catch_traps;
}

TrapScope::~TrapScope() {
    error_traps = errors_;
    catch_traps = catches_;
    current_context = context_;
}

// For example, a raised divide-by-zero gives code 400, type math and id zero-divide. An id outside
// the catalog, such as foo, gives code 800, type user and a collected copy of foo; a null id gives
// the id error.
Value make_error_from_last(Series* near) {
    auto* e = static_cast<ErrorRecord*>(gc_alloc(sizeof(ErrorRecord)));
    const char* raised = last.id;
    const CatalogEntry* hit = nullptr;
    if (raised)
        for (const CatalogEntry& c : CATALOG)
            if (std::strcmp(c.raised, raised) == 0 || std::strcmp(c.id, raised) == 0) hit = &c;
    e->code = hit ? hit->code : 800;
    e->type = hit ? hit->type : "user";
    e->id = hit ? hit->id : raised ? gc_text(raised) : "error";
    std::string_view id(e->id);
    // The resolved id decides which arguments are kept. cannot-use and expect-arg keep two words,
    // with expect-arg adding the type list as a third. invalid-arg keeps one word, and cannot-open
    // and message keep one text. Any other id, except zero-divide and past-end, keeps the raised
    // id and both arguments as texts.
    if (id == "cannot-use" || id == "expect-arg") {
        e->args[0] = gc_text(last.arg1);
        e->args[1] = gc_text(last.arg2);
        e->kinds[0] = e->kinds[1] = ERRARG_WORD;
        if (id == "expect-arg" && type_list) {
            e->args[2] = gc_text(type_list);
            e->kinds[2] = ERRARG_TYPES;
        }
    } else if (id == "invalid-arg") {
        e->args[0] = gc_text(last.arg1);
        e->kinds[0] = ERRARG_WORD;
    } else if (id == "cannot-open" || id == "message") {
        e->args[0] = gc_text(last.arg1);
        e->kinds[0] = ERRARG_TEXT;
    } else if (id != "zero-divide" && id != "past-end") {
        e->args[0] = gc_text(raised);
        e->args[1] = gc_text(last.arg1);
        e->args[2] = gc_text(last.arg2);
        e->kinds[0] = e->kinds[1] = e->kinds[2] = ERRARG_TEXT;
    }
    e->near = near;
    type_list = nullptr;
    Value v = make_typed(T_ERROR);
    v.error = e;
    return v;
}

Value make_blank_error() {
    auto* e = static_cast<ErrorRecord*>(gc_alloc(sizeof(ErrorRecord)));
    Value v = make_typed(T_ERROR);
    v.error = e;
    return v;
}

Value disarm_error(const ErrorRecord* e) {
    Context* ctx = ctx_new(root_context, 8);
    ctx_append(ctx, "code", make_integer(e->code));
    ctx_append(ctx, "type", word_value(T_WORD, e->type ? e->type : "user"));
    ctx_append(ctx, "id", word_value(T_WORD, e->id ? e->id : "error"));
    static const char* const arg_names[3] = {"arg1", "arg2", "arg3"};
    for (int i = 0; i < 3; ++i) {
        uint8_t kind = e->kinds[i];
        // A type list is read as datatypes only in the third argument; in the first two it is
        // shown as text.
        if (kind == ERRARG_TYPES && i != 2) kind = ERRARG_TEXT;
        ctx_append(ctx, arg_names[i], error_arg(e->args[i], kind));
    }
    ctx_append(ctx, "near", e->near ? make_series(T_BLOCK, e->near) : make_none());
    ctx_append(ctx, "where", make_none());
    return make_object(ctx);
}

namespace {
// The byte count becomes the first argument as decimal text, such as "4096", which raise_error
// copies into its fixed buffers.
[[noreturn]] void out_of_memory(size_t bytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%zu", bytes);
    raise_error("out-of-memory", size);
}
}  // namespace

void install_out_of_memory_handler() { gc_set_out_of_memory_handler(out_of_memory); }

void install_error_handlers() {
    install_out_of_memory_handler();
    scan_set_failure_handler([](const char* id, const char* arg) { raise_error(id, arg); });
}

}  // namespace quarn
