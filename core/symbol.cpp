#include "core/symbol.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/gc.h"

namespace quarn {

namespace {

// Spellings hold no pointers to language objects, so the table lives in ordinary memory
// for the whole run.
struct SymbolEntry {
    const char* text;
    uint32_t length;
};

std::vector<SymbolEntry>& entries() {
    static std::vector<SymbolEntry> table(1, SymbolEntry{"", 0});
    return table;
}

// Canonical ids and flags, parallel to `entries`; `sym_info` points at its data.
std::vector<SymInfo>& infos() {
    static std::vector<SymInfo> table(1, SymInfo{0, 0});
    return table;
}
const SymInfo reserved_info[1] = {{0, 0}};

inline uint8_t fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c; }

uint32_t hash_exact(std::string_view t) {
    uint32_t h = 2166136261u;
    for (unsigned char c : t) h = (h ^ c) * 16777619u;
    return h;
}
uint32_t hash_folded(std::string_view t) {
    uint32_t h = 2166136261u;
    for (unsigned char c : t) h = (h ^ fold(c)) * 16777619u;
    return h;
}
bool equal_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(uint8_t(a[i])) != fold(uint8_t(b[i]))) return false;
    return true;
}

// Open-addressing index of symbol ids; `exact` keys on the spelling, the other on its
// case-folded form (and holds canonical symbols only). Each slot keeps its symbol's hash
// of that key, so a probe compares spellings only when the hashes agree, and growing
// needs no hashing. Start-up interns a few thousand names: the index starts big enough.
struct IndexSlot {
    Sym sym;        // 0 for an empty slot
    uint32_t hash;
};
struct Index {
    std::vector<IndexSlot> slots = std::vector<IndexSlot>(8192, IndexSlot{0, 0});
    uint32_t used = 0;
};
Index exact_index, folded_index;

template <class Eq>
Sym find_in(const Index& ix, std::string_view text, uint32_t h, Eq eq) {
    const uint32_t mask = uint32_t(ix.slots.size() - 1);
    const std::vector<SymbolEntry>& table = entries();
    for (uint32_t i = h & mask;; i = (i + 1) & mask) {
        const IndexSlot& slot = ix.slots[i];
        if (slot.sym == 0) return 0;
        if (slot.hash == h) {
            const SymbolEntry& e = table[slot.sym];
            if (eq(std::string_view(e.text, e.length), text)) return slot.sym;
        }
    }
}

void place(Index& ix, IndexSlot entry) {
    const uint32_t mask = uint32_t(ix.slots.size() - 1);
    uint32_t i = entry.hash & mask;
    while (ix.slots[i].sym != 0) i = (i + 1) & mask;
    ix.slots[i] = entry;
}

void grow(Index& ix) {
    std::vector<IndexSlot> old;
    old.swap(ix.slots);
    ix.slots.assign(old.size() * 2, IndexSlot{0, 0});
    for (const IndexSlot& slot : old)
        if (slot.sym != 0) place(ix, slot);
}

void add_to(Index& ix, Sym s, uint32_t h) {
    if ((ix.used + 1) * 2 > ix.slots.size()) grow(ix);
    place(ix, IndexSlot{s, h});
    ++ix.used;
}

auto exact_eq = [](std::string_view a, std::string_view b) { return a == b; };

}  // namespace

const SymInfo* sym_info = reserved_info;

Sym sym_lookup(std::string_view text) {
    return find_in(exact_index, text, hash_exact(text), exact_eq);
}

Sym intern(std::string_view text) {
    uint32_t h = hash_exact(text);
    if (Sym s = find_in(exact_index, text, h, exact_eq)) return s;
    auto& table = entries();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) gc_out_of_memory(text.size() + 1);
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    Sym s = Sym(table.size());
    table.push_back(SymbolEntry{copy, uint32_t(text.size())});
    auto& info = infos();
    info.push_back(SymInfo{s, 0});
    sym_info = info.data();
    uint32_t fh = hash_folded(text);
    if (Sym canon = find_in(folded_index, text, fh, equal_folded)) {
        info[s].canon = canon;
    } else {
        add_to(folded_index, s, fh);
    }
    add_to(exact_index, s, h);
    return s;
}

const char* sym_text(Sym s) { return entries()[s].text; }
uint32_t sym_length(Sym s) { return entries()[s].length; }
uint32_t sym_count() { return uint32_t(entries().size()); }
void sym_set_flag(Sym s, uint32_t flag) {
    if (s == 0) return;
    auto& t = infos();
    t[t[s].canon].flags |= flag;
}

}  // namespace quarn
