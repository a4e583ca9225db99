#include "eval_fixture.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "core/context.h"
#include "core/date.h"
#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/diag.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/natives.h"

namespace quarn {

namespace {

// ---- the reader --------------------------------------------------------------------------

bool delimiter(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']' || c == '(' ||
           c == ')' || c == '"' || c == ';';
}

bool all_digits(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int month_of(std::string_view m) {
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i)
        if (m.size() >= 3 && std::tolower(m[0]) == names[i][0] && std::tolower(m[1]) == names[i][1] &&
            std::tolower(m[2]) == names[i][2])
            return i + 1;
    return 0;
}

Value scalar(std::string_view t);

// One element of a path.
Value path_part(std::string_view t) {
    if (all_digits(t)) return make_integer(std::atoll(std::string(t).c_str()));
    if (t.size() > 1 && t[0] == ':') return make_word(T_GET_WORD, t.substr(1));
    if (t.size() > 1 && t[0] == '\'') return make_word(T_LIT_WORD, t.substr(1));
    return make_word(T_WORD, t);
}

Value path_value(int type, std::string_view t) {
    Value p = make_series(type, series_new(SK_CELLS, 4));
    size_t start = 0;
    for (;;) {
        size_t slash = t.find('/', start);
        series_append_cell(p.series, path_part(t.substr(start, slash - start)));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return p;
}

Value time_value(std::string_view t) {
    int64_t parts[3] = {0, 0, 0};
    double frac = 0;
    int n = 0;
    size_t start = 0;
    while (n < 3) {
        size_t colon = t.find(':', start);
        std::string piece(t.substr(start, colon - start));
        double d = std::atof(piece.c_str());
        parts[n] = int64_t(d);
        if (n == 2) frac = d - double(parts[2]);
        ++n;
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    int64_t secs = n == 3 ? parts[0] * 3600 + parts[1] * 60 + parts[2] : parts[0] * 3600 + parts[1] * 60;
    return make_time(secs, uint32_t(frac * 1e9 + 0.5));
}

Value scalar(std::string_view t) {
    const char c0 = t[0];
    const bool numeric = std::isdigit(static_cast<unsigned char>(c0)) ||
                         ((c0 == '-' || c0 == '+') && t.size() > 1 && std::isdigit(static_cast<unsigned char>(t[1])));
    if (numeric) {
        std::string s(t);
        size_t dash = t.find('-', 1);
        if (dash != std::string_view::npos) {  // 1-Jan-2000
            size_t dash2 = t.find('-', dash + 1);
            int64_t day = std::atoll(s.c_str());
            int month = month_of(t.substr(dash + 1));
            int64_t year = std::atoll(s.c_str() + dash2 + 1);
            return make_date(days_from_civil(year, month, day));
        }
        if (t.find(':') != std::string_view::npos) return time_value(t);
        if (size_t x = t.find('x'); x != std::string_view::npos)
            return make_pair(std::atoll(s.c_str()), std::atoll(s.c_str() + x + 1));
        size_t dots = 0;
        for (char c : t) dots += c == '.';
        if (dots >= 2) {
            uint8_t bytes[10];
            int n = 0;
            for (size_t start = 0; n < 10;) {
                bytes[n++] = uint8_t(std::atoi(s.c_str() + start));
                size_t dot = t.find('.', start);
                if (dot == std::string_view::npos) break;
                start = dot + 1;
            }
            return make_tuple_n(bytes, n);
        }
        if (dots == 1) return make_decimal(std::atof(s.c_str()));
        return make_integer(std::atoll(s.c_str()));
    }
    if (c0 == '%') return make_string_typed(T_FILE, t.substr(1));
    if (t.size() > 1 && t.find('/', 1) != std::string_view::npos && c0 != '/') {
        if (c0 == ':') return path_value(T_GET_PATH, t.substr(1));
        if (c0 == '\'') return path_value(T_LIT_PATH, t.substr(1));
        if (t.back() == ':') return path_value(T_SET_PATH, t.substr(0, t.size() - 1));
        return path_value(T_PATH, t);
    }
    if (t.size() > 1 && c0 == '/') return make_word(T_REFINEMENT, t.substr(1));
    if (t.size() > 1 && c0 == ':') return make_word(T_GET_WORD, t.substr(1));
    if (t.size() > 1 && c0 == '\'') return make_word(T_LIT_WORD, t.substr(1));
    if (t.size() > 1 && t.back() == ':') return make_word(T_SET_WORD, t.substr(0, t.size() - 1));
    return make_word(T_WORD, t);
}

}  // namespace

Value read_code(std::string_view text) {
    Value top = make_block(8);
    gc_vector<Value> stack(1, top);
    size_t depth = 0;
    size_t i = 0;
    auto add = [&](const Value& v) { series_append_cell(stack[depth].series, v); };
    while (i < text.size()) {
        char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
        if (c == ';') { while (i < text.size() && text[i] != '\n') ++i; continue; }
        if (c == '[' || c == '(') {
            Value b = make_series(c == '[' ? T_BLOCK : T_PAREN, series_new(SK_CELLS, 4));
            add(b);
            stack.push_back(b);
            ++depth;
            ++i;
            continue;
        }
        if (c == ']' || c == ')') {
            if (depth > 0) {
                stack.pop_back();
                --depth;
            }
            ++i;
            continue;
        }
        if (c == '"') {
            size_t end = text.find('"', i + 1);
            add(make_string(text.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        if (c == '#' && i + 1 < text.size() && text[i + 1] == '"') {
            add(make_char(uint8_t(text[i + 2])));
            i += 4;
            continue;
        }
        if (c == '#' && i + 1 < text.size() && text[i + 1] == '{') {
            size_t end = text.find('}', i);
            std::string hex(text.substr(i + 2, end - i - 2));
            std::vector<uint8_t> bytes;
            for (size_t k = 0; k + 1 < hex.size(); k += 2)
                bytes.push_back(uint8_t(std::strtol(hex.substr(k, 2).c_str(), nullptr, 16)));
            add(make_binary(bytes.data(), int32_t(bytes.size())));
            i = end + 1;
            continue;
        }
        size_t start = i;
        while (i < text.size() && !delimiter(text[i])) ++i;
        add(scalar(text.substr(start, i - start)));
    }
    return top;
}

// ---- test natives ------------------------------------------------------------------------

namespace {

double num(const Value& v) { return v.type == T_INTEGER ? double(v.integer) : v.decimal; }

template <class IntOp, class DecOp>
void arith(Value* result, Value* args, IntOp iop, DecOp dop) {
    if (!is_number(args[0].type) || !is_number(args[1].type))
        raise_error("cannot-use", "add", type_name(is_number(args[0].type) ? args[1].type : args[0].type));
    if (args[0].type == T_INTEGER && args[1].type == T_INTEGER)
        *result = make_integer(iop(args[0].integer, args[1].integer));
    else
        *result = make_decimal(dop(num(args[0]), num(args[1])));
}

void t_add(Value* r, Value* a, int) { arith(r, a, [](int64_t x, int64_t y) { return x + y; }, [](double x, double y) { return x + y; }); }
void t_sub(Value* r, Value* a, int) { arith(r, a, [](int64_t x, int64_t y) { return x - y; }, [](double x, double y) { return x - y; }); }
void t_mul(Value* r, Value* a, int) { arith(r, a, [](int64_t x, int64_t y) { return x * y; }, [](double x, double y) { return x * y; }); }
void t_div(Value* r, Value* a, int) {
    if (is_number(a[1].type) && num(a[1]) == 0) raise_error("divide-by-zero");
    arith(r, a, [](int64_t x, int64_t y) { return x / y; }, [](double x, double y) { return x / y; });
}
void t_lt(Value* r, Value* a, int) { *r = make_logic(num(a[0]) < num(a[1])); }
void t_gt(Value* r, Value* a, int) { *r = make_logic(num(a[0]) > num(a[1])); }
void t_le(Value* r, Value* a, int) { *r = make_logic(num(a[0]) <= num(a[1])); }
void t_eq(Value* r, Value* a, int) {
    if (is_number(a[0].type) && is_number(a[1].type)) *r = make_logic(num(a[0]) == num(a[1]));
    else *r = make_logic(diag_mold(a[0]) == diag_mold(a[1]));
}
void t_negate(Value* r, Value* a, int) { *r = make_integer(-a[0].integer); }
void t_even(Value* r, Value* a, int) { *r = make_logic(a[0].type == T_INTEGER && a[0].integer % 2 == 0); }
void t_type(Value* r, Value* a, int) { *r = make_datatype(a[0].type); }
void t_append(Value* r, Value* a, int) {
    if (a[0].type == T_BLOCK) series_append_cell(a[0].series, a[1]);
    *r = a[0];
}
void t_do(Value* r, Value* a, int) { *r = do_block_here(a[0]); }
void t_make(Value* r, Value* a, int count) {
    if (a[0].type == T_DATATYPE && a[0].datatype == T_OBJECT) {
        Context* ctx = ctx_new(current_context);
        Value obj = make_object(ctx);
        ctx_append(ctx, "self", obj);
        if (a[1].type == T_BLOCK) {
            bind_fields(a[1].series, ctx, collect_set_words(a[1].series));
            add_missing_fields(a[1].series, ctx);
            do_block(a[1], ctx);
        }
        *r = obj;
        return;
    }
    *r = make_integer(count);  // how many arguments arrived
}
void t_length(Value* r, Value* a, int) { *r = make_integer(has_series(a[0].type) ? value_len(a[0]) : 0); }
void t_index(Value* r, Value* a, int) { *r = make_integer(a[0].index + 1); }
void t_at(Value* r, Value* a, int) { *r = a[0]; r->index = int32_t(a[1].integer - 1); }
void t_op_q(Value* r, Value* a, int) { *r = make_logic(a[0].type == T_NATIVE && a[0].function->is_infix); }

std::vector<NativeRow>& table() {
    static std::vector<NativeRow> rows = [] {
        std::vector<NativeRow> t(EVAL_NATIVES, EVAL_NATIVES + EVAL_NATIVE_COUNT);
        const NativeRow extra[] = {
            {"add", "value1 value2", t_add},       {"subtract", "value1 value2", t_sub},
            {"multiply", "value1 value2", t_mul},  {"divide", "value1 value2", t_div},
            {"lesser?", "value1 value2", t_lt},    {"greater?", "value1 value2", t_gt},
            {"lesser-or-equal?", "value1 value2", t_le},
            {"equal?", "value1 value2", t_eq},     {"negate", "number", t_negate},
            {"even?", "number", t_even},           {"type?", "value", t_type},
            {"append", "series value", t_append}, {"do", "value", t_do},
            {"make", "type spec", t_make},         {"length?", "series", t_length},
            {"index?", "series", t_index},         {"at", "series index", t_at},
            {"op?", "value", t_op_q},
        };
        t.insert(t.end(), std::begin(extra), std::end(extra));
        return t;
    }();
    return rows;
}

}  // namespace

void EvalTest::SetUp() {
    root_context = ctx_new(nullptr, 256);
    current_context = root_context;
    eval_state.signal = SIGNAL_NONE;
    eval_state.pending_count = 0;
    set_loop_limit(0);
    native_table_install(table().data(), int(table().size()));
    register_natives(root_context);
    const char* infix[][2] = {{"+", "add"}, {"-", "subtract"}, {"*", "multiply"}, {"/", "divide"},
                              {"<", "lesser?"}, {">", "greater?"}, {"<=", "lesser-or-equal?"},
                              {"=", "equal?"}};
    for (auto& op : infix) register_infix(root_context, op[0], *ctx_find(root_context, op[1]));
    for (int t = 0; t < TYPE_COUNT; ++t) ctx_append(root_context, type_name(t), make_datatype(t));
    ctx_append(root_context, "none", make_none());
    ctx_append(root_context, "true", make_logic(true));
    ctx_append(root_context, "false", make_logic(false));
}

void EvalTest::TearDown() {
    eval_state.signal = SIGNAL_NONE;
    current_context = root_context;
}

Value EvalTest::run(std::string_view code) {
    Value block = read_code(code);
    TrapScope trap(true, false);
    try {
        return do_block(block, root_context);
    } catch (const RaisedError&) {
        ADD_FAILURE() << "error raised by: " << code << " -> " << last_error().id << " "
                      << (last_error().arg1 ? last_error().arg1 : "");
    }
    return make_none();
}

std::string EvalTest::raised(std::string_view code) {
    Value block = read_code(code);
    TrapScope trap(true, false);
    try {
        do_block(block, root_context);
    } catch (const RaisedError&) {
        return last_error().id ? last_error().id : "?";
    }
    return "";
}

std::string EvalTest::result_of(std::string_view code) { return diag_mold(run(code)); }

std::string EvalTest::global(std::string_view name) {
    const Value* v = ctx_find(root_context, name);
    return v ? diag_mold(*v) : "<undefined>";
}

}  // namespace quarn
