/*
 * Checks the process and environment helpers: building the argument vector to relaunch the
 * interpreter, finding the running executable, spawning detached children without a shell, reaping
 * them, and setting, reading and listing environment variables. Children are observed only through
 * files they create, so appears polls for those files. The environment tests change the real
 * process environment.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/series.h"
#include "os/file.h"
#include "os/process.h"
#include "os_temp_dir.h"

using namespace quarn;

namespace {

using Argv = std::vector<std::string>;

// Waits up to five seconds for a file a child process makes.
bool appears(const std::string& path) {
    // 500 checks 10 ms apart make up the five seconds.
    for (int i = 0; i < 500; ++i) {
        if (file_exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(OsProcess, LaunchArgumentVectors) {
    struct Case { const char* arg; bool install, uninstall, as_is; Argv argv; };
    // With as_is, the text is split on spaces, tabs and newlines and empty pieces are dropped;
    // otherwise it stays one argument after -s. -i or -u comes before -s, install is used when
    // both flags are set, and an empty argument adds no -s.
    const Case cases[] = {
        {"demo.qn", false, false, false, {"/q", "-s", "demo.qn"}},
        {"demo.qn --quiet", false, false, true, {"/q", "-s", "demo.qn", "--quiet"}},
        {"demo.qn --quiet", false, false, false, {"/q", "-s", "demo.qn --quiet"}},
        {"  a\t b\n", false, false, true, {"/q", "-s", "a", "b"}},
        {"", true, false, false, {"/q", "-i"}},
        {"", false, true, false, {"/q", "-u"}},
        {"x", true, true, false, {"/q", "-i", "-s", "x"}},  // install wins
        {"", false, false, false, {"/q"}},
        {"a\"; rm -rf ~ #", false, false, false, {"/q", "-s", "a\"; rm -rf ~ #"}},
    };
    // The shell-looking last case must come back as one unchanged argument.
    for (const auto& c : cases)
        EXPECT_EQ(launch_argv("/q", c.arg, c.install, c.uninstall, c.as_is), c.argv) << c.arg;
}

TEST(OsProcess, SelfExecutableIsThisProgram) {
    std::string exe = self_executable();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '/');
    // The test binary is expected to be named quarn-unit and its path to be absolute.
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "quarn-unit");
}

TEST(OsProcess, SpawnPassesArgumentsWithoutAShell) {
    OsTempDir dir;
    // The name holds ';', '$(', ')' and spaces; run through a shell it would also create b, but
    // here it must become one file with exactly this name.
    const std::string odd = dir / "a;touch b $(x)";
    ASSERT_TRUE(spawn_detached({"touch", odd}));
    ASSERT_TRUE(appears(odd));
    EXPECT_FALSE(file_exists(dir / "b"));
    // A program that cannot be run, an empty vector and an argument with an embedded NUL all give
    // false.
    EXPECT_FALSE(spawn_detached({"/no/such/program"}));
    EXPECT_FALSE(spawn_detached({}));
    EXPECT_FALSE(spawn_detached({"touch", std::string("x\0y", 3)}));
}

TEST(OsProcess, FinishedChildrenAreCollected) {
    OsTempDir dir;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(spawn_detached({"touch", dir / std::to_string(i)}));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(appears(dir / std::to_string(i)));
    // Each child is reaped by its collector thread, so this process soon has no child
    // left at all, not even a finished one (looked at without collecting it here).
    bool none_left = false;
    for (int i = 0; i < 500 && !none_left; ++i) {
        siginfo_t info{};
        // WNOWAIT only looks and leaves any finished child in place; ECHILD means this process has
        // no child left at all.
        none_left = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
        if (!none_left) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(none_left);
}

TEST(OsEnv, SetGetAndList) {
    struct Case { const char* name; const char* value; };
    // Q2_X is set twice and the later value is read back; an empty value reads as an empty string,
    // not as none.
    const Case cases[] = {{"Q2_X", "12"}, {"Q2_EMPTY", ""}, {"Q2_SPACES", " a b "}, {"Q2_X", "none"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(env_set(c.name, c.value)) << c.name;
        Value v = env_get(c.name);
        ASSERT_EQ(v.type, T_STRING) << c.name;
        EXPECT_EQ(std::string(value_text(v)), c.value) << c.name;
    }
    Value list = env_list();
    ASSERT_EQ(list.type, T_BLOCK);
    // The list is flat name and value pairs, so its length is even.
    ASSERT_EQ(value_len(list) % 2, 0);
    bool found = false;
    for (int32_t i = 0; i < value_len(list); i += 2) {
        const Value* pair = value_cells(list) + i;
        EXPECT_EQ(pair[0].type, T_STRING);
        EXPECT_EQ(pair[1].type, T_STRING);
        // Only the pair named Q2_SPACES decides found, and its value must keep its spaces.
        if (value_text(pair[0]) == "Q2_SPACES") found = value_text(pair[1]) == " a b ";
    }
    EXPECT_TRUE(found);
}

TEST(OsEnv, BadNamesAndMissingVariables) {
    unsetenv("Q2_SURELY_NOT_SET");
    EXPECT_EQ(env_get("Q2_SURELY_NOT_SET").type, T_NONE);
    // Empty names, names with "=" and names with an embedded NUL are refused, and reading them
    // gives none.
    const std::string bad[] = {"", "A=B", std::string("A\0B", 3)};
    for (const auto& name : bad) {
        EXPECT_FALSE(env_set(name, "v")) << name;
        EXPECT_EQ(env_get(name).type, T_NONE) << name;
    }
    // A value with an embedded NUL is refused as well.
    EXPECT_FALSE(env_set("Q2_OK", std::string("a\0b", 3)));
}

}  // namespace
