/*
 * Makes uniquely named folders under gtest's temporary folder and saves pictures in them; nothing
 * here removes them.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

std::string newTestFolder(const std::string &name) {
    std::string path = ::testing::TempDir() + "tavrolin-" + name + "-XXXXXX";
    // mkdtemp replaces the X's inside path itself, so path then holds the real name.
    if (!mkdtemp(path.data())) {
        ADD_FAILURE() << "cannot make a folder " << path;
        return "";
    }
    return path;
}

void savePictureOfFailure(const Picture &p, const std::string &name) {
    const std::string folder = newTestFolder(name);
    if (folder.empty()) return;
    p.save(folder + "/" + name + ".ppm");
    std::cerr << "the picture is in " << folder << "/" << name << ".ppm\n";
}
