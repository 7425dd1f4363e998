#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/PanoramaCache.h"

namespace {

using UI::PanoramaCache::FileNameFor;
using UI::PanoramaCache::PathFor;

TEST(PanoramaCacheTest, TheFileIsNamedAfterTheLastPathSegmentEscaped) {
    struct Case {
        const char* url;
        const char* name;
    };
    const Case cases[] = {
        {"https://img.example.org/panos/hall.jpg", "hall.jpg"},
        {"https://img.example.org/other/hall.jpg", "hall.jpg"},  // same segment, same file
        {"https://img.example.org/panos/hall.jpg?size=big#top", "hall.jpg"},
        {"https://img.example.org/panos/old%20mill.jpg", "old%20mill.jpg"},
        {"https://img.example.org/panos/old mill.jpg", "old%20mill.jpg"},
        {"https://img.example.org/panos/m%C3%BChle.jpg", "m%C3%BChle.jpg"},
        {"https://img.example.org/panos/a%25b.jpg", "a%25b.jpg"},
        {"http://127.0.0.1:8080/x/y/z.png", "z.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<std::string> name = FileNameFor(c.url);
        ASSERT_TRUE(name);
        EXPECT_EQ(*name, c.name);
    }
}

TEST(PanoramaCacheTest, HostileOrUselessUrlsGiveNoCacheFile) {
    const char* urls[] = {
        "",
        "panos/hall.jpg",  // not absolute
        "/etc/passwd",
        "https://img.example.org/panos/",  // empty last segment
        "https://img.example.org",
        "https://img.example.org/panos/.",
        "https://img.example.org/panos/..",
        "https://img.example.org/panos/%2E%2E",
        "https://img.example.org/panos/..%2F..%2Fetc%2Fpasswd",
        "https://img.example.org/panos/a%5Cb.jpg",  // backslash
        "https://img.example.org/panos/a%00.jpg",
        "https://img.example.org/panos/bad%zz.jpg",
        "https://img.example.org/panos/bad%2",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        std::string why;
        EXPECT_FALSE(FileNameFor(url, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(PathFor("/data/app", url));
    }
}

TEST(PanoramaCacheTest, ThePathLiesDirectlyInsideTheDataFolder) {
    const auto path = PathFor("/data/app/", "https://x.org/p/old%20mill.jpg");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::filesystem::path("/data/app/old%20mill.jpg"));
    const auto relative = PathFor("data", "https://x.org/p/a.jpg");
    ASSERT_TRUE(relative);
    EXPECT_EQ(*relative, std::filesystem::path("data/a.jpg"));
}

}  // namespace
