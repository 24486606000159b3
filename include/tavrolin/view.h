/*
 * tavrolin/view.h: view interaction for GLUT programs, from C or C++.
 *
 * The module turns the mouse and keys of a GLUT window into a view of the
 * program's model: left-button drags with Shift, Shift+Ctrl, Ctrl and Alt
 * turn, roll, zoom and pan; the letter keys x, y, z and the navigation keys
 * turn the model and, with Ctrl, jump to preset views. A Ctrl+Alt drag can
 * drive up to two floats of the program's own. Escape and the one entry of a
 * right-button menu, "Quitter", end the process with exit status 0.
 *
 * Using it
 * --------
 * A program adopts the module in three steps:
 *
 *  1. After glutCreateWindow: give the module its view box (viewSetBox),
 *     build its menu (viewCreateMenu) and register its ready callbacks:
 *
 *         glutReshapeFunc(viewReshape);
 *         glutSpecialFunc(viewSpecialCallback);
 *         glutMouseFunc(viewMouseCallback);
 *         glutMotionFunc(viewMotionCallback);
 *
 *  2. In the display callback, with the modelview matrix current, apply the
 *     view before drawing: viewApplyMouseTransform, then
 *     viewApplyKeyRotation.
 *
 *  3. In the keyboard callback, offer every key to viewKey first; a key it
 *     consumed (it returns 1) asks for viewRequestRedisplay, a key it did not
 *     (0) is the program's:
 *
 *         if (viewKey(key, x, y)) viewRequestRedisplay();
 *
 * Everything else (pan gain, hooks, bound floats) is optional.
 *
 * Conventions
 * -----------
 * Angles are in degrees; lengths, positions and the view box in world units
 * (the units the program draws in); mouse positions in window pixels, origin
 * at the top left, y downwards. The gain of a bound float is its change
 * per pixel of mouse movement; the pan gain is a plain factor. Rotations,
 * zoom and pan accumulate without limit; only the bound floats are clamped.
 *
 * The module keeps one state for the whole process, initialised statically,
 * so it serves one window. Every function runs on GLUT's thread; none is
 * safe to call from another. Functions that call GL or GLUT need the window
 * to exist and to be current (inside a GLUT callback it is); the setters
 * only store values and may be called at any time, also before glutInit.
 * The module allocates nothing and reports no errors.
 *
 * Linking: `pkg-config --cflags --libs tavrolin-view`, or CMake's
 * find_package(TavrolinView) and the target TavrolinView::view. Both bring
 * GLUT, GL and the maths library along.
 */
#ifndef TAVROLIN_VIEW_H
#define TAVROLIN_VIEW_H

/* The module's version. The major number changes with any change that
 * breaks programs built against an earlier release (it is the shared
 * library's soname number), the minor one with additions. */
#define TAVROLIN_VIEW_VERSION_MAJOR 1
#define TAVROLIN_VIEW_VERSION_MINOR 0
#define TAVROLIN_VIEW_VERSION_PATCH 0

/* Marks the functions the shared library exports; everything else in it is
 * hidden. */
#if defined(__GNUC__) && !defined(_WIN32)
#define TAVROLIN_VIEW_API __attribute__((visibility("default")))
#else
#define TAVROLIN_VIEW_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The held Shift, Ctrl and Alt keys, classified. Tested in this order:
 * Ctrl and Alt both held give MODE_CTRL_ALT (whatever Shift does); else
 * Shift gives MODE_SHIFT_CTRL with Ctrl and MODE_SHIFT without (Alt may be
 * held); else Ctrl gives MODE_CTRL and Alt MODE_ALT; nothing held gives
 * MODE_NONE. Other modifiers (Super) are ignored.
 */
typedef enum ModifierMode {
    MODE_NONE = 0,
    MODE_SHIFT = 1,
    MODE_SHIFT_CTRL = 2,
    MODE_CTRL = 3,
    MODE_ALT = 4,
    MODE_CTRL_ALT = 5
} ModifierMode;

/* A hook: a function of the program that the module calls back. */
typedef void (*ViewHook)(void);

/* ---- Configuration ------------------------------------------------------
 * These only store values: call them at any time, usually once at start-up.
 */

/*
 * Sets the view box: the part of the world the window shows, as glOrtho
 * takes it. left, right, bottom and top are world units; nearVal and farVal
 * are distances along the viewing direction (-z), so the visible depth runs
 * from z = -nearVal to z = -farVal. The values are stored as given, without
 * checks, and take effect at the next viewReshape, which fits the box to the
 * window by widening it along the window's longer side: with a square box a
 * world unit then covers as many pixels across as up. Call it before the
 * window's first reshape; until then the box is all zeros, which gives no
 * usable projection.
 */
TAVROLIN_VIEW_API void viewSetBox(float left, float right, float bottom, float top, float nearVal,
                                  float farVal);

/*
 * Sets the gain of the Alt drag's pan, 1 at start. With 1 the picture
 * follows the pointer pixel for pixel (exactly, in both directions, when the
 * box is square); 2 moves it twice as far, 0 stops the pan, a negative gain
 * reverses it.
 */
TAVROLIN_VIEW_API void viewSetPanGain(float gain);

/*
 * Sets the hook that replaces glutPostRedisplay wherever the module asks for
 * a redraw: in viewRequestRedisplay, and so in the ready mouse, motion and
 * special-key callbacks after a consumed event. The hook should see to it
 * that the window is redrawn (usually by calling glutPostRedisplay itself).
 * NULL, the default, restores glutPostRedisplay.
 */
TAVROLIN_VIEW_API void viewSetRedisplayHook(ViewHook hook);

/*
 * Sets the hook that viewKey runs on Escape, just before it ends the process
 * with exit(0). The hook runs inside the keyboard callback; when it returns,
 * the process exits (standard streams are flushed, atexit functions run).
 * NULL, the default, means no hook.
 */
TAVROLIN_VIEW_API void viewSetEscapeHook(ViewHook hook);

/*
 * Sets the hook that viewMenuCallback runs when "Quitter" is chosen, just
 * before it ends the process with exit(0), as for Escape. NULL, the default,
 * means no hook.
 */
TAVROLIN_VIEW_API void viewSetMenuQuitHook(ViewHook hook);

/*
 * Sets the hook run after every motion step of a Ctrl+Alt drag, once both
 * bound floats have been stepped (see viewBindX), whether or not a float is
 * bound or has changed. NULL, the default, means no hook.
 */
TAVROLIN_VIEW_API void viewSetBoundChangedHook(ViewHook hook);

/*
 * Binds a float of the program to the horizontal movement of a Ctrl+Alt
 * drag. At every motion event of such a drag, with dx the pixels moved to
 * the right since the last one:
 *
 *     *target = *target + dx * gain;
 *     if (*target < min) *target = min;
 *     if (*target > max) *target = max;
 *
 * gain is the change per pixel (negative to reverse). The clamp to max comes
 * last, so max wins when min > max. The clamps apply at each step of a
 * drag, not when the float is bound. The float must stay valid while it is
 * bound (a static or global variable); a NULL target, as at start, binds
 * nothing.
 */
TAVROLIN_VIEW_API void viewBindX(float *target, float gain, float min, float max);

/*
 * The same as viewBindX for the vertical movement, dy pixels downwards (so a
 * positive gain makes a downward drag increase the float). Stepped after
 * the horizontal float.
 */
TAVROLIN_VIEW_API void viewBindY(float *target, float gain, float min, float max);

/* ---- The view transform -------------------------------------------------
 * For the display callback: need the window's GL context current, and
 * multiply the current matrix, which should be the modelview one.
 */

/*
 * Multiplies the current matrix by the mouse part of the view, in this
 * order: the pan (a translation in x and y, world units), the rotations
 * about x, y and z (degrees), then the zoom (a uniform scale, 1 at start).
 * Call it before viewApplyKeyRotation.
 */
TAVROLIN_VIEW_API void viewApplyMouseTransform(void);

/*
 * Multiplies the current matrix by the key rotations about x, y and z
 * (degrees), so that the keys turn the model about its own axes, inside the
 * zoom and the mouse rotations.
 */
TAVROLIN_VIEW_API void viewApplyKeyRotation(void);

/* ---- Redraws and modifiers ---------------------------------------------- */

/*
 * Asks for a redraw: runs the redisplay hook if one is set, else calls
 * glutPostRedisplay for the current window.
 */
TAVROLIN_VIEW_API void viewRequestRedisplay(void);

/*
 * The held modifiers as a ModifierMode (an int from 0 to 5), read with
 * glutGetModifiers. GLUT answers that query only inside the keyboard,
 * special-key and mouse-button callbacks: call it only there.
 */
TAVROLIN_VIEW_API int viewModifierMode(void);

/* ---- Core handlers -------------------------------------------------------
 * Each changes the view for one input event and returns 1 if the event was
 * the module's (consumed), else 0. After a consumed event the caller asks
 * for a redraw (viewRequestRedisplay); the ready callbacks below do that.
 * Mouse positions are window pixels as GLUT reports them.
 */

/*
 * A mouse button event, as GLUT's mouse callback reports it (button 0 the
 * left one, state 0 down and 1 up). Call it only inside the mouse callback:
 * it reads the modifiers, and it records the current projection matrix and
 * window width, which the pan of the next drag uses.
 *
 * Only the left button counts, and only with a modifier held: the press
 * starts a drag whose kind the modifiers choose (see viewMouseMotion), the
 * release ends it. Returns 1 for those; a left event without modifiers and
 * any other button return 0. A release without modifiers still held does
 * not end the drag; an event of another button stops it from acting until
 * the next left-button event.
 */
TAVROLIN_VIEW_API int viewMousePress(int button, int state, int x, int y);

/*
 * Pointer movement with a button held. During a left-button drag it acts by
 * the mode read at the last left-button or key event, with dx and dy the
 * pixels moved right and down since the last step:
 *   Shift:       turns about y by dx and about x by dy, 1 degree a pixel;
 *   Shift+Ctrl:  turns about z by dx and about x by dy, 1 degree a pixel;
 *   Ctrl:        zooms by 1.02 to the power dy / 5 (down enlarges, 2 % per
 *                5 pixels); horizontal movement is ignored;
 *   Alt:         pans by dx and -dy pixels, converted to world units with
 *                the projection and width recorded at the button event,
 *                times the pan gain;
 *   Ctrl+Alt:    steps the bound floats (viewBindX, viewBindY), then runs
 *                the bound-changed hook.
 * Returns 1 during a left-button drag, also when the mode does nothing,
 * and 0 otherwise. Calls neither GL nor GLUT.
 */
TAVROLIN_VIEW_API int viewMouseMotion(int x, int y);

/*
 * An ordinary key, as GLUT's keyboard callback reports it; x and y are not
 * used. Call it only inside the keyboard callback: it reads the modifiers,
 * and the mode it reads also changes the kind of a drag in progress.
 *   x, y, z:  turn the model +2 degrees about its x, y, z axis;
 *   X, Y, Z:  turn it -2 degrees;
 *   Escape (27): runs the Escape hook, if set, then ends the process with
 *                exit(0); it does not return;
 *   Enter with Shift and without Ctrl: consumed, nothing changes.
 * The letters act whatever modifiers are held. Returns 1 for the keys
 * above, 0 for every other key (Enter in other modes included).
 */
TAVROLIN_VIEW_API int viewKey(unsigned char key, int x, int y);

/*
 * A special key, as GLUT's special callback reports it; x and y are not
 * used. Call it only inside the special callback (it reads the modifiers).
 * Only the six navigation keys count; they turn the model:
 *   Left/Right: about y by -/+ the step;   Up/Down: about x by -/+;
 *   Page Up/Page Down: about z by -/+.
 * The step is 1 degree, 10 with Alt alone. With Ctrl alone they choose a
 * preset view instead: Right turns 180 degrees about y, Down 180 about x,
 * Page Up 180 about z, the others look straight on; the mouse rotations are
 * cleared, pan and zoom kept. With Shift and without Ctrl they are consumed
 * and change nothing.
 * Returns 1 for the six keys, 0 for every other key.
 */
TAVROLIN_VIEW_API int viewSpecialKey(int key, int x, int y);

/* ---- Ready GLUT callbacks -----------------------------------------------
 * Register these with GLUT as they are.
 */

/*
 * The reshape callback (glutReshapeFunc): sets the viewport to the whole
 * window and the projection to the view box fitted to it (see viewSetBox),
 * then leaves the modelview matrix current and set to the identity. A
 * window of zero width or height keeps the last projection.
 */
TAVROLIN_VIEW_API void viewReshape(int width, int height);

/* The mouse callback (glutMouseFunc): viewMousePress, and a redraw request
 * if it consumed the event. */
TAVROLIN_VIEW_API void viewMouseCallback(int button, int state, int x, int y);

/* The motion callback (glutMotionFunc): viewMouseMotion, and a redraw
 * request if it consumed the event. */
TAVROLIN_VIEW_API void viewMotionCallback(int x, int y);

/* The special-key callback (glutSpecialFunc): viewSpecialKey, and a redraw
 * request if it consumed the key. Presses of Shift, Ctrl, Alt and Super
 * themselves, which freeglut reports as special keys, are ignored, so that
 * pressing a modifier during a drag does not change the drag. */
TAVROLIN_VIEW_API void viewSpecialCallback(int key, int x, int y);

/*
 * The menu callback that viewCreateMenu registers. Value 0, "Quitter", runs
 * the menu hook, if set, then ends the process with exit(0); it does not
 * return. Any other value calls glutPostRedisplay (not the redisplay hook).
 */
TAVROLIN_VIEW_API void viewMenuCallback(int value);

/*
 * Builds the pop-up menu of the current window: one entry, "Quitter"
 * (value 0), handled by viewMenuCallback and attached to the right button,
 * which is then no longer reported to the mouse callback. Call it once,
 * after glutCreateWindow; it leaves the new menu current.
 */
TAVROLIN_VIEW_API void viewCreateMenu(void);

#ifdef __cplusplus
}
#endif

#endif /* TAVROLIN_VIEW_H */
