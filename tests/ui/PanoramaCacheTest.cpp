/*
 * Checks the rules that turn a panorama's image URL into a download address and a cache file.
 * ResolveImageUrl joins a relative URL to the folder of the web application's address, FileNameFor
 * takes the last path segment as an escaped file name, and PathFor puts that name into a given
 * folder. Each returns an empty optional for input it refuses, and the first two can also give a
 * reason through an optional string. The tests are tables of inputs and work on strings and paths
 * alone, without a network or files on disk.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/PanoramaCache.h"

namespace {

using UI::PanoramaCache::FileNameFor;
using UI::PanoramaCache::PathFor;
using UI::PanoramaCache::ResolveImageUrl;

// The base counts up to the last slash of its path: with ".../app/index.html" the page name is
// dropped and "church.jpg" lands in "/app/". A base without a path counts as the root folder.
TEST(PanoramaCacheTest, RelativeImageUrlsAreJoinedToTheBaseFolder) {
    struct Case {
        const char* url;
        const char* base;
        const char* resolved;
    };
    const Case cases[] = {
        {"panoramas/church.jpg", "http://127.0.0.1:8080/",
         "http://127.0.0.1:8080/panoramas/church.jpg"},
        {"panoramas/church.jpg", "http://127.0.0.1:8080",
         "http://127.0.0.1:8080/panoramas/church.jpg"},
        {"church.jpg", "http://127.0.0.1:8080/app/index.html",
         "http://127.0.0.1:8080/app/church.jpg"},
        // The base's query and fragment are not part of its folder.
        {"p/a.jpg", "https://app.example/trail/?tab=2#top", "https://app.example/trail/p/a.jpg"},
        {"p/a.jpg", "https://app.example/x?y=/z/", "https://app.example/p/a.jpg"},
        // The URL's own query and fragment go along (the cache name leaves them out).
        {"panoramas/church.jpg?v=2", "http://127.0.0.1:9/",
         "http://127.0.0.1:9/panoramas/church.jpg?v=2"},
        {"a.jpg?next=../../b#frag", "http://127.0.0.1:9/",
         "http://127.0.0.1:9/a.jpg?next=../../b#frag"},
        {"old%20mill.jpg", "HTTPS://user@host.example:8443/w/",
         "HTTPS://user@host.example:8443/w/old%20mill.jpg"},
        {"a/b:c.jpg", "http://h/", "http://h/a/b:c.jpg"},  // ':' past the first segment
        // Well-formed escapes that end a segment or the whole path.
        {"panoramas/m%C3%BC", "http://h/", "http://h/panoramas/m%C3%BC"},
        {"panoramas/%C3%BC", "http://h/", "http://h/panoramas/%C3%BC"},
        {"%C3%BC/hall.jpg", "http://h/", "http://h/%C3%BC/hall.jpg"},
        {"panoramas/a%20?v=1", "http://h/", "http://h/panoramas/a%20?v=1"},
        // An absolute URL stands as it is, with or without a base.
        {"https://img.example.org/p/hall.jpg", "http://127.0.0.1:8080/",
         "https://img.example.org/p/hall.jpg"},
        {"https://img.example.org/p/hall.jpg", "", "https://img.example.org/p/hall.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " against " + c.base);
        std::string why;
        const std::optional<std::string> resolved = ResolveImageUrl(c.url, c.base, &why);
        // Stops the test on a refusal, because the next line reads the value, and prints the
        // reason that was given.
        ASSERT_TRUE(resolved) << why;
        EXPECT_EQ(*resolved, c.resolved);
    }
    // Chains the two steps as a download would: the join keeps "?v=2#x", and the file name is then
    // cut from the joined URL without it. The reason argument is left out here, so it has to stay
    // optional.
    const auto named = ResolveImageUrl("panoramas/church.jpg?v=2#x", "http://127.0.0.1:1/");
    ASSERT_TRUE(named);
    EXPECT_EQ(FileNameFor(*named), "church.jpg");
}

// Refusal is by form and not by where the path would end up. "a/../b.jpg" is refused although it
// would stay inside "/app/", and so is "./a.jpg".
TEST(PanoramaCacheTest, RelativeImageUrlsWithoutABaseOrLeavingItResolveToNothing) {
    struct Case {
        const char* url;
        const char* base;
    };
    // The escaped cases show that the check has to look at the decoded text: "%2e%2e" and ".%2e"
    // both decode to "..", and "%2F" and "%5C" decode to separators. An escape needs two hex
    // digits, so "bad%C3%B" fails on its second escape although the first is well formed.
    const Case cases[] = {
        // No base known, or one that is no web address.
        {"panoramas/church.jpg", ""},
        {"panoramas/church.jpg", "/srv/webapp/"},
        {"panoramas/church.jpg", "file:///srv/webapp/"},
        {"panoramas/church.jpg", "https://"},
        {"panoramas/church.jpg", "https:///path/"},
        {"panoramas/church.jpg", "ftp://files.example/"},
        {"panoramas/church.jpg", "app.vospera.invalid/"},
        // Nothing named.
        {"", "http://127.0.0.1:8080/"},
        {"?v=1", "http://127.0.0.1:8080/"},
        {"#top", "http://127.0.0.1:8080/"},
        {"panoramas/", "http://127.0.0.1:8080/"},
        // Climbing out of the base's folder, plainly or escaped.
        {"../secret.jpg", "http://127.0.0.1:8080/app/"},
        {"a/../../b.jpg", "http://127.0.0.1:8080/app/"},
        {"a/../b.jpg", "http://127.0.0.1:8080/app/"},
        {"./a.jpg", "http://127.0.0.1:8080/app/"},
        {"%2e%2e/secret.jpg", "http://127.0.0.1:8080/app/"},
        {"%2E%2E/secret.jpg", "http://127.0.0.1:8080/app/"},
        {"a/.%2e/b.jpg", "http://127.0.0.1:8080/app/"},
        {"..%2Fsecret.jpg", "http://127.0.0.1:8080/app/"},
        {"a%5C..%5Cb.jpg", "http://127.0.0.1:8080/app/"},
        {"a\\b.jpg", "http://127.0.0.1:8080/app/"},
        {"a//b.jpg", "http://127.0.0.1:8080/app/"},
        // Another root, host or scheme.
        {"/etc/passwd", "http://127.0.0.1:8080/app/"},
        {"//evil.example/a.jpg", "http://127.0.0.1:8080/app/"},
        {"\\\\evil.example\\a.jpg", "http://127.0.0.1:8080/app/"},
        {"javascript:alert(1)", "http://127.0.0.1:8080/app/"},
        {"data:image/png;base64,AAAA", "http://127.0.0.1:8080/app/"},
        // Malformed escapes, NUL and control characters.
        {"bad%zz.jpg", "http://127.0.0.1:8080/"},
        {"bad%2", "http://127.0.0.1:8080/"},
        {"bad%C3%B", "http://127.0.0.1:8080/"},
        {"bad%", "http://127.0.0.1:8080/"},
        {"bad%/a.jpg", "http://127.0.0.1:8080/"},
        {"a%00.jpg", "http://127.0.0.1:8080/"},
        {"a%0A.jpg", "http://127.0.0.1:8080/"},
        {"a.jpg?x=\n", "http://127.0.0.1:8080/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " against " + c.base);
        // A new string for each case, so finding it non-empty below proves that this very call
        // gave a reason.
        std::string why;
        EXPECT_FALSE(ResolveImageUrl(c.url, c.base, &why));
        EXPECT_FALSE(why.empty());
    }
}

// The name stays in escaped form. A plain space and "%20" both give "old%20mill.jpg", so the two
// spellings share one file, and "a%25b.jpg" keeps its "%25" instead of becoming "a%b.jpg".
TEST(PanoramaCacheTest, TheFileIsNamedAfterTheLastPathSegmentEscaped) {
    struct Case {
        const char* url;
        const char* name;
    };
    // The folder and host are not part of the name, so two different images with the same last
    // segment share one cache file. Whoever names the images has to keep the last segments
    // distinct.
    const Case cases[] = {
        {"https://img.example.org/panos/hall.jpg", "hall.jpg"},
        {"https://img.example.org/other/hall.jpg", "hall.jpg"},  // same segment, same file
        {"https://img.example.org/panos/hall.jpg?size=big#top", "hall.jpg"},
        {"https://img.example.org/panos/old%20mill.jpg", "old%20mill.jpg"},
        {"https://img.example.org/panos/old mill.jpg", "old%20mill.jpg"},
        {"https://img.example.org/panos/m%C3%BChle.jpg", "m%C3%BChle.jpg"},
        {"https://img.example.org/panos/a%25b.jpg", "a%25b.jpg"},
        {"http://127.0.0.1:8080/x/y/z.png", "z.png"},
        // A well-formed escape at the very end of the segment.
        {"https://img.example.org/panos/m%C3%BC", "m%C3%BC"},
        {"https://img.example.org/panos/%C3%BC", "%C3%BC"},
        {"https://img.example.org/panos/m%C3%BC?v=2#top", "m%C3%BC"},
        {"https://img.example.org/panos/a%20", "a%20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<std::string> name = FileNameFor(c.url);
        ASSERT_TRUE(name);
        EXPECT_EQ(*name, c.name);
    }
}

// The last segment has to be a usable file name once decoded. "..%2F..%2Fetc%2Fpasswd" is a single
// segment as written but holds separators after decoding, and "%2E%2E" becomes the parent folder.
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
        "https://img.example.org/panos/bad%C3%B",
        "https://img.example.org/panos/bad%",
        "https://img.example.org/panos/bad%?q=1",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        std::string why;
        EXPECT_FALSE(FileNameFor(url, &why));
        EXPECT_FALSE(why.empty());
        // PathFor has to refuse whatever FileNameFor refuses, so a caller that asks only for the
        // path gets nothing rather than the bare folder.
        EXPECT_FALSE(PathFor("/data/app", url));
    }
}

TEST(PanoramaCacheTest, TheCacheHasAFolderOfItsOwnAndThePathLiesDirectlyInsideIt) {
    // Only paths are compared here, so "/data/app" need not exist on the machine that runs the
    // test.
    EXPECT_EQ(UI::PanoramaCache::FolderIn("/data/app"),
              std::filesystem::path("/data/app/panoramas"));
    // Names of the app's own files in the data folder stay inside the cache folder.
    for (const char* url : {"https://x.org/p/db.json", "https://x.org/p/share",
                            "https://x.org/p/vospera_screenshot.png"}) {
        SCOPED_TRACE(url);
        const auto path = PathFor(UI::PanoramaCache::FolderIn("/data/app"), url);
        ASSERT_TRUE(path);
        // Equality of the parent, not just a common beginning, shows that no further folder lies
        // between the cache folder and the file.
        EXPECT_EQ(path->parent_path(), std::filesystem::path("/data/app/panoramas"));
    }

    // PathFor uses the folder as given and does not add "panoramas" itself; callers get that part
    // from FolderIn. A trailing slash on the folder makes no difference.
    const auto path = PathFor("/data/app/", "https://x.org/p/old%20mill.jpg");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::filesystem::path("/data/app/old%20mill.jpg"));
    // A relative folder gives a relative path; it is not made absolute.
    const auto relative = PathFor("data", "https://x.org/p/a.jpg");
    ASSERT_TRUE(relative);
    EXPECT_EQ(*relative, std::filesystem::path("data/a.jpg"));
}

}  // namespace
