// Binding and object views: bind, in, words-of, values-of, body-of, spec-of.
#include <unordered_set>

#include "core/gc.h"
#include "core/series.h"
#include "eval/function.h"
#include "eval/natives.h"

namespace quarn {

namespace {

using ContextSet = std::unordered_set<const Context*, std::hash<const Context*>,
                                      std::equal_to<const Context*>,
                                      traceable_allocator<const Context*>>;

// Binds every block, paren and function body held by the object's fields, and the fields
// of nested objects. A field named `self` and any object already visited are skipped, so
// objects that refer to each other are bound once and the walk ends.
void bind_object(const Context* obj, Context* target, ContextSet& seen) {
    gc_vector<const Context*> pending;
    pending.push_back(obj);
    seen.insert(obj);
    while (!pending.empty()) {
        const Context* c = pending.back();
        pending.pop_back();
        for (int32_t i = 0; i < c->count; ++i) {
            const Value& v = c->values[i];
            if (is_any_block(v.type)) {
                bind_all(v.series, target);
            } else if (v.type == T_FUNCTION && v.function->body.type == T_BLOCK) {
                v.function->body_shown = 1;  // rebound in place (eval/twin.h)
                bind_all(v.function->body.series, target);
            } else if (v.type == T_OBJECT && !is_self_field(c->names[i].name) &&
                       seen.insert(v.context).second) {
                pending.push_back(v.context);
            }
        }
    }
}

}  // namespace

void n_bind(Value* result, Value* args, int) {
    const Value words = args[0], known = args[1];
    *result = words;
    Context* target = known.type == T_WORD     ? known.word.binding
                      : known.type == T_OBJECT ? known.context
                                               : nullptr;
    if (!target) return;
    if (is_any_block(words.type)) {
        bind_all(words.series, target);
    } else if (words.type == T_OBJECT) {
        ContextSet seen;
        bind_object(words.context, target, seen);
    }
}

void n_in(Value* result, Value* args, int) {
    *result = make_none();
    if (args[0].type != T_OBJECT || args[1].type != T_WORD) return;
    Value w = args[1];
    w.word.binding = args[0].context;
    *result = w;
}

void n_words_of(Value* result, Value* args, int) {
    const Value& v = args[0];
    *result = v.type == T_OBJECT     ? ctx_words_block(v.context)
              : v.type == T_FUNCTION ? v.function->spec
                                     : make_block(1);
}

void n_values_of(Value* result, Value* args, int) {
    *result = args[0].type == T_OBJECT ? ctx_values_block(args[0].context) : make_block(1);
}

void n_body_of(Value* result, Value* args, int) {
    const Value& v = args[0];
    if (v.type == T_FUNCTION) v.function->body_shown = 1;  // the caller may change it (eval/twin.h)
    *result = v.type == T_FUNCTION ? v.function->body
              : v.type == T_OBJECT ? ctx_body_block(v.context)
                                   : make_block(1);
}

void n_spec_of(Value* result, Value* args, int) {
    *result = args[0].type == T_FUNCTION ? args[0].function->spec : make_block(1);
}

}  // namespace quarn
