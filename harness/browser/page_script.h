// The page of a browser started with its control (BrowserStart::control),
// scripted through its backend: what the page says about itself, and a new
// address for it. Epiphany has no control: every call there fails.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/browser/browsers.h"

namespace harness {

// Whether the browser has a control of its page to script it with.
bool browserHasPageControl(BrowserKind kind);

// Runs `body`, a function's body, in the page and gives what it returns.
// The first call waits for the browser's control (up to 60 s for Firefox to
// start). Returns false with a problem.
bool pageScript(RunningBrowser &b, const std::string &body, nlohmann::json &value,
                std::string &problem);
// Opens `address` in the page's place. Returns false with a problem.
bool navigatePage(RunningBrowser &b, const std::string &address, std::string &problem);
// Whether the browser's control gives the page's accessibility tree.
bool browserHasAccessibilityTree(BrowserKind kind);
// The page's accessibility tree as the browser gives it to screen readers
// (BrowserBackend::accessibleNodes): all of it, or the elements matching the
// CSS selector `elements` where the browser gives its nodes only element by
// element. Returns false with a problem.
bool accessibleNodes(RunningBrowser &b, const std::string &elements,
                     std::vector<AccessibleNode> &nodes, std::string &problem);

// A rectangle in CSS pixels of the viewport.
struct ViewportRect {
    double x = 0, y = 0, width = 0, height = 0;
};
// Where the first element matching the CSS `selector` (e.g. "canvas") is in
// the page's viewport now (its getBoundingClientRect). With its place in a
// window capture, this maps capture pixels to viewport CSS pixels (at a
// device pixel ratio of 1, a shift). Returns false with a problem.
bool elementRect(RunningBrowser &b, const std::string &selector, ViewportRect &rect,
                 std::string &problem);
// The id of the page's element that has the keys now, "none" for none of
// its own (the page's body). Returns false with a problem.
bool focusedElement(RunningBrowser &b, std::string &id, std::string &problem);

} // namespace harness
