#pragma once
// A scratch folder for one test: under the system's temporary folder, named after the
// prefix, the process and the running test, so that tests running in parallel never share
// one. Any copy left by an earlier run is removed first; the folder exists on return.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

inline std::filesystem::path FreshTestFolder(std::string_view prefix) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace TestSupport
