// Native twins of script functions.
//
// A few functions of the boot scripts (`append` first of all) are called so often that
// running their bodies word by word dominates the programs that use them. Such a function
// may have a native twin: a handler that gives the result its body gives. The evaluator
// calls the twin instead of running the body only while nothing tells the two apart:
//
//   - the call is of the very function record the twin was installed for;
//   - its body (every block, paren and path in it) still holds the items it held then:
//     while the body has never been shown to script code (the function's `body_shown`)
//     nothing can have changed it, since the boot scripts' own code blocks are dropped
//     after start-up; once it has been, its cells are compared with a copy at each call;
//   - every word of the body that is not one of the function's own arguments still names
//     the value it named then (the natives the twin stands for);
//   - the twin accepts the arguments (say, the series types whose insertion runs no
//     script code and raises no error).
//
// Otherwise the body runs as usual, so redefining `insert`, editing `second :append` or
// appending to a port behaves exactly as without twins.
#pragma once

#include "core/value.h"
#include "eval/eval.h"
#include "eval/function.h"

namespace quarn {

struct TwinRow {
    const char* name;                    // the script function's name in the root context
    const char* const* natives;          // the natives its body calls, null-terminated ("word row"
                                         // for a word naming another row's native)
    // Whether the twin handles these arguments for this call of `f` (its frame tells
    // where the body would look words up).
    bool (*accepts)(const Function* f, const Value* slots);
    NativeHandler handler;  // the twin: same slots as the function's call
    // The twin runs in place of the body alone, with the frame lent and current as for
    // the body (a twin that runs the caller's block); otherwise in place of the call.
    bool in_frame = false;
};

// Registers twins (the array must outlive the run); natives modules call this at start-up.
void twin_register(const TwinRow* rows, int count);

// Links each registered twin to the function its name holds now (after the boot scripts
// have run). A twin whose function, body or natives are not as expected stays unlinked.
void twins_install();

// The handler of the twin of `f` when it stands in for this call (over the gathered
// slots) now; null when the body must run.
NativeHandler twin_handler(Function* f, Value* slots, int count);
// Calls the twin of `f`, which has one that does not run in the frame, over the gathered
// slots when it stands in for the call now; false when the body must run. (A twin that
// runs in the frame is served by `twin_handler` once the call path has lent the frame.)
bool twin_run(Function* f, Value* slots, int count, Value* result);

// Before the body of a function with a twin runs other than through `twin_run` (applied
// to slots already gathered): a run with the natives it calls replaced may hand its blocks
// to script code, so the body then counts as shown.
void twin_body_runs_slow(Function* f);
inline void twin_body_runs(Function* f) {
    if (f->has_twin && !f->body_shown) twin_body_runs_slow(f);
}

}  // namespace quarn
