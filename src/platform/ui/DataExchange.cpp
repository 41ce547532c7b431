/*
 * Copies values between dialog controls and C++ variables in either direction and checks them when
 * storing. CWnd::UpdateData builds a CDataExchange, whose flag sets the direction, and hands it to
 * DoDataExchange, where the DDX and DDV calls run. Each DDX call that prepares a control records
 * it in that object, and a failing check uses the record to set the focus, so a DDV call must
 * directly follow the DDX call of its control. A bad input shows a prompt and throws
 * CUserException past the remaining calls; UpdateData catches it and returns FALSE.
 */
#include "platform/ui/DataExchange.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/base/Exception.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

namespace kv_ui {
HWND SetLockout(HWND hWnd);
}

// A non-empty string resource wins over the built-in text; an absent or blank one falls back to
// English. An id outside the list gives an empty string.
CString AfxGetPromptText(UINT nID) {
    std::string s;
    if (AfxLoadResourceString(nID, s) && !s.empty()) return CString(s);
    switch (nID) {
    case AFX_IDP_PARSE_INT: return "Please enter an integer.";
    case AFX_IDP_PARSE_REAL: return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE: return "Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE: return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE: return "Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON: return "Please select a button.";
    case AFX_IDP_PARSE_BYTE: return "Please enter an integer between 0 and 255.";
    case AFX_IDP_PARSE_UINT: return "Please enter a positive integer.";
    default: return CString();
    }
}

namespace {

// The arguments passed in this file are formatted numbers, so the second replacement cannot hit
// text put in by the first. A null argument removes its placeholder.
CString Substitute(CString text, const char* a1, const char* a2) {
    text.Replace("%1", a1 ? a1 : "");
    text.Replace("%2", a2 ? a2 : "");
    return text;
}

// The message box comes first; only after it closes does Fail set the focus and throw. Callers
// rely on this not returning, since they go on to use the parsed value without another test.
[[noreturn]] void FailWith(CDataExchange* pDX, UINT nIDPrompt, UINT nType = MB_OK, const char* a1 = nullptr,
                           const char* a2 = nullptr) {
    AfxMessageBox(Substitute(AfxGetPromptText(nIDPrompt), a1, a2).GetString(), nType);
    pDX->Fail();
}

CString Text(HWND h) {
    CString s;
    if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(s);
    return s;
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// A whole integer, optionally signed, between blanks; false on anything else or overflow.
bool ParseInteger(const char* text, bool bSigned, long long lo, long long hi, long long& out) {
    // For " -12 " the leading blanks go first, the sign sets neg, the digits build v = 1 and then
    // 12, the trailing blanks are passed over and s becomes -12. On a false return out is left as
    // it was.
    const char* p = SkipBlanks(text);
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        if (neg && !bSigned) return false;
        ++p;
    }
    // A digit must follow the sign directly: empty text, a lone sign and "- 5" all stop here.
    if (*p < '0' || *p > '9') return false;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // The cap lies far above the 32-bit limits that callers pass and far below the 64-bit
        // limit, so the loop stops long before another multiplication by 10 could wrap. The exact
        // range is checked further down.
        if (v > 0xFFFFFFFFFFull) return false;
    }
    if (*SkipBlanks(p) != '\0') return false;
    long long s = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (s < lo || s > hi) return false;
    out = s;
    return true;
}

// A whole finite number between blanks, read in the C locale.
bool ParseReal(const char* text, double& out) {
    const char* p = SkipBlanks(text);
    const char* start = p;
    if (*p == '+') ++p;
    const char* end = p + std::strlen(p);
    double d = 0;
    auto r = std::from_chars(p, end, d, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr == p) return false;
    // std::from_chars accepts no leading plus, so it was stepped over above. Without this test
    // "+-5" would pass as -5, because from_chars sees only what follows the plus.
    if (*start == '+' && (*p == '-' || *p == '+')) return false;
    // from_chars also reads "inf" and "nan", which isfinite turns away. In "1,5" the number ends
    // at the comma and the leftover text fails.
    if (*SkipBlanks(r.ptr) != '\0' || !std::isfinite(d)) return false;
    out = d;
    return true;
}

// Shared body of the integer DDX_Text overloads. lo and hi must fit in T, because the cast on
// storing relies on ParseInteger having checked them, and fmt must be a 64-bit format of the
// signedness given by bSigned.
template <class T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, bool bSigned, long long lo, long long hi, UINT nIDPrompt,
                 const char* fmt) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(Text(h), bSigned, lo, hi, v)) FailWith(pDX, nIDPrompt);
        value = static_cast<T>(v);
    } else {
        CString s;
        if (bSigned)
            s.Format(fmt, static_cast<long long>(value));
        else
            s.Format(fmt, static_cast<unsigned long long>(value));
        AfxSetWindowText(h, s);
    }
}

template <class T>
void RangeFail(CDataExchange* pDX, T minVal, T maxVal, bool bSigned) {
    CString a, b;
    if (bSigned) {
        a.Format("%lld", static_cast<long long>(minVal));
        b.Format("%lld", static_cast<long long>(maxVal));
    } else {
        a.Format("%llu", static_cast<unsigned long long>(minVal));
        b.Format("%llu", static_cast<unsigned long long>(maxVal));
    }
    FailWith(pDX, AFX_IDP_PARSE_INT_RANGE, MB_ICONEXCLAMATION, a, b);
}

// nDigits is the number of decimal digits the type carries reliably, so a float limit of 0.1 shows
// as 0.1 with 6 digits, where 15 would show 0.100000001490116.
void RealRangeFail(CDataExchange* pDX, double minVal, double maxVal, int nDigits) {
    CString a, b;
    a.Format("%.*g", nDigits, minVal);
    b.Format("%.*g", nDigits, maxVal);
    FailWith(pDX, AFX_IDP_PARSE_REAL_RANGE, MB_ICONEXCLAMATION, a, b);
}

// The combo box kind is compared as a two-bit value, since CBS_DROPDOWNLIST contains the bits of
// both other kinds. This kind has no edit field for free text.
bool IsDropDownList(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    return w && (w->GetStyle() & 0x3) == CBS_DROPDOWNLIST;
}

} // namespace

BOOL AfxParseReal(LPCTSTR lpszText, double& value) { return ParseReal(lpszText ? lpszText : "", value) ? TRUE : FALSE; }

void AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew) {
    CWnd* w = CWnd::FromHandle(hWndCtrl);
    if (!w) return;
    CString cur;
    w->GetWindowText(cur);
    if (cur != (lpszNew ? lpszNew : "")) w->SetWindowText(lpszNew);
}

// ---- CDataExchange ----------------------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Makes the control the one that Fail and DDV_MaxChars act on, but only once the lookup has
// succeeded. The edit flag is cleared here, so an earlier edit control cannot make Fail send
// EM_SETSEL to a control of another kind.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND h = nullptr;
    if (m_pDlgWnd) m_pDlgWnd->GetDlgItem(nIDC, &h);
    // UpdateData catches only CUserException, so this std::logic_error travels on to its caller
    // and a wrong id is not mistaken for bad input.
    if (!h) {
        CString msg;
        msg.Format("data exchange: the dialog has no control %d", nIDC);
        throw std::logic_error(msg.GetString());
    }
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    m_idLastControl = static_cast<UINT>(nIDC);
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail() {
    // The handle is tested again because the message box shown before this runs a message loop,
    // during which the control may have gone. When loading, the exception is thrown without moving
    // the focus.
    if (m_bSaveAndValidate && m_hWndLastControl && IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

// ---- UpdateData -------------------------------------------------------------------------------

void CWnd::DoDataExchange(CDataExchange*) {}

// Nothing is rolled back on failure: members stored before the failing call keep their new values,
// and those after it keep their old ones.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    if (!m_hWnd) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    // Control notifications caused by the exchange do not reach this window's handlers.
    struct Lockout {
        // The destructor puts back what SetLockout returned, so the lockout also ends when an
        // exception that is not caught below leaves the function.
        HWND old;
        explicit Lockout(HWND h) : old(kv_ui::SetLockout(h)) {}
        ~Lockout() { kv_ui::SetLockout(old); }
    } lock(m_hWnd);
    try {
        DoDataExchange(&dx);
    } catch (CUserException&) {
        return FALSE;
    }
    return TRUE;
}

// ---- DDX --------------------------------------------------------------------------------------

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = Text(h);
    else
        AfxSetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!value || nMaxLen <= 0) return;
    if (pDX->m_bSaveAndValidate) {
        CString s = Text(h);
        // nMaxLen counts the terminator: with nMaxLen 4 and the text "abcdef", n is 3 and the
        // buffer gets "abc" plus the zero. Longer text is cut without a prompt.
        int n = std::min(s.GetLength(), nMaxLen - 1);
        std::memcpy(value, s.GetString(), static_cast<std::size_t>(n));
        value[n] = '\0';
    } else {
        AfxSetWindowText(h, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    TextInteger(pDX, nIDC, value, true, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT, "%lld");
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    TextInteger(pDX, nIDC, value, false, 0, UINT_MAX, AFX_IDP_PARSE_UINT, "%llu");
}
// long and unsigned long take the 32-bit range of LONG and ULONG, the width the dialogs' values
// are stored with.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    TextInteger(pDX, nIDC, value, true, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT, "%lld");
}
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value) {
    TextInteger(pDX, nIDC, value, false, 0, UINT_MAX, AFX_IDP_PARSE_UINT, "%llu");
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
    TextInteger(pDX, nIDC, value, true, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT, "%lld");
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
    TextInteger(pDX, nIDC, value, false, 0, 255, AFX_IDP_PARSE_BYTE, "%llu");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double d = 0;
        if (!ParseReal(Text(h), d)) FailWith(pDX, AFX_IDP_PARSE_REAL);
        value = d;
    } else {
        CString s;
        s.Format("%.*g", DBL_DIG, value);
        AfxSetWindowText(h, s);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double d = 0;
        // Parsing is done in double, so "1e39" succeeds there and has to be refused before the
        // cast to float.
        if (!ParseReal(Text(h), d) || d > FLT_MAX || d < -FLT_MAX) FailWith(pDX, AFX_IDP_PARSE_REAL);
        value = static_cast<float>(d);
    } else {
        CString s;
        s.Format("%.*g", FLT_DIG, static_cast<double>(value));
        AfxSetWindowText(h, s);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    } else {
        // A value outside the three check states, such as -1, is shown as unchecked.
        int v = value < 0 || value > 2 ? 0 : value;
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(v), 0);
    }
}

// Walks the siblings from the first button on. Those that are not radio buttons use up no index:
// in radio, label, radio the second radio button has index 1. If several are checked, the last one
// is stored; on loading, -1 matches no index and so clears the group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = -1;
    int iButton = 0;
    CWnd* w = CWnd::FromHandle(h);
    while (w) {
        if (::SendMessage(w->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessage(w->m_hWnd, BM_GETCHECK, 0, 0) != 0) value = iButton;
            } else {
                ::SendMessage(w->m_hWnd, BM_SETCHECK, iButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++iButton;
        }
        w = w->GetWindow(GW_HWNDNEXT);
        // Tested only after stepping on, because the first button normally carries WS_GROUP itself
        // and would otherwise end the walk at once.
        if (w && (w->GetStyle() & WS_GROUP)) break;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// CB_SELECTSTRING matches by prefix, so "Ab" may select "Abc"; DDX_CBStringExact needs the whole
// entry. Without a match the text goes into the edit field, and a drop-down list, having none, is
// left as it is.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = Text(h);
    } else if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
               CB_ERR) {
        if (!IsDropDownList(h)) AfxSetWindowText(h, value);
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = Text(h);
    } else {
        LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(value.GetString()));
        if (i < 0) {
            if (!IsDropDownList(h)) AfxSetWindowText(h, value);
        } else {
            ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        }
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {
CString ListBoxSelText(HWND h) {
    LRESULT i = ::SendMessage(h, LB_GETCURSEL, 0, 0);
    if (i < 0) return CString();
    LRESULT n = ::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0) return CString();
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra byte, which
    // the resize cuts off again.
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(static_cast<std::size_t>(n));
    return CString(buf);
}
} // namespace

// A list box cannot display a value that is not among its entries, so a failed match clears the
// selection.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ListBoxSelText(h);
    } else if (::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
               LB_ERR) {
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ListBoxSelText(h);
    } else {
        LRESULT i = ::SendMessage(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(value.GetString()));
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(i < 0 ? -1 : i), 0);
    }
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, TBM_GETPOS, 0, 0));
    else
        ::SendMessage(h, TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // DoDataExchange runs for each UpdateData, so a control that is already bound must be left
    // alone. This return comes before PrepareCtrl, so the control recorded last does not change.
    if (rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    rControl.SubclassWindow(h);
}

// ---- DDV --------------------------------------------------------------------------------------

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // The preceding DDX call has already written the variable, so an out-of-range number stays
    // there although the exchange fails. Both limits are allowed: with 1 to 10, 10 passes and 11
    // prompts.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(pDX, minVal, maxVal, true);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(pDX, minVal, maxVal, true);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(pDX, minVal, maxVal, true);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(pDX, minVal, maxVal, false);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(pDX, minVal, maxVal, false);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(pDX, minVal, maxVal, false);
}
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(pDX, minVal, maxVal, false);
}
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RealRangeFail(pDX, minVal, maxVal, DBL_DIG);
}
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RealRangeFail(pDX, minVal, maxVal, FLT_DIG);
}

// On loading, the limit goes to the control recorded last, and only if it was prepared as an edit
// control, so this belongs right after its DDX_Text. On storing, exactly nChars characters still
// pass.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString n;
            n.Format("%d", nChars);
            FailWith(pDX, AFX_IDP_PARSE_STRING_SIZE, MB_ICONEXCLAMATION, n);
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}
