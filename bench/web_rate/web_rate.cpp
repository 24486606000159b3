// Frames per second of the web page in Chromium beside the native program,
// both 300 x 150 pixels with 40 spheres, in the same X display. The native
// program's frames are counted from outside it (window_run.h); the page
// counts its own (each buffer swap of the program) and, opened with
// "?frames", reports the count and its clock to the web server twice a
// second, which logs each report as a request. The two starts of each round
// come in alternating order, so drift on a busy machine hits both alike.
//
// Usage: web_rate [--rounds=N] [--seconds=S] [--work=DIR] PROGRAM PAGE_DIR
// PROGRAM draws on $DISPLAY, and Chromium opens its window there; Chromium's
// profiles and the logs go to new folders in DIR (default: the current one).
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "chromium.h"
#include "ratio_spread.h"
#include "window_frames.h"
#include "window_run.h"

namespace {

// The page's canvas: no larger window is needed.
const int WIDTH = 700, HEIGHT = 500;
// Frames the page draws before counting starts.
const long WARM_UP_FRAMES = 30;

struct Report {
    long frames = -1;
    double ms = 0; // the page's clock
};

// The page's latest report in the server's log, from byte `from` on.
Report latestReport(const std::string &log, std::streamoff from) {
    std::ifstream in(log);
    in.seekg(from);
    const std::regex report("GET /frames\\?count=([0-9]+)&ms=([0-9]+)");
    Report last;
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, report)) last = {std::stol(m[1]), std::stod(m[2])};
    return last;
}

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
        ProcessCounts counts;
        if (p == root && readProcessCounts(pid, counts)) total += counts.cpuSeconds;
    }
    return total;
}

// One start of the page in a fresh Chromium: frames per second by the page's
// clock over `span` seconds after the warm-up, and the processor time of all
// Chromium's processes per frame.
bool measurePage(PageProcesses &page, const std::string &work, int round, double span,
                 WindowRun &run) {
    const std::string folder = work + "/web-rate-" + std::to_string(round);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string log = work + "/web-rate-server.log";
    std::error_code error;
    const std::streamoff from = std::streamoff(std::filesystem::file_size(log, error));
    startChromium(page, "tavrolin.html?frames", folder + "/profile", WIDTH, HEIGHT,
                  folder + "/chromium.log");
    bool ok = false;
    const double deadline = seconds() + 60;
    Report first;
    while (seconds() < deadline && (first = latestReport(log, from)).frames < WARM_UP_FRAMES)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (first.frames < WARM_UP_FRAMES) {
        std::fprintf(stderr, "web_rate: the page drew under %ld frames in 60 s (see %s)\n",
                     WARM_UP_FRAMES, folder.c_str());
    } else {
        const double cpu0 = treeCpuSeconds(page.chromium);
        std::this_thread::sleep_for(std::chrono::duration<double>(span));
        const double cpu1 = treeCpuSeconds(page.chromium);
        const Report last = latestReport(log, from);
        const long frames = last.frames - first.frames;
        ok = frames > 0 && last.ms > first.ms;
        if (ok) {
            run.fps = frames * 1e3 / (last.ms - first.ms);
            run.cpuMsPerFrame = 1e3 * (cpu1 - cpu0) / frames;
        } else {
            std::fprintf(stderr, "web_rate: no frame of the page counted (see %s)\n",
                         folder.c_str());
        }
    }
    // Stops Chromium only; the server goes on for the next round.
    PageProcesses browser{-1, page.chromium, page.port};
    stopPage(browser);
    page.chromium = -1;
    if (ok) std::filesystem::remove_all(folder);
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    int rounds = 5;
    double span = 5;
    std::string work = ".";
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            span = std::atof(argv[i] + 10);
        else if (std::strncmp(argv[i], "--work=", 7) == 0)
            work = argv[i] + 7;
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2 || rounds < 1 || !(span > 0)) {
        std::fprintf(stderr, "usage: web_rate [--rounds=N] [--seconds=S] [--work=DIR] PROGRAM "
                             "PAGE_DIR\n");
        return 2;
    }
    Display *d = openWatchedDisplay("web_rate");
    if (!d) return 1;
    PageProcesses page;
    if (!startPageServer(page, args[1], work + "/web-rate-server.log")) {
        std::fprintf(stderr, "web_rate: the web server did not start\n");
        return 1;
    }

    std::printf("The page in Chromium (WebGL in software) beside the native program, 300 x 150,"
                " 40 spheres:\n%d rounds of %.1f s per start, after %ld frames of warm-up\n",
                rounds, span, WARM_UP_FRAMES);
    std::vector<WindowRun> native, web;
    std::vector<double> fpsRatios, cpuRatios;
    for (int round = 0; round < rounds; ++round) {
        WindowRun runs[2];
        for (int i = 0; i < 2; ++i) {
            const bool isPage = (round + i) % 2 == 1;
            const bool ok = isPage ? measurePage(page, work, round + 1, span, runs[1])
                                   : measureStart(d, "web_rate", args[0], {}, span, runs[0]);
            if (!ok) {
                stopPage(page);
                return 1;
            }
            const WindowRun &r = runs[isPage];
            std::printf("round %d  %-18s %6.1f frames/s %8.2f CPU ms/frame\n", round + 1,
                        isPage ? "page in Chromium" : "native program", r.fps, r.cpuMsPerFrame);
            std::fflush(stdout);
        }
        native.push_back(runs[0]);
        web.push_back(runs[1]);
        fpsRatios.push_back(runs[1].fps / runs[0].fps);
        cpuRatios.push_back(runs[1].cpuMsPerFrame / runs[0].cpuMsPerFrame);
    }
    stopPage(page);

    std::printf("\n%-18s %10s %14s\n", "start", "frames/s", "CPU ms/frame");
    for (int s = 0; s < 2; ++s) {
        std::vector<double> fps, cpu;
        for (const WindowRun &r : s ? web : native) {
            fps.push_back(r.fps);
            cpu.push_back(r.cpuMsPerFrame);
        }
        std::printf("%-18s %10.1f %14.2f\n", s ? "page in Chromium" : "native program",
                    medianOf(fps), medianOf(cpu));
    }
    std::printf("(medians over the rounds; CPU time of the native program's threads, and of all"
                " Chromium's\n processes for the page)\n\n");
    std::printf("%-30s %7s   %s\n", "ratio, per round", "median", "95 % interval");
    const RatioSpread f = spreadOf(fpsRatios), c = spreadOf(cpuRatios);
    std::printf("%-30s %7.2f   ", "frames/s, page / native", f.median);
    if (f.bounded)
        std::printf("%5.2f to %5.2f\n", f.low, f.high);
    else
        std::printf("none (under 6 rounds)\n");
    std::printf("%-30s %7.2f   ", "CPU/frame, page / native", c.median);
    if (c.bounded)
        std::printf("%5.2f to %5.2f\n", c.low, c.high);
    else
        std::printf("none (under 6 rounds)\n");
    XCloseDisplay(d);
    return 0;
}
