// Message maps: tables that bind numbered messages, commands and notifications to member
// functions, chained from a class to its base class.
//
//   class CMyDlg : public CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_BN_CLICKED(IDC_APPLY, &CMyDlg::OnApply)
//       ON_MESSAGE(WM_MY_NOTIFY, &CMyDlg::OnMyNotify)
//   END_MESSAGE_MAP()
//
// Each entry holds a small thunk made for its handler: the thunk unpacks wParam/lParam and
// calls the member function through its own type, so a handler of the wrong signature is a
// compile error (no casts between member-function types).
#pragma once

#include <type_traits>

#include "platform/base/CmdTarget.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UiTypes.h"

// Forward declarations are enough here because the thunks do no more than pass pointers to these
// classes, and the lookup functions declared below turn handles into them. A handler's own class
// is different: it must be complete where its map is defined, since the thunks cast to it and call
// its member.
class CWnd;
class CCmdUI;
class CMenu;
class CScrollBar;
class CDC;

// What an owner-drawn control asks its parent to draw (WM_DRAWITEM) or measure (WM_MEASUREITEM).
struct DRAWITEMSTRUCT {
    // The structure travels by address in lParam. The DrawItem thunk hands that address to the
    // handler unchanged and takes nIDCtl from wParam, not from CtlID.
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    // Width and height are the answer of a measure request: the handler writes them through the
    // pointer it is given, as the thunk's own result is just TRUE.
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

#ifndef afx_msg
#define afx_msg
#endif

// The parameters of one call: the window message, or the command id and code.
struct AFX_MSGCALL {
    // Window-message thunks read message, wParam and lParam; command and notification thunks read
    // nID and pExtra. The zero defaults let a caller fill in just the half that its kind of call
    // uses.
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;
    UINT nCode = 0;
    // Untyped, and nothing checks it at run time: the CmdUI thunk reads it as a CCmdUI, the notify
    // thunks as an AFX_NOTIFY. Whoever fills in the call must therefore go by the kind of the
    // entry that was found.
    void* pExtra = nullptr;
};

using AFX_PTHUNK = LRESULT (*)(CCmdTarget* pTarget, AFX_MSGCALL& call);

// How the dispatcher treats an entry's result.
enum AfxSig : UINT {
    // Zero marks the closing entry that END_MESSAGE_MAP adds. Real entries carry one of the values
    // below, so nSig alone tells the end of a table, even where other fields of a real entry are
    // zero.
    AfxSig_end = 0,
    AfxSig_std,    // the thunk's result is the message result
    AfxSig_ex,     // the thunk returns FALSE when the handler declined (routing goes on)
    AfxSig_cmdui,  // update handler: the call carries a CCmdUI
};

// The entry macros fill this structure by position, so the order of the fields must stay in step
// with KV_MSG_ENTRY and ON_REGISTERED_MESSAGE.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;          // window message, or KV_FIRST_REGISTERED_MESSAGE for registered ones
    UINT nCode;             // control or notification code
    UINT nID;               // control id (first of the range)
    UINT nLastID;           // last control id of the range
    UINT nSig;              // AfxSig
    AFX_PTHUNK pfn;         // handler thunk
    // An address rather than a number, because a registered message gets its number at run time. A
    // reader of the entry sees what the variable holds at that moment, even if it was assigned
    // after the table was built. Null in entries made by KV_MSG_ENTRY.
    const UINT* pnRegMsg;   // registered message number (ON_REGISTERED_MESSAGE)
};

// One link of the chain from a class to its base. The base map is held as a function to call, not
// as a pointer to the map, so building one table does not depend on the base's table having been
// built already.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    // Both members start as null, so a result that was never filled in can be told from a handler
    // that was found.
    CCmdTarget* pTarget = nullptr;
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

// pExtra of a WM_NOTIFY command.
struct AFX_NOTIFY {
    // The message result has its own slot because the return value of an _EX handler is already
    // taken: it says whether the handler accepted the notification, while *pResult carries the
    // answer to the control.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Searches one table for the first entry matching a message, code and id.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

// Lookups used by the thunks (declared here so that this header stays light).
CWnd* AfxWndFromHandle(HWND hWnd);
CScrollBar* AfxScrollBarFromHandle(HWND hWnd);
CMenu* AfxMenuFromHandle(HMENU hMenu);
CDC* AfxDCFromHandle(HDC hDC);

namespace kv_msgmap {

// Compile-time check with no run-time cost. Convertibility is tested rather than sameness, so a
// handler inherited from a base of T passes, as a base member pointer converts to a derived one. A
// const handler is refused, since its type does not convert to the non-const one. An overloaded
// handler name fails earlier still, because auto cannot choose between the overloads.
template <class T, class Sig, auto pmf>
constexpr void CheckSig() {
    // Tested separately so that passing something other than a member function gives its own
    // message, besides the one about the signature.
    static_assert(std::is_member_function_pointer_v<decltype(pmf)>, "message handler must be a member function");
    static_assert(std::is_convertible_v<decltype(pmf), Sig T::*>,
                  "message handler has the wrong signature for this message-map entry");
}

// The cast is unchecked: p must really be a T. That holds as long as a thunk is called with the
// object whose class, or a base of it, owns the table the entry came from. CCmdTarget must not be
// a virtual base of T, or the static_cast does not compile.
template <class T>
T* Self(CCmdTarget* p) {
    return static_cast<T*>(p);
}

// Neither this nor NmResult tests pExtra for null, so a notify thunk may be called only with an
// AFX_NOTIFY in place.
inline NMHDR* Nm(AFX_MSGCALL& c) { return static_cast<AFX_NOTIFY*>(c.pExtra)->pNMHDR; }
inline LRESULT* NmResult(AFX_MSGCALL& c) { return static_cast<AFX_NOTIFY*>(c.pExtra)->pResult; }

// void OnX()
template <class T, auto pmf>
LRESULT V(CCmdTarget* p, AFX_MSGCALL&) {
    // Serves commands, control notifications and window messages without arguments alike. The
    // call's parameters are dropped, so a handler that needs them must use another entry kind.
    CheckSig<T, void(), pmf>();
    (Self<T>(p)->*pmf)();
    return 0;
}
// void OnX(UINT nID)
template <class T, auto pmf>
LRESULT VId(CCmdTarget* p, AFX_MSGCALL& c) {
    // The id is passed on because one handler serves a whole range. With a range of 100 to 109,
    // choosing item 103 calls the handler with nID 103, and subtracting the first id gives index
    // 3.
    CheckSig<T, void(UINT), pmf>();
    (Self<T>(p)->*pmf)(c.nID);
    return 0;
}
// BOOL OnX(UINT nID)
template <class T, auto pmf>
LRESULT BId(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, BOOL(UINT), pmf>();
    // The entries that use this thunk are marked AfxSig_ex, so FALSE means that the handler
    // declined and routing goes on, not that the result is zero.
    return (Self<T>(p)->*pmf)(c.nID);
}
// void OnUpdateX(CCmdUI*)
template <class T, auto pmf>
LRESULT CmdUI(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(CCmdUI*), pmf>();
    (Self<T>(p)->*pmf)(static_cast<CCmdUI*>(c.pExtra));
    // The handler reports its outcome through the CCmdUI object, so this zero carries no
    // information.
    return 0;
}
// void OnX(NMHDR*, LRESULT*)
template <class T, auto pmf>
LRESULT Notify(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(NMHDR*, LRESULT*), pmf>();
    (Self<T>(p)->*pmf)(Nm(c), NmResult(c));
    // The handler's answer goes out through pResult; the thunk itself returns 0 whatever was
    // written there.
    return 0;
}
// BOOL OnX(NMHDR*, LRESULT*)
template <class T, auto pmf>
LRESULT NotifyEx(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, BOOL(NMHDR*, LRESULT*), pmf>();
    // Two separate answers: the returned BOOL accepts or declines the notification, and *pResult
    // holds the result for the control.
    return (Self<T>(p)->*pmf)(Nm(c), NmResult(c));
}
// void OnX(UINT nID, NMHDR*, LRESULT*)
template <class T, auto pmf>
LRESULT NotifyRange(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(UINT, NMHDR*, LRESULT*), pmf>();
    (Self<T>(p)->*pmf)(c.nID, Nm(c), NmResult(c));
    return 0;
}
// BOOL OnX(UINT nID, NMHDR*, LRESULT*)
template <class T, auto pmf>
LRESULT NotifyRangeEx(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, BOOL(UINT, NMHDR*, LRESULT*), pmf>();
    return (Self<T>(p)->*pmf)(c.nID, Nm(c), NmResult(c));
}
// LRESULT OnX(WPARAM, LPARAM)
template <class T, auto pmf>
LRESULT Msg(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, LRESULT(WPARAM, LPARAM), pmf>();
    // The handler gets both parameters as they came and its LRESULT is returned whole, so packing
    // and unpacking them is a matter between sender and handler.
    return (Self<T>(p)->*pmf)(c.wParam, c.lParam);
}
// int OnCreate(LPCREATESTRUCT)
template <class T, auto pmf>
LRESULT Create(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, int(LPCREATESTRUCT), pmf>();
    // The int is widened with its sign, so the -1 with which OnCreate refuses creation is still -1
    // as an LRESULT.
    return (Self<T>(p)->*pmf)(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
}
// void OnTimer(UINT_PTR nIDEvent)
template <class T, auto pmf>
LRESULT Timer(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(UINT_PTR), pmf>();
    (Self<T>(p)->*pmf)(static_cast<UINT_PTR>(c.wParam));
    return 0;
}
// void OnSize(UINT nType, int cx, int cy)
template <class T, auto pmf>
LRESULT Size(CCmdTarget* p, AFX_MSGCALL& c) {
    // Each half of lParam is read as a signed 16-bit number: 0x01E00280 gives cx 0x0280 = 640 and
    // cy 0x01E0 = 480. The cast to DWORD_PTR comes first so that the high half is taken from an
    // unsigned value.
    CheckSig<T, void(UINT, int, int), pmf>();
    (Self<T>(p)->*pmf)(static_cast<UINT>(c.wParam), static_cast<short>(LOWORD(static_cast<DWORD_PTR>(c.lParam))),
                       static_cast<short>(HIWORD(static_cast<DWORD_PTR>(c.lParam))));
    return 0;
}
// void OnMove(int x, int y)
template <class T, auto pmf>
LRESULT Move(CCmdTarget* p, AFX_MSGCALL& c) {
    // The signed macros matter here, because a window can lie left of or above the origin: lParam
    // 0x0014FFF6 gives x = -10 and y = 20, where a plain LOWORD would give x = 65526.
    CheckSig<T, void(int, int), pmf>();
    (Self<T>(p)->*pmf)(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam));
    return 0;
}
// void OnSizing(UINT fwSide, LPRECT pRect)
template <class T, auto pmf>
LRESULT Sizing(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(UINT, LPRECT), pmf>();
    (Self<T>(p)->*pmf)(static_cast<UINT>(c.wParam), reinterpret_cast<LPRECT>(c.lParam));
    // TRUE says that the message was processed. The handler changes the drag rectangle in place
    // through pRect, so nothing else has to be returned.
    return TRUE;
}
// void OnShowWindow(BOOL bShow, UINT nStatus)
template <class T, auto pmf>
LRESULT ShowWindow(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(BOOL, UINT), pmf>();
    (Self<T>(p)->*pmf)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
    return 0;
}
// void OnEnable(BOOL bEnable)
template <class T, auto pmf>
LRESULT Enable(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(BOOL), pmf>();
    (Self<T>(p)->*pmf)(static_cast<BOOL>(c.wParam));
    return 0;
}
// void OnSetFocus(CWnd* pOldWnd) / OnKillFocus(CWnd* pNewWnd) / OnCaptureChanged(CWnd*)
template <class T, auto pmf>
LRESULT Wnd(CCmdTarget* p, AFX_MSGCALL& c) {
    // One thunk for messages that keep the other window in different places: the focus messages
    // have it in wParam, WM_CAPTURECHANGED in lParam with wParam zero. If both are zero, as when
    // no other window is involved, a null handle is looked up.
    CheckSig<T, void(CWnd*), pmf>();
    (Self<T>(p)->*pmf)(AfxWndFromHandle(reinterpret_cast<HWND>(c.wParam ? c.wParam : c.lParam)));
    return 0;
}
// void OnLButtonDown(UINT nFlags, CPoint point) and the other mouse messages
template <class T, auto pmf>
LRESULT Mouse(CCmdTarget* p, AFX_MSGCALL& c) {
    // wParam is passed on as it came, so its meaning depends on the message: key and button flags
    // for client-area messages, but the hit-test code for WM_NCLBUTTONDBLCLK.
    CheckSig<T, void(UINT, CPoint), pmf>();
    (Self<T>(p)->*pmf)(static_cast<UINT>(c.wParam), CPoint(c.lParam));
    return 0;
}
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
template <class T, auto pmf>
LRESULT Wheel(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, BOOL(UINT, short, CPoint), pmf>();
    // The high word must go through short to keep its sign: wParam 0xFF880008 gives nFlags 8 and
    // zDelta -120, a notch towards the user. The entry is AfxSig_std, so the BOOL is the message
    // result; FALSE does not mean "declined" as it does for the _EX entries.
    return (Self<T>(p)->*pmf)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), CPoint(c.lParam));
}
// void OnContextMenu(CWnd* pWnd, CPoint pos)
template <class T, auto pmf>
LRESULT ContextMenu(CCmdTarget* p, AFX_MSGCALL& c) {
    // By the Win32 convention an lParam of -1 means that the menu was asked for from the keyboard,
    // so a handler should not take pos for a mouse position in every case.
    CheckSig<T, void(CWnd*, CPoint), pmf>();
    (Self<T>(p)->*pmf)(AfxWndFromHandle(reinterpret_cast<HWND>(c.wParam)), CPoint(c.lParam));
    return 0;
}
// BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
template <class T, auto pmf>
LRESULT SetCursor(CCmdTarget* p, AFX_MSGCALL& c) {
    // lParam holds two codes: the hit test in the low word and the mouse message that caused the
    // request in the high word. A TRUE result ends the search for a cursor.
    CheckSig<T, BOOL(CWnd*, UINT, UINT), pmf>();
    return (Self<T>(p)->*pmf)(AfxWndFromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam),
                              HIWORD(static_cast<DWORD_PTR>(c.lParam)));
}
// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) and WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN...
template <class T, auto pmf>
LRESULT Key(CCmdTarget* p, AFX_MSGCALL& c) {
    // nFlags is the upper half of lParam, so the bits move down by 16: bit 31, set for a release,
    // is tested as 0x8000 in nFlags. An lParam of 0xC0010001 gives nRepCnt 1 and nFlags 0xC001.
    CheckSig<T, void(UINT, UINT, UINT), pmf>();
    (Self<T>(p)->*pmf)(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(static_cast<DWORD_PTR>(c.lParam)));
    return 0;
}
// void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
template <class T, auto pmf>
LRESULT Scroll(CCmdTarget* p, AFX_MSGCALL& c) {
    // nPos comes from a 16-bit field and cannot exceed 65535. By the Win32 convention lParam is
    // zero when the window's own scroll bar moved, so a null handle is then looked up.
    CheckSig<T, void(UINT, UINT, CScrollBar*), pmf>();
    (Self<T>(p)->*pmf)(LOWORD(c.wParam), HIWORD(c.wParam), AfxScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam)));
    return 0;
}
// void OnGetMinMaxInfo(MINMAXINFO*)
template <class T, auto pmf>
LRESULT MinMax(CCmdTarget* p, AFX_MSGCALL& c) {
    // The handler sets its limits by writing into the structure the sender supplied; the result 0
    // says nothing about them.
    CheckSig<T, void(MINMAXINFO*), pmf>();
    (Self<T>(p)->*pmf)(reinterpret_cast<MINMAXINFO*>(c.lParam));
    return 0;
}
// void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
template <class T, auto pmf>
LRESULT Activate(CCmdTarget* p, AFX_MSGCALL& c) {
    // bMinimized is the raw high word: test it for non-zero rather than comparing it with TRUE.
    CheckSig<T, void(UINT, CWnd*, BOOL), pmf>();
    (Self<T>(p)->*pmf)(LOWORD(c.wParam), AfxWndFromHandle(reinterpret_cast<HWND>(c.lParam)), HIWORD(c.wParam));
    return 0;
}
// void OnSysCommand(UINT nID, LPARAM lParam)
template <class T, auto pmf>
LRESULT SysCommand(CCmdTarget* p, AFX_MSGCALL& c) {
    // wParam is passed unmasked. Win32 uses its four lowest bits internally, so a handler compares
    // nID & 0xFFF0 with the SC_ codes.
    CheckSig<T, void(UINT, LPARAM), pmf>();
    (Self<T>(p)->*pmf)(static_cast<UINT>(c.wParam), c.lParam);
    return 0;
}
// void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
template <class T, auto pmf>
LRESULT InitMenuPopup(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(CMenu*, UINT, BOOL), pmf>();
    (Self<T>(p)->*pmf)(AfxMenuFromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam),
                       HIWORD(static_cast<DWORD_PTR>(c.lParam)));
    return 0;
}
// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor): the entry is found under WM_CTLCOLOR
// for each of the WM_CTLCOLORxxx messages, which give nCtlColor.
template <class T, auto pmf>
LRESULT CtlColor(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, HBRUSH(CDC*, CWnd*, UINT), pmf>();
    // The lower bound must be tested before subtracting, as the unsigned difference would
    // otherwise wrap. The subtraction relies on the CTLCOLOR_ codes running in the same order as
    // the messages: with the Win32 numbers, WM_CTLCOLOREDIT gives 0x0133 - 0x0132 = 1, which is
    // CTLCOLOR_EDIT. A number outside the range counts as a static control.
    UINT nCtlColor = c.message >= WM_CTLCOLORMSGBOX && c.message <= WM_CTLCOLORSTATIC ? c.message - WM_CTLCOLORMSGBOX
                                                                                      : static_cast<UINT>(CTLCOLOR_STATIC);
    return reinterpret_cast<LRESULT>((Self<T>(p)->*pmf)(AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam)),
                                                        AfxWndFromHandle(reinterpret_cast<HWND>(c.lParam)), nCtlColor));
}
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): the control's own colours (reflected).
template <class T, auto pmf>
LRESULT CtlColorReflect(CCmdTarget* p, AFX_MSGCALL& c) {
    // No window argument is needed, since the target is the control itself. The colour type is
    // again worked out from call.message, which must hold the plain WM_CTLCOLORxxx number: with
    // WM_REFLECT_BASE added it falls outside the range and reads as CTLCOLOR_STATIC.
    CheckSig<T, HBRUSH(CDC*, UINT), pmf>();
    UINT nCtlColor = c.message >= WM_CTLCOLORMSGBOX && c.message <= WM_CTLCOLORSTATIC ? c.message - WM_CTLCOLORMSGBOX
                                                                                      : static_cast<UINT>(CTLCOLOR_STATIC);
    return reinterpret_cast<LRESULT>((Self<T>(p)->*pmf)(AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam)), nCtlColor));
}
// void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT) / OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT)
template <class T, auto pmf>
LRESULT DrawItem(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(int, DRAWITEMSTRUCT*), pmf>();
    (Self<T>(p)->*pmf)(static_cast<int>(c.wParam), reinterpret_cast<DRAWITEMSTRUCT*>(c.lParam));
    return TRUE;
}
// Like DrawItem, but the structure also carries the answer back, so lParam must point to the
// sender's own structure and not to a temporary copy.
template <class T, auto pmf>
LRESULT MeasureItem(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(int, MEASUREITEMSTRUCT*), pmf>();
    (Self<T>(p)->*pmf)(static_cast<int>(c.wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(c.lParam));
    return TRUE;
}
// void OnDropFiles(HDROP)
template <class T, auto pmf>
LRESULT DropFiles(CCmdTarget* p, AFX_MSGCALL& c) {
    // The thunk does not release the drop handle; it leaves that to the handler.
    CheckSig<T, void(HDROP), pmf>();
    (Self<T>(p)->*pmf)(reinterpret_cast<HDROP>(c.wParam));
    return 0;
}

} // namespace kv_msgmap

// ---- declaring and defining maps -------------------------------------------------------------
#define DECLARE_MESSAGE_MAP()                                                                           \
protected:                                                                                              \
    static const AFX_MSGMAP* GetThisMessageMap();                                                       \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and an array that END_MESSAGE_MAP closes, so the two must be used as a
// pair with nothing but entry macros between them. The table is a local static, built on the first
// call. The virtual GetMessageMap finds the map of the object's real class, while the static
// GetThisMessageMap lets a derived class name this one as its base; baseClass must therefore have
// one too.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                   \
        using ThisClass [[maybe_unused]] = theClass;                                                    \
        using TheBaseClass = baseClass;                                                                 \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The closing entry stops a search, and it also keeps the array from being empty when a map has no
// entries of its own. The address of the base's function is stored, not called, here.
#define END_MESSAGE_MAP()                                                                               \
        {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};                                                    \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};   \
        return &messageMap;                                                                             \
    }

// The thunk is given by its bare name and the handler as a template argument, so fn must be a
// constant such as &CMyDlg::OnApply. The casts let signed or enum constants stand in the braces,
// where a narrowing conversion would not compile. Each entry ends with its own comma, so map lines
// are written without one.
#define KV_MSG_ENTRY(msg, code, id, last, sig, thunk, fn)                                               \
    {static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last),   \
     sig, &kv_msgmap::thunk<ThisClass, fn>, nullptr},

// ---- commands --------------------------------------------------------------------------------
#define ON_COMMAND(id, memberFxn) KV_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxSig_std, V, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                          \
    KV_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AfxSig_std, VId, memberFxn)
// The handler takes the id even though the entry names a single one, because it shares the BId
// thunk with the range form.
#define ON_COMMAND_EX(id, memberFxn) KV_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxSig_ex, BId, memberFxn)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                       \
    KV_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AfxSig_ex, BId, memberFxn)
// Update requests share WM_COMMAND with real commands and differ from them in the code, so one id
// can have both an ON_COMMAND and an ON_UPDATE_COMMAND_UI entry.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                              \
    KV_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, AfxSig_cmdui, CmdUI, memberFxn)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                \
    KV_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, AfxSig_cmdui, CmdUI, memberFxn)

// ---- control notifications (WM_COMMAND) ------------------------------------------------------
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                           \
    KV_MSG_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), id, id, AfxSig_std, V, memberFxn)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                             \
    KV_MSG_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), id, idLast, AfxSig_std, VId, memberFxn)
// Adding WM_REFLECT_BASE keeps a control's handler for its own notification apart from the
// handlers it has, as a parent, for its children's. The id is 0 because the control is itself the
// target.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                       \
    KV_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, AfxSig_std, V, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// List box, combo box and static codes overlap in Win32: LBN_SELCHANGE, CBN_SELCHANGE and
// STN_DBLCLK are all 1. Entries for them differ by control id alone, so using the macro of the
// wrong control kind is not detected.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CLBN_CHKCHANGE(id, memberFxn) ON_CONTROL(CLBN_CHKCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- common-control notifications (WM_NOTIFY) ------------------------------------------------
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                            \
    KV_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, id, AfxSig_std, Notify, memberFxn)
// Common-control codes are negative numbers held in a UINT, and the cast keeps the low 16 bits:
// NM_CLICK, 0xFFFFFFFE, is stored as 0xFFFE. A lookup has to cut the code in the same way to
// match.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                              \
    KV_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, idLast, AfxSig_std, NotifyRange, memberFxn)
// Uses the range thunk, so the handler has the form BOOL OnX(UINT, NMHDR*, LRESULT*) even for one
// id. The reflected _EX form below has no id argument.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                         \
    KV_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, id, AfxSig_ex, NotifyRangeEx, memberFxn)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                           \
    KV_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, idLast, AfxSig_ex, NotifyRangeEx, memberFxn)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                        \
    KV_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, AfxSig_std, Notify, memberFxn)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                     \
    KV_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, AfxSig_ex, NotifyEx, memberFxn)

// ---- user-defined and registered messages ----------------------------------------------------
#define ON_MESSAGE(message, memberFxn) KV_MSG_ENTRY(message, 0, 0, 0, AfxSig_std, Msg, memberFxn)
// Written out in full because KV_MSG_ENTRY leaves pnRegMsg null. Entries of this kind share one
// marker in nMessage, and the real number is reached through the pointer. The variable must be a
// UINT that lives as long as the static table, so a local one will not do.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                               \
    {KV_FIRST_REGISTERED_MESSAGE, 0, 0, 0, AfxSig_std, &kv_msgmap::Msg<ThisClass, memberFxn>, &(nMessageVariable)},

// ---- window messages (the handler names are fixed, as in the class library) ------------------
#define KV_ON_WM(msg, thunk, fn) KV_MSG_ENTRY(msg, 0, 0, 0, AfxSig_std, thunk, &ThisClass::fn)
#define ON_WM_CREATE() KV_ON_WM(WM_CREATE, Create, OnCreate)
#define ON_WM_DESTROY() KV_ON_WM(WM_DESTROY, V, OnDestroy)
#define ON_WM_NCDESTROY() KV_ON_WM(WM_NCDESTROY, V, OnNcDestroy)
#define ON_WM_CLOSE() KV_ON_WM(WM_CLOSE, V, OnClose)
#define ON_WM_PAINT() KV_ON_WM(WM_PAINT, V, OnPaint)
#define ON_WM_TIMER() KV_ON_WM(WM_TIMER, Timer, OnTimer)
#define ON_WM_SIZE() KV_ON_WM(WM_SIZE, Size, OnSize)
#define ON_WM_SIZING() KV_ON_WM(WM_SIZING, Sizing, OnSizing)
#define ON_WM_MOVE() KV_ON_WM(WM_MOVE, Move, OnMove)
#define ON_WM_SHOWWINDOW() KV_ON_WM(WM_SHOWWINDOW, ShowWindow, OnShowWindow)
#define ON_WM_ENABLE() KV_ON_WM(WM_ENABLE, Enable, OnEnable)
#define ON_WM_SETFOCUS() KV_ON_WM(WM_SETFOCUS, Wnd, OnSetFocus)
#define ON_WM_KILLFOCUS() KV_ON_WM(WM_KILLFOCUS, Wnd, OnKillFocus)
// Relies on the fallback to lParam in the Wnd thunk.
#define ON_WM_CAPTURECHANGED() KV_ON_WM(WM_CAPTURECHANGED, Wnd, OnCaptureChanged)
#define ON_WM_GETMINMAXINFO() KV_ON_WM(WM_GETMINMAXINFO, MinMax, OnGetMinMaxInfo)
#define ON_WM_ACTIVATE() KV_ON_WM(WM_ACTIVATE, Activate, OnActivate)
#define ON_WM_SYSCOMMAND() KV_ON_WM(WM_SYSCOMMAND, SysCommand, OnSysCommand)
#define ON_WM_INITMENUPOPUP() KV_ON_WM(WM_INITMENUPOPUP, InitMenuPopup, OnInitMenuPopup)
#define ON_WM_DROPFILES() KV_ON_WM(WM_DROPFILES, DropFiles, OnDropFiles)
// One entry covers the whole WM_CTLCOLORxxx family; the handler tells the kinds apart by
// nCtlColor.
#define ON_WM_CTLCOLOR() KV_ON_WM(WM_CTLCOLOR, CtlColor, OnCtlColor)
// The reflected handler is named CtlColor, without the On, so a class can have it beside an
// OnCtlColor that serves its children.
#define ON_WM_CTLCOLOR_REFLECT() KV_ON_WM(WM_REFLECT_BASE + WM_CTLCOLOR, CtlColorReflect, CtlColor)
#define ON_WM_DRAWITEM() KV_ON_WM(WM_DRAWITEM, DrawItem, OnDrawItem)
#define ON_WM_MEASUREITEM() KV_ON_WM(WM_MEASUREITEM, MeasureItem, OnMeasureItem)
#define ON_WM_CONTEXTMENU() KV_ON_WM(WM_CONTEXTMENU, ContextMenu, OnContextMenu)
#define ON_WM_SETCURSOR() KV_ON_WM(WM_SETCURSOR, SetCursor, OnSetCursor)
#define ON_WM_MOUSEMOVE() KV_ON_WM(WM_MOUSEMOVE, Mouse, OnMouseMove)
#define ON_WM_LBUTTONDOWN() KV_ON_WM(WM_LBUTTONDOWN, Mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() KV_ON_WM(WM_LBUTTONUP, Mouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() KV_ON_WM(WM_LBUTTONDBLCLK, Mouse, OnLButtonDblClk)
// void OnNcLButtonDblClk(UINT nHitTest, CPoint point)
#define ON_WM_NCLBUTTONDBLCLK() KV_ON_WM(WM_NCLBUTTONDBLCLK, Mouse, OnNcLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KV_ON_WM(WM_RBUTTONDOWN, Mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() KV_ON_WM(WM_RBUTTONUP, Mouse, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() KV_ON_WM(WM_RBUTTONDBLCLK, Mouse, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() KV_ON_WM(WM_MBUTTONDOWN, Mouse, OnMButtonDown)
#define ON_WM_MBUTTONUP() KV_ON_WM(WM_MBUTTONUP, Mouse, OnMButtonUp)
#define ON_WM_MOUSEWHEEL() KV_ON_WM(WM_MOUSEWHEEL, Wheel, OnMouseWheel)
#define ON_WM_KEYDOWN() KV_ON_WM(WM_KEYDOWN, Key, OnKeyDown)
#define ON_WM_KEYUP() KV_ON_WM(WM_KEYUP, Key, OnKeyUp)
// Shares the Key thunk, but nChar is a character here and a virtual-key code in the key-down and
// key-up handlers.
#define ON_WM_CHAR() KV_ON_WM(WM_CHAR, Key, OnChar)
#define ON_WM_SYSKEYDOWN() KV_ON_WM(WM_SYSKEYDOWN, Key, OnSysKeyDown)
#define ON_WM_SYSKEYUP() KV_ON_WM(WM_SYSKEYUP, Key, OnSysKeyUp)
#define ON_WM_HSCROLL() KV_ON_WM(WM_HSCROLL, Scroll, OnHScroll)
#define ON_WM_VSCROLL() KV_ON_WM(WM_VSCROLL, Scroll, OnVScroll)
