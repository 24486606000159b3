// The real tavrolin program, or another program that uses the view module,
// started on the test's desktop (display.h): its window found and showing a
// drawn frame, its exit awaited, and the fixtures that start and end it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/test_files.h"

struct App {
    pid_t pid = -1;
    unsigned long window = 0; // X window id
    int exitStatus = -1;      // set once the process has been reaped
    // Set before startApp for another program: the title of its window, and
    // files for its standard output and error (empty: the test's own).
    std::string title = "Tavrolin";
    std::string outputPath;
    std::string errorPath;
    // The part of the window the program draws in, in window pixels: the
    // whole window while areaWidth is 0; the canvas of a page in a browser.
    // Captures show it, and drags and the pointer are placed in it.
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
};

// Starts the program with the given extra arguments and waits until its
// window is mapped, shows a drawn frame and stays in one place. Fails the
// test otherwise.
void startApp(App &app, const std::string &args = "");
// The same with another command line: `program` (found in PATH; empty means
// tavrolin itself) runs with `args`, e.g. valgrind in front of a program, and
// each "NAME=value" in `env` replaces the inherited variable of that name,
// ASAN_OPTIONS included. The window and its first frame must appear within
// `startSeconds`.
struct Launch {
    std::string program;
    std::vector<std::string> env;
    double startSeconds = 30;
};
void startApp(App &app, const std::string &args, const Launch &launch);
// Kills the program if it still runs; used by fixtures' TearDown.
void stopApp(App &app);

// Waits up to `seconds` for the process to end; returns true if it did, with
// the status in app.exitStatus (the exit code, or 128 + signal).
bool waitForExit(App &app, double seconds);
bool isRunning(App &app);

// A test of another program that uses the view module: started with its
// window title and standard output in a file of the test's own folder
// (removed afterwards); killed if the test leaves it running.
struct ExampleProgramTest : ::testing::Test {
    App app;
    std::string folder; // the test's own, for the output and a failure's pictures
    void start(const std::string &title, const std::string &program, const std::string &output) {
        app.title = title;
        folder = newTestFolder(output);
        ASSERT_FALSE(folder.empty());
        app.outputPath = folder + "/" + output;
        Launch launch;
        launch.program = program;
        ASSERT_NO_FATAL_FAILURE(startApp(app, "", launch));
    }
    void TearDown() override;
};

// A test with the program started as it is by default; it is killed if the
// test leaves it running.
struct AppTest : ::testing::Test {
    App app;
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startApp(app)); }
    void TearDown() override { stopApp(app); }
};
