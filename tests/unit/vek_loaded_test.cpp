/*
 * Which libvek a run of libvek's unit tests judges: the one beside the
 * program, or the build whose directory the run names in
 * VEKTEST_LIBVEK_DIR (CI's run against the sanitized build). A run that
 * meant one build and loaded another would judge the wrong library.
 */
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "vek.h"

namespace vek_loaded_test {

namespace {

std::string vekLoadedRealDir(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : "(no such directory: " + path + ")";
}

}  // namespace

TEST(LoadedLibrary, IsTheBuildTheRunNames)
{
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&vekGetLibVersion), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    std::string file = info.dli_fname;
    std::string dir = file.substr(0, file.rfind('/'));
    const char* named = getenv("VEKTEST_LIBVEK_DIR");
    EXPECT_EQ(vekLoadedRealDir(dir), vekLoadedRealDir(named ? named : VEKTEST_BINARY_DIR))
        << "libvek loaded from " << file;
}

}  // namespace vek_loaded_test
