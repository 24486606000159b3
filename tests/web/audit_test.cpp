// The page as assistive technology and fingers get it: its accessibility
// tree as the browsers' controls give it to screen readers (the backends'
// accessibleNodes);
// an automated audit (axe-core, WCAG 2.2 A and AA and best practice) of the
// running page in every browser, at 800 x 600 and as a phone; and the size
// of every control, for a mouse and for a finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "browser.h"
#include "harness/browser/page_script.h"
#include "places.h"
#include "support/app.h"

using nlohmann::json;

namespace {

// The page's controls: the zoom and pan buttons, the full-screen control
// and the keys' buttons.
constexpr size_t CONTROLS = 6 + 1 + 36;

const char *const PICTURE_NAME = "Tavrolin: spheres on a stadium-shaped track";

// A few of the names, each with its key and what it does.
const char *const SOME_NAMES[] = {"a: spheres 1 % larger",
                                  "Shift + A: spheres 1 % smaller",
                                  "space: pause or resume the spheres",
                                  "Alt + Left arrow: turn about y by \xe2\x88\x92"
                                  "10 degrees",
                                  "Ctrl + Right arrow: preset view, turned half round about y",
                                  "Zoom in 10 %",
                                  "Pan down 10 pixels",
                                  "Full screen"};

// ---- The accessibility tree ----------------------------------------------------

// The elements a browser that gives its tree element by element is asked
// for: the picture and the controls.
const char *const TREE_ELEMENTS = "canvas, button:not(#play)";

std::vector<harness::AccessibleNode> accessibleNodes(Browser &b) {
    std::string problem;
    std::vector<harness::AccessibleNode> nodes;
    EXPECT_TRUE(harness::accessibleNodes(b.running, TREE_ELEMENTS, nodes, problem)) << problem;
    return nodes;
}

// The picture's node: its role, name and description (the words beside it).
harness::AccessibleNode pictureNode(const std::vector<harness::AccessibleNode> &nodes) {
    for (const harness::AccessibleNode &n : nodes)
        if (n.name == PICTURE_NAME) return n;
    return {};
}

// Waits until the picture's description holds `words`.
void waitForDescription(Browser &b, const std::string &words) {
    std::string description;
    const bool seen = waitUntil(
        [&] {
            description = pictureNode(accessibleNodes(b)).description;
            return description.find(words) != std::string::npos;
        },
        10);
    EXPECT_TRUE(seen) << "the picture's description never said \"" << words << "\": \""
                      << description << "\"";
}

// In the browsers whose control gives the tree: Chromium's DevTools give
// all of it, with descriptions and live regions; Firefox's WebDriver each
// element's computed role and label.
struct WebTree : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebTree,
                         ::testing::ValuesIn(browsersThat(harness::browserHasAccessibilityTree)),
                         pageSetupName);

// Whether the tree holds `text` in a polite live region: a polite node
// named so, or whose text children say it (a paragraph has no name).
bool saidPolitely(const std::vector<harness::AccessibleNode> &nodes, const std::string &text) {
    for (const harness::AccessibleNode &n : nodes)
        if ((n.name == text || n.text == text) && n.politeLive) return true;
    return false;
}

// The nodes whose name holds `text`, with their roles and liveness.
std::string holding(const std::vector<harness::AccessibleNode> &nodes, const std::string &text) {
    std::string found;
    for (const harness::AccessibleNode &n : nodes)
        if ((!n.name.empty() && text.find(n.name) != std::string::npos) || n.text == text)
            found += " " + n.role + " \"" + n.name + "\" holding \"" + n.text + "\"" +
                     (n.politeLive ? " (polite)" : "") + ";";
    return found.empty() ? " none" : found;
}

TEST_P(WebTree, PictureIsANamedImageWithWordsAndEveryControlHasANameOfItsOwn) {
    // The page's reports (places.h) say what was last said.
    PageOptions options = withPlaces();
    options.control = true; // the browser's remote control
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    const bool wholeTree = GetParam().browser->wholeAccessibilityTree;
    const std::vector<harness::AccessibleNode> nodes = accessibleNodes(browser);
    if (HasFailure()) return;
    std::vector<std::string> names;
    bool live = false;
    for (const harness::AccessibleNode &n : nodes) {
        live = live || n.politeLive;
        if (n.name == PICTURE_NAME) {
            EXPECT_EQ(n.role, "image");
            continue;
        }
        // The whole tree has more than the controls; the elements asked for
        // are all controls but the picture.
        if (wholeTree && n.role != "button") continue;
        EXPECT_EQ(n.role, "button") << n.name;
        names.push_back(n.name);
    }
    if (wholeTree) {
        ASSERT_FALSE(pictureNode(nodes).name.empty()) << "no node named \"" << PICTURE_NAME << "\"";
        EXPECT_TRUE(live) << "no polite live region for what changed";
        // The words beside the picture are its description, and follow the
        // program: a sphere more, a pause, a preset view, a zoom by a drag.
        // While the picture has the focus they stay as they were (a screen
        // reader would read them all again after every key); they follow
        // once it has let the focus go.
        waitForDescription(browser, "40 spheres running. Spheres of radius 1.");
        key(app, "plus");
        key(app, "space");
        key(app, "ctrl+Right");
        key(app, "Tab");
        waitForDescription(browser, "41 spheres paused.");
        waitForDescription(browser,
                           "Turned over, seen from below, the spheres going anticlockwise.");
        // What changed is said in a polite live region of its own: the
        // status line, a status, is one too, but the words are not said in it.
        const std::string said =
            waitForReport(
                browser,
                [](const Places &p) {
                    return p.heard.find("Turned over, seen from below") != std::string::npos;
                },
                "the preset view said")
                .heard;
        std::vector<harness::AccessibleNode> tree;
        EXPECT_TRUE(waitUntil(
            [&] {
                tree = accessibleNodes(browser);
                return saidPolitely(tree, said);
            },
            10))
            << "\"" << said << "\" is not said in a polite live region; the nodes that hold it:"
            << holding(tree, said);
        drag(app, "ctrl", 150, 40, 0, 24);
        key(app, "Tab");
        waitForDescription(browser, "Zoom 110 %.");
    }
    EXPECT_EQ(names.size(), CONTROLS);
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size()) << "two controls share a name";
    EXPECT_EQ(distinct.count(""), 0u) << "a control has no name";
    for (const char *name : SOME_NAMES)
        EXPECT_EQ(distinct.count(name), 1u) << "no control named \"" << name << "\"";
}

// ---- Target sizes --------------------------------------------------------------

struct TargetCase {
    harness::BrowserKind browser;
    int width, height; // the window, CSS pixels
    bool finger;       // a coarse pointer
};
std::string targetCaseName(const ::testing::TestParamInfo<TargetCase> &info) {
    const TargetCase &c = info.param;
    return std::string(harness::browserName(c.browser)) + "_" + std::to_string(c.width) + "x" +
           std::to_string(c.height) + (c.finger ? "_finger" : "_mouse");
}
void PrintTo(const TargetCase &c, std::ostream *os) {
    *os << harness::browserName(c.browser) << " " << c.width << " x " << c.height
        << (c.finger ? " finger" : " mouse");
}

std::vector<TargetCase> targetCases() {
    std::vector<TargetCase> cases;
    for (harness::BrowserKind kind : harness::allBrowsers()) {
        cases.push_back({kind, 800, 600, false});
        if (kind->coarsePointerSetting) {
            cases.push_back({kind, 390, 844, true});
            cases.push_back({kind, 320, 640, true});
        }
    }
    return cases;
}

struct WebTargets : BrowserTest, ::testing::WithParamInterface<TargetCase> {};
INSTANTIATE_TEST_SUITE_P(Http, WebTargets, ::testing::ValuesIn(targetCases()), targetCaseName);

// Every control at least 24 x 24 CSS pixels, and 44 x 44 for a finger, the
// page still without sideways scrolling.
TEST_P(WebTargets, EveryControlIsLargeEnoughForItsPointer) {
    const TargetCase &c = GetParam();
    PageOptions options = withPlaces();
    options.width = c.width;
    options.height = c.height;
    options.coarsePointer = c.finger;
    options.waitForScene = false;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, {c.browser, OVER_HTTP}, options));
    Places places;
    ASSERT_TRUE(waitForPlaces(
        browser, places,
        [&](const Places &p) { return p.boxes.size() >= CONTROLS + 1 && !p.words.empty(); }, 60))
        << "the page reported no layout with its controls";
    const double least = c.finger ? 44 : 24;
    size_t controls = 0;
    for (const auto &[name, box] : places.boxes) {
        if (name == "canvas") continue;
        ++controls;
        EXPECT_GE(box.width, least) << name;
        EXPECT_GE(box.height, least) << name;
    }
    EXPECT_EQ(controls, CONTROLS);
    EXPECT_LE(places.pageWidth, places.viewWidth) << "the page scrolls sideways";
}

// ---- The audit -------------------------------------------------------------------

// axe-core as scripts/test installs it (tests/web/a11y/package-lock.json).
const char *const AXE = TAVROLIN_AXE_SCRIPT;

// The page beside a wrapper that shows it whole in a frame of the same
// origin, puts axe-core into it once the program draws and the words are
// there, runs the audit on the running page and reports to the server:
// audit?violations=N&passes=N&found=RULE:NODES:TARGETS;...
const char *const WRAPPER = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Tavrolin</title>
<style>html, body { margin: 0; height: 100%; overflow: hidden; }
iframe { display: block; border: 0; width: 100%; height: 100%; }</style></head>
<body><iframe id="page" src="tavrolin.html" title="Tavrolin"></iframe>
<script>
var frame = document.getElementById('page');
function report(text) { fetch('audit?' + text, {cache: 'no-store'}); }
var wait = setInterval(function() {
  var w = frame.contentWindow, d = frame.contentDocument;
  if (!w || !w.Module || !(w.Module.frameCount > 2) || !d.querySelector('#summary li')) return;
  clearInterval(wait);
  var script = d.createElement('script');
  script.src = 'axe.min.js';
  script.onload = function() {
    w.axe.run(d, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa',
                                                   'wcag22aa', 'best-practice']}})
      .then(function(r) {
        report('violations=' + r.violations.length + '&passes=' + r.passes.length +
               '&found=' + encodeURIComponent(r.violations.map(function(v) {
                 return v.id + ':' + v.nodes.length + ':' + v.nodes.map(function(n) {
                   return n.target.join(' ');
                 }).join('|');
               }).join(';')));
      })
      .catch(function(e) { report('error=' + encodeURIComponent(String(e))); });
  };
  d.head.appendChild(script);
}, 200);
</script></body></html>
)";

struct AuditCase {
    harness::BrowserKind browser;
    bool phone; // 390 x 844, with a finger where the browser can have one
};
std::string auditCaseName(const ::testing::TestParamInfo<AuditCase> &info) {
    return std::string(harness::browserName(info.param.browser)) +
           (info.param.phone ? "_phone" : "_800x600");
}
void PrintTo(const AuditCase &c, std::ostream *os) {
    *os << harness::browserName(c.browser) << (c.phone ? " phone" : " 800 x 600");
}
std::vector<AuditCase> auditCases() {
    std::vector<AuditCase> cases;
    for (harness::BrowserKind kind : harness::allBrowsers())
        for (bool phone : {false, true})
            cases.push_back({kind, phone});
    return cases;
}

struct WebAudit : BrowserTest, ::testing::WithParamInterface<AuditCase> {};
INSTANTIATE_TEST_SUITE_P(Http, WebAudit, ::testing::ValuesIn(auditCases()), auditCaseName);

TEST_P(WebAudit, AxeFindsNoViolationOnTheRunningPage) {
    const AuditCase &c = GetParam();
    ASSERT_TRUE(std::filesystem::exists(AXE))
        << AXE << " is missing: scripts/test installs it (npm ci in build/a11y)";
    char folder[] = TAVROLIN_WEB_TEMP "/audit-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    browser.pageCopy = folder;
    std::filesystem::copy_file(builtPage(), browser.pageCopy + "/tavrolin.html");
    std::filesystem::copy_file(AXE, browser.pageCopy + "/axe.min.js");
    {
        std::ofstream out(browser.pageCopy + "/audit.html");
        out << WRAPPER;
    }
    PageOptions options;
    options.page = browser.pageCopy + "/audit.html";
    if (c.phone) {
        options.width = 390;
        options.height = 844;
        options.coarsePointer = c.browser->coarsePointerSetting;
    }
    ASSERT_NO_FATAL_FAILURE(openPage(browser, {c.browser, OVER_HTTP}, options));
    const std::regex audit("GET /audit\\?([^ ]+)");
    harness::LogFollower log = harness::followLog(browser.server.log);
    const std::string line = harness::waitForLogLine(
        log, [&](const std::string &l) { return std::regex_search(l, audit); }, 90);
    ASSERT_FALSE(line.empty()) << "no audit reported";
    std::smatch m;
    std::regex_search(line, m, audit);
    std::string result = m[1];
    result = urlDecoded(result);
    EXPECT_NE(result.find("violations=0&"), std::string::npos) << result;
    EXPECT_EQ(result.find("passes=0&"), std::string::npos) << result;
}

} // namespace
