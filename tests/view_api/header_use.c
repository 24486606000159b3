/* Compiled as C (C99, C11) and as C++ (C++11, C++17) with warnings as
 * errors: the public header must compile alone in each language, and every
 * declaration must have the type that programs rely on. A function whose
 * parameters or result differ fails to initialise its pointer below, which
 * is an error in C++ and, with -Werror, in C. */
#include <tavrolin/view.h>

/* With -Wundef, a missing macro is an error here as well. */
#if TAVROLIN_VIEW_VERSION_MAJOR < 1 || TAVROLIN_VIEW_VERSION_MINOR < 0 ||                          \
    TAVROLIN_VIEW_VERSION_PATCH < 0
#error "the version is not 1.0.0 or later"
#endif

/* The mode numbers are part of the interface: programs store them as ints. */
typedef char modes_have_their_numbers[(MODE_NONE == 0 && MODE_SHIFT == 1 && MODE_SHIFT_CTRL == 2 &&
                                       MODE_CTRL == 3 && MODE_ALT == 4 && MODE_CTRL_ALT == 5)
                                          ? 1
                                          : -1];

static void hook(void) {}

/* Every function of the header, by the type a program gives its pointer. */
struct Interface {
    void (*setBox)(float, float, float, float, float, float);
    void (*setPanGain)(float);
    void (*setRedisplayHook)(ViewHook);
    void (*setEscapeHook)(ViewHook);
    void (*setMenuQuitHook)(ViewHook);
    void (*setBoundChangedHook)(void (*)(void));
    void (*bindX)(float *, float, float, float);
    void (*bindY)(float *, float, float, float);
    void (*applyMouseTransform)(void);
    void (*applyKeyRotation)(void);
    void (*requestRedisplay)(void);
    int (*modifierMode)(void);
    int (*mousePress)(int, int, int, int);
    int (*mouseMotion)(int, int);
    int (*key)(unsigned char, int, int);
    int (*specialKey)(int, int, int);
    void (*reshape)(int, int);
    void (*mouseCallback)(int, int, int, int);
    void (*motionCallback)(int, int);
    void (*specialCallback)(int, int, int);
    void (*menuCallback)(int);
    void (*createMenu)(void);
};

int useEveryDeclaration(void);
int useEveryDeclaration(void) {
    const struct Interface api = {viewSetBox,
                                  viewSetPanGain,
                                  viewSetRedisplayHook,
                                  viewSetEscapeHook,
                                  viewSetMenuQuitHook,
                                  viewSetBoundChangedHook,
                                  viewBindX,
                                  viewBindY,
                                  viewApplyMouseTransform,
                                  viewApplyKeyRotation,
                                  viewRequestRedisplay,
                                  viewModifierMode,
                                  viewMousePress,
                                  viewMouseMotion,
                                  viewKey,
                                  viewSpecialKey,
                                  viewReshape,
                                  viewMouseCallback,
                                  viewMotionCallback,
                                  viewSpecialCallback,
                                  viewMenuCallback,
                                  viewCreateMenu};
    const ViewHook h = hook;
    const ModifierMode mode = MODE_SHIFT;
    const enum ModifierMode tagged = MODE_CTRL_ALT;
    (void)api;
    (void)h;
    return mode + tagged;
}
