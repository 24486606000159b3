/*
 * Finds a window by walking the tree down from the root, reading each window's title and testing
 * it before asking whether the window is viewable. The walk needs ignoreXErrors called first,
 * since a window that vanishes midway would otherwise end the process through Xlib's default error
 * handler.
 */
#include "harness/x/x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace harness {

static int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

void ignoreXErrors() {
    XSetErrorHandler(ignoreXError);
}

std::string windowName(Display *d, unsigned long w) {
    std::string name;
    // _NET_WM_NAME, in UTF-8, where the program sets it (the browsers do;
    // Firefox's WM_NAME is compound text, with escape sequences around the
    // non-Latin-1 parts).
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    // The length 1024 counts 32-bit units, so at most 4096 bytes of title are read. A property of
    // another type comes back with n = 0 and falls through to WM_NAME.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &n, &after,
                           &data) == Success &&
        data) {
        if (format == 8 && n > 0) name.assign(reinterpret_cast<const char *>(data), n);
        XFree(data);
        if (!name.empty()) return name;
    }
    XTextProperty text{};
    if (XGetWMName(d, w, &text) && text.value) {
        name.assign(reinterpret_cast<const char *>(text.value), text.nitems);
        XFree(text.value);
    }
    return name;
}

static bool titleMatches(const std::string &name, const std::string &title, TitleMatch match) {
    // A name shorter than the title compares unequal, so "ab" does not match the prefix "abc".
    return match == TITLE_EXACT ? name == title : name.compare(0, title.size(), title) == 0;
}

static Window findWindowBelow(Display *d, Window parent, const std::string &title, TitleMatch match,
                              int depth) {
    Window root, up, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (titleMatches(windowName(d, children[i]), title, match) &&
            XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        // Depth first: a match inside this child wins over a later sibling. At depth 1 the search
        // stops descending.
        if (!found && depth > 1) found = findWindowBelow(d, children[i], title, match, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

unsigned long findWindow(Display *d, const std::string &title, TitleMatch match) {
    return findWindowBelow(d, DefaultRootWindow(d), title, match, 3);
}

} // namespace harness
