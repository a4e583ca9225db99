// The symbol table: every word spelling is interned once and named by a small integer.
//
// Interning is exact and case-sensitive ("Print" and "print" are two symbols), but each
// symbol also carries the id of its canonical form: the first symbol interned with the
// same spelling ignoring ASCII case. Contexts compare canonical ids, so name lookup
// ignores letter case while costing one integer comparison.
//
// Spellings live for the whole run. Symbol 0 is reserved and never returned by `intern`.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/value.h"

namespace quarn {

// The symbol for `text`, adding it when new.
Sym intern(std::string_view text);
// The symbol for `text` when it has been interned already, else 0.
Sym sym_lookup(std::string_view text);

const char* sym_text(Sym s);   // NUL-terminated spelling
uint32_t sym_length(Sym s);
inline std::string_view sym_view(Sym s) { return {sym_text(s), sym_length(s)}; }
uint32_t sym_count();          // symbols interned so far, plus one for the reserved 0

// Per-spelling flags shared by every letter-case variant (kept on the canonical symbol).
enum SymFlag : uint32_t {
    SYM_INFIX = 1,  // some word of this spelling has been bound to an infix native
};
void sym_set_flag(Sym s, uint32_t flag);

// The canonical id and flags of every symbol, indexed by symbol. The evaluator reads them
// for nearly every word it meets, so they sit in one flat array read inline; interning
// keeps the pointer current when the array grows.
struct SymInfo {
    Sym canon;
    uint32_t flags;  // meaningful on canonical entries
};
extern const SymInfo* sym_info;

inline Sym sym_canon(Sym s) { return sym_info[s].canon; }  // canonical (case-folded) id
inline bool sym_same(Sym a, Sym b) { return a == b || sym_canon(a) == sym_canon(b); }
inline uint32_t sym_flags(Sym s) { return sym_info[sym_info[s].canon].flags; }
// The same for a symbol that is itself canonical (a word cell's `canon`): one read.
inline uint32_t sym_canon_flags(Sym canon) { return sym_info[canon].flags; }

}  // namespace quarn
