// Internal to ui/: the state behind a window handle. Every live window has one core, reached by
// its handle; the C++ object bound to it (the "permanent" CWnd) may change when a member object
// subclasses a control made from a dialog template. Only the window's own thread touches a core,
// except for the handle table lookups PostMessage and IsWindow make.
#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UiTypes.h"

class CWnd;

namespace kv_ui {

// The class procedure of a control kind (button, edit, list view ...): its state and the
// messages it answers before the generic defaults.
class CtlState {
public:
    virtual ~CtlState() = default;
    // Handles a message addressed to the control; sets bHandled when it did.
    virtual LRESULT WndProc(CWnd* pWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
    // What a user does, with the notifications Windows sends for it; false when the control
    // cannot take it (no such item, read-only ...).
    virtual bool UserSetText(CWnd* pWnd, const CString& text) { return false; }
    virtual bool UserSelect(CWnd* pWnd, int nIndex) { return false; }
    virtual bool UserCheck(CWnd* pWnd, int nIndex, bool bChecked) { return false; }
    virtual bool UserDoubleClick(CWnd* pWnd, int nIndex) { return false; }
};

struct WndCore {
    HWND hWnd = nullptr;
    CWnd* pWnd = nullptr;                       // the permanent object
    CWnd* pAlias = nullptr;                     // a control view's control object (AttachAlias)
    std::unique_ptr<CWnd> owned;                // object the window system made for the window
    std::vector<std::unique_ptr<CWnd>> retired; // objects replaced by subclassing, freed with the window
    std::thread::id thread;
    CString className;
    CString text;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT nID = 0;
    HWND hParent = nullptr;                     // child windows
    HWND hOwner = nullptr;                      // top-level windows
    std::vector<HWND> children;                 // creation (tab) order
    CRect rect;                                 // child: parent client coordinates; top-level: screen
    HFONT hFont = nullptr;
    HMENU hMenu = nullptr;
    HICON hIconBig = nullptr;
    HICON hIconSmall = nullptr;
    bool bRedraw = true;
    bool bDestroying = false;
    bool bToFront = false;                      // top-level: asked to come to the front; the host clears it
    bool bShownFrame = false;                   // the host told the frame it shows around the inside
    CRect rcShownFrame;                         // that frame's width on each side (SetShownFrame)
    LONG_PTR userData = 0;
    SCROLLINFO scroll[2] = {};                  // SB_HORZ, SB_VERT
    std::unique_ptr<CtlState> ctl;
};

// The core of a live handle on this thread (nullptr when the handle is not a live window).
WndCore* CoreFromHandle(HWND hWnd);
// The core of an attached object (nullptr when the object has no window).
WndCore* Core(const CWnd* pWnd);
// Thread that owns a live window; false when the handle is not a live window.
bool WindowThread(HWND hWnd, std::thread::id& id);
// The rectangles of the shown top-level windows of this thread other than hExcept.
std::vector<RECT> ShownTopLevelRects(HWND hExcept);

// The control kinds: a class name, its state factory and the object made for a template control.
struct ControlClass {
    const char* name;
    std::function<std::unique_ptr<CtlState>()> makeState;
    std::function<CWnd*()> makeObject;
};
void RegisterControlClass(ControlClass cls);
const ControlClass* FindControlClass(const char* name);

template <class T>
T* CtlOf(const CWnd* pWnd) {
    WndCore* c = Core(pWnd);
    return c ? dynamic_cast<T*>(c->ctl.get()) : nullptr;
}

// Sends a WM_COMMAND notification (code) from a control to its parent.
void NotifyParent(CWnd* pCtl, UINT nCode);
// Sends a WM_NOTIFY from a control to its parent; fills the header's sender fields.
LRESULT SendNotify(CWnd* pCtl, NMHDR& hdr, UINT nCode);
// Tells the host that a window's visible state changed (text, items, check, selection ...).
void Changed(const CWnd* pWnd);

// The live top-level windows of this thread that the window owns, itself or through one of its
// child windows, or through a window it owns: in the order they were made.
std::vector<HWND> OwnedTopLevelWindows(HWND hOwner);

// Creates a window for pObject, or, when pObject is null, for an object of the window's class
// that the window system makes and owns. Null when creation failed.
HWND CreateWindowCore(CWnd* pObject, CREATESTRUCT& cs);

// Binds pAlias to a live window without making it the window's object (messages still go to
// that object): a second object through which a control's members act on the window (the
// control views). DetachAlias before the window goes.
void AttachAlias(CWnd* pAlias, HWND hWnd);
void DetachAlias(CWnd* pAlias);
// The object through which a control's members act on the window: a control view's alias, else
// the window's own object; null for a handle that is no live window. A host that treats the
// window as its control class asks this.
CWnd* ControlObject(HWND hWnd);

// Non-client insets of a window of these styles (caption, frame, borders, scroll bars).
CRect NonClientInsets(DWORD style, DWORD exStyle, bool bHasMenu);

// The frame a host shows around the window's client area, on each side (a window manager's
// frame and the host's menu bar around a top-level window, the title bar and border of a child
// frame): from then on the window's non-client area is that frame (and its scroll bars), so that
// its rectangle, its client rectangle and their screen places are what the screen shows. The
// window keeps its place (the rectangle's top-left corner) and its client size, or with
// bKeepRect its rectangle (its client size changes: the caller tells it with WM_SIZE); nothing is
// sent to it. False when the frame was that already.
bool SetShownFrame(CWnd* pWnd, const CRect& rcFrame, bool bKeepRect = false);

} // namespace kv_ui
