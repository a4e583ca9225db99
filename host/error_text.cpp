/*
 * Writes an error's message into an output series by looking its id up under system/error in the
 * root context. It writes the template it finds, or else falls back to the id plus its arguments.
 * The lookup helpers give null at any missing or non-object step, so a partly built catalog falls
 * through to the fallback.
 */
#include "host/error_text.h"

#include <cstring>

#include "core/context.h"
#include "core/symbol.h"
#include "text/mold.h"

namespace quarn {

namespace {

Value* object_field(const Value* obj, std::string_view name) {
    return obj && obj->type == T_OBJECT ? ctx_find(obj->context, name) : nullptr;
}

// The template of the error's id: system/error/<type>/<id>.
const Value* find_template(const ErrorRecord* e) {
    // With no id there is nothing to look up, and the fallback then writes "error".
    if (!e->id) return nullptr;
    Value* sys = ctx_find(root_context, "system");
    Value* catalog = object_field(sys, "error");
    // An error without a type is looked up in the user category.
    Value* category = object_field(catalog, e->type ? e->type : "user");
    return object_field(category, e->id);
}

// An absent argument is written as none.
void write_arg(Series* out, const ErrorRecord* e, int i) {
    const char* a = e->args[i];
    mold_append(out, a ? a : "none");
}

}  // namespace

void write_error_message(Series* out, const ErrorRecord* e) {
    const Value* t = find_template(e);
    if (t && is_any_string(t->type)) {
        mold_append(out, value_text(*t).data(), value_text(*t).size());
        return;
    }
    if (t && t->type == T_BLOCK) {
        // Interned once, on the first call that finds a block template, and reused afterwards.
        static const Sym args[3] = {intern("arg1"), intern("arg2"), intern("arg3")};
        const Value* items = value_cells(*t);
        for (int32_t i = 0; i < value_len(*t); ++i) {
            if (i) mold_append_char(out, ' ');
            const Value& item = items[i];
            int which = -1;
            if (item.type == T_GET_WORD)
                for (int k = 0; k < 3; ++k)
                    if (sym_same(item.word.sym, args[k])) which = k;
            if (which >= 0) {
                write_arg(out, e, which);
            } else {
                mold_value(out, item, false);
            }
        }
        return;
    }
    mold_append(out, e->id ? e->id : "error");
    for (int i = 0; i < 3; ++i) {
        if (!e->args[i]) continue;
        mold_append_char(out, ' ');
        mold_append(out, e->args[i]);
    }
}

}  // namespace quarn
