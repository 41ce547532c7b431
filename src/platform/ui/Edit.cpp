#include "platform/ui/Edit.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/UiHost.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

using kv_ui::Changed;
using kv_ui::Core;
using kv_ui::NotifyParent;

constexpr int kDefaultLimit = 32767;
constexpr int kMaxLimit = 0x7FFFFFFE;

class EditState : public kv_ui::CtlState {
public:
    int selStart = 0;
    int selEnd = 0;
    int limit = kDefaultLimit;
    bool modified = false;
    bool canUndo = false;
    CString undoText;
    int firstLine = 0;
    char password = 0;

    static CString& Text(CWnd* w) { return Core(w)->text; }

    static std::vector<int> LineStarts(const CString& t) {
        std::vector<int> starts{0};
        for (int i = 0; i < t.GetLength(); ++i)
            if (t[i] == '\n') starts.push_back(i + 1);
        return starts;
    }

    // Text without the line break of the line starting at 'start'.
    static int LineLen(const CString& t, int start) {
        int i = start;
        while (i < t.GetLength() && t[i] != '\r' && t[i] != '\n') ++i;
        return i - start;
    }

    int LineOf(CWnd* w, int ch) const {
        const CString& t = Text(w);
        auto starts = LineStarts(t);
        int line = 0;
        for (std::size_t i = 0; i < starts.size(); ++i)
            if (starts[i] <= ch) line = static_cast<int>(i);
        return line;
    }

    void Notify(CWnd* w) {
        NotifyParent(w, EN_UPDATE);
        NotifyParent(w, EN_CHANGE);
    }

    // Replaces the selection, keeping to the limit; true when all of it fitted.
    bool Replace(CWnd* w, const CString& text, bool bUndo) {
        CString& t = Text(w);
        int a = std::min(selStart, selEnd), b = std::max(selStart, selEnd);
        a = std::clamp(a, 0, t.GetLength());
        b = std::clamp(b, a, t.GetLength());
        int room = std::max(0, limit - (t.GetLength() - (b - a)));
        CString ins = text.GetLength() > room ? text.Left(room) : text;
        if (bUndo) {
            undoText = t;
            canUndo = true;
        }
        t = t.Left(a) + ins + t.Mid(b);
        selStart = selEnd = a + ins.GetLength();
        return ins.GetLength() == text.GetLength();
    }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        CString& t = Text(w);
        switch (msg) {
        case WM_SETTEXT:
            t = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            selStart = selEnd = 0;
            modified = false;
            canUndo = false;
            Changed(w);
            Notify(w);
            return TRUE;
        case EM_GETSEL: {
            int a = std::min(selStart, selEnd), b = std::max(selStart, selEnd);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min(a, 0xFFFF)), static_cast<WORD>(std::min(b, 0xFFFF))));
        }
        case EM_SETSEL: {
            int a = static_cast<int>(static_cast<INT_PTR>(wParam));
            int b = static_cast<int>(lParam);
            int n = t.GetLength();
            if (a == -1) {
                selStart = selEnd = std::min(selEnd, n);
            } else {
                if (b < 0 || b > n) b = n;
                selStart = std::clamp(a, 0, n);
                selEnd = b;
            }
            Changed(w);
            return 0;
        }
        case EM_REPLACESEL: {
            bool fitted = Replace(w, lParam ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString(), wParam != 0);
            Changed(w);
            HWND h = w->m_hWnd;
            Notify(w);
            if (!fitted && IsWindow(h)) NotifyParent(w, EN_MAXTEXT);
            return 0;
        }
        case EM_LIMITTEXT: limit = wParam == 0 ? kMaxLimit : static_cast<int>(std::min<WPARAM>(wParam, kMaxLimit)); return 0;
        case EM_GETLIMITTEXT: return limit;
        case EM_SETREADONLY:
            if (wParam)
                Core(w)->style |= ES_READONLY;
            else
                Core(w)->style &= ~static_cast<DWORD>(ES_READONLY);
            Changed(w);
            return TRUE;
        case EM_GETMODIFY: return modified;
        case EM_SETMODIFY: modified = wParam != 0; return 0;
        case EM_CANUNDO: return canUndo;
        case EM_EMPTYUNDOBUFFER: canUndo = false; undoText.Empty(); return 0;
        case EM_UNDO:
        case WM_UNDO: {
            if (!canUndo) return FALSE;
            std::swap(t, undoText);
            selStart = selEnd = 0;
            Changed(w);
            Notify(w);
            return TRUE;
        }
        case EM_GETLINECOUNT: return (w->GetStyle() & ES_MULTILINE) ? static_cast<LRESULT>(LineStarts(t).size()) : 1;
        case EM_LINEINDEX: {
            auto starts = LineStarts(t);
            int line = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (line < 0) line = LineOf(w, selEnd);
            return line < static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(line)] : -1;
        }
        case EM_LINELENGTH: {
            int ch = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (ch < 0) ch = selEnd;
            auto starts = LineStarts(t);
            return LineLen(t, starts[static_cast<std::size_t>(LineOf(w, ch))]);
        }
        case EM_LINEFROMCHAR: {
            int ch = static_cast<int>(static_cast<INT_PTR>(wParam));
            return LineOf(w, ch < 0 ? selEnd : ch);
        }
        case EM_GETLINE: {
            auto starts = LineStarts(t);
            if (wParam >= starts.size() || !lParam) return 0;
            char* buf = reinterpret_cast<char*>(lParam);
            WORD size = 0;
            std::memcpy(&size, buf, sizeof(WORD));
            int start = starts[wParam];
            int n = std::min<int>(LineLen(t, start), size);
            std::memcpy(buf, t.GetString() + start, static_cast<std::size_t>(n));
            return n;
        }
        case EM_LINESCROLL:
            firstLine = std::clamp(firstLine + static_cast<int>(lParam), 0,
                                   std::max(0, static_cast<int>(LineStarts(t).size()) - 1));
            Changed(w);
            return TRUE;
        case EM_GETFIRSTVISIBLELINE: return firstLine;
        case EM_SCROLLCARET: Changed(w); return TRUE;
        case EM_SETPASSWORDCHAR: password = static_cast<char>(wParam); Changed(w); return 0;
        case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(password);
        case EM_SETMARGINS: return 0;
        case WM_COPY:
        case WM_CUT: {
            int a = std::min(selStart, selEnd), b = std::max(selStart, selEnd);
            if (b > a && !(w->GetStyle() & ES_PASSWORD)) AfxSetClipboardText(t.Mid(a, b - a));
            if (msg == WM_CUT && b > a && !(w->GetStyle() & ES_READONLY)) {
                Replace(w, CString(), true);
                Changed(w);
                Notify(w);
            }
            return 0;
        }
        case WM_CLEAR:
        case WM_PASTE: {
            if (w->GetStyle() & ES_READONLY) return 0;
            CString clip;
            if (msg == WM_PASTE && !AfxGetClipboardText(clip)) return 0;
            Replace(w, clip, true);
            modified = true;
            Changed(w);
            Notify(w);
            return 0;
        }
        case WM_SETFOCUS: NotifyParent(w, EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotifyParent(w, EN_KILLFOCUS); return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   ((w->GetStyle() & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
        default: handled = false; return 0;
        }
    }

    // Typing the whole text: the limit and the case styles apply; read-only edits refuse.
    bool UserSetText(CWnd* w, const CString& text) override {
        DWORD style = w->GetStyle();
        if (style & ES_READONLY) return false;
        CString v = text.GetLength() > limit ? text.Left(limit) : text;
        if (style & ES_UPPERCASE) v.MakeUpper();
        if (style & ES_LOWERCASE) v.MakeLower();
        CString& t = Text(w);
        if (v == t) return true;
        undoText = t;
        canUndo = true;
        t = v;
        selStart = selEnd = t.GetLength();
        modified = true;
        Changed(w);
        HWND h = w->m_hWnd;
        Notify(w);
        if (v.GetLength() < text.GetLength() && IsWindow(h)) NotifyParent(w, EN_MAXTEXT);
        return true;
    }
};

struct EditRegistrar {
    EditRegistrar() {
        kv_ui::RegisterControlClass({WC_EDIT, [] { return std::make_unique<EditState>(); }, [] { return new CEdit; }});
    }
} g_EditRegistrar;

} // namespace

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_EDIT, nullptr, dwStyle, rect, pParentWnd, nID);
}

namespace {
LRESULT EditSend(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return w->m_hWnd ? ::SendMessage(w->m_hWnd, msg, wp, lp) : 0;
}
} // namespace

BOOL CEdit::CanUndo() const { return static_cast<BOOL>(EditSend(this, EM_CANUNDO)); }
int CEdit::GetLineCount() const { return static_cast<int>(EditSend(this, EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(EditSend(this, EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { EditSend(this, EM_SETMODIFY, bModified); }
DWORD CEdit::GetSel() const { return static_cast<DWORD>(EditSend(this, EM_GETSEL)); }

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD a = 0, b = 0;
    EditSend(this, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    nStartChar = static_cast<int>(a);
    nEndChar = static_cast<int>(b);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    EditSend(this, EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(nStartChar)), nEndChar);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    EditSend(this, EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : ""));
}

void CEdit::LimitText(int nChars) { EditSend(this, EM_LIMITTEXT, static_cast<WPARAM>(std::max(nChars, 0))); }
void CEdit::SetLimitText(UINT nMax) { EditSend(this, EM_LIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(EditSend(this, EM_GETLIMITTEXT)); }

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    if (!lpszBuffer || nMaxLength < 2) return 0;
    WORD size = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &size, sizeof(WORD));
    return static_cast<int>(EditSend(this, EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CEdit::LineIndex(int nLine) const {
    return static_cast<int>(EditSend(this, EM_LINEINDEX, static_cast<WPARAM>(static_cast<INT_PTR>(nLine))));
}
int CEdit::LineLength(int nLine) const {
    return static_cast<int>(EditSend(this, EM_LINELENGTH, static_cast<WPARAM>(static_cast<INT_PTR>(nLine))));
}
int CEdit::LineFromChar(int nIndex) const {
    return static_cast<int>(EditSend(this, EM_LINEFROMCHAR, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex))));
}
void CEdit::LineScroll(int nLines, int nChars) { EditSend(this, EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(EditSend(this, EM_GETFIRSTVISIBLELINE)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(EditSend(this, EM_SETREADONLY, bReadOnly)); }
void CEdit::SetPasswordChar(TCHAR ch) { EditSend(this, EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
TCHAR CEdit::GetPasswordChar() const { return static_cast<TCHAR>(EditSend(this, EM_GETPASSWORDCHAR)); }
void CEdit::SetMargins(UINT nLeft, UINT nRight) { EditSend(this, EM_SETMARGINS, 3, MAKELONG(static_cast<WORD>(nLeft), static_cast<WORD>(nRight))); }
void CEdit::EmptyUndoBuffer() { EditSend(this, EM_EMPTYUNDOBUFFER); }
void CEdit::Clear() { EditSend(this, WM_CLEAR); }
void CEdit::Copy() { EditSend(this, WM_COPY); }
void CEdit::Cut() { EditSend(this, WM_CUT); }
void CEdit::Paste() { EditSend(this, WM_PASTE); }
BOOL CEdit::Undo() { return static_cast<BOOL>(EditSend(this, EM_UNDO)); }
