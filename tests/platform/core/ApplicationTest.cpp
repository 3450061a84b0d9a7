// Build facts and opening web addresses (through a stand-in launcher, never a real browser).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/Application.h"
#include "support/SceneFixture.h"

namespace {

using engine::Application;

// The version in the top-level CMakeLists.txt, read the way a release script would.
std::string ProjectVersion() {
    // A file that cannot be opened leaves the text empty, so the function returns an empty string,
    // which the version test reports on its own.
    std::ifstream in(std::string(TAXI_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    // Kept in a named variable because the match holds iterators into it, and m[1] is read after
    // the search.
    const std::string s = text.str();
    return std::regex_search(s, m, std::regex(R"(project\(\s*taxi\s+VERSION\s+([0-9.]+))"))
               ? m[1].str()
               : std::string();
}

class ApplicationTest : public SceneFixture {
  protected:
    ApplicationTest() {
        // The launcher is shared by the whole process and captures this fixture, so the destructor
        // has to remove it before the members go.
        Application::SetLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return launcherWorks;
        });
    }
    ~ApplicationTest() override { Application::SetLauncher({}); }

    std::vector<std::vector<std::string>> launches;
    // Read at each launch, so a test can make the launcher fail halfway through.
    bool launcherWorks = true;
};

TEST_F(ApplicationTest, TheVersionIsTheProjectVersion) {
    const std::string expected = ProjectVersion();
    ASSERT_FALSE(expected.empty()) << "no version in CMakeLists.txt";
    EXPECT_EQ(Application::version(), expected);
    EXPECT_FALSE(Application::identifier().empty());
}

TEST_F(ApplicationTest, WebAddressesStartTheLauncherWithTheAddressAsOneArgument) {
    // The second address has an upper-case scheme, a space, quotes and shell characters. It must
    // arrive unchanged as a single argument, so no shell may split or expand it.
    const std::string urls[] = {"https://play.google.com/store/apps/details?id=com.citytaxi.driver",
                                "HTTP://example.com/a b;rm -rf ~ $(id) `id` 'q' \"q\""};
    for (const std::string& url : urls) {
        // Emptied each round so that the count of one belongs to this address.
        launches.clear();
        EXPECT_TRUE(Application::OpenURL(url));
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", url}));
    }
    launcherWorks = false;
    EXPECT_FALSE(Application::OpenURL("https://example.com")) << "a launcher that failed";
}

TEST_F(ApplicationTest, AnythingButHttpOrHttpsIsRefused) {
    // Besides other schemes, the list has near misses: a single slash, a leading dash or space,
    // and a scheme that merely begins with https.
    const char* refused[] = {"file:///etc/passwd",
                             "javascript:alert(1)",
                             "",
                             "http:/x",
                             "ftp://example.com",
                             "-https://x",
                             " https://example.com",
                             "httpsx://example.com",
                             "market://details?id=1"};
    for (const char* url : refused) {
        EXPECT_FALSE(Application::OpenURL(url)) << url;
        EXPECT_TRUE(log.Contains(std::string("OpenURL: refused \"") + url + "\"")) << url;
    }
    // Refusal comes before the launch, so the launcher is not even called.
    EXPECT_TRUE(launches.empty());
}

TEST_F(ApplicationTest, AnInstalledOpenerTakesThePlaceOfTheLauncher) {
    std::string opened;
    Application::SetUrlOpener([&](const std::string& url) { opened = url; });
    EXPECT_TRUE(Application::OpenURL("https://example.com/x"));
    // The scheme check applies to an installed opener too: the opened address below is still the
    // first one.
    EXPECT_FALSE(Application::OpenURL("mailto:a@b.c"));
    // The opener refers to a local variable, so it is removed before the test returns.
    Application::SetUrlOpener({});
    EXPECT_EQ(opened, "https://example.com/x");
    EXPECT_TRUE(launches.empty());
}

TEST_F(ApplicationTest, QuitAsksTheEngineToStop) {
    // Quit just raises a request on the engine, which the caller's loop can then act on.
    EXPECT_FALSE(engine->QuitRequested());
    Application::Quit();
    EXPECT_TRUE(engine->QuitRequested());
}

}  // namespace
