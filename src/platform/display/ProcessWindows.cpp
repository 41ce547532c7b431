/*
 * Finds another process's main windows through Xlib, and asks them to close. Both entry points
 * open their own display connection, silence X errors for the duration of the call, and take the
 * same filtered list, top window first. That list starts from the window manager's stacking list
 * or a walk of the root's children, and keeps windows with a matching process id that are viewable
 * and have no owner. One caller returns the front entry, the other sends a message to each entry
 * that accepts it.
 */
#include "platform/display/ProcessWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>

namespace {

// One connection for one question; nothing when there is no display.
class CDisplayConnection {
public:
    CDisplayConnection() {
        const char* pszDisplay = std::getenv("DISPLAY");
        // XOpenDisplay(nullptr) reads DISPLAY itself. When the variable is unset or empty, or the
        // open fails, the pointer stays null, so callers must test Get() before any X call.
        if (pszDisplay && *pszDisplay) m_pDisplay = XOpenDisplay(nullptr);
    }
    ~CDisplayConnection() {
        if (m_pDisplay) XCloseDisplay(m_pDisplay);
    }
    CDisplayConnection(const CDisplayConnection&) = delete;
    CDisplayConnection& operator=(const CDisplayConnection&) = delete;
    Display* Get() const { return m_pDisplay; }

private:
    Display* m_pDisplay = nullptr;
};

// The 32-bit items of a window property of the type; empty when it is missing.
std::vector<unsigned long> CardinalProperty(Display* pDisplay, Window w, Atom property, Atom type) {
    std::vector<unsigned long> values;
    Atom actualType = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    if (XGetWindowProperty(pDisplay, w, property, 0, 1L << 20, False, type, &actualType, &nFormat, &nItems, &nAfter,
                           &pData) == Success &&
        pData && actualType == type && nFormat == 32) {
        // Xlib hands back format 32 items as an array of C longs, even where a long has 64 bits,
        // so the cast must be to unsigned long and not to a 32-bit type.
        const auto* pItems = reinterpret_cast<const unsigned long*>(pData);
        values.assign(pItems, pItems + nItems);
    }
    if (pData) XFree(pData);
    return values;
}

bool HasPid(Display* pDisplay, Window w, Atom pidAtom, pid_t pid) {
    const std::vector<unsigned long> values = CardinalProperty(pDisplay, w, pidAtom, XA_CARDINAL);
    return !values.empty() && static_cast<pid_t>(values.front()) == pid;
}

// The client windows of the display, top first: the window manager's stacking list when there
// is one, else the root's children (with the clients inside reparenting frames).
std::vector<Window> ClientWindowsTopFirst(Display* pDisplay, Atom pidAtom) {
    const Window root = DefaultRootWindow(pDisplay);
    std::vector<unsigned long> stacking =
        CardinalProperty(pDisplay, root, XInternAtom(pDisplay, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW);
    std::vector<Window> windows;
    if (!stacking.empty()) {
        // The property lists windows bottom to top, so it is read backwards: A, B, C becomes C, B,
        // A.
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) windows.push_back(*it);
        return windows;
    }
    Window rootReturn = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (!XQueryTree(pDisplay, root, &rootReturn, &parent, &pChildren, &nChildren)) return windows;
    // XQueryTree also returns children bottom first. The test before the decrement suits an
    // unsigned index: three children give 2, 1, 0, and none skips the loop.
    for (unsigned int i = nChildren; i-- > 0;) {
        const Window w = pChildren[i];
        // A child with its own process id is taken as a client. Any other may be a frame, so its
        // direct children are listed unchecked; MainWindowsOf drops those whose id does not match.
        if (!CardinalProperty(pDisplay, w, pidAtom, XA_CARDINAL).empty()) {
            windows.push_back(w);
            continue;
        }
        Window* pInner = nullptr;
        unsigned int nInner = 0;
        if (XQueryTree(pDisplay, w, &rootReturn, &parent, &pInner, &nInner)) {
            for (unsigned int j = nInner; j-- > 0;) windows.push_back(pInner[j]);
            if (pInner) XFree(pInner);
        }
    }
    if (pChildren) XFree(pChildren);
    return windows;
}

// The process's mapped top-level windows without an owner, top first.
std::vector<Window> MainWindowsOf(Display* pDisplay, pid_t pid) {
    const Atom pidAtom = XInternAtom(pDisplay, "_NET_WM_PID", False);
    std::vector<Window> found;
    for (Window w : ClientWindowsTopFirst(pDisplay, pidAtom)) {
        if (!HasPid(pDisplay, w, pidAtom, pid)) continue;
        XWindowAttributes attributes{};
        // IsViewable also requires every ancestor to be mapped, so a client inside an unmapped
        // frame is left out.
        if (!XGetWindowAttributes(pDisplay, w, &attributes) || attributes.map_state != IsViewable) continue;
        Window owner = 0;
        if (XGetTransientForHint(pDisplay, w, &owner) && owner != 0) continue;
        found.push_back(w);
    }
    return found;
}

bool TakesDeleteRequest(Display* pDisplay, Window w, Atom deleteAtom) {
    Atom* pProtocols = nullptr;
    int nCount = 0;
    bool bTakes = false;
    if (XGetWMProtocols(pDisplay, w, &pProtocols, &nCount)) {
        for (int i = 0; i < nCount; ++i) bTakes = bTakes || pProtocols[i] == deleteAtom;
        // The array is set only when the call succeeds, so it is freed inside this branch.
        XFree(pProtocols);
    }
    return bTakes;
}

// A window that went away between the listing and the question is no error of ours.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Xlib's default error handler ends the process, so a window that vanishes midway would take the
// caller down. The handler is process-wide, hence the restore in the destructor.
class CQuietErrors {
public:
    CQuietErrors() : m_pPrevious(XSetErrorHandler(&IgnoreXErrors)) {}
    ~CQuietErrors() { XSetErrorHandler(m_pPrevious); }
    CQuietErrors(const CQuietErrors&) = delete;
    CQuietErrors& operator=(const CQuietErrors&) = delete;

private:
    int (*m_pPrevious)(Display*, XErrorEvent*);
};

}  // namespace

unsigned long FindProcessMainWindow(pid_t pid) {
    CDisplayConnection display;
    // Rejecting 0 here keeps a window whose property holds 0 from matching.
    if (!display.Get() || pid <= 0) return 0;
    CQuietErrors quiet;
    const std::vector<Window> windows = MainWindowsOf(display.Get(), pid);
    XSync(display.Get(), False);
    return windows.empty() ? 0 : windows.front();
}

int RequestProcessWindowsClose(pid_t pid) {
    CDisplayConnection display;
    if (!display.Get() || pid <= 0) return 0;
    Display* pDisplay = display.Get();
    CQuietErrors quiet;
    const Atom protocols = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    const Atom deleteAtom = XInternAtom(pDisplay, "WM_DELETE_WINDOW", False);
    int nAsked = 0;
    for (Window w : MainWindowsOf(pDisplay, pid)) {
        if (!TakesDeleteRequest(pDisplay, w, deleteAtom)) continue;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteAtom);
        event.xclient.data.l[1] = CurrentTime;
        if (XSendEvent(pDisplay, w, False, NoEventMask, &event)) nAsked++;
    }
    // XSendEvent only queues the request, so an error for a vanished window can arrive later.
    // Waiting here brings it in while the quiet handler is still installed. The count is of
    // requests sent, not of windows that closed.
    XSync(pDisplay, False);
    return nAsked;
}
