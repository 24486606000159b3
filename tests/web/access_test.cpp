// The page as people meet it who use the keyboard alone, one pointer or
// finger, a screen reader's words, or less motion: real key events walk the
// page with Tab and press its buttons with Space and Enter; the zoom and pan
// buttons are judged by the picture against the drags they stand for; the
// words beside the picture, and those said after a change, against what
// was done; and the system's setting for less motion set as a user sets it.
// What has the keyboard and what the page says come from the page's own
// reports ("?places", places.h), which every browser sends alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "browser.h"
#include "harness/browser/frame_report.h"
#include "places.h"
#include "support/app.h"
#include "support/scene_sizes.h"
#include "touch.h"

using harness::nap;

namespace {

// Every control the keyboard reaches, in the order Tab reaches them, by the
// names the page reports (places.h): the picture, the zoom and pan buttons,
// the full-screen control, then the keys' buttons row by row.
const std::vector<std::string> TAB_ORDER = {"canvas",
                                            "zoom-in",
                                            "zoom-out",
                                            "pan-left",
                                            "pan-right",
                                            "pan-up",
                                            "pan-down",
                                            "fullscreen",
                                            " ",
                                            "shift++",
                                            "-",
                                            "a",
                                            "shift+A",
                                            "d",
                                            "shift+D",
                                            "r",
                                            "shift+R",
                                            "v",
                                            "shift+V",
                                            "x",
                                            "shift+X",
                                            "y",
                                            "shift+Y",
                                            "z",
                                            "shift+Z",
                                            "ArrowLeft",
                                            "ArrowRight",
                                            "ArrowUp",
                                            "ArrowDown",
                                            "PageUp",
                                            "PageDown",
                                            "alt+ArrowLeft",
                                            "alt+ArrowRight",
                                            "alt+ArrowUp",
                                            "alt+ArrowDown",
                                            "alt+PageUp",
                                            "alt+PageDown",
                                            "ctrl+ArrowRight",
                                            "ctrl+ArrowDown",
                                            "ctrl+PageUp",
                                            "ctrl+ArrowLeft",
                                            "ctrl+ArrowUp",
                                            "ctrl+PageDown",
                                            "Escape"};

Places waitForWords(const Browser &b, const std::string &part) {
    return waitForReport(
        b, [&](const Places &p) { return p.words.find(part) != std::string::npos; },
        "words with \"" + part + "\"");
}

Places waitForHeard(const Browser &b, const std::string &said) {
    return waitForReport(
        b, [&](const Places &p) { return p.heard == said; }, "\"" + said + "\" said");
}

// Whether the picture's frame in the window has the colour `rgb`: a pixel of
// its left edge, which is 3 CSS pixels wide.
using Colour = std::array<uint8_t, 3>;
bool frameIs(const App &app, const Colour &rgb) {
    const Picture window = captureWindow(app);
    if (window.empty()) return false;
    const uint8_t *c = window.at(app.areaX - 2, app.areaY + app.areaHeight / 2);
    return Colour{c[0], c[1], c[2]} == rgb;
}

const Colour FRAME{0x5b, 0x71, 0x86}, FOCUS_FRAME{0x9c, 0xc3, 0xe6};

struct WebKeyboard : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebKeyboard, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

// From the top of the page, Tab reaches the picture, every control and then
// leaves the page; Shift+Tab walks the same way back and out at the top.
// The program's keys act on the picture only; Space and Enter on a key's
// button give the program that key once, on a zoom button one step.
TEST_P(WebKeyboard, TabWalksThroughEveryControlAndOutAndKeysActOnThePictureOnly) {
    PageOptions options = withPlaces();
    options.click = false;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    waitForWords(browser, "40 spheres running");
    // A click on the page's margin, above and left of the picture, gives
    // the page the keyboard with nothing of it focused.
    drive(app, -8, -8, "click 1");
    waitForFocus(browser, "none");
    EXPECT_TRUE(frameIs(app, FRAME)) << "the frame is not the plain one";

    // A letter with nothing focused is nobody's: only the second "a", on the
    // picture, makes the spheres 1 % larger. The program's records stay as
    // they were past the half second a change takes to be heard, and
    // nothing is said.
    const Places untouched = waitForReport(
        browser, [](const Places &p) { return p.focus == "none" && !p.facts.empty(); },
        "the program's records with nothing focused");
    key(app, "a");
    nap(1); // the half second, and a report of the page after it
    const Places later = latestPlaces(browser);
    EXPECT_EQ(later.focus, "none");
    EXPECT_EQ(later.facts, untouched.facts) << "a letter with nothing focused reached the program";
    EXPECT_EQ(later.said, untouched.said) << "a letter with nothing focused was heard";
    key(app, "Tab");
    // The page has the Tab, and so the letter before it, once it reports
    // the picture focused.
    const Places focused = waitForFocus(browser, "canvas");
    EXPECT_EQ(focused.facts, untouched.facts)
        << "a letter with nothing focused reached the program";
    EXPECT_TRUE(waitUntil([&] { return frameIs(app, FOCUS_FRAME); }, 10))
        << "the picture has the keyboard and its frame does not show it";
    key(app, "a");
    waitForWords(browser, "Spheres of radius 1.01.");

    for (size_t i = 1; i < TAB_ORDER.size(); ++i) {
        const std::string &name = TAB_ORDER[i];
        SCOPED_TRACE(name);
        key(app, "Tab");
        waitForFocus(browser, name);
        if (HasFailure()) return;
        if (name == "zoom-in") {
            EXPECT_TRUE(waitUntil([&] { return frameIs(app, FRAME); }, 10))
                << "the frame shows a focus the picture lost";
            // The program's keys are not heard on a button; Enter presses it,
            // one step: 110 %.
            key(app, "a");
            key(app, "Return");
            const Places p = waitForWords(browser, "Zoom 110 %.");
            EXPECT_NE(p.words.find("Spheres of radius 1.01."), std::string::npos) << p.words;
            // Each press is heard on its own once it has settled, before the
            // next: the Tabs between two presses may take less than the half
            // second a change takes to be heard.
            waitForReport(
                browser,
                [](const Places &r) { return r.heard.find("Zoom 110 %.") != std::string::npos; },
                "the zoom said");
        } else if (name == "a") {
            key(app, "space"); // 1.01 * 1.01: once
            waitForWords(browser, "Spheres of radius 1.02.");
            waitForHeard(browser, "Spheres of radius 1.02.");
        } else if (name == " ") {
            key(app, "space");
            waitForWords(browser, "40 spheres paused");
            waitForHeard(browser, "40 spheres paused.");
        } else if (name == "shift++") {
            key(app, "Return");
            waitForWords(browser, "41 spheres paused");
            waitForHeard(browser, "41 spheres paused.");
        } else if (name == "-") {
            key(app, "Return");
            waitForWords(browser, "40 spheres paused");
            waitForHeard(browser, "40 spheres paused.");
        }
    }
    // Past the last control the keyboard leaves the page, or, in Chromium's
    // application window, which has nothing else to take it, comes round to
    // the top.
    key(app, "Tab");
    waitForReport(
        browser, [](const Places &p) { return p.focus == "none" || p.focus == "canvas"; },
        "the focus gone from the last control");
    if (HasFailure()) return;

    // Back from outside the page, Shift+Tab passes the stops of the
    // browser's own window (Epiphany's two, the last its view of the page,
    // with nothing of the page focused) before it reaches the last control.
    std::string ownStops;
    for (int i = 0; i < GetParam().browser->windowTabStops; ++i)
        ownStops += i ? " shift+Tab" : "shift+Tab";
    if (!ownStops.empty()) key(app, ownStops);
    for (size_t i = TAB_ORDER.size(); i-- > 0;) {
        SCOPED_TRACE(TAB_ORDER[i]);
        key(app, "shift+Tab");
        waitForFocus(browser, TAB_ORDER[i]);
        if (HasFailure()) return;
    }
    key(app, "shift+Tab");
    waitForReport(
        browser, [](const Places &p) { return p.focus == "none" || p.focus == "Escape"; },
        "the focus gone from the picture");
    // The words said once things settled name the last change.
    EXPECT_EQ(latestPlaces(browser).heard, "Spheres of radius 1.02.");
}

// The zoom and pan buttons: each is the drag it stands for, a Ctrl drag of
// 24 pixels (10 %) or an Alt drag of 10 CSS pixels, so the opposite drag of
// the mouse brings back the picture from before, exactly. Pressed by the
// mouse, by a finger, and by the keyboard.
struct MoveCase {
    const char *button;
    const char *modifiers; // of the drag that undoes it
    int dx, dy;
    const char *words; // of the view after the button
};
const MoveCase MOVES[] = {
    {"zoom-in", "ctrl", 0, -24, "Zoom 110 %. Centred. The track cut at the left and right edges."},
    {"zoom-out", "ctrl", 0, 24, "Zoom 91 %. Centred. The whole track in view."},
    {"pan-left", "alt", 10, 0, "Moved 10 pixels left. The whole track in view."},
    {"pan-right", "alt", -10, 0, "Moved 10 pixels right. The whole track in view."},
    {"pan-up", "alt", 0, 10, "Moved 10 pixels up. The whole track in view."},
    {"pan-down", "alt", 0, -10, "Moved 10 pixels down. The whole track in view."},
};

enum PressBy { MOUSE, FINGER, KEYBOARD };

// How many pixels of two pictures of one size differ by more than a little.
int differentPixels(const Picture &a, const Picture &b) {
    int n = 0;
    for (int y = 0; y < a.height && y < b.height; ++y)
        for (int x = 0; x < a.width && x < b.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 8) {
                    ++n;
                    break;
                }
    return n;
}

struct WebMoves : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebMoves, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

TEST_P(WebMoves, EachButtonIsItsDragByMouseFingerAndKeyboard) {
    ASSERT_NO_FATAL_FAILURE(openTouchPage(browser, GetParam(), withPlaces()));
    waitForFocus(browser, "canvas");
    // The picture every move is undone to is one drawn after the pause: on a
    // busy machine the browser may show no new frame for longer than a
    // settled picture's half second while the spheres still run.
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    ASSERT_FALSE(start.empty());
    waitForWords(browser, "40 spheres paused");
    const Places places = latestPlaces(browser);
    for (PressBy by : {MOUSE, FINGER, KEYBOARD})
        for (size_t i = 0; i < std::size(MOVES); ++i) {
            const MoveCase &m = MOVES[i];
            SCOPED_TRACE(std::string(m.button) + (by == MOUSE    ? " by mouse"
                                                  : by == FINGER ? " by finger"
                                                                 : " by keyboard"));
            if (by == MOUSE) {
                clickButton(browser, places, m.button);
            } else if (by == FINGER) {
                ASSERT_TRUE(places.boxes.count(m.button));
                const CssBox &box = places.boxes.at(m.button);
                TouchGesture tap;
                tap.frames = {{{{1, box.x + box.width / 2, box.y + box.height / 2}}, 0.05}, {}};
                touch(browser, tap);
            } else {
                // From the picture, Tab reaches the button; Space presses it.
                for (size_t n = 0; n <= i; ++n)
                    key(app, "Tab");
                waitForFocus(browser, m.button);
                key(app, "space");
            }
            // The words follow the program's records, which change before
            // the picture is drawn anew: on a busy machine the last picture
            // can stand still for a while first. Each picture judged is the
            // first settled one that shows the change.
            waitForWords(browser, m.words);
            const Picture moved = waitUntilSettledPicturePasses(app, [&](const Picture &p) {
                const int n = differentPixels(p, start);
                return n > 300 ? "" : std::to_string(n) + " pixels changed";
            });
            EXPECT_GT(differentPixels(moved, start), 300) << "the picture hardly changed";
            // A mouse or a finger on the button leaves the keyboard with the
            // picture; after the keyboard, the drag gives it back.
            if (by != KEYBOARD) {
                EXPECT_EQ(latestPlaces(browser).focus, "canvas");
            }
            drag(app, m.modifiers, 150, 75, m.dx, m.dy);
            waitForWords(browser, "Zoom 100 %. Centred. The whole track in view.");
            // Undone but for the last bit of a float: a 10 % zoom or a 10
            // pixel pan left over moves thousands of pixels, and the
            // drag's several steps multiply the zoom back to within 1e-7
            // of 1, which may move an edge pixel or two.
            const Picture undone = waitUntilSettledPicturePasses(app, [&](const Picture &p) {
                const int n = differentPixels(p, start);
                return n <= 20 ? "" : std::to_string(n) + " pixels still differ";
            });
            EXPECT_LE(differentPixels(undone, start), 20) << "the opposite drag did not undo it";
            waitForFocus(browser, "canvas");
            if (HasFailure()) return;
        }
}

// A button held repeats its step, as a held key does, and stops when let go.
TEST_P(WebMoves, AHeldButtonRepeatsUntilLetGo) {
    // With "frames" the page also reports how many frames it has drawn.
    PageOptions options = withPlaces();
    options.query += "&frames";
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    key(app, "space");
    const Places places = waitForWords(browser, "40 spheres paused");
    ASSERT_TRUE(places.boxes.count("zoom-in"));
    const CssBox &box = places.boxes.at("zoom-in"), &canvas = places.boxes.at("canvas");
    const int x = int(std::lround(box.x + box.width / 2 - canvas.x));
    const int y = int(std::lround(box.y + box.height / 2 - canvas.y));
    const auto zoom = [](const Places &p) {
        const size_t at = p.words.find("Zoom ");
        return at == std::string::npos ? 0 : std::atoi(p.words.c_str() + at + 5);
    };
    drive(app, x, y, "mousedown 1");
    // 1.0998 to the 5th power: 161 %, five steps.
    waitForReport(
        browser, [&](const Places &p) { return zoom(p) >= 161; }, "a zoom of 161 % or more");
    xdotool("mouseup 1");
    // Once let go, the program draws no more: two of the page's reports, half
    // a second apart, count the same frames. Only then is the picture judged,
    // as on a busy machine the browser may show a frame it has drawn later
    // than a settled picture's half second. The reports are judged from the
    // latest one when the button was let go on.
    harness::latestFrameReport(frameReports(browser));
    harness::FrameReport previous;
    const harness::FrameReport report = harness::waitForFrameReport(
        frameReports(browser),
        [&](const harness::FrameReport &r) {
            const bool same = previous.frames >= 0 && r.frames == previous.frames;
            previous = r;
            return same;
        },
        20);
    ASSERT_GE(report.frames, 0) << "the page still draws after the button was let go ("
                                << previous.frames << " frames)";
    // Then the picture stands still, and the words with it.
    const Picture still = waitUntilPictureSettles(app);
    const int let = zoom(latestPlaces(browser));
    EXPECT_GE(let, 161);
    // Two of the page's ticks later, nothing has changed.
    const long settled = harness::latestFrameReport(frameReports(browser)).number;
    const harness::FrameReport later = harness::waitForFrameReport(
        frameReports(browser),
        [&](const harness::FrameReport &r) { return r.number >= settled + 2; }, 20);
    ASSERT_GE(later.frames, 0) << "the page stopped reporting its frames";
    EXPECT_EQ(zoom(latestPlaces(browser)), let);
    EXPECT_EQ(later.frames, report.frames) << "frames drawn after the button was let go";
    EXPECT_EQ(capture(app), still);
}

// The words beside the picture and those said after a change follow the
// program: a sphere more, a pause, a preset view, a key's small turn, a
// zoom by a drag and a button, two pan steps the same way; nothing is said
// while the spheres simply run.
struct WebWords : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebWords, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

TEST_P(WebWords, FollowWhatWasDoneAndSayNothingWhileTheSpheresRun) {
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), withPlaces()));
    const Places first = waitForWords(browser, "40 spheres running");
    EXPECT_NE(first.words.find("Seen from above, the spheres going clockwise. The straights "
                               "across, the track's x axis to the right. Zoom 100 %. Centred. "
                               "The whole track in view."),
              std::string::npos)
        << first.words;
    EXPECT_EQ(first.heard, "");

    key(app, "plus");
    waitForHeard(browser, "41 spheres running.");
    key(app, "space");
    waitForHeard(browser, "41 spheres paused.");
    key(app, "ctrl+Right");
    waitForHeard(browser, "Turned over, seen from below, the spheres going anticlockwise. The "
                          "straights across, the track's x axis to the left.");
    key(app, "x");
    waitForHeard(browser, "Turned over, seen from below, tipped 2 degrees, its near side at the "
                          "top, the spheres going anticlockwise.");
    // A held key is heard once, when it settles: ten "a" make 1.1046. Every
    // time words are said counts, not only the last words.
    const int saidBefore = latestPlaces(browser).said;
    keyRepeated(app, "a", 10, 20);
    const Places repeated = waitForHeard(browser, "Spheres of radius 1.1.");
    EXPECT_EQ(repeated.said, saidBefore + 1) << "ten quick keys heard more than once";
    drag(app, "ctrl", 150, 40, 0, 24);
    waitForHeard(browser, "Zoom 110 %. The track cut at the left and right edges.");
    clickButton(browser, latestPlaces(browser), "zoom-out");
    waitForHeard(browser, "Zoom 100 %. The whole track in view.");
    // A second step the same way is heard too, saying where the picture is.
    clickButton(browser, latestPlaces(browser), "pan-right");
    waitForHeard(browser, "Moved 10 pixels right.");
    clickButton(browser, latestPlaces(browser), "pan-right");
    waitForHeard(browser, "Moved 20 pixels right. The track cut at the right edge.");
    clickButton(browser, latestPlaces(browser), "pan-right");
    waitForHeard(browser, "Moved 30 pixels right.");
    clickButton(browser, latestPlaces(browser), "pan-left");
    waitForHeard(browser, "Moved 20 pixels right.");
    clickButton(browser, latestPlaces(browser), "pan-left");
    waitForHeard(browser, "Moved 10 pixels right. The whole track in view.");
    clickButton(browser, latestPlaces(browser), "pan-left");
    waitForHeard(browser, "Centred.");

    // Running again: heard once, then nothing more while the spheres move.
    key(app, "space");
    const Places running = waitForHeard(browser, "41 spheres running.");
    const size_t reports = everyPlacesReport(browser).size();
    Picture p = capture(app);
    for (int i = 0; i < 3; ++i) {
        p = waitUntilPictureChanges(app, p);
        ASSERT_FALSE(p.empty()) << "the spheres do not move";
    }
    nap(1); // two of the page's reports
    const std::vector<Places> all = everyPlacesReport(browser);
    for (size_t i = reports; i < all.size(); ++i) {
        EXPECT_EQ(all[i].heard, running.heard) << "said while the spheres ran";
        EXPECT_EQ(all[i].words, running.words) << "the words changed while the spheres ran";
        EXPECT_EQ(all[i].said, running.said) << "said while the spheres ran";
    }

    // A key held down, as the keyboard repeats it, makes the spheres larger
    // and is heard once, after it is let go and things settle.
    const Places beforeHeld = latestPlaces(browser);
    ASSERT_FALSE(beforeHeld.facts.empty());
    focus(app);
    xdotool("keydown a sleep 1.5 keyup a");
    // The count goes up as the words are given; they are in the live
    // region a moment later.
    waitForReport(
        browser,
        [&](const Places &p) {
            return p.said > beforeHeld.said && p.heard.rfind("Spheres of radius ", 0) == 0;
        },
        "the spheres' radius said after the held key");
    nap(1); // past the half second, and two of the page's reports
    const Places settled = latestPlaces(browser);
    EXPECT_EQ(settled.said, beforeHeld.said + 1) << "the held key was heard more than once";
    ASSERT_EQ(settled.facts.size(), size_t(FACTS));
    EXPECT_GT(settled.facts[FACT_RADIUS], beforeHeld.facts[FACT_RADIUS]);
}

// What a key's button does, held against what its accessible name says:
// each button with a key (but Esc, which ends the program) is pressed, and
// the program's records in the page's reports must change as its name
// says, and nothing else of them. The name's words are read as a user
// reads them: "spheres 1 % larger", "one sphere less", "turn about y by
// −10 degrees", "preset view, turned half round about x", ...
struct WebKeyNames : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebKeyNames, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

// The records a button named `name` should leave from `before`; false if
// the name says nothing this test knows how to judge.
bool effectOfName(const std::string &name, const std::vector<double> &before,
                  std::vector<double> &after) {
    after = before;
    const std::string what =
        name.substr(name.find(": ") == std::string::npos ? 0 : name.find(": ") + 2);
    if (what == "pause or resume the spheres") {
        after[FACT_RUNNING] = 1 - before[FACT_RUNNING];
        return true;
    }
    if (what == "one sphere more" || what == "one sphere less") {
        after[FACT_SPHERES] += what == "one sphere more" ? 1 : -1;
        return true;
    }
    // A size one step (1 %) up or down.
    struct Size {
        const char *noun, *up, *down;
        Fact fact;
    };
    static const Size SIZES[] = {{"spheres", "larger", "smaller", FACT_RADIUS},
                                 {"straights", "longer", "shorter", FACT_STRAIGHT},
                                 {"turns", "wider", "narrower", FACT_TURN_RADIUS},
                                 {"speed", "higher", "lower", FACT_SPEED}};
    for (const Size &size : SIZES)
        for (const bool up : {true, false})
            if (what == std::string(size.noun) + " 1 % " + (up ? size.up : size.down)) {
                after[size.fact] = up ? before[size.fact] * 1.01 : before[size.fact] / 1.01;
                return true;
            }
    const Fact keyTurn[3] = {FACT_KEY_ROT_X, FACT_KEY_ROT_Y, FACT_KEY_ROT_Z};
    const std::string minus = "\xe2\x88\x92"; // −, as the names write it
    std::smatch m;
    static const std::regex MODEL("turn the model (\\d+) degrees (back )?about its ([xyz]) axis");
    static const std::regex TURN("turn about ([xyz]) by ([+]|\xe2\x88\x92)(\\d+) degrees?");
    static const std::regex PRESET("preset view, (straight on|turned half round about ([xyz]))");
    if (std::regex_match(what, m, MODEL)) {
        after[keyTurn[m[3].str()[0] - 'x']] += (m[2].matched ? -1 : 1) * std::stod(m[1].str());
        return true;
    }
    if (std::regex_match(what, m, TURN)) {
        after[keyTurn[m[1].str()[0] - 'x']] +=
            (m[2].str() == minus ? -1 : 1) * std::stod(m[3].str());
        return true;
    }
    if (std::regex_match(what, m, PRESET)) {
        for (int axis = 0; axis < 3; ++axis) {
            after[FACT_ROT_X + axis] = 0;
            after[keyTurn[axis]] = m[2].matched && m[2].str()[0] - 'x' == axis ? 180 : 0;
        }
        return true;
    }
    return false;
}

bool sameFacts(const std::vector<double> &a, const std::vector<double> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5 * std::max(1.0, std::fabs(b[i]))) return false;
    return true;
}

std::string factsText(const std::vector<double> &facts) {
    std::string text;
    for (const double f : facts)
        text += (text.empty() ? "" : " ") + std::to_string(f);
    return text;
}

TEST_P(WebKeyNames, EachKeyButtonDoesWhatItsNameSays) {
    PageOptions options = withPlaces();
    // Tall enough to show every key's button, down to Esc, without scrolling.
    options.height = 1000;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    const Places first = waitForReport(
        browser, [](const Places &p) { return !p.facts.empty() && !p.names.empty(); },
        "the program's records and the buttons' names");
    ASSERT_FALSE(first.facts.empty());
    size_t pressed = 0;
    for (const std::string &button : TAB_ORDER) {
        if (!first.names.count(button) || button == "Escape") continue;
        const std::string &name = first.names.at(button);
        SCOPED_TRACE(button + ", named \"" + name + "\"");
        // A preset view is pressed on a view turned a little, so that it
        // changes something.
        if (name.find("preset view") != std::string::npos) {
            const std::vector<double> unturned = latestPlaces(browser).facts;
            ASSERT_EQ(unturned.size(), size_t(FACTS));
            key(app, "x");
            waitForReport(
                browser,
                [&](const Places &p) {
                    return !p.facts.empty() &&
                           p.facts[FACT_KEY_ROT_X] == unturned[FACT_KEY_ROT_X] + 2;
                },
                "the view turned by x");
        }
        const Places before = latestPlaces(browser);
        ASSERT_EQ(before.facts.size(), size_t(FACTS));
        std::vector<double> expected;
        ASSERT_TRUE(effectOfName(name, before.facts, expected))
            << "no effect known for the name \"" << name << "\"";
        clickButton(browser, before, button);
        waitForReport(
            browser, [&](const Places &p) { return sameFacts(p.facts, expected); },
            "the records " + factsText(expected) + " from " + factsText(before.facts));
        if (HasFailure()) return;
        ++pressed;
    }
    // Every button of a key but Esc.
    EXPECT_EQ(pressed, first.names.size() - 1);
    EXPECT_EQ(pressed, TAB_ORDER.size() - 9);
}

// Less motion, set as the user sets it: the page starts with the spheres
// waiting on a still picture and says why and how to start them; its
// button (or space on the picture) starts them, and the words go.
struct WebLessMotion : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebLessMotion, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

TEST_P(WebLessMotion, SpheresWaitUntilStarted) {
    PageOptions options = withPlaces();
    options.reducedMotion = true;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    const Places paused = waitForWords(browser, "40 spheres paused");
    ASSERT_TRUE(paused.boxes.count("play")) << "the page does not offer to start the spheres";
    const Picture still = waitUntilPictureSettles(app);
    nap(1);
    EXPECT_EQ(capture(app), still) << "the spheres moved";
    clickButton(browser, latestPlaces(browser), "play");
    waitForWords(browser, "40 spheres running");
    EXPECT_FALSE(waitUntilPictureChanges(app, still).empty()) << "the spheres did not start";
    waitForReport(
        browser, [](const Places &p) { return !p.boxes.count("play"); }, "the note gone");
    key(app, "space");
    waitForWords(browser, "40 spheres paused");
}

// And without the setting, the spheres run from the start, and the page
// offers nothing to start them.
TEST_P(WebLessMotion, WithoutTheSettingSpheresRun) {
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), withPlaces()));
    const Places running = waitForWords(browser, "40 spheres running");
    EXPECT_FALSE(running.boxes.count("play"));
    EXPECT_FALSE(waitUntilPictureChanges(app, capture(app)).empty());
}

} // namespace
