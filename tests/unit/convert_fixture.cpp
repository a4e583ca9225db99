#include "convert_fixture.h"
#include "code_runner.h"

#include "core/context.h"
#include "eval/diag.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "host/startup.h"
#include "text/mold.h"
#include "text/mold_natives.h"
#include "text/scan.h"

namespace quarn {

namespace {

// The contexts in force before the test; globals, so the collector sees them.
Context* saved_root = nullptr;
Context* saved_current = nullptr;

}  // namespace

void ConvertTest::SetUp() {
    saved_root = root_context;
    saved_current = current_context;
    startup_core();
    eval_state.signal = SIGNAL_NONE;
}

void ConvertTest::TearDown() {
    eval_state.signal = SIGNAL_NONE;
    root_context = saved_root;
    current_context = saved_current;
    // The hooks start-up installs in the molder go back to their defaults.
    mold_set_print_reducer(nullptr);
    mold_set_error_message_writer(nullptr);
}

Value ConvertTest::eval(std::string_view code) { return run_or_fail(scan_text(code), code); }

std::string ConvertTest::mold(std::string_view code) {
    Value v = eval(code);
    return std::string(value_text(mold_to_string(v, true)));
}

std::string ConvertTest::raised(std::string_view code) {
    Value block = scan_text(code);
    return raised_by([&] { do_block(block, root_context); });
}

std::string ConvertTest::raised_by(const std::function<void()>& call) {
    return error_raised_by(call, true);
}

}  // namespace quarn
