// A temporary directory made for one test and removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class OsTempDir {
public:
    OsTempDir() {
        char name[] = "/tmp/quarn-os-XXXXXX";
        const char* made = mkdtemp(name);
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "/tmp";
    }
    ~OsTempDir() {
        std::error_code ec;
        if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
    }
    OsTempDir(const OsTempDir&) = delete;
    OsTempDir& operator=(const OsTempDir&) = delete;

    // The directory (no trailing slash), or a name inside it.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
