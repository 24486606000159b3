/*
 * Turns the page's layout reports, logged by the server as GET requests, into Places records, and
 * uses them to wait for page states and aim clicks. New log lines are gathered as raw queries in
 * the Browser, and a query is decoded only when a caller asks for it. The waits read the log again
 * until the latest report satisfies a predicate or time runs out. Clicks turn CSS boxes into
 * device pixels from the canvas's corner, so the app's area must already be the canvas.
 */
#include "places.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

// An escape needs two characters after the '%': "%41" becomes 'A', while a '%' too near the end is
// copied as it stands. A '+' stays a '+', which key names such as "shift++" rely on.
std::string urlDecoded(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

PageOptions withPlaces() {
    PageOptions options;
    // Callers append further parameters, such as "&fill", so the query must keep its leading '?'.
    options.query = "?places";
    return options;
}

namespace {

// One report's fields, as the page writes them.
Places placesOf(const std::string &query) {
    Places places;
    std::istringstream fields(query);
    std::string field;
    while (std::getline(fields, field, '&')) {
        // The field is split before it is decoded, so an escaped '&' or '=' inside a name or value
        // does not cut it.
        const size_t equals = field.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = urlDecoded(field.substr(0, equals));
        if (name.rfind("name:", 0) == 0) {
            places.names[name.substr(5)] = urlDecoded(field.substr(equals + 1));
            continue;
        }
        if (name == "focus" || name == "words" || name == "heard") {
            const std::string value = urlDecoded(field.substr(equals + 1));
            (name == "focus"   ? places.focus
             : name == "words" ? places.words
                               : places.heard) = value;
            continue;
        }
        // Numbers are split at literal commas, without decoding. A known field with the wrong
        // count of values leaves its default in place.
        std::istringstream values(field.substr(equals + 1));
        std::vector<double> v;
        std::string value;
        while (std::getline(values, value, ','))
            v.push_back(std::atof(value.c_str()));
        if (name == "ratio" && v.size() == 1) places.ratio = v[0];
        if (name == "said" && v.size() == 1) places.said = int(v[0]);
        if (name == "facts") {
            if (v.size() == FACTS) places.facts = v;
            continue;
        }
        if (name == "view" && v.size() == 3) {
            places.viewWidth = v[0];
            places.viewHeight = v[1];
            places.pageWidth = v[2];
        }
        // What is left with four numbers is a box: "canvas=8,20,300,150" puts a 300 x 150 box at
        // (8, 20).
        if (v.size() == 4) places.boxes[name] = {v[0], v[1], v[2], v[3]};
    }
    return places;
}

} // namespace

namespace {

// Reads what the server has logged since the last look, keeping the
// queries of the page's reports of its places.
void readNewReports(const Browser &b) {
    // A different log path means another server log, so the queries kept from the former one are
    // dropped and reading starts afresh.
    if (b.placesLog.path != b.server.log) {
        b.placesLog = harness::followLog(b.server.log);
        b.placesQueries.clear();
    }
    const std::string request = "GET /places?";
    for (const std::string &line : harness::newLogLines(b.placesLog)) {
        const size_t at = line.find(request);
        if (at == std::string::npos) continue;
        const size_t start = at + request.size();
        // The query ends at the next space, or at the line's end if there is none.
        const std::string query = line.substr(start, line.find(' ', start) - start);
        if (!query.empty()) b.placesQueries.push_back(query);
    }
}

} // namespace

bool waitForPlaces(const Browser &b, Places &places,
                   const std::function<bool(const Places &)> &what, double seconds) {
    using harness::now;
    const double deadline = now() + seconds;
    for (;;) {
        // Counted before the log is read, so that the loop sleeps only after a read that brought
        // no new report.
        const size_t seen = b.placesQueries.size();
        places = latestPlaces(b);
        // Judged before the deadline is checked, so even a wait of 0 seconds looks once. Only the
        // newest report counts; one already superseded when the log is read is not tried.
        if (what(places)) return true;
        if (now() > deadline) return false;
        if (b.placesQueries.size() == seen)
            harness::waitForLogGrowth(b.placesLog, deadline - now());
    }
}

std::vector<Places> everyPlacesReport(const Browser &b) {
    readNewReports(b);
    std::vector<Places> reports;
    for (const std::string &query : b.placesQueries)
        reports.push_back(placesOf(query));
    return reports;
}

Places latestPlaces(const Browser &b) {
    readNewReports(b);
    return b.placesQueries.empty() ? Places{} : placesOf(b.placesQueries.back());
}

Places placesWithCanvas(const Browser &b, int width, int height) {
    Places places;
    const bool seen = waitForPlaces(
        b, places,
        [&](const Places &p) {
            const auto c = p.boxes.find("canvas");
            return c != p.boxes.end() && std::lround(c->second.width * p.ratio) == width &&
                   std::lround(c->second.height * p.ratio) == height;
        },
        20);
    // A timeout is recorded as a failure but does not stop the test: the caller still gets the
    // last report.
    EXPECT_TRUE(seen) << "the page reported no " << width << " x " << height
                      << " canvas; its last ratio is " << places.ratio;
    return places;
}

Places waitForReport(const Browser &b, const std::function<bool(const Places &)> &what,
                     const std::string &expected, double seconds) {
    Places places;
    const bool seen = waitForPlaces(
        b, places, [&](const Places &p) { return p.ratio > 0 && what(p); }, seconds);
    EXPECT_TRUE(seen) << "the page never reported " << expected << "; its last report: focus \""
                      << places.focus << "\", words \"" << places.words << "\", heard \""
                      << places.heard << "\"";
    return places;
}

Places waitForFocus(const Browser &b, const std::string &name) {
    return waitForReport(
        b, [&](const Places &p) { return p.focus == name; }, "the focus on \"" + name + "\"");
}

void clickButton(const Browser &b, const Places &places, const std::string &name) {
    ASSERT_TRUE(places.boxes.count(name)) << "the page shows no button " << name;
    const CssBox &button = places.boxes.at(name), &canvas = places.boxes.at("canvas");
    // The pointer can only reach what the view shows, so the whole button must lie inside it.
    ASSERT_TRUE(button.x >= 0 && button.y >= 0 && button.x + button.width <= places.viewWidth &&
                button.y + button.height <= places.viewHeight)
        << "the button " << name << " lies outside the window's view";
    // The button's centre from the canvas's corner, in device pixels: a button at x 320, 40 wide,
    // with the canvas at x 10 and ratio 2, gives (320 + 20 - 10) * 2 = 660. It may lie outside the
    // canvas.
    const int x = int(std::lround((button.x + button.width / 2 - canvas.x) * places.ratio));
    const int y = int(std::lround((button.y + button.height / 2 - canvas.y) * places.ratio));
    drive(b.app, x, y, "click 1");
}

void waitForCanvas(Browser &b, int width, int height) {
    // Held outside the lambda so that the last capture is still there to save when the wait fails.
    Picture window;
    const bool found = waitUntil(
        [&] {
            window = captureWindow(b.app);
            int x = 0, y = 0;
            if (window.empty() || !findCanvas(window, x, y, width, height)) return false;
            // The area changes only once the canvas is found at the wanted size; a failed wait
            // leaves the former area in use.
            b.app.areaX = x;
            b.app.areaY = y;
            b.app.areaWidth = width;
            b.app.areaHeight = height;
            return true;
        },
        30);
    if (!found && !window.empty()) window.save(b.folder + "/window.ppm");
    ASSERT_TRUE(found) << "no " << width << " x " << height << " canvas in the window (see "
                       << b.folder << "/window.ppm)";
}

void screenSize(int &width, int &height) {
    Display *d = XOpenDisplay(nullptr);
    // On failure this returns with both sizes untouched, so callers need to check for a fatal
    // failure before using them.
    ASSERT_NE(d, nullptr);
    width = DisplayWidth(d, DefaultScreen(d));
    height = DisplayHeight(d, DefaultScreen(d));
    XCloseDisplay(d);
}
