// The web build in real browsers: Chromium, Firefox and Epiphany, each
// showing the built page in a window of the suite's X display, opened from
// a web server of the test's own on 127.0.0.1 or from a file:// address, and
// the canvas found in that window, so that the end-to-end helpers (app.h)
// capture, drive and judge the canvas as they do the program's own window.
// Server and browser run in a network of their own (harness's
// system/private_network.h) where the machine allows one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/browser/browsers.h"
#include "harness/browser/frame_report.h"
#include "harness/browser/page_script.h"
#include "harness/browser/page_server.h"
#include "harness/system/private_network.h"
#include "support/app.h"

// The browser's window: room for the canvas beside or above the page's
// tables, and small enough that the page scrolls.
constexpr int BROWSER_WIDTH = 900, BROWSER_HEIGHT = 600;

// Where the browser opens the page from.
enum PageAddress { OVER_HTTP, FROM_FILE };

// The browser a test runs in and how it opens the page.
struct PageSetup {
    harness::BrowserKind browser;
    PageAddress address;
};
// "chromium_http", "firefox_file", ...: the last part of a test's name.
std::string setupName(const PageSetup &setup);
void PrintTo(const PageSetup &setup, std::ostream *os);
// Every browser, with the page opened from `address`.
std::vector<PageSetup> everyBrowser(PageAddress address);
// Every browser whose backend answers `can` with true, with the page opened
// over http: a test that needs what not every browser can do asks that,
// never a browser's name.
std::vector<PageSetup> browsersThat(bool (*can)(harness::BrowserKind));
// Every browser with each address.
std::vector<PageSetup> everyBrowserAndAddress();

struct Browser {
    PageSetup setup{nullptr, OVER_HTTP};
    App app; // the browser's window; its area is the canvas
    harness::PrivateNetwork network;
    harness::PageServer server;
    harness::RunningBrowser running; // its processes, and its control of the page
    std::string folder;              // the browser's profile and the logs, removed at the end
    std::string pageFolder;          // the folder the server serves
    std::string pageCopy; // a folder of the test's own holding the page, removed at the end
    int gesturesSent = 0; // touch gestures given to the page (touch.h)
    // Where the canvas is in the page's viewport once asked (touch.h's
    // canvasInViewport); width 0 until then.
    harness::ViewportRect canvasPlace;
    // The server's log as read so far for the page's reports of its places
    // (places.h), and those found in it; the same for its reports of touch
    // gestures replayed (touch.h): each line is read and matched once,
    // however often a test waits for a report.
    mutable harness::LogFollower placesLog, touchLog;
    mutable std::vector<std::string> placesQueries, touchDone;
    // The page's reports of its frames ("?frames"), read the same way.
    mutable harness::FrameReports frames;
    // On a browser slot (harness/browser/browser_slot.h): the slot's folder,
    // the slot's browser, and what an earlier test had left in it when this
    // one came ("" when nothing; the slot then started a new browser).
    std::string slot;
    pid_t slotBrowser = -1;
    std::string slotLeft;
};

// The folder of the browser slot that ctest gave the test, "" when none:
// a test run straight from its program, not by ctest in the test tree,
// starts a browser of its own.
std::string browserSlot();
// The network namespace of that slot (its holder), -1 when none.
pid_t browserSlotNetwork();

// The built page, TAVROLIN_WEB_DIR/tavrolin.html.
std::string builtPage();
// A folder of the test's own for a page of its own (b.pageCopy), removed
// with the browser's folder at the end; "" with a failure if none is made.
std::string pageCopyFolder(Browser &b);

// How a test opens the page, beyond the browser and the address.
struct PageOptions {
    std::string query;              // e.g. "?frames", or "" for none
    std::string page;               // the page file; the built page if empty
    std::string title = "Tavrolin"; // the page's title when its window is looked for
    bool webgl = true;              // false: the browser with WebGL turned off
    bool waitForScene = true;       // wait for the scene and find the canvas
    bool click = true;              // then click the canvas, which gives it the keys
    // The browser with its control of the page, for page scripting and real
    // touch input (harness/browser/page_script.h, touch.h): Chromium's
    // DevTools pipe, Firefox's Marionette (its WebDriver BiDi on a browser
    // slot); Epiphany has none.
    bool control = false;
    bool reducedMotion = false; // the system asks for less motion (BrowserStart)
    bool coarsePointer = false; // a finger as the only pointer (BrowserStart)
    bool screenReader = false;  // the accessibility bus on, for a screen reader (BrowserStart)
    // With screenReader: starts the screen reader before the browser (BrowserStart).
    std::function<bool(const std::string &busAddress, std::string &problem)> readerStart;
    double scale = 1;                                   // device pixels per CSS pixel
    int width = BROWSER_WIDTH, height = BROWSER_HEIGHT; // the window, in screen pixels
    // A server already running to serve the page from (over http), which
    // the test ends itself: a second page at the same origin as an earlier
    // one. nullptr: a server of the page's own.
    harness::PageServer *server = nullptr;
};

// Starts the server for the page's folder unless the page is opened from a
// file, and the browser on the page with the options' query (on a browser
// slot, when the test has one and the browser and options allow: a context
// of its own in the slot's browser, with a window of its own); waits until
// the page shows a frame of the scene, finds the canvas in the window and
// clicks it, as the options say (with waitForScene false, only until the
// window is there).
// Everything started ends with the test process, however it ends.
void openPage(Browser &b, const PageSetup &setup, const PageOptions &options = {});
// Clicks the middle of the picture, which gives the program the keys (a
// click without a modifier changes nothing in it), and where the picture has
// its frame waits until the frame turns light: the page has taken the click.
// Epiphany may hand the page a key typed right after a click before the
// click itself.
void clickPicture(Browser &b);
// The page's reports of its frames, opened with "?frames", as the server has
// logged them so far (b.frames, followed from the start of the server's log).
harness::FrameReports &frameReports(const Browser &b);
// Fails the test at once if the page is served over http and the server
// has ended.
void expectServerRunning(Browser &b);
// Ends the browser and the server and removes the profile.
void closePage(Browser &b);
// What the server and the browser printed, for a failure's report.
std::string browserLogs(const Browser &b);
// The title of the browser's window while the page's title is `pageTitle`.
std::string windowTitleFor(const Browser &b, const std::string &pageTitle);
// Whether the browser shows the page in a tab and keeps the keys that
// switch tabs, Ctrl+Page Up and Ctrl+Page Down (Firefox, Epiphany), rather
// than in an application window of its own (Chromium's --app).
bool browserKeepsTabKeys(const Browser &b);

// A test with a browser of its own, which opens the page itself (openPage
// with its options) and ends with the test.
struct BrowserTest : ::testing::Test {
    Browser browser;
    App &app = browser.app;
    void TearDown() override {
        // A server that ended during the test is a failure of its own,
        // whatever the test saw.
        expectServerRunning(browser);
        if (HasFailure()) std::cerr << browserLogs(browser);
        closePage(browser);
    }
};

// A test with the page open in a browser of its own, as pageSetup() says.
struct PageTest : BrowserTest {
    virtual PageSetup pageSetup() const = 0;
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openPage(browser, pageSetup())); }
};

// The page's tests: each TEST_P(WebPage, ...) runs in every browser, with
// the page served over http (instantiated in page_test.cpp). A suite derived
// from it can be instantiated over other setups as well.
struct WebPage : PageTest, ::testing::WithParamInterface<PageSetup> {
    PageSetup pageSetup() const override { return GetParam(); }
};
// The test name suffix for WebPage and the suites derived from it.
std::string pageSetupName(const ::testing::TestParamInfo<PageSetup> &info);

// A test that opens the page itself in the browser of its parameter; each
// suite derived from it is instantiated where its tests are.
struct WebBrowser : BrowserTest, ::testing::WithParamInterface<PageSetup> {};
