// Files of the tests: reading one whole, a folder of a test's own, and a
// picture kept for a look after a failure.
#pragma once

#include <string>

#include "harness/system/files.h"
#include "support/picture.h"

// What a file holds ("" if it cannot be read), for checks and failure reports.
using harness::readFile;

// A new folder of the calling test's own in the temporary folder
// (::testing::TempDir()), named from `name` and a part no other folder has,
// for the files the test writes: no other test, nor another run of this one,
// writes there. "" with a failure if none can be made.
std::string newTestFolder(const std::string &name);
// Saves a picture for a look after a failure, as NAME.ppm in a new folder
// of the test's own, and says where in the test's output.
void savePictureOfFailure(const Picture &p, const std::string &name);
