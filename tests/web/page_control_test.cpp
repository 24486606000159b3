// The control of the page in the browsers that have one
// (harness/browser/page_script.h), before the touch tests rely on it: a
// script run in the page gives back what the page holds, and a new address
// opened in the page's place is loaded, which the page shows by reporting to
// its server as that address asks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "browser.h"
#include "places.h"

namespace {

struct WebPageControl : WebBrowser {};

INSTANTIATE_TEST_SUITE_P(Http, WebPageControl,
                         ::testing::ValuesIn(browsersThat(harness::browserHasPageControl)),
                         pageSetupName);

TEST_P(WebPageControl, ScriptsReadThePageAndANewAddressLoads) {
    PageOptions options;
    options.control = true;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    nlohmann::json value;
    std::string problem;
    ASSERT_TRUE(harness::pageScript(browser.running, "return [document.title, location.search];",
                                    value, problem))
        << problem;
    EXPECT_EQ(value, nlohmann::json::array({"Tavrolin", ""}));

    // The same page with "?places" reports its layout to the server, which
    // the page without it never does.
    ASSERT_TRUE(everyPlacesReport(browser).empty());
    const std::string address = harness::pageAddress(browser.server, "tavrolin.html?places");
    ASSERT_TRUE(harness::navigatePage(browser.running, address, problem)) << problem;
    Places places;
    EXPECT_TRUE(waitForPlaces(
        browser, places, [](const Places &p) { return p.ratio > 0; }, 30))
        << "the page at " << address << " reported no layout";
    ASSERT_TRUE(harness::pageScript(browser.running, "return location.href;", value, problem))
        << problem;
    EXPECT_EQ(value, address);
}

} // namespace
