// View interaction: what a program includes to use the module.
//
// The module keeps its own state, fits an orthographic view box to the
// window, turns mouse drags and keys into rotations, zoom and pan, drives up
// to two of the program's floats with a Ctrl+Alt drag, and owns the pop-up
// menu and the two ways out (Escape, "Quitter"). It never calls back into
// the program except through the optional hooks.
#pragma once

// Held modifier keys, classified at left-button and key events.
enum ModifierMode {
    MODE_NONE = 0,
    MODE_SHIFT = 1,
    MODE_SHIFT_CTRL = 2,
    MODE_CTRL = 3,
    MODE_ALT = 4,
    MODE_CTRL_ALT = 5,
};

using ViewHook = void (*)();

// Configuration, called once at start-up.
void viewSetBox(float left, float right, float bottom, float top, float nearVal, float farVal);
void viewSetPanGain(float gain);
void viewSetRedisplayHook(ViewHook hook);
void viewSetEscapeHook(ViewHook hook);
void viewSetMenuQuitHook(ViewHook hook);
void viewSetBoundChangedHook(ViewHook hook);
// Binds a float to the horizontal (X) or vertical (Y) part of a Ctrl+Alt drag;
// a null target unbinds it.
void viewBindX(float *target, float gain, float min, float max);
void viewBindY(float *target, float gain, float min, float max);

int viewModifierMode();

// The view transform, applied to the modelview matrix by the display code:
// first the mouse part, then the key rotations.
void viewApplyMouseTransform();
void viewApplyKeyRotation();

void viewRequestRedisplay();

// Core handlers: change the state and return 1 when the event was consumed.
int viewMousePress(int button, int state, int x, int y);
int viewMouseMotion(int x, int y);
int viewKey(unsigned char key, int x, int y);
int viewSpecialKey(int key, int x, int y);

// Ready GLUT callbacks.
void viewReshape(int width, int height);
void viewMouseCallback(int button, int state, int x, int y);
void viewMotionCallback(int x, int y);
void viewSpecialCallback(int key, int x, int y);
void viewMenuCallback(int value);

// Builds the right-button menu of the current window.
void viewCreateMenu();
