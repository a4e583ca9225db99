#include <gtest/gtest.h>

#include <cstring>

#include "host/boot.h"

using namespace quarn;

namespace {

TEST(BootScripts, AllSevenAreEmbeddedWhole) {
    const char* names[] = {"base", "mezz-ext", "net", "graphics", "draw", "view", "desktop"};
    for (const char* name : names) {
        const BootScript* s = boot_script(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(std::strlen(s->text), s->size) << name;  // no NUL inside, nothing cut
        EXPECT_GT(s->size, 0u);
    }
    EXPECT_EQ(boot_script("no-such-script"), nullptr);
    // Every script but the first starts with its header.
    EXPECT_EQ(std::strncmp(boot_script("net")->text, "QUARN [", 7), 0);
    EXPECT_EQ(boot_script("base")->text[0], ';');
}

}  // namespace
