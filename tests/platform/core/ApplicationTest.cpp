/*
 * Tests the application-wide settings: the data folder and how it is chosen, opened URLs,
 * identity, platform and the pause and quit flags. A test runs with a ServiceSet of its own in
 * force, so the static Application calls act on fresh state. Folders lie in a temporary directory
 * made in SetUp, and ScopedEnv points environment variables there for the length of a scope. That
 * keeps the real home directory out of the tests.
 */
#include "platform/core/Application.h"

#include <gtest/gtest.h>

#include "platform/core/Services.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string before the variable is changed, because the pointer from getenv may
        // not stay valid after setenv. An unset variable leaves previous_ without a value, which
        // is distinct from one set to an empty string.
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // The pointer is kept, not the text, so the name has to outlive this object; string literals
    // do.
    const char* name_;
    std::optional<std::string> previous_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "core_test_app_XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
        // writable buffer, and root_ is taken from it afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // With an error_code, a failed cleanup does not throw out of TearDown.
        fs::remove_all(root_, ec);
    }
    // Every test has application state of its own, from the defaults.
    ServiceSet services_;
    // Declared after services_, so it is built later and destroyed earlier; the set must exist for
    // as long as it is in force.
    ServiceSet::Scope scope_{services_};
    fs::path root_;
};

TEST_F(ApplicationTest, DataFolderFollowsTheEnvironmentAndIsCreated) {
    const struct {
        const char* what;
        std::optional<std::string> xdg;  // nullopt: unset
        fs::path expected;
    } cases[] = {
        {"XDG_DATA_HOME set", (root_ / "xdg").string(), root_ / "xdg" / "vospera"},
        {"XDG_DATA_HOME unset", std::nullopt, root_ / "home" / ".local" / "share" / "vospera"},
        {"XDG_DATA_HOME empty", std::string(), root_ / "home" / ".local" / "share" / "vospera"},
        {"XDG_DATA_HOME relative", std::string("rel"),
         root_ / "home" / ".local" / "share" / "vospera"},
    };
    const ScopedEnv home("HOME", (root_ / "home").c_str());
    for (const auto& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        Application::ResetForTests();
        EXPECT_FALSE(fs::exists(c.expected)) << c.what;
        EXPECT_EQ(Application::PersistentDataPath(), c.expected.string()) << c.what;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.what;
        // Three cases share the same expected folder, so it has to go before the next one checks
        // that it does not exist yet.
        fs::remove_all(c.expected);
    }
}

TEST_F(ApplicationTest, SetDataFolderOverridesAndIsCreatedOnUse) {
    const ScopedEnv xdg("XDG_DATA_HOME", (root_ / "xdg").c_str());
    const fs::path chosen = root_ / "chosen" / "data";
    Application::SetPersistentDataPath(chosen.string());
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_EQ(Application::PersistentDataPath(), chosen.string());
    EXPECT_TRUE(fs::is_directory(chosen));
    EXPECT_FALSE(fs::exists(root_ / "xdg"));

    // Removed while the app runs: made again when next asked for.
    fs::remove_all(chosen);
    EXPECT_EQ(Application::PersistentDataPath(), chosen.string());
    EXPECT_TRUE(fs::is_directory(chosen));
}

TEST_F(ApplicationTest, UncreatableDataFolderIsReportedAsAWarning) {
    // A regular file in the path makes the folder impossible to create, even for root, whom
    // permissions would not stop. The path is still returned on both calls, but the warning
    // appears once.
    const fs::path blocker = root_ / "file";
    ASSERT_TRUE(Files::WriteAll(blocker, "x"));
    Application::SetPersistentDataPath((blocker / "data").string());
    Log::ScopedCapture capture;
    EXPECT_EQ(Application::PersistentDataPath(), (blocker / "data").string());
    EXPECT_EQ(Application::PersistentDataPath(), (blocker / "data").string());
    EXPECT_EQ(capture->entries.size(), 1u);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "data folder"));
}

TEST_F(ApplicationTest, OpenURLRecordsAndLogs) {
    Log::ScopedCapture capture;
    Application::OpenURL("market://details?id=de.quillmar.vospera");
    // The space is kept as given: URLs are recorded and logged without escaping.
    Application::OpenURL("https://example.org/a b");
    EXPECT_EQ(Application::OpenedUrls(),
              (std::vector<std::string>{"market://details?id=de.quillmar.vospera",
                                        "https://example.org/a b"}));
    ASSERT_EQ(capture->entries.size(), 2u);
    EXPECT_EQ(capture->entries[0].level, LogLevel::Info);
    EXPECT_EQ(capture->entries[0].text, "OpenURL: market://details?id=de.quillmar.vospera");
    EXPECT_EQ(capture->entries[1].text, "OpenURL: https://example.org/a b");
}

TEST_F(ApplicationTest, DefaultsAndResetForTests) {
    const auto expectDefaults = [](const char* when) {
        EXPECT_EQ(Application::Identifier(), "de.quillmar.vospera") << when;
        EXPECT_EQ(Application::Version(), VOSPERA_EXPECTED_VERSION) << when;
        EXPECT_EQ(Application::Platform(), RuntimePlatform::DesktopEditor) << when;
        EXPECT_TRUE(Application::IsEditor()) << when;
        EXPECT_FALSE(Application::IsMobilePlatform()) << when;
        EXPECT_TRUE(Application::OpenedUrls().empty()) << when;
        EXPECT_FALSE(Application::IsQuitting()) << when;
        EXPECT_FALSE(Application::IsPaused()) << when;
    };
    expectDefaults("at start");

    // Moves the settings away from their defaults, so that the second expectDefaults call has
    // something to prove.
    Application::SetIdentifier("org.example.other");
    Application::SetVersion("2.3.4");
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetPaused(true);
    Application::Quit();
    {
        Log::ScopedCapture capture;
        Application::OpenURL("x");
    }
    EXPECT_EQ(Application::Identifier(), "org.example.other");
    EXPECT_EQ(Application::Version(), "2.3.4");
    EXPECT_FALSE(Application::IsEditor());
    EXPECT_TRUE(Application::IsMobilePlatform());
    EXPECT_TRUE(Application::IsQuitting());
    EXPECT_TRUE(Application::IsPaused());

    Application::ResetForTests();
    expectDefaults("after reset");
}

}  // namespace
}  // namespace Engine
