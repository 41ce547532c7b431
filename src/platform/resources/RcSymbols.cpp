#include "platform/resources/RcSymbols.h"

#include <unordered_map>

#include "platform/resources/RcTokenizer.h"
#include "platform/ui/UiDefs.h"

namespace {

const std::unordered_map<std::string, long long>& Table() {
#define S(n) {#n, static_cast<long long>(static_cast<DWORD>(n))}
    static const std::unordered_map<std::string, long long> t = {
        // window styles
        S(WS_OVERLAPPED), S(WS_POPUP), S(WS_CHILD), S(WS_MINIMIZE), S(WS_VISIBLE), S(WS_DISABLED),
        S(WS_CLIPSIBLINGS), S(WS_CLIPCHILDREN), S(WS_MAXIMIZE), S(WS_CAPTION), S(WS_BORDER), S(WS_DLGFRAME),
        S(WS_VSCROLL), S(WS_HSCROLL), S(WS_SYSMENU), S(WS_THICKFRAME), S(WS_GROUP), S(WS_TABSTOP),
        S(WS_MINIMIZEBOX), S(WS_MAXIMIZEBOX), S(WS_SIZEBOX), S(WS_CHILDWINDOW), S(WS_OVERLAPPEDWINDOW),
        S(WS_POPUPWINDOW), S(WS_EX_DLGMODALFRAME), S(WS_EX_NOPARENTNOTIFY), S(WS_EX_TOPMOST),
        S(WS_EX_ACCEPTFILES), S(WS_EX_TRANSPARENT), S(WS_EX_MDICHILD), S(WS_EX_TOOLWINDOW), S(WS_EX_WINDOWEDGE),
        S(WS_EX_CLIENTEDGE), S(WS_EX_CONTEXTHELP), S(WS_EX_RIGHT), S(WS_EX_LEFTSCROLLBAR), S(WS_EX_CONTROLPARENT),
        S(WS_EX_STATICEDGE), S(WS_EX_APPWINDOW), S(WS_EX_LAYERED), S(WS_EX_OVERLAPPEDWINDOW),
        // dialog styles
        S(DS_ABSALIGN), S(DS_SYSMODAL), S(DS_3DLOOK), S(DS_FIXEDSYS), S(DS_NOFAILCREATE), S(DS_LOCALEDIT),
        S(DS_SETFONT), S(DS_MODALFRAME), S(DS_NOIDLEMSG), S(DS_SETFOREGROUND), S(DS_CONTROL), S(DS_CENTER),
        S(DS_CENTERMOUSE), S(DS_CONTEXTHELP), S(DS_SHELLFONT),
        // buttons
        S(BS_PUSHBUTTON), S(BS_DEFPUSHBUTTON), S(BS_CHECKBOX), S(BS_AUTOCHECKBOX), S(BS_RADIOBUTTON), S(BS_3STATE),
        S(BS_AUTO3STATE), S(BS_GROUPBOX), S(BS_USERBUTTON), S(BS_AUTORADIOBUTTON), S(BS_PUSHBOX), S(BS_OWNERDRAW),
        S(BS_LEFTTEXT), S(BS_TEXT), S(BS_ICON), S(BS_BITMAP), S(BS_LEFT), S(BS_RIGHT), S(BS_CENTER), S(BS_TOP),
        S(BS_BOTTOM), S(BS_VCENTER), S(BS_PUSHLIKE), S(BS_MULTILINE), S(BS_NOTIFY), S(BS_FLAT),
        // edits
        S(ES_LEFT), S(ES_CENTER), S(ES_RIGHT), S(ES_MULTILINE), S(ES_UPPERCASE), S(ES_LOWERCASE), S(ES_PASSWORD),
        S(ES_AUTOVSCROLL), S(ES_AUTOHSCROLL), S(ES_NOHIDESEL), S(ES_OEMCONVERT), S(ES_READONLY), S(ES_WANTRETURN),
        S(ES_NUMBER),
        // statics
        S(SS_LEFT), S(SS_CENTER), S(SS_RIGHT), S(SS_ICON), S(SS_BLACKRECT), S(SS_GRAYRECT), S(SS_WHITERECT),
        S(SS_BLACKFRAME), S(SS_GRAYFRAME), S(SS_WHITEFRAME), S(SS_SIMPLE), S(SS_LEFTNOWORDWRAP), S(SS_OWNERDRAW),
        S(SS_BITMAP), S(SS_ETCHEDHORZ), S(SS_ETCHEDVERT), S(SS_ETCHEDFRAME), S(SS_NOPREFIX), S(SS_NOTIFY),
        S(SS_CENTERIMAGE), S(SS_RIGHTJUST), S(SS_REALSIZEIMAGE), S(SS_SUNKEN), S(SS_ENDELLIPSIS), S(SS_PATHELLIPSIS),
        // combo and list boxes, scroll bars
        S(CBS_SIMPLE), S(CBS_DROPDOWN), S(CBS_DROPDOWNLIST), S(CBS_OWNERDRAWFIXED), S(CBS_OWNERDRAWVARIABLE),
        S(CBS_AUTOHSCROLL), S(CBS_OEMCONVERT), S(CBS_SORT), S(CBS_HASSTRINGS), S(CBS_NOINTEGRALHEIGHT),
        S(CBS_DISABLENOSCROLL), S(CBS_UPPERCASE), S(CBS_LOWERCASE), S(LBS_NOTIFY), S(LBS_SORT), S(LBS_NOREDRAW),
        S(LBS_MULTIPLESEL), S(LBS_OWNERDRAWFIXED), S(LBS_OWNERDRAWVARIABLE), S(LBS_HASSTRINGS), S(LBS_USETABSTOPS),
        S(LBS_NOINTEGRALHEIGHT), S(LBS_MULTICOLUMN), S(LBS_WANTKEYBOARDINPUT), S(LBS_EXTENDEDSEL),
        S(LBS_DISABLENOSCROLL), S(LBS_NODATA), S(LBS_NOSEL), S(LBS_STANDARD), S(SBS_HORZ), S(SBS_VERT),
        // common controls
        S(LVS_ICON), S(LVS_REPORT), S(LVS_SMALLICON), S(LVS_LIST), S(LVS_SINGLESEL), S(LVS_SHOWSELALWAYS),
        S(LVS_SORTASCENDING), S(LVS_SORTDESCENDING), S(LVS_SHAREIMAGELISTS), S(LVS_NOLABELWRAP), S(LVS_AUTOARRANGE),
        S(LVS_EDITLABELS), S(LVS_OWNERDATA), S(LVS_NOSCROLL), S(LVS_ALIGNTOP), S(LVS_ALIGNLEFT),
        S(LVS_OWNERDRAWFIXED), S(LVS_NOCOLUMNHEADER), S(LVS_NOSORTHEADER), S(TVS_HASBUTTONS), S(TVS_HASLINES),
        S(TVS_LINESATROOT), S(TVS_EDITLABELS), S(TVS_DISABLEDRAGDROP), S(TVS_SHOWSELALWAYS), S(TVS_RTLREADING),
        S(TVS_NOTOOLTIPS), S(TVS_CHECKBOXES), S(TVS_TRACKSELECT), S(TVS_SINGLEEXPAND), S(TVS_INFOTIP),
        S(TVS_FULLROWSELECT), S(TVS_NOSCROLL), S(TVS_NONEVENHEIGHT), S(TCS_BOTTOM), S(TCS_MULTILINE),
        S(TCS_BUTTONS), S(TCS_FIXEDWIDTH), S(PBS_SMOOTH), S(PBS_VERTICAL), S(TBS_AUTOTICKS), S(TBS_VERT),
        S(TBS_HORZ), S(TBS_TOP), S(TBS_BOTTOM), S(TBS_LEFT), S(TBS_RIGHT), S(TBS_BOTH), S(TBS_NOTICKS),
        S(TBS_ENABLESELRANGE), S(TBS_FIXEDLENGTH), S(TBS_NOTHUMB), S(TBS_TOOLTIPS), S(UDS_WRAP),
        S(UDS_SETBUDDYINT), S(UDS_ALIGNRIGHT), S(UDS_ALIGNLEFT), S(UDS_AUTOBUDDY), S(UDS_ARROWKEYS), S(UDS_HORZ),
        S(UDS_NOTHOUSANDS),
        // ids
        S(IDOK), S(IDCANCEL), S(IDABORT), S(IDRETRY), S(IDIGNORE), S(IDYES), S(IDNO), S(IDCLOSE), S(IDHELP),
        // virtual keys
        S(VK_BACK), S(VK_TAB), S(VK_RETURN), S(VK_SHIFT), S(VK_CONTROL), S(VK_MENU), S(VK_PAUSE), S(VK_ESCAPE),
        S(VK_SPACE), S(VK_PRIOR), S(VK_NEXT), S(VK_END), S(VK_HOME), S(VK_LEFT), S(VK_UP), S(VK_RIGHT), S(VK_DOWN),
        S(VK_INSERT), S(VK_DELETE), S(VK_HELP), S(VK_NUMPAD0), S(VK_MULTIPLY), S(VK_ADD), S(VK_SUBTRACT),
        S(VK_DECIMAL), S(VK_DIVIDE), S(VK_F1), S(VK_F2), S(VK_F3), S(VK_F4), S(VK_F5), S(VK_F6), S(VK_F7), S(VK_F8),
        S(VK_F9), S(VK_F10), S(VK_F11), S(VK_F12),
    };
#undef S
    return t;
}

} // namespace

bool RcWindowsSymbol(const std::string& name, long long& value) {
    if (name == "IDC_STATIC") {
        value = -1;
        return true;
    }
    auto& t = Table();
    auto it = t.find(name);
    if (it == t.end()) return false;
    value = it->second;
    return true;
}

long long RcReadValue(CRcTokenizer& tok) {
    const RcToken& t = tok.Peek();
    if (t.kind == RcToken::Name) {
        long long v = 0;
        if (RcWindowsSymbol(t.text, v) && !tok.IsDefined(t.text)) {
            RcToken name = tok.Next();
            // An expression may go on (IDOK + 1 is rare but valid).
            const RcToken& n = tok.Peek();
            if (n.IsPunct('+') || n.IsPunct('-')) {
                char op = n.text[0];
                tok.Next();
                long long rhs = RcReadValue(tok);
                return op == '+' ? v + rhs : v - rhs;
            }
            return v;
        }
    }
    if (t.IsPunct('(')) {
        tok.Next();
        long long v = RcReadValue(tok);
        while (tok.Accept('|')) v |= RcReadValue(tok);
        tok.Expect(')');
        return v;
    }
    return tok.ReadNumber();
}

DWORD RcReadStyle(CRcTokenizer& tok, DWORD style) {
    for (;;) {
        bool bNot = false;
        if (tok.Peek().IsKeyword("NOT")) {
            tok.Next();
            bNot = true;
        }
        // A term is a Windows name, or a number expression without '|' (which joins terms here).
        DWORD v;
        const RcToken& t = tok.Peek();
        long long sym = 0;
        if (t.kind == RcToken::Name && RcWindowsSymbol(t.text, sym) && !tok.IsDefined(t.text)) {
            tok.Next();
            v = static_cast<DWORD>(sym);
        } else if (t.IsPunct('(')) {
            tok.Next();
            v = RcReadStyle(tok, 0);
            tok.Expect(')');
        } else {
            RcToken n = tok.Next();
            if (n.kind == RcToken::Number) {
                v = static_cast<DWORD>(n.value);
            } else if (n.kind == RcToken::Name) {
                long long x = 0;
                if (!tok.SymbolValue(n.text, x)) tok.Fail(n, "'" + n.text + "' is not a style");
                v = static_cast<DWORD>(x);
            } else {
                tok.Fail(n, "style expected, found '" + n.text + "'");
            }
        }
        style = bNot ? (style & ~v) : (style | v);
        if (!tok.Accept('|')) return style;
    }
}
