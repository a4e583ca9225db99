/*
 * Finds `system` and its `script` object in the root context, picks the title out of the header
 * block, and stores the header and title in `script`.
 */
#include "text/script_header.h"

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"

namespace quarn {

void set_script_header(const Value& header) {
    Value* sys = ctx_find(root_context, "system");
    if (!sys || sys->type != T_OBJECT) return;
    Value* script = ctx_find(sys->context, "script");
    if (!script || script->type != T_OBJECT) return;
    static const Sym title_sym = intern("title");
    Value title = make_string("Untitled");
    if (is_any_block(header.type)) {
        const Value* items = value_cells(header);
        int32_t n = value_len(header);
        // Each qualifying pair overwrites `title`, and a `title:` in the last cell has no
        // following value and is passed over.
        for (int32_t i = 0; i + 1 < n; ++i) {
            const Value& next = items[i + 1];
            if (items[i].type == T_SET_WORD && sym_same(items[i].word.sym, title_sym) &&
                (next.type == T_FILE || next.type == T_URL || next.type == T_STRING))
                title = next;
        }
    }
    ctx_set(script->context, "header", header);
    ctx_set(script->context, "title", title);
}

}  // namespace quarn
