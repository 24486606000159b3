// The program under a long run, a flood of random input and extreme values
// from the keyboard, and under valgrind: it keeps running and drawing, keeps
// its spheres on the track, keeps its memory flat and leaks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "support/app.h"
#include "support/scene_sizes.h"
#include "harness/x/frame_counter.h"

using harness::nap;
using harness::now;

namespace {

float lapLength(float R, float L) {
    return 2 * L + 6.28318 * R;
}

// Resident memory of a process in kB, from /proc; -1 if it cannot be read.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Share of `samples` points, evenly spread along the stadium at `offset`,
// where the picture is drawn (not background).
double drawnShareAlong(const Picture &p, double offset, double R, double L, int samples = 300) {
    const WorldMap map = worldMap(p.width, p.height);
    int drawn = 0;
    for (int i = 0; i < samples; ++i) {
        const Point w = stadiumPoint((i + 0.5) / samples * lapLength(R, L), R, L, offset);
        const int x = int(map.toPixelX(w.x)), y = int(map.toPixelY(w.y));
        if (x >= 0 && y >= 0 && x < p.width && y < p.height && !p.isBackground(x, y)) ++drawn;
    }
    return double(drawn) / samples;
}

// Complaints about the shares drawn along the stadium at each of `offsets`
// that lie outside [low, high]; "" when none does.
std::string bandShares(const Picture &p, std::initializer_list<double> offsets, double low,
                       double high) {
    std::ostringstream wrong;
    for (double offset : offsets) {
        const double share = drawnShareAlong(p, offset, R0, L0);
        if (share < low || share > high)
            wrong << share << " drawn at " << offset << " from the track; ";
    }
    return wrong.str();
}

// The largest distance from the stadium of any drawn pixel's centre.
double farthestDrawnPixel(const Picture &p, double R, double L) {
    const WorldMap map = worldMap(p.width, p.height);
    double farthest = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (!p.isBackground(x, y))
                farthest = std::max(farthest, distanceToStadium(map.toWorldX(x + 0.5),
                                                                map.toWorldY(y + 0.5), R, L));
    return farthest;
}

struct Robustness : ::testing::Test {
    App app;
    void TearDown() override { stopApp(app); }
};

// ---------------------------------------------------------------- soak ---

// Some three thousand frames of animation with the default scene, about a
// minute on an idle machine. The program allocates nothing of its own while
// it runs; freeglut and the GL driver allocate and free buffers for every
// sphere of every frame (hundreds of MB a minute). AddressSanitizer's
// quarantine would hold on to those freed blocks and raise the resident size
// by up to 256 MB before it levels off, so it is turned off here: freed
// memory is reused at once, as in the plain program, and what remains is the
// memory actually held. Measured that way the resident size stays within a
// band well under 100 kB wide once warm. The 512 kB allowance is several
// times that noise, while a leak of 1 kB a frame (tried with a preloaded
// wrapper of glutSwapBuffers) grows it by some 3 MB over the run.
//
// Everything is counted in frames (one X damage report per buffer swap),
// not in seconds: on a busy machine the program draws fewer frames a second,
// and a warm-up or a run measured by the clock would then hold fewer frames.
TEST_F(Robustness, SoakKeepsMemoryFlatAndKeepsAnimating) {
    const long WARM_UP_FRAMES = 300, FRAMES_PER_SAMPLE = 60, SAMPLES = 50;
    // The longest a sample's frames may take: over ten times what they take
    // on an idle machine.
    const double SAMPLE_SECONDS = 15;
    const long ALLOWANCE_KB = 512;
    ASSERT_NO_FATAL_FAILURE(
        startApp(app, "", Launch{"", {"ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0"}}));
    harness::FrameCounter frames;
    ASSERT_TRUE(harness::startCounting(frames, app.window)) << "no DAMAGE extension";
    const double start = now();
    long counted = harness::countFrames(frames, WARM_UP_FRAMES, 60);
    EXPECT_EQ(counted, WARM_UP_FRAMES) << "frames of the warm-up seen in a minute";

    std::vector<long> samples;
    std::vector<double> times; // seconds since the start, for the report
    while (counted == WARM_UP_FRAMES + long(samples.size()) * FRAMES_PER_SAMPLE &&
           long(samples.size()) < SAMPLES) {
        const long kb = residentKb(app.pid);
        if (kb <= 0) break;
        samples.push_back(kb);
        times.push_back(now() - start);
        counted = harness::countFrames(frames, counted + FRAMES_PER_SAMPLE, SAMPLE_SECONDS);
    }
    harness::stopCounting(frames);
    std::ostringstream all;
    for (size_t i = 0; i < samples.size(); ++i)
        all << samples[i] << (i % 10 == 9 ? " |" : "") << ' ';
    RecordProperty("rss_kb", all.str());
    std::printf("resident kB every %ld frames after %ld, %zu samples in %.1f s: %s\n",
                FRAMES_PER_SAMPLE, WARM_UP_FRAMES, samples.size(), now() - start,
                all.str().c_str());
    ASSERT_TRUE(isRunning(app)) << "ended after " << counted << " frames";
    ASSERT_EQ(samples.size(), size_t(SAMPLES))
        << "after " << samples.size() << " samples (the last at "
        << (times.empty() ? 0 : times.back()) << " s), " << counted << " frames in all; "
        << "the program drew fewer than " << FRAMES_PER_SAMPLE << " frames in " << SAMPLE_SECONDS
        << " s or could not be read";

    // The highest of the first ten samples against the highest of the last ten.
    const long early = *std::max_element(samples.begin(), samples.begin() + 10);
    const long late = *std::max_element(samples.end() - 10, samples.end());
    EXPECT_LE(late - early, ALLOWANCE_KB) << "resident memory grew: " << all.str();

    const Picture before = capture(app);
    EXPECT_FALSE(waitUntilPictureChanges(app, before).empty()) << "not animating after the soak";
    key(app, "Escape");
    ASSERT_TRUE(waitForExit(app, 10));
    EXPECT_EQ(app.exitStatus, 0);
}

// --------------------------------------------------------- input storm ---

// Keys of the storm: every scene and view key, Enter, Tab, the function
// keys, the editing and navigation keys and the digits. Never Escape.
const char *const STORM_KEYS[] = {
    "space",  "plus",   "minus", "a",     "A",  "d",    "D",      "r",    "R",   "v",    "V",
    "x",      "X",      "y",     "Y",     "z",  "Z",    "Return", "Tab",  "F1",  "F2",   "F3",
    "F4",     "F5",     "F6",    "F7",    "F8", "F9",   "F10",    "F11",  "F12", "Home", "End",
    "Insert", "Delete", "Left",  "Right", "Up", "Down", "Prior",  "Next", "0",   "1",    "2",
    "3",      "4",      "5",     "6",     "7",  "8",    "9"};

// Window sizes of the storm, from a single pixel to far beyond the screen.
const int STORM_SIZES[][2] = {{1, 1},       {1, 2},     {2, 1},     {1, 700},
                              {700, 1},     {3, 3},     {2500, 40}, {40, 2500},
                              {1600, 1200}, {300, 150}, {150, 300}, {301, 151}};

std::string modifiers(unsigned bits) {
    std::string m;
    if (bits & 1) m += "shift+";
    if (bits & 2) m += "ctrl+";
    if (bits & 4) m += "alt+";
    return m;
}

std::string chord(std::mt19937 &rng) {
    const std::string k = STORM_KEYS[rng() % (sizeof STORM_KEYS / sizeof *STORM_KEYS)];
    unsigned bits = rng() % 8;
    // Xlib turns Ctrl+3 into the Escape character, which would end the
    // program; with Shift it stays '#'.
    if (k == "3" && (bits & 2) && !(bits & 1)) bits &= ~2u;
    return modifiers(bits) + k;
}

// The part of the window that lies on the 1280 x 1024 screen.
Geometry visiblePart(const Geometry &g) {
    const int x0 = std::max(g.x, 0), y0 = std::max(g.y, 0);
    const int x1 = std::min(g.x + g.width, 1280), y1 = std::min(g.y + g.height, 1024);
    return {x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
}

Point randomPointIn(std::mt19937 &rng, const Geometry &g) {
    return {double(g.x + int(rng() % g.width)), double(g.y + int(rng() % g.height))};
}

std::string moveTo(const Point &p) {
    return " mousemove " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y));
}

bool menuShown() {
    for (const TopWindow &w : mappedTopWindows())
        if (w.overrideRedirect) return true;
    return false;
}

// The xdotool commands that press and release the modifiers of a chord
// prefix such as "ctrl+alt+" (empty for none).
void holdModifiers(const std::string &mods, std::string &down, std::string &up) {
    if (mods.empty()) return;
    std::string keys = mods.substr(0, mods.size() - 1);
    std::replace(keys.begin(), keys.end(), '+', ' ');
    down = " keydown " + keys;
    up = " keyup " + keys;
}

// A drag with button 1 or 2 under random modifiers, through a few random
// points and back to where it started, so that the turns, zooms and pans it
// makes cancel out and the picture stays in view.
std::string randomDrag(std::mt19937 &rng, const Geometry &area) {
    const std::string mods = modifiers(rng() % 8);
    std::string down, up;
    holdModifiers(mods, down, up);
    const int button = 1 + int(rng() % 2);
    const Point start = randomPointIn(rng, area);
    std::string cmd = moveTo(start) + down + " mousedown " + std::to_string(button);
    const int steps = 2 + int(rng() % 4);
    for (int i = 0; i < steps; ++i)
        cmd += moveTo(randomPointIn(rng, area));
    cmd += moveTo(start) + " mouseup " + std::to_string(button) + up;
    return cmd;
}

// Opens the pop-up menu with button 3 (under random modifiers), drags away
// from it up and to the left and lets go there, then clicks button 1 at that
// spot, outside the menu: the menu closes and "Quitter" is never chosen.
// Returns whether the menu was seen open.
bool menuEpisode(const App &app, std::mt19937 &rng) {
    const Geometry g = geometry(app);
    // The menu opens with its top-left corner at the pointer.
    const Point at{double(g.x + 40 + int(rng() % (g.width - 40))),
                   double(g.y + 30 + int(rng() % (g.height - 30)))};
    const Point away{at.x - 5 - int(rng() % 30), at.y - 5 - int(rng() % 20)};
    const std::string mods = modifiers(rng() % 8);
    std::string down, up;
    holdModifiers(mods, down, up);
    xdotool(moveTo(at).substr(1) + down + " mousedown 3" +
            moveTo({(at.x + away.x) / 2, (at.y + away.y) / 2}) + moveTo(away) + " mouseup 3" + up);
    const double deadline = now() + 5;
    while (!menuShown() && now() < deadline)
        nap(0.02);
    const bool opened = menuShown();
    if (opened) xdotool(moveTo(away).substr(1) + " click 1");
    const double closeBy = now() + 5;
    while (menuShown() && now() < closeBy)
        nap(0.02);
    EXPECT_FALSE(menuShown()) << "the menu stayed open after a click away from it";
    return opened;
}

void resizeTo(const App &app, int w, int h) {
    xdotool("windowsize " + std::to_string(app.window) + " " + std::to_string(w) + " " +
            std::to_string(h));
    const double deadline = now() + 5;
    while (geometry(app).width != w || geometry(app).height != h) {
        ASSERT_LT(now(), deadline) << "window not resized to " << w << " x " << h;
        nap(0.02);
    }
}

TEST_F(Robustness, InputStormThenEscapeExitsCleanly) {
    const int BATCHES = 20, KEYS_PER_BATCH = 50, DRAGS_PER_BATCH = 3;
    ASSERT_NO_FATAL_FAILURE(startApp(app));
    std::mt19937 rng(20240611);
    int keys = 0, drags = 0, resizes = 0, menus = 0, menusOpened = 0;
    const double start = now();

    for (int batch = 0; batch < BATCHES; ++batch) {
        std::string chords;
        for (int i = 0; i < KEYS_PER_BATCH; ++i, ++keys)
            chords += " " + chord(rng);
        focus(app);
        xdotool("key --delay 2" + chords);
        ASSERT_TRUE(isRunning(app)) << "ended during the keys of batch " << batch;

        const auto &size = STORM_SIZES[batch % (sizeof STORM_SIZES / sizeof *STORM_SIZES)];
        ASSERT_NO_FATAL_FAILURE(resizeTo(app, size[0], size[1]));
        ++resizes;
        ASSERT_TRUE(isRunning(app)) << "ended after resizing to " << size[0] << " x " << size[1];

        std::string dragCmd;
        const Geometry area = visiblePart(geometry(app));
        for (int i = 0; i < DRAGS_PER_BATCH; ++i, ++drags)
            dragCmd += randomDrag(rng, area);
        xdotool(dragCmd.substr(1));
        ASSERT_TRUE(isRunning(app)) << "ended during the drags of batch " << batch;

        if (batch % 4 == 3) {
            ASSERT_NO_FATAL_FAILURE(resizeTo(app, 300, 150));
            menusOpened += menuEpisode(app, rng);
            ++menus;
            ASSERT_TRUE(isRunning(app)) << "ended after the menu of batch " << batch;
        }
    }
    xdotool("keyup shift ctrl alt");
    std::printf("storm: %d keys, %d drags, %d resizes, %d menus (%d seen open) in %.1f s\n", keys,
                drags, resizes, menus, menusOpened, now() - start);
    EXPECT_EQ(menusOpened, menus) << "button 3 did not always open the menu";

    // Back to the first size: the window still answers and draws the track.
    ASSERT_NO_FATAL_FAILURE(resizeTo(app, 300, 150));
    ASSERT_TRUE(isRunning(app));
    const Picture before = capture(app);
    key(app, "z"); // turns the track in its plane, whether animating or not
    EXPECT_FALSE(waitUntilPictureChanges(app, before).empty()) << "the window no longer answers";
    EXPECT_GT(drawnPixels(capture(app)), 0);

    key(app, "Escape");
    ASSERT_TRUE(waitForExit(app, 10)) << "Escape did not end the program";
    EXPECT_EQ(app.exitStatus, 0);
}

// ------------------------------------------------------ extreme values ---

TEST_F(Robustness, MinusFarBelowOneLeavesOneSphere) {
    ASSERT_NO_FATAL_FAILURE(startApp(app));
    keyRepeated(app, "minus", 100, 1);
    const Picture p = pauseConfirmedByExtraSphere(app, 1);
    ASSERT_TRUE(isRunning(app));
    EXPECT_EQ(spheresOnTrack(p, 1, R0, L0), "");
}

TEST_F(Robustness, TwoThousandMoreSpheresStillDrawAndAnswer) {
    ASSERT_NO_FATAL_FAILURE(startApp(app));
    key(app, "space"); // paused: each batch of keys then costs one frame
    keyRepeated(app, "plus", 2000, 1);
    // 2040 spheres a twentieth of a unit apart draw one band of width 2 all
    // along the track, and nothing away from it.
    const Picture band = waitUntilCapturePasses(
        app,
        [](const Picture &p) {
            return bandShares(p, {0.75, -0.75}, 0.98, 1);
        },
        60);
    ASSERT_TRUE(isRunning(app));
    EXPECT_LT(farthestDrawnPixel(band, R0, L0), 1.3);

    // Halving the radius narrows the band: the window still answers.
    keyRepeated(app, "A", 70, 1);
    waitUntilCapturePasses(
        app,
        [](const Picture &p) {
            std::string wrong =
                bandShares(p, {0.75, -0.75}, 0, 0.02) + bandShares(p, {0.3, -0.3}, 0.98, 1);
            const double farthest = farthestDrawnPixel(p, R0, L0);
            if (farthest >= 0.8) wrong += "drawn " + std::to_string(farthest) + " off the track";
            return wrong;
        },
        60);
    EXPECT_TRUE(isRunning(app));
}

// Hundreds of A, D, R and V make every size and the speed tiny; as many a,
// d, r and v bring them back, within float rounding, to the defaults.
TEST_F(Robustness, TinyValuesAndBackAgain) {
    const int PRESSES = 400;
    ASSERT_NO_FATAL_FAILURE(startApp(app));
    for (const char *k : {"A", "D", "R", "V"})
        keyRepeated(app, k, PRESSES, 1);
    const float R = afterKeys(R0, -PRESSES), L = afterKeys(L0, -PRESSES);
    ASSERT_LT(R, 0.2f);
    // A loop about a unit and a half across, a few pixels, in the middle;
    // the spheres are far smaller than a pixel.
    const WorldMap map = worldMap(300, 150);
    const double reachX = (L / 2 + R) * map.scale + 2, reachY = R * map.scale + 2;
    waitUntilCapturePasses(
        app,
        [&](const Picture &p) {
            const Box box = drawnBox(p);
            if (box.minX >= 0 && box.minX >= map.cx - reachX && box.maxX <= map.cx + reachX &&
                box.minY >= map.cy - reachY && box.maxY <= map.cy + reachY)
                return std::string();
            return "drawn x " + std::to_string(box.minX) + " to " + std::to_string(box.maxX) +
                   ", y " + std::to_string(box.minY) + " to " + std::to_string(box.maxY) +
                   ", not within the middle dot";
        },
        30);
    ASSERT_TRUE(isRunning(app));

    for (const char *k : {"a", "d", "r", "v"})
        keyRepeated(app, k, PRESSES, 1);
    const Picture back = pauseConfirmedByExtraSphere(app, SPHERES);
    ASSERT_TRUE(isRunning(app));
    EXPECT_EQ(spheresOnTrack(back, SPHERES, afterKeys(R, PRESSES), afterKeys(L, PRESSES)), "");
}

// From the defaults, 700 presses of v take the speed past the lap length:
// each step runs more than a lap, and then the track shrinks under the
// spheres. They keep moving and stay on the drawn track.
TEST_F(Robustness, SpeedBeyondTheLapKeepsSpheresOnTheTrack) {
    const int FASTER = 700, FEWER = 15, SHORTER_TURNS = 30, SHORTER_STRAIGHTS = 50;
    ASSERT_GT(afterKeys(SPEED0, FASTER), lapLength(R0, L0));
    ASSERT_NO_FATAL_FAILURE(startApp(app));
    // 25 spheres stay apart on the shrunken track as well.
    keyRepeated(app, "minus", FEWER, 1);
    keyRepeated(app, "v", FASTER, 1);
    const Picture fast = pauseConfirmedByExtraSphere(app, 25);
    ASSERT_TRUE(isRunning(app));
    EXPECT_EQ(spheresOnTrack(fast, 25, R0, L0), "");

    key(app, "space");
    EXPECT_FALSE(waitUntilPictureChanges(app, fast).empty()) << "stopped moving";
    keyRepeated(app, "R", SHORTER_TURNS, 1);
    keyRepeated(app, "D", SHORTER_STRAIGHTS, 1);
    const float R = afterKeys(R0, -SHORTER_TURNS), L = afterKeys(L0, -SHORTER_STRAIGHTS);
    ASSERT_GT(afterKeys(SPEED0, FASTER), lapLength(R, L));
    for (int sample = 0; sample < 3; ++sample) {
        const Picture p = pauseConfirmedByExtraSphere(app, 25);
        ASSERT_TRUE(isRunning(app));
        EXPECT_EQ(spheresOnTrack(p, 25, R, L), "");
        key(app, "space");
        EXPECT_FALSE(waitUntilPictureChanges(app, p).empty()) << "stopped moving";
    }
}

// -------------------------------------------------------------- valgrind ---

// The number after `label` on the line that holds it, or -1.
long long numberAfter(const std::string &text, const std::string &label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    std::string digits;
    for (size_t i = at + label.size(); i < text.size() && text[i] != '\n'; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            digits += text[i];
        else if (text[i] != ',' && text[i] != ' ')
            break;
    }
    return digits.empty() ? -1 : std::atoll(digits.c_str());
}

// A few seconds of the program without sanitizers under valgrind's memcheck,
// with some keys and a drag, ended by Escape. LIBGL_ALWAYS_SOFTWARE takes
// Mesa straight to its software renderer: without it Mesa first probes for
// hardware drivers, which loads more libraries and brings valgrind reports
// from inside the dynamic loader. llvmpipe is named as the renderer: under
// valgrind it draws the default scene at about a frame a second, while the
// interpreting softpipe takes three to nine seconds a frame (the cost is the
// spheres' vertices). Starting takes some twenty seconds either way, mostly
// LLVM setting up. The suppressions cover only the GL driver's own state
// (tests/valgrind.supp).
TEST_F(Robustness, ValgrindFindsNoLeakAndNoError) {
    ASSERT_EQ(std::system("valgrind --version >/dev/null 2>&1"), 0)
        << "valgrind is missing (scripts/test installs it)";
    const std::string folder = newTestFolder("valgrind");
    ASSERT_FALSE(folder.empty());
    const std::string log = folder + "/valgrind.log";
    const std::string args = "--tool=memcheck --leak-check=full --errors-for-leak-kinds=definite "
                             "--keep-debuginfo=yes --num-callers=40 --suppressions=" +
                             std::string(TAVROLIN_VALGRIND_SUPP) + " --log-file=" + log + " " +
                             TAVROLIN_PLAIN_EXE;
    const double start = now();
    ASSERT_NO_FATAL_FAILURE(startApp(
        app, args, Launch{"valgrind", {"LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe"}, 75}));
    const double shown = now();

    Picture p = capture(app);
    for (int frames = 0; frames < 3; ++frames) {
        p = waitUntilPictureChanges(app, p, 20);
        ASSERT_FALSE(p.empty()) << "not animating under valgrind";
    }
    key(app, "plus x Right ctrl+Down a");
    const Geometry g = geometry(app);
    const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
    xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
            " keydown shift mousedown 1 mousemove " + std::to_string(cx + 20) + " " +
            std::to_string(cy + 10) + " mouseup 1 keyup shift");
    p = capture(app);
    ASSERT_FALSE(waitUntilPictureChanges(app, p, 20).empty());
    nap(std::max(0.0, shown + 3 - now()));

    key(app, "Escape");
    ASSERT_TRUE(waitForExit(app, 90)) << "no exit under valgrind";
    std::printf("valgrind: window after %.1f s, whole run %.1f s\n", shown - start, now() - start);
    EXPECT_EQ(app.exitStatus, 0);

    const std::string report = readFile(log);
    ASSERT_NE(report.find("LEAK SUMMARY"), std::string::npos) << report;
    EXPECT_EQ(numberAfter(report, "definitely lost:"), 0) << report;
    EXPECT_EQ(numberAfter(report, "ERROR SUMMARY:"), 0) << report;
    if (!HasFailure()) std::filesystem::remove_all(folder);
}

} // namespace
