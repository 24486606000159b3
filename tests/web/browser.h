// The web build in a real browser: a web server of the test's own serving
// the built page from 127.0.0.1, Chromium showing it in a window of the
// suite's X display, and the canvas found in that window, so that the
// end-to-end helpers (app.h) capture, drive and judge the canvas as they do
// the program's own window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app.h"
#include "bench/support/chromium.h"

// Chromium's window: room for the canvas beside or above the page's tables,
// and small enough that the page scrolls.
constexpr int BROWSER_WIDTH = 900, BROWSER_HEIGHT = 600;

struct Browser {
    App app; // Chromium's window; its area is the canvas
    PageProcesses processes;
    std::string folder; // Chromium's profile and the logs, removed at the end
};

// The built page, TAVROLIN_WEB_DIR/tavrolin.html.
std::string builtPage();

// How a test opens the page.
struct PageOptions {
    std::string query;                    // e.g. "?frames", or "" for none
    bool fromDisk = false;                // as a file:// address instead of from the server
    std::string page;                     // the page file; the built page if empty
    std::vector<std::string> browserArgs; // more of the browser's arguments
    bool waitForScene = true;             // wait for the scene, find the canvas, click it
};

// Starts the server for the page's folder and Chromium on the page with
// `query` (from the server, or from the disk), waits until the page shows a
// frame of the scene, finds the canvas in the window and clicks it; with
// waitForScene false, only until the window is there. Both processes end
// with the test process, however it ends.
void openPage(Browser &b, const PageOptions &options);
void openPage(Browser &b, const std::string &query = "");
// Ends Chromium and the server and removes the profile.
void closePage(Browser &b);
// What the server and Chromium printed, for a failure's report.
std::string browserLogs(const Browser &b);

// Where the canvas is in the window: the rectangle of the scene's background
// grey, exactly 300 x 150 pixels, with no such grey around it. Returns false
// if there is none.
bool findCanvas(const Picture &window, int &x, int &y);

// A test with a browser of its own, which opens the page itself (openPage
// with its options) and ends with the test.
struct BrowserTest : ::testing::Test {
    Browser browser;
    App &app = browser.app;
    void TearDown() override {
        if (HasFailure()) std::cerr << browserLogs(browser);
        closePage(browser);
    }
};

// A test with the page open in a browser of its own.
struct PageTest : BrowserTest {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openPage(browser)); }
};
