#include "host/console.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/context.h"
#include "core/series.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "host/startup.h"
#include "text/mold.h"
#include "text/scan.h"
#include "text/script_header.h"

namespace quarn {

Value run_top(const Value& block, bool* failed) {
    Value result = make_none();
    {
        TrapScope trap(true, false);
        try {
            result = do_block_here(block);
        } catch (const RaisedError&) {
            const LastError& e = last_error();
            std::fflush(stdout);
            std::fprintf(stderr, "** Script error: %s %s %s\n", e.id ? e.id : "", e.arg1 ? e.arg1 : "",
                         e.arg2 ? e.arg2 : "");
            std::fflush(stderr);
            result = make_none();
            if (failed) *failed = true;
        }
    }
    eval_state.signal = SIGNAL_NONE;
    eval_state.return_value = make_none();
    return result;
}

namespace {

// A script or `--do` code that ends with an error it did not catch ends the process with
// status 1, so a shell or a build that runs it sees the failure.
int run_script(const char* path) {
    Value header = make_none();
    Value block = scan_file(path, &header);  // cannot-open here ends the process: no trap yet
    if (header.type == T_BLOCK) set_script_header(header);
    bool failed = false;
    if (block.type == T_BLOCK) run_top(block, &failed);
    std::fflush(stdout);
    return failed ? 1 : 0;
}

void evaluate_line(std::string_view line) {
    Value result = run_top(scan_text(line));
    if (result.type != T_NONE && result.type != T_UNSET) {
        Value text = mold_to_string(result, true);
        std::string_view t = value_text(text);
        std::fwrite("== ", 1, 3, stdout);
        std::fwrite(t.data(), 1, t.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

// Lines of at most 8191 characters: a longer line is read in pieces, each a line of its own.
bool read_piped_line(std::string& line) {
    char buffer[8192];
    if (!std::fgets(buffer, sizeof buffer, stdin)) return false;
    line.assign(buffer);
    return true;
}

// The line editor of the interactive console (libedit: editing keys and history). It is
// opened when a console starts on a terminal, not at every start of the interpreter,
// where loading it and the libraries it needs would cost more than a script's start-up.
struct LineEditor {
    char* (*readline)(const char* prompt);
    int (*add_history)(const char* line);
};

// The editor, or null when libedit cannot be opened (the console then reads plain lines).
const LineEditor* line_editor() {
    static LineEditor editor;
    static const bool loaded = [] {
        void* lib = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        editor.readline = reinterpret_cast<decltype(editor.readline)>(dlsym(lib, "readline"));
        editor.add_history = reinterpret_cast<decltype(editor.add_history)>(dlsym(lib, "add_history"));
        return editor.readline && editor.add_history;
    }();
    return loaded ? &editor : nullptr;
}

}  // namespace

void run_console() {
    const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    const LineEditor* editor = terminal ? line_editor() : nullptr;
    std::string line;
    for (;;) {
        if (editor) {
            std::fflush(stdout);
            char* typed = editor->readline(">> ");
            if (!typed) break;
            line = typed;
            std::free(typed);
            if (!line.empty()) editor->add_history(line.c_str());
        } else {
            std::fputs(">> ", stdout);
            std::fflush(stdout);
            if (!read_piped_line(line)) break;
            if (line.empty() || line[0] == '\n') continue;
        }
        if (line.empty()) continue;
        evaluate_line(line);
    }
    std::fflush(stdout);
}

int run_command_line(int argc, char** argv) {
    if (argc <= 1) {
        run_console();
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') return run_script(arg);
        if (!std::strcmp(arg, "-s")) {
            if (i + 1 < argc) return run_script(argv[i + 1]);
            continue;
        }
        if (!std::strcmp(arg, "--do")) {
            if (i + 1 < argc) {
                bool failed = false;
                run_top(scan_text(argv[i + 1]), &failed);
                std::fflush(stdout);
                return failed ? 1 : 0;
            }
            continue;
        }
        if (!std::strcmp(arg, "-v") || !std::strcmp(arg, "--version")) {
            std::printf("QUARN/Rizi %s (%s)\n", VERSION_TEXT, BUILD_TAG);
            return 0;
        }
        if (!std::strcmp(arg, "-h") || !std::strcmp(arg, "--help")) {
            std::printf("Usage: quarn-view [options] [script]\n"
                        "  -s file   run script\n  -q        quiet\n  --do code run code\n");
            return 0;
        }
        // -q, --quiet and unknown options are accepted and ignored.
    }
    return 0;
}

}  // namespace quarn
