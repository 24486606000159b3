// Waiting with a deadline, for a condition or for the window's picture: until
// it settles, changes or passes a check.
#pragma once

#include <cstddef>
#include <functional>

#include "support/picture.h"
#include "support/program.h"

// Waits up to `seconds` for `condition`; returns whether it came true.
bool waitUntil(const std::function<bool()> &condition, double seconds);

// Waits until two captures taken a short time apart are identical and returns
// that picture; fails the test after `seconds`.
Picture waitUntilPictureSettles(const App &app, double seconds = 10);
// Presses space and waits until the picture stops changing.
Picture pauseAndSettle(const App &app);
// Pauses for certain, also on a machine so busy that the program may stall
// for longer than waitUntilPictureSettles waits: space, then `+` and `-`, which the
// program handles after the space. Once the extra sphere has come and gone
// the phase is frozen. `spheres` is the number of discs findDiscs sees now.
Picture pauseConfirmedByExtraSphere(const App &app, size_t spheres);
// Waits until the window's picture differs from `before`; returns the new
// picture, or an empty one after `seconds`.
Picture waitUntilPictureChanges(const App &app, const Picture &before, double seconds = 10);
// Waits until a capture of the window passes `check` and returns it, whether
// or not the picture is still changing (for a running animation). After
// `seconds` fails the test with what the last capture got wrong.
Picture waitUntilCapturePasses(const App &app, const PictureCheck &check, double seconds = 20);
// For a paused animation: waits until the window shows a picture that passes
// `check` and stays unchanged, so that a passing picture on the way to
// another one does not count, and returns it. After `seconds` fails the test
// with what the last picture got wrong.
Picture waitUntilSettledPicturePasses(const App &app, const PictureCheck &check,
                                      double seconds = 20);
