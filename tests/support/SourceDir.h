#pragma once
// The source tree the tests read the repository's own files from (scenes, headers, the web
// application): $VOSPERA_SOURCE_DIR when set (ctest sets it), else the tree the test was
// built from, so a test binary also runs on its own.
#include <cstdlib>
#include <filesystem>

#ifndef VOSPERA_TEST_SOURCE_DIR
#error "the build defines VOSPERA_TEST_SOURCE_DIR for every test (cmake/Vospera.cmake)"
#endif

namespace TestSupport {

inline std::filesystem::path SourceDir() {
    const char* dir = std::getenv("VOSPERA_SOURCE_DIR");
    return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir)
                                          : std::filesystem::path(VOSPERA_TEST_SOURCE_DIR);
}

}  // namespace TestSupport
