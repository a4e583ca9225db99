// quarn-view: start the language environment, then run the command line.
#include <cstdio>

#include "core/gc.h"
#include "host/console.h"
#include "host/startup.h"

int main(int argc, char** argv) {
    quarn::gc_init();
    quarn::startup();
    int status = quarn::run_command_line(argc, argv);
    std::fflush(stdout);
    return status;
}
