// The picture in words (web/view_words.h): a table of views, each made as
// a user makes it, through the view module's own key and drag handlers,
// against its exact words; and views whose pictures differ read
// differently.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "scene/startup.h"
#include "scene/track.h"
#include "support/gl_standin.h"
#include "view/view_box.h"
#include "view/view_state.h"
#include "web/view_words.h"

namespace {

using namespace tavrolin;

const int S = GLUT_ACTIVE_SHIFT, C = GLUT_ACTIVE_CTRL, A = GLUT_ACTIVE_ALT;

// The program's view at start in a `width` x `height` window: its box, as
// reshape fits it, is what the drags convert pixels with.
void startView(int width, int height) {
    viewState = ViewState{};
    standin::reset();
    const StartBox &b = START_BOX;
    viewSetBox(b.left, b.right, b.bottom, b.top, b.nearVal, b.farVal);
    OrthoBox box;
    ASSERT_TRUE(
        fitViewBox(width, height, b.left, b.right, b.bottom, b.top, b.nearVal, b.farVal, &box));
    standin::projection[0] = float(2 / (box.right - box.left));
    standin::projection[5] = float(2 / (box.top - box.bottom));
    standin::projection[10] = float(-2 / (box.farVal - box.nearVal));
    standin::projection[15] = 1;
    standin::windowWidth = width;
}

// A drag from the window's middle by (dx, dy) pixels with `mods` held, in
// one motion, as the page's zoom and pan buttons give it.
void drag(int mods, int dx, int dy) {
    standin::modifiers = mods;
    viewMouseCallback(GLUT_LEFT_BUTTON, GLUT_DOWN, 150, 75);
    viewMotionCallback(150 + dx, 75 + dy);
    viewMouseCallback(GLUT_LEFT_BUTTON, GLUT_UP, 150 + dx, 75 + dy);
}

// Does what `moves` says, one after the other, separated by spaces: a key
// ("x", "PageDown", "ctrl+Right", "alt+Up") or a button of the page
// ("zoom-in", "pan-left": the Ctrl drag of 24 pixels or the Alt drag of 10
// it gives), each followed by "*N" to do it N times.
void make(const std::string &moves) {
    std::istringstream in(moves);
    for (std::string move; in >> move;) {
        int times = 1;
        const size_t star = move.find('*');
        if (star != std::string::npos) {
            times = std::stoi(move.substr(star + 1));
            move = move.substr(0, star);
        }
        int mods = 0;
        for (size_t plus; (plus = move.find('+')) != std::string::npos && plus + 1 < move.size();) {
            const std::string mod = move.substr(0, plus);
            mods |= mod == "ctrl" ? C : mod == "alt" ? A : mod == "shift" ? S : 0;
            move = move.substr(plus + 1);
        }
        const struct {
            const char *name;
            int key;
        } specials[] = {{"Left", GLUT_KEY_LEFT},      {"Right", GLUT_KEY_RIGHT},
                        {"Up", GLUT_KEY_UP},          {"Down", GLUT_KEY_DOWN},
                        {"PageUp", GLUT_KEY_PAGE_UP}, {"PageDown", GLUT_KEY_PAGE_DOWN}};
        const struct {
            const char *name;
            int mods, dx, dy;
        } buttons[] = {{"zoom-in", C, 0, 24},   {"zoom-out", C, 0, -24}, {"pan-left", A, -10, 0},
                       {"pan-right", A, 10, 0}, {"pan-up", A, 0, -10},   {"pan-down", A, 0, 10}};
        bool known = false;
        for (int i = 0; i < times; ++i) {
            standin::modifiers = mods;
            if (move.size() == 1) {
                known = viewKey(move[0], 0, 0);
                continue;
            }
            for (const auto &s : specials)
                if (move == s.name) known = viewSpecialKey(s.key, 0, 0);
            for (const auto &b : buttons)
                if (move == b.name) {
                    drag(b.mods, b.dx, b.dy);
                    known = true;
                }
        }
        ASSERT_TRUE(known) << "no such move: " << move;
    }
}

ViewWords wordsOf(int width, int height, float pixelsPerCssPixel = 1) {
    ViewWords words;
    describeView(track, viewState, width, height, pixelsPerCssPixel, &words);
    return words;
}

std::string joined(const ViewWords &words) {
    char text[sizeof(ViewWords) + VIEW_WORD_PARTS];
    joinViewWords(words, text, sizeof text);
    return text;
}

struct ViewCase {
    const char *name;
    const char *moves;
    int width, height;
    const char *view, *straights, *zoom, *pan, *shown;
};

void PrintTo(const ViewCase &c, std::ostream *os) {
    *os << "\"" << c.name << "\"";
}

const ViewCase VIEWS[] = {
    {"start", "", 300, 150, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %", "centred",
     "the whole track in view"},
    // The presets: each half a turn about one axis, each its own picture.
    {"turned about y", "ctrl+Right", 300, 150,
     "turned over, seen from below, the spheres going anticlockwise",
     "the straights across, the track's x axis to the left", "zoom 100 %", "centred",
     "the whole track in view"},
    {"flipped about x", "ctrl+Down", 300, 150,
     "turned over, seen from below, the spheres going anticlockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %", "centred",
     "the whole track in view"},
    {"turned in its plane", "ctrl+PageUp", 300, 150, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the left", "zoom 100 %", "centred",
     "the whole track in view"},
    {"back to the start", "ctrl+PageUp ctrl+Left", 300, 150,
     "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %", "centred",
     "the whole track in view"},
    // Rolls, then a tip of the rolled track: named in the screen's frame.
    {"rolled a degree", "PageUp", 300, 150, "seen from above, the spheres going clockwise",
     "the straights falling 1 degree to the right, the track's x axis to the right", "zoom 100 %",
     "centred", "the whole track in view"},
    {"rolled 45 degrees", "alt+PageDown*4 PageDown*5", 300, 150,
     "seen from above, the spheres going clockwise",
     "the straights rising 45 degrees to the right, the track's x axis to the right", "zoom 100 %",
     "centred", "the track cut at the top and bottom edges"},
    {"rolled upright, tipped", "PageDown*90 Up*30", 300, 150,
     "seen from above, tipped 30 degrees, its near side at the bottom, the spheres going "
     "clockwise",
     "the straights upright, foreshortened to 87 %, the track's x axis up", "zoom 100 %", "centred",
     "the track cut at the top and bottom edges"},
    {"tipped back", "alt+Down*3", 300, 150,
     "seen from above, tipped 30 degrees, its near side at the top, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %", "centred",
     "the whole track in view"},
    {"turned over, tipped", "ctrl+Right alt+Left*2", 300, 150,
     "turned over, seen from below, tipped 20 degrees, its near side at the right, the spheres "
     "going anticlockwise",
     "the straights across, foreshortened to 94 %, the track's x axis to the left", "zoom 100 %",
     "centred", "the whole track in view"},
    // Edge on: a line, seen from the track's end or its side.
    {"edge on, from the end", "y*45", 300, 150,
     "seen edge on, a line standing upright, the nearest spheres going up",
     "the straights end on, the track's x axis away from the viewer", "zoom 100 %", "centred",
     "the whole track in view"},
    {"edge on, from the side", "x*45", 300, 150,
     "seen edge on, a line lying across, the nearest spheres going right",
     "the straights across, the track's x axis to the right", "zoom 100 %", "centred",
     "the whole track in view"},
    // Zoomed in on the track edge on: its middle above and below the
    // window, its ends beyond the depth of the view box.
    {"edge on, zoomed in", "y*45 zoom-in*15", 300, 150,
     "seen edge on, a line standing upright, the nearest spheres going up",
     "the straights end on, the track's x axis away from the viewer", "zoom 416 %", "centred",
     "nothing of the track in view: its parts lie beyond the top and bottom edges and the near "
     "and far limits of depth"},
    {"edge on, zoomed in less", "y*45 zoom-in*13", 300, 150,
     "seen edge on, a line standing upright, the nearest spheres going up",
     "the straights end on, the track's x axis away from the viewer", "zoom 344 %", "centred",
     "the track cut at the top and bottom edges"},
    // Zoom: the ends cut at 110 %; figures down to 1 %.
    {"zoomed in a step", "zoom-in", 300, 150, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 110 %", "centred",
     "the track cut at the left and right edges"},
    {"zoomed out a step", "zoom-out", 300, 150, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 91 %", "centred",
     "the whole track in view"},
    {"zoomed out to a few %", "zoom-out*30", 300, 150,
     "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 5.8 %", "centred",
     "the whole track in view"},
    {"zoomed out below 1 %", "zoom-out*56", 300, 150,
     "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom less than 1 %", "centred",
     "the whole track in view"},
    {"zoomed out below a pixel", "zoom-out*75", 300, 150,
     "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom less than 1 %", "centred",
     "the whole track in view, smaller than a pixel"},
    {"zoomed in inside the track", "zoom-in*48", 300, 150,
     "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 9582 %", "centred",
     "nothing of the track in view: its parts lie beyond the left, right, top and bottom edges"},
    // Pan: in CSS pixels from the middle, out of view past 292 of them.
    {"panned a step", "pan-right", 300, 150, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %", "moved 10 pixels right",
     "the whole track in view"},
    {"panned two steps", "pan-right*2", 300, 150, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %", "moved 20 pixels right",
     "the track cut at the right edge"},
    {"panned both ways", "pan-left*3 pan-up", 300, 150,
     "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %",
     "moved 30 pixels left and 10 up", "the track cut at the left edge"},
    {"panned to the edge", "pan-right*28", 300, 150, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %",
     "moved 280 pixels right", "the track cut at the right edge"},
    {"panned out of view", "pan-right*29", 300, 150, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %",
     "moved 290 pixels right", "the track out of view, beyond the right edge"},
    {"panned out past a corner", "pan-down*20 pan-left*40", 300, 150,
     "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %",
     "moved 400 pixels left and 200 down",
     "the track out of view, beyond the left and bottom edges"},
    // A full screen of 1280 x 720, wider than the track at the start.
    {"full screen", "pan-up", 1280, 720, "seen from above, the spheres going clockwise",
     "the straights across, the track's x axis to the right", "zoom 100 %", "moved 10 pixels up",
     "the track cut at the left and right edges"},
};

struct ViewWordsTable : ::testing::TestWithParam<ViewCase> {};
INSTANTIATE_TEST_SUITE_P(Views, ViewWordsTable, ::testing::ValuesIn(VIEWS),
                         [](const ::testing::TestParamInfo<ViewCase> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST_P(ViewWordsTable, SayWhatThePictureShows) {
    const ViewCase &c = GetParam();
    track = TrackParams{};
    ASSERT_NO_FATAL_FAILURE(startView(c.width, c.height));
    ASSERT_NO_FATAL_FAILURE(make(c.moves));
    const ViewWords w = wordsOf(c.width, c.height);
    EXPECT_STREQ(w.view, c.view);
    EXPECT_STREQ(w.straights, c.straights);
    EXPECT_STREQ(w.zoom, c.zoom);
    EXPECT_STREQ(w.pan, c.pan);
    EXPECT_STREQ(w.shown, c.shown);
}

// Every view of the table is a picture of its own; so are its words.
TEST(ViewWordsDiffer, EveryViewOfTheTableReadsDifferently) {
    std::set<std::string> seen;
    for (const ViewCase &c : VIEWS) {
        if (std::string(c.name) == "back to the start") continue; // the start's picture again
        track = TrackParams{};
        startView(c.width, c.height);
        make(c.moves);
        const std::string words = joined(wordsOf(c.width, c.height));
        EXPECT_TRUE(seen.insert(words).second) << c.name << " reads as another view:\n" << words;
    }
}

// A degree's turn about any axis, by the mouse or the keys, changes the
// picture; each of the 360 turned views reads differently from the others.
TEST(ViewWordsDiffer, EachDegreeOfEveryTurnReadsDifferently) {
    const char *const turns[] = {"PageUp", "Up", "Right"};
    for (const char *turn : turns) {
        SCOPED_TRACE(turn);
        track = TrackParams{};
        startView(300, 150);
        std::set<std::string> seen;
        for (int degree = 0; degree < 360; ++degree) {
            const std::string words = joined(wordsOf(300, 150));
            EXPECT_TRUE(seen.insert(words).second) << degree << " degrees:\n" << words;
            make(turn);
        }
    }
    // The mouse's turn comes before the keys': a Shift drag tips the rolled
    // track about the screen's x axis, as the keys tip the track about its own.
    track = TrackParams{};
    startView(300, 150);
    make("PageDown*90");
    const std::string rolled = joined(wordsOf(300, 150));
    drag(S, 0, 30);
    const ViewWords tipped = wordsOf(300, 150);
    EXPECT_NE(joined(tipped), rolled);
    EXPECT_STREQ(tipped.view, "seen from above, tipped 30 degrees, its near side at the top, the "
                              "spheres going clockwise");
    EXPECT_STREQ(tipped.straights,
                 "the straights upright, foreshortened to 87 %, the track's x axis up");
}

// Every zoom or pan step changes the words, the second the same way too.
TEST(ViewWordsDiffer, EachZoomAndPanStepReadsDifferently) {
    const char *const steps[] = {"zoom-in",   "zoom-out", "pan-left",
                                 "pan-right", "pan-up",   "pan-down"};
    for (const char *step : steps) {
        SCOPED_TRACE(step);
        track = TrackParams{};
        startView(300, 150);
        std::string before = joined(wordsOf(300, 150));
        // Zooming out, down to 1 %; zooming in, up to 10000 %.
        for (int i = 0; i < 48; ++i) {
            make(step);
            const std::string after = joined(wordsOf(300, 150));
            EXPECT_NE(after, before) << "step " << i + 1;
            before = after;
        }
    }
}

// The scene's own parts, as the page showed them before: figures without
// trailing zeros.
TEST(ViewWordsScene, SpheresTrackAndSpeed) {
    startView(300, 150);
    track = TrackParams{};
    ViewWords w = wordsOf(300, 150);
    EXPECT_STREQ(w.spheres, "40 spheres running");
    EXPECT_STREQ(w.radius, "spheres of radius 1");
    EXPECT_STREQ(w.track, "turns of radius 8, straights 37 long");
    EXPECT_STREQ(w.speed, "speed 0.2 a frame");
    track.sphereCount = 1;
    track.animating = 0;
    track.sphereRadius = 1.0f * 1.01f * 1.01f;
    track.turnRadius = 8.0f * 0.99f;
    track.straightLength = 37.0f * 1.01f;
    track.speed = 0.2f * 1.01f;
    w = wordsOf(300, 150);
    EXPECT_STREQ(w.spheres, "1 sphere paused");
    EXPECT_STREQ(w.radius, "spheres of radius 1.02");
    EXPECT_STREQ(w.track, "turns of radius 7.92, straights 37.37 long");
    EXPECT_STREQ(w.speed, "speed 0.202 a frame");
    EXPECT_EQ(joined(w), "1 sphere paused\nspheres of radius 1.02\nturns of radius 7.92, "
                         "straights 37.37 long\nspeed 0.202 a frame\nseen from above, the spheres "
                         "going clockwise\nthe straights across, the track's x axis to the "
                         "right\nzoom 100 %\ncentred\nthe whole track in view\n");
}

// Pixels are the page's CSS pixels: at two device pixels to one, the same
// pan is half as many.
TEST(ViewWordsScene, PanInCssPixels) {
    track = TrackParams{};
    startView(600, 300);
    drag(A, 40, 0);
    EXPECT_STREQ(wordsOf(600, 300, 2).pan, "moved 20 pixels right");
    EXPECT_STREQ(wordsOf(600, 300, 1).pan, "moved 40 pixels right");
    // The same pan in a full screen of 1280 x 720 is more pixels.
    startView(300, 150);
    drag(A, 0, -10);
    EXPECT_STREQ(wordsOf(1280, 720).pan, "moved 48 pixels up");
}

// A window of no size shows nothing, and the words say so.
TEST(ViewWordsScene, NoWindowNoPicture) {
    track = TrackParams{};
    startView(300, 150);
    EXPECT_STREQ(wordsOf(0, 150).shown, "no picture: the window has no size");
}

} // namespace
