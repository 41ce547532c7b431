/*
 * Parses DIALOG and DIALOGEX statements from the token stream into a template and stores it in the
 * script under its header. Static initialisation registers a reader for both keywords; it takes
 * the position, the optional statements and then the control block, where a table of short forms
 * drives most of the parsing. The helpers share one tokenizer and consume it strictly left to
 * right, so the order of their calls is the grammar. Lookup later finds the stored template in the
 * current script and returns a pointer that keeps that script alive.
 */
#include "platform/resources/RcDialog.h"

#include <strings.h>

#include "platform/resources/RcSymbols.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UiDefs.h"

namespace {

bool IsKeyword(const RcToken& t, const char* k) { return t.kind == RcToken::Name && t.IsKeyword(k); }

// A control's class: a string, or one of the keyword classes.
CString ReadClass(CRcTokenizer& tok) {
    RcToken t = tok.Next();
    if (t.kind == RcToken::String) {
        // Adjacent strings join into one name, so "But" "ton" reads as Button.
        std::string s = t.text;
        while (tok.Peek().kind == RcToken::String) s += tok.Next().text;
        static const char* const known[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
        // Case is ignored and the table's spelling is returned, so "BUTTON" becomes "Button"; a
        // name that is not in the table is kept as written.
        for (const char* k : known)
            if (strcasecmp(k, s.c_str()) == 0) return CString(k);
        return CString(s);
    }
    if (t.kind == RcToken::Name) {
        static const char* const known[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
        for (const char* k : known)
            if (t.IsKeyword(k)) return CString(k);
        if (t.text == "WC_LISTVIEW") return WC_LISTVIEW;
        if (t.text == "WC_TREEVIEW") return WC_TREEVIEW;
        if (t.text == "WC_TABCONTROL") return WC_TABCONTROL;
        if (t.text == "PROGRESS_CLASS") return PROGRESS_CLASS;
        if (t.text == "TRACKBAR_CLASS") return TRACKBAR_CLASS;
        if (t.text == "UPDOWN_CLASS") return UPDOWN_CLASS;
    }
    // No value is returned past this point, so the function relies on Fail not coming back.
    tok.Fail(t, "control class expected, found '" + t.text + "'");
}

// A control title: a string, or a resource id (a number or name) for icon controls.
void ReadText(CRcTokenizer& tok, RcDialogItem& item) {
    if (tok.Peek().kind == RcToken::String)
        item.text = tok.ReadString();
    else
        item.nTextID = static_cast<UINT>(RcReadValue(tok));
}

short Coord(CRcTokenizer& tok) { return static_cast<short>(tok.ReadNumber()); }

// Without bSize the reading stops after y, leaving cx and cy at 0 and a following comma unread for
// the caller.
void ReadRect(CRcTokenizer& tok, RcDialogItem& item, bool bSize = true) {
    item.x = Coord(tok);
    tok.Expect(',');
    item.y = Coord(tok);
    if (!bSize) return;
    tok.Expect(',');
    item.cx = Coord(tok);
    tok.Expect(',');
    item.cy = Coord(tok);
}

// [, style [, exstyle [, helpid]]] after a control's rectangle.
void ReadTail(CRcTokenizer& tok, RcDialogItem& item, bool bStyle, bool bExtended) {
    // Each part can appear only after the ones before it, since a missing comma here makes the
    // later Accept calls fail as well. CONTROL passes bStyle as false because its style stands
    // ahead of the rectangle.
    if (bStyle && tok.Accept(',')) item.style = RcReadStyle(tok, item.style);
    if (tok.Accept(',')) item.exStyle = RcReadStyle(tok, item.exStyle);
    if (bExtended && tok.Accept(',')) item.helpID = static_cast<DWORD>(tok.ReadNumber());
}

// Ties a shorthand keyword to its window class, to the style bits that ReadControl adds to
// WS_CHILD | WS_VISIBLE, and to the order of its operands.
struct ShortForm {
    const char* keyword;
    const char* cls;
    DWORD style;
    int kind;  // 0: text, id, x, y, cx, cy; 1: id, x, y, cx, cy; 2: ICON
};

const ShortForm kShortForms[] = {
    {"LTEXT", "Static", SS_LEFT | WS_GROUP, 0},
    {"RTEXT", "Static", SS_RIGHT | WS_GROUP, 0},
    {"CTEXT", "Static", SS_CENTER | WS_GROUP, 0},
    {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"PUSHBOX", "Button", BS_PUSHBOX | WS_TABSTOP, 0},
    {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, 0},
    {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"RADIOBUTTON", "Button", BS_RADIOBUTTON, 0},
    {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON, 0},
    {"STATE3", "Button", BS_3STATE | WS_TABSTOP, 0},
    {"AUTO3STATE", "Button", BS_AUTO3STATE | WS_TABSTOP, 0},
    {"GROUPBOX", "Button", BS_GROUPBOX, 0},
    {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, 1},
    {"COMBOBOX", "ComboBox", CBS_SIMPLE | WS_TABSTOP, 1},
    {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER, 1},
    {"SCROLLBAR", "ScrollBar", SBS_HORZ, 1},
    {"ICON", "Static", SS_ICON, 2},
};

RcDialogItem ReadControl(CRcTokenizer& tok, const RcToken& kw, bool bExtended) {
    RcDialogItem item;
    // CONTROL names its class and style itself, so it needs no row in the table and is handled
    // first.
    if (IsKeyword(kw, "CONTROL")) {
        ReadText(tok, item);
        tok.Expect(',');
        item.nID = static_cast<UINT>(RcReadValue(tok));
        tok.Expect(',');
        item.className = ReadClass(tok);
        tok.Expect(',');
        item.style = RcReadStyle(tok, WS_CHILD | WS_VISIBLE);
        tok.Expect(',');
        ReadRect(tok, item);
        ReadTail(tok, item, false, bExtended);
        return item;
    }
    for (const ShortForm& f : kShortForms) {
        if (!kw.IsKeyword(f.keyword)) continue;
        item.className = f.cls;
        item.style = WS_CHILD | WS_VISIBLE | f.style;
        if (f.kind != 1) {
            ReadText(tok, item);
            tok.Expect(',');
        }
        item.nID = static_cast<UINT>(RcReadValue(tok));
        tok.Expect(',');
        if (f.kind == 2) {
            ReadRect(tok, item, false);
            // The icon's size is optional, but a comma after y is taken as the start of it, so a
            // style can follow only once cx and cy are given.
            if (tok.Accept(',')) {
                item.cx = Coord(tok);
                tok.Expect(',');
                item.cy = Coord(tok);
            }
        } else {
            ReadRect(tok, item);
        }
        // The low two bits hold a number, not separate flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
        // CBS_DROPDOWNLIST 3. They are cleared before the style is read because the default 1
        // combined with a given 2 would make 3, a different kind of box.
        if (kw.IsKeyword("COMBOBOX")) {
            // The kind of combo box given replaces the default kind (simple).
            item.style &= ~static_cast<DWORD>(0x3);
            ReadTail(tok, item, true, bExtended);
            // Puts the default back when the style was left out or held only other flags, such as
            // CBS_SORT.
            if ((item.style & 0x3) == 0) item.style |= CBS_SIMPLE;
        } else {
            ReadTail(tok, item, true, bExtended);
        }
        return item;
    }
    tok.Fail(kw, "unknown dialog control '" + kw.text + "'");
}

// <id> DIALOG[EX] x, y, cx, cy [, helpid]  [statements]  BEGIN controls END
void ReadDialog(CRcTokenizer& tok, CResourceScript& script, const RcResourceHeader& header, bool bExtended) {
    RcDialogTemplate t;
    t.bExtended = bExtended;
    static const char* const memOptions[] = {"DISCARDABLE", "LOADONCALL", "MOVEABLE", "PURE", "PRELOAD", "FIXED", "IMPURE"};
    // Options may come in any order, so the list is scanned again after a pass that consumed
    // something. For PURE DISCARDABLE the first pass takes PURE, the second DISCARDABLE, and the
    // third finds nothing and ends the loop.
    for (bool again = true; again;) {
        again = false;
        for (const char* o : memOptions)
            if (tok.Peek().IsKeyword(o)) {
                tok.Next();
                again = true;
            }
    }
    t.x = Coord(tok);
    tok.Expect(',');
    t.y = Coord(tok);
    tok.Expect(',');
    t.cx = Coord(tok);
    tok.Expect(',');
    t.cy = Coord(tok);
    if (bExtended && tok.Accept(',')) t.helpID = static_cast<DWORD>(tok.ReadNumber());
    // Tells STYLE 0 apart from no STYLE at all; only the latter gets the default popup style.
    bool bStyle = false;
    // Statements are accepted in any order. The loop only peeks at BEGIN, leaving it for
    // ExpectBegin to consume.
    while (!tok.Peek().IsBegin()) {
        RcToken s = tok.Next();
        if (s.kind == RcToken::End) tok.Fail(s, "BEGIN missing in dialog");
        if (s.IsKeyword("STYLE")) {
            t.style = RcReadStyle(tok, 0);
            bStyle = true;
        } else if (s.IsKeyword("EXSTYLE")) {
            t.exStyle = RcReadStyle(tok, 0);
        } else if (s.IsKeyword("CAPTION")) {
            t.caption = tok.ReadString();
        } else if (s.IsKeyword("FONT")) {
            t.bHasFont = true;
            t.pointSize = static_cast<WORD>(tok.ReadNumber());
            tok.Expect(',');
            t.typeface = tok.ReadString();
            // The optional font values are nested, so charset needs italic and italic needs
            // weight; those left out keep the template's defaults of 0, 0 and 1.
            if (tok.Accept(',')) {
                t.weight = static_cast<WORD>(tok.ReadNumber());
                if (tok.Accept(',')) {
                    t.italic = static_cast<BYTE>(tok.ReadNumber());
                    if (tok.Accept(',')) t.charset = static_cast<BYTE>(tok.ReadNumber());
                }
            }
        } else if (s.IsKeyword("MENU")) {
            // An unquoted name is stored as text and not resolved to a number here; nMenuID is
            // filled only in the numeric case.
            if (tok.Peek().kind == RcToken::Name)
                t.menuName = tok.Next().text;
            else if (tok.Peek().kind == RcToken::String)
                t.menuName = tok.ReadString();
            else
                t.nMenuID = static_cast<UINT>(tok.ReadNumber());
        } else if (s.IsKeyword("CLASS")) {
            t.className = tok.ReadString();
        } else if (s.IsKeyword("LANGUAGE")) {
            // The two language numbers are consumed to keep the parse in step, but do not reach
            // the template.
            tok.ReadNumber();
            tok.Expect(',');
            tok.ReadNumber();
        } else if (s.IsKeyword("CHARACTERISTICS") || s.IsKeyword("VERSION")) {
            tok.ReadNumber();
        } else {
            tok.Fail(s, "unknown dialog statement '" + s.text + "'");
        }
    }
    if (!bStyle) t.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    // The caption and font bits are added after the loop because a STYLE statement that follows
    // CAPTION or FONT assigns t.style afresh and would drop them.
    if (!t.caption.IsEmpty()) t.style |= WS_CAPTION;
    if (t.bHasFont) t.style |= DS_SETFONT;
    tok.ExpectBegin();
    for (;;) {
        RcToken kw = tok.Next();
        // IsEnd tests for the closing END keyword, whereas the kind RcToken::End means that the
        // input ran out.
        if (kw.IsEnd()) break;
        if (kw.kind == RcToken::End) tok.Fail(kw, "END missing in dialog");
        if (kw.kind != RcToken::Name) tok.Fail(kw, "dialog control expected, found '" + kw.text + "'");
        t.items.push_back(ReadControl(tok, kw, bExtended));
        // A DIALOGEX control may carry creation data in a block.
        if (tok.Peek().IsBegin()) tok.SkipBlock();
    }
    script.SetResource(header, std::move(t));
}

// The initialiser runs for its side effect, and the bool only gives it a place to run. Both
// keywords share ReadDialog; the flag decides whether help ids are accepted.
const bool s_registered = [] {
    RegisterRcResourceType("DIALOG", [](CRcTokenizer& tok, CResourceScript& script, const RcResourceHeader& h) {
        ReadDialog(tok, script, h, false);
    });
    RegisterRcResourceType("DIALOGEX", [](CRcTokenizer& tok, CResourceScript& script, const RcResourceHeader& h) {
        ReadDialog(tok, script, h, true);
    });
    return true;
}();

} // namespace

std::shared_ptr<const RcDialogTemplate> AfxFindDialogTemplate(UINT nIDTemplate) {
    auto script = AfxGetResourceScript();
    if (!script) return nullptr;
    // DIALOGEX is tried first, so it wins when both types hold the same id.
    for (const char* type : {"DIALOGEX", "DIALOG"}) {
        const std::any* a = script->FindResource(type, nIDTemplate);
        // The pointer form of any_cast gives null for a value of another type, and the search then
        // moves on. The returned pointer shares ownership of the script while pointing at the
        // template inside it.
        if (const RcDialogTemplate* t = a ? std::any_cast<RcDialogTemplate>(a) : nullptr)
            return std::shared_ptr<const RcDialogTemplate>(script, t);
    }
    return nullptr;
}
