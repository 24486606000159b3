/*
 * Passes requests about the page to the function table of the browser's backend, `kind`, whose
 * empty entries mean that the backend lacks that ability. Each request first obtains the page's
 * control, which fails with a problem naming the browser if there is none. The element queries are
 * built on top of this as small scripts, whose JSON answers are checked before they are converted.
 */
#include "harness/browser/page_script.h"

#include <algorithm>

namespace harness {

using nlohmann::json;

namespace {

// The control of the page, or nullptr with a problem.
PageControl *control(RunningBrowser &b, std::string &problem) {
    // A backend without `evaluate` can never have a control; this is told apart from a browser
    // that could have one but was started without it.
    if (!b.kind->evaluate) {
        problem = std::string(b.kind->name) + ": no control of the page";
        return nullptr;
    }
    if (!b.control) {
        problem = std::string(b.kind->name) + " was started without its control";
        return nullptr;
    }
    return b.control.get();
}

} // namespace

bool browserHasPageControl(BrowserKind kind) {
    return kind->evaluate != nullptr;
}

bool pageScript(RunningBrowser &b, const std::string &body, json &value, std::string &problem) {
    PageControl *c = control(b, problem);
    // Without a control the backend is not called, and the problem set by control() stands.
    return c && b.kind->evaluate(*c, body, value, problem);
}

bool navigatePage(RunningBrowser &b, const std::string &address, std::string &problem) {
    PageControl *c = control(b, problem);
    return c && b.kind->navigate(*c, address, problem);
}

bool browserHasAccessibilityTree(BrowserKind kind) {
    return kind->accessibleNodes != nullptr;
}

bool accessibleNodes(RunningBrowser &b, const std::string &elements,
                     std::vector<AccessibleNode> &nodes, std::string &problem) {
    PageControl *c = control(b, problem);
    // Asked only once there is a control, so that a missing one keeps its own problem.
    if (c && !b.kind->accessibleNodes) {
        problem = std::string(b.kind->name) + "'s control gives no accessibility tree";
        return false;
    }
    return c && b.kind->accessibleNodes(*c, elements, nodes, problem);
}

bool elementRect(RunningBrowser &b, const std::string &selector, ViewportRect &rect,
                 std::string &problem) {
    // Dumped as JSON, the selector becomes a quoted script string with its own quotes escaped:
    // a[href="x"] is written "a[href=\"x\"]" and cannot end the string early.
    const std::string script = "const r = document.querySelector(" + json(selector).dump() +
                               ").getBoundingClientRect(); return [r.x, r.y, r.width, r.height];";
    json value;
    if (!pageScript(b, script, value, problem)) return false;
    // All four must be numbers before get<double>() below, which throws on other types. `rect` is
    // untouched on failure.
    if (!value.is_array() || value.size() != 4 ||
        !std::all_of(value.begin(), value.end(), [](const json &v) { return v.is_number(); })) {
        problem = "no rectangle for " + selector + ": " + value.dump();
        return false;
    }
    rect = {value[0].get<double>(), value[1].get<double>(), value[2].get<double>(),
            value[3].get<double>()};
    return true;
}

bool focusedElement(RunningBrowser &b, std::string &id, std::string &problem) {
    json value;
    // An empty id counts as false in the script, so a focused element without an id gives 'none'
    // just as the body does.
    if (!pageScript(b,
                    "const e = document.activeElement; "
                    "return e && e !== document.body && e.id || 'none';",
                    value, problem))
        return false;
    if (!value.is_string()) {
        problem = "no element id: " + value.dump();
        return false;
    }
    id = value.get<std::string>();
    return true;
}

} // namespace harness
