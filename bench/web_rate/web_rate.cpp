// Frames per second of the web page in each browser (Chromium, Firefox ESR,
// Epiphany) beside the native program and beside a plain WebGL page that
// draws the same spheres without the program, all 300 x 150 pixels with 40
// spheres, in the same X display; then the page beside the plain page on
// larger pictures: filling a 1280 x 720 window ("?fill"), and at two device
// pixels per CSS pixel (600 x 300 device pixels). The native program's frames are counted
// from outside it (window_run.h); the pages count their own (each buffer
// swap) and, opened with "?frames", report the count and their clock to
// the web server twice a second, which logs each report as a request. The
// starts of a round come in an order that turns by one each round, so that
// drift on a busy machine hits all alike; each browser start has a new
// profile.
//
// Usage: web_rate [--rounds=N] [--seconds=S] [--work=DIR]
//                 [--browsers=LIST] [--plain=FILE] PROGRAM PAGE_DIR
//        web_rate [--browsers=LIST] --versions
// LIST: browsers by name, comma-separated; every browser of the harness
// (browsers.h) by default. --versions prints each one's name and version,
// one a line, for the benchmark's report.
// PROGRAM draws on $DISPLAY, and the browsers open their windows there.
// PAGE_DIR holds the built page (tavrolin.html); FILE is the plain WebGL
// page, left out with a note when it is missing. The browsers' profiles,
// the served files and the logs go to new folders in DIR (default: the
// current one).
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness/browser/browsers.h"
#include "harness/system/clock.h"
#include "harness/browser/frame_report.h"
#include "harness/browser/page_server.h"
#include "harness/system/private_network.h"
#include "harness/system/process_counts.h"
#include "ratio_spread.h"
#include "window_run.h"

using namespace harness;

namespace {

// The browser's window: the 300 x 150 canvas needs no larger one; the
// picture that fills the window has this one.
const int WIDTH = 700, HEIGHT = 500;
const int FILL_WIDTH = 1280, FILL_HEIGHT = 720;
// At two device pixels per CSS pixel: 600 x 450 CSS pixels.
const int DENSE_WIDTH = 1200, DENSE_HEIGHT = 900;
// Frames a page draws before counting starts.
const long WARM_UP_FRAMES = 30;

// Processor time of `root` and all its descendants, in seconds.
double treeCpuSeconds(pid_t root) {
    std::map<pid_t, pid_t> parents;
    DIR *proc = opendir("/proc");
    if (!proc) return 0;
    while (dirent *e = readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state;
        int parent;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2)
            parents[pid] = parent;
    }
    closedir(proc);
    double total = 0;
    for (const auto &[pid, parent] : parents) {
        pid_t p = pid;
        while (p > 1 && p != root)
            p = parents.count(p) ? parents[p] : 0;
        harness::ProcessCounts counts;
        if (p == root && harness::readProcessCounts(pid, counts)) total += counts.cpuSeconds;
    }
    return total;
}

// One start of the measurement: the native program, or a page in a browser.
struct Start {
    std::string label;
    bool native = false;
    harness::BrowserKind browser = nullptr;
    std::string page; // the served file
    // The picture: 300 x 150 CSS pixels at `scale` device pixels per CSS
    // pixel, or the whole window of FILL_WIDTH x FILL_HEIGHT.
    bool fill = false;
    double scale = 1;
};

struct Setting {
    std::string work, serverLog;
    harness::PageServer server;
    pid_t network = -1;
    double span = 5;
};

// One start of a page in a fresh browser: frames per second by the page's
// clock over `span` seconds after the warm-up, and the processor time of all
// the browser's processes per frame.
bool measurePage(const Setting &s, const Start &start, int round, WindowRun &run) {
    const std::string folder =
        s.work + "/web-rate-" + std::to_string(round) + "-" + harness::browserName(start.browser);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::error_code error;
    const long from = long(std::filesystem::file_size(s.serverLog, error));
    BrowserStart how;
    how.address = pageAddress(s.server, start.page + (start.fill ? "?frames&fill" : "?frames"));
    how.profile = folder + "/profile";
    how.width = start.fill ? FILL_WIDTH : start.scale == 1 ? WIDTH : DENSE_WIDTH;
    how.height = start.fill ? FILL_HEIGHT : start.scale == 1 ? HEIGHT : DENSE_HEIGHT;
    how.scale = start.scale;
    how.log = folder + "/browser.log";
    how.network = s.network;
    // A browser whose web process would give its heap back after every
    // frame keeps it, so that the frame rate measures what drawing costs.
    how.steadyHeap = true;
    harness::RunningBrowser browser;
    std::string problem;
    if (!harness::startBrowser(browser, start.browser, how, problem)) {
        std::fprintf(stderr, "web_rate: %s\n", problem.c_str());
        return false;
    }
    bool ok = false;
    const double deadline = now() + 60;
    harness::FrameReports reports = harness::followFrameReports(s.serverLog, from);
    const harness::FrameReport first = harness::waitForFrameReport(
        reports, [](const harness::FrameReport &r) { return r.frames >= WARM_UP_FRAMES; },
        deadline - now());
    if (first.frames < WARM_UP_FRAMES) {
        std::fprintf(stderr, "web_rate: %s drew under %ld frames in 60 s (see %s)\n",
                     start.label.c_str(), WARM_UP_FRAMES, folder.c_str());
    } else {
        const double cpu0 = treeCpuSeconds(browser.processes.browser);
        nap(s.span);
        const double cpu1 = treeCpuSeconds(browser.processes.browser);
        const harness::FrameReport last = harness::latestFrameReport(reports);
        const long frames = last.frames - first.frames;
        ok = frames > 0 && last.ms > first.ms;
        if (ok) {
            run.fps = frames * 1e3 / (last.ms - first.ms);
            run.cpuMsPerFrame = 1e3 * (cpu1 - cpu0) / frames;
        } else {
            std::fprintf(stderr, "web_rate: no frame of %s counted (see %s)\n", start.label.c_str(),
                         folder.c_str());
        }
    }
    harness::stopBrowser(browser);
    if (ok) std::filesystem::remove_all(folder);
    return ok;
}

void printSpread(const char *what, const std::vector<double> &ratios) {
    const RatioSpread r = spreadOf(ratios);
    std::printf("%-36s %7.2f   ", what, r.median);
    if (r.bounded)
        std::printf("%5.2f to %5.2f\n", r.low, r.high);
    else
        std::printf("none (under 6 rounds)\n");
}

std::vector<std::string> splitCommas(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (std::getline(in, word, ','))
        if (!word.empty()) words.push_back(word);
    return words;
}

} // namespace

int main(int argc, char **argv) {
    int rounds = 5;
    Setting s;
    s.work = ".";
    std::string plain, browserList;
    for (BrowserKind kind : allBrowsers())
        browserList += (browserList.empty() ? "" : ",") + std::string(browserName(kind));
    bool versions = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            s.span = std::atof(argv[i] + 10);
        else if (std::strncmp(argv[i], "--work=", 7) == 0)
            s.work = argv[i] + 7;
        else if (std::strncmp(argv[i], "--plain=", 8) == 0)
            plain = argv[i] + 8;
        else if (std::strncmp(argv[i], "--browsers=", 11) == 0)
            browserList = argv[i] + 11;
        else if (std::strcmp(argv[i], "--versions") == 0)
            versions = true;
        else
            args.push_back(argv[i]);
    }
    std::vector<harness::BrowserKind> browsers;
    for (const std::string &name : splitCommas(browserList))
        if (harness::BrowserKind kind = harness::browserNamed(name)) browsers.push_back(kind);
    if ((versions ? !args.empty() : args.size() != 2) || rounds < 1 || !(s.span > 0) ||
        browsers.empty() || browsers.size() != splitCommas(browserList).size()) {
        std::string names;
        for (BrowserKind kind : allBrowsers())
            names += (names.empty() ? "" : "|") + std::string(browserName(kind));
        std::fprintf(stderr,
                     "usage: web_rate [--rounds=N] [--seconds=S] [--work=DIR] "
                     "[--browsers=LIST] [--plain=FILE] PROGRAM PAGE_DIR\n"
                     "       web_rate [--browsers=LIST] --versions\n"
                     "LIST: comma-separated names of %s\n",
                     names.c_str());
        return 2;
    }
    if (versions) {
        for (BrowserKind kind : browsers)
            std::printf("%s\n", browserVersion(kind).c_str());
        return 0;
    }
    // Firefox takes its profile's folder only as an absolute path.
    s.work = std::filesystem::absolute(s.work).string();
    // The served files: the page and the plain page side by side.
    const std::string site = s.work + "/site";
    std::filesystem::remove_all(site);
    std::filesystem::create_directories(site);
    std::error_code error;
    std::filesystem::copy_file(args[1] + "/tavrolin.html", site + "/tavrolin.html", error);
    if (error) {
        std::fprintf(stderr, "web_rate: no page %s/tavrolin.html (build it with scripts/web)\n",
                     args[1].c_str());
        return 1;
    }
    const bool withPlain = !plain.empty() && std::filesystem::exists(plain);
    if (withPlain) std::filesystem::copy_file(plain, site + "/plain_webgl.html");

    Display *d = openWatchedDisplay("web_rate");
    if (!d) return 1;
    // Nothing the server or the browsers send can leave 127.0.0.1 where the
    // machine allows a network of their own.
    harness::PrivateNetwork network;
    if (harness::startPrivateNetwork(network))
        s.network = network.holder;
    else
        std::printf("note: the browsers run in the machine's network: %s\n",
                    network.problem.c_str());
    s.serverLog = s.work + "/web-rate-server.log";
    if (!harness::startPageServer(s.server, site, s.serverLog, s.network)) {
        std::fprintf(stderr, "web_rate: the web server did not start\n");
        return 1;
    }

    // Each page start is followed by the plain page's in the same setting.
    std::vector<Start> starts{{"native program", true, nullptr, ""}};
    struct Picture {
        const char *name;
        bool fill;
        double scale;
    };
    const Picture pictures[] = {{"", false, 1}, {" 1280x720", true, 1}, {" x2", false, 2}};
    for (const Picture &setting : pictures)
        for (BrowserKind kind : browsers) {
            if (!withPlain && setting.name[0]) continue;
            const std::string suffix = std::string(setting.name) + ", " + browserName(kind);
            starts.push_back(
                {"page" + suffix, false, kind, "tavrolin.html", setting.fill, setting.scale});
            if (withPlain)
                starts.push_back({"plain" + suffix, false, kind, "plain_webgl.html", setting.fill,
                                  setting.scale});
        }
    std::printf("The page in each browser (WebGL in software) beside the native program%s,"
                " 300 x 150, 40 spheres%s:\n%d rounds of %.1f s per start, after %ld frames of"
                " warm-up\n",
                withPlain ? " and the plain WebGL page" : "",
                withPlain ? "; and beside the plain page filling a 1280 x 720 window (1280x720)"
                            " and at 2 device pixels per CSS pixel (x2)"
                          : "",
                rounds, s.span, WARM_UP_FRAMES);
    if (!withPlain)
        std::printf("(no plain WebGL page%s%s: its column is left out)\n",
                    plain.empty() ? "" : " at ", plain.c_str());
    std::vector<std::vector<WindowRun>> runs(starts.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < starts.size(); ++k) {
            const size_t i = (k + size_t(round)) % starts.size();
            WindowRun run;
            const bool ok = starts[i].native ? measureStart(d, "web_rate", args[0], {}, s.span, run)
                                             : measurePage(s, starts[i], round + 1, run);
            if (!ok) {
                harness::stopPageServer(s.server);
                return 1;
            }
            runs[i].push_back(run);
            std::printf("round %d  %-24s %6.1f frames/s %8.2f CPU ms/frame\n", round + 1,
                        starts[i].label.c_str(), run.fps, run.cpuMsPerFrame);
            std::fflush(stdout);
        }
    }
    harness::stopPageServer(s.server);
    harness::stopPrivateNetwork(network);

    std::printf("\n%-24s %10s %14s\n", "start", "frames/s", "CPU ms/frame");
    for (size_t i = 0; i < starts.size(); ++i) {
        std::vector<double> fps, cpu;
        for (const WindowRun &r : runs[i]) {
            fps.push_back(r.fps);
            cpu.push_back(r.cpuMsPerFrame);
        }
        std::printf("%-24s %10.1f %14.2f\n", starts[i].label.c_str(), medianOf(fps), medianOf(cpu));
    }
    std::printf("(medians over the rounds; CPU time of the native program's threads, and of all"
                " the\n browser's processes for a page)\n\n");
    std::printf("%-36s %7s   %s\n", "frames/s ratio, per round", "median", "95 % interval");
    for (size_t i = 1; i < starts.size(); ++i) {
        if (starts[i].page != "tavrolin.html") continue;
        const bool plainSize = !starts[i].fill && starts[i].scale == 1;
        const std::string name = starts[i].label.substr(4); // after "page"
        std::vector<double> native, plainRatios;
        for (int r = 0; r < rounds; ++r) {
            native.push_back(runs[i][r].fps / runs[0][r].fps);
            if (withPlain) plainRatios.push_back(runs[i][r].fps / runs[i + 1][r].fps);
        }
        if (plainSize) printSpread(("page / native" + name).c_str(), native);
        if (withPlain) printSpread(("page / plain" + name).c_str(), plainRatios);
    }
    XCloseDisplay(d);
    return 0;
}
