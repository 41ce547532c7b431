/*
 * Turns MENU and ACCELERATORS statements into item trees and key tables, and finds them again by
 * id. Static initialisation registers a reader for each keyword; each reader skips the memory
 * options, parses its block and moves the result into the script under the resource header. Menus
 * nest, so the block reader calls itself for a popup. The lookups share one template, whose result
 * keeps the owning script alive for as long as the caller holds it.
 */
#include "platform/resources/RcMenu.h"

#include <cctype>

#include "platform/resources/RcSymbols.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UiTypes.h"

namespace {

const char* const kMemOptions[] = {"DISCARDABLE", "LOADONCALL", "MOVEABLE", "PURE", "PRELOAD", "FIXED", "IMPURE"};

// Repeats until a whole pass consumes nothing, since the options may stand in any order.
void SkipMemOptions(CRcTokenizer& tok) {
    for (bool again = true; again;) {
        again = false;
        for (const char* o : kMemOptions)
            if (tok.Peek().IsKeyword(o)) {
                tok.Next();
                again = true;
            }
    }
}

// Item options: CHECKED, GRAYED, INACTIVE, HELP, MENUBARBREAK, MENUBREAK (commas optional).
UINT ReadOptions(CRcTokenizer& tok) {
    UINT flags = 0;
    for (;;) {
        // CHECKED GRAYED and CHECKED, GRAYED give the same flags, but a comma commits to an
        // option: one with none after it is an error.
        bool comma = tok.Peek().IsPunct(',');
        if (comma) {
            tok.Next();
        }
        const RcToken& t = tok.Peek();
        UINT f = 0;
        if (t.IsKeyword("CHECKED"))
            f = MF_CHECKED;
        else if (t.IsKeyword("GRAYED"))
            f = MF_GRAYED;
        else if (t.IsKeyword("INACTIVE"))
            f = MF_DISABLED;
        else if (t.IsKeyword("HELP"))
            f = MF_HELP;
        else if (t.IsKeyword("MENUBARBREAK"))
            f = MF_MENUBARBREAK;
        else if (t.IsKeyword("MENUBREAK"))
            f = MF_MENUBREAK;
        // Zero means that the token is no option. It is left unread, because it already belongs to
        // the caller: the next item, an END, or the BEGIN of a popup.
        if (!f) {
            if (comma) tok.Fail(t, "menu option expected, found '" + t.text + "'");
            return flags;
        }
        tok.Next();
        flags |= f;
    }
}

// Reads one BEGIN to END block, appending to items in script order. The matching END is consumed
// here, so after a nested popup the outer loop carries on with the next sibling.
void ReadMenuBlock(CRcTokenizer& tok, std::vector<RcMenuItem>& items) {
    tok.ExpectBegin();
    for (;;) {
        RcToken kw = tok.Next();
        if (kw.IsEnd()) return;
        if (kw.kind == RcToken::End) tok.Fail(kw, "END missing in menu");
        RcMenuItem item;
        if (kw.IsKeyword("MENUITEM")) {
            if (tok.Peek().IsKeyword("SEPARATOR")) {
                tok.Next();
                item.flags = MF_SEPARATOR;
            } else {
                item.text = tok.ReadString();
                tok.Expect(',');
                item.nID = static_cast<UINT>(RcReadValue(tok));
                item.flags = ReadOptions(tok);
            }
        } else if (kw.IsKeyword("POPUP")) {
            item.text = tok.ReadString();
            // Options stand between the popup's title and its BEGIN, so they must be read before
            // the recursive call, which expects BEGIN first.
            item.flags = MF_POPUP | ReadOptions(tok);
            ReadMenuBlock(tok, item.items);
        } else {
            tok.Fail(kw, "MENUITEM or POPUP expected, found '" + kw.text + "'");
        }
        items.push_back(std::move(item));
    }
}

void ReadMenu(CRcTokenizer& tok, CResourceScript& script, const RcResourceHeader& header) {
    SkipMemOptions(tok);
    RcMenu menu;
    ReadMenuBlock(tok, menu.items);
    script.SetResource(header, std::move(menu));
}

// event, id [, type] [, options]: event is "c" (a character), "^c" (control-c) or a key code.
void ReadAccelerators(CRcTokenizer& tok, CResourceScript& script, const RcResourceHeader& header) {
    SkipMemOptions(tok);
    RcAcceleratorTable table;
    tok.ExpectBegin();
    for (;;) {
        if (tok.Peek().IsEnd()) {
            tok.Next();
            break;
        }
        // Only peeked at, because ReadString or RcReadValue must still consume the event. The copy
        // also lets later errors point at the event after the stream has moved on.
        RcToken at = tok.Peek();
        if (at.kind == RcToken::End) tok.Fail(at, "END missing in ACCELERATORS");
        RcAccelerator a;
        bool bChar = false;
        std::string ev;
        if (at.kind == RcToken::String) {
            ev = tok.ReadString();
            bChar = true;
        } else {
            a.key = static_cast<WORD>(RcReadValue(tok));
        }
        tok.Expect(',');
        a.cmd = static_cast<WORD>(RcReadValue(tok));
        bool virtkey = false;
        // Options come in any order, and the last of VIRTKEY and ASCII wins. A character event can
        // therefore be turned into a key only after this loop.
        while (tok.Accept(',')) {
            RcToken o = tok.Next();
            if (o.IsKeyword("VIRTKEY"))
                virtkey = true;
            else if (o.IsKeyword("ASCII"))
                virtkey = false;
            else if (o.IsKeyword("NOINVERT"))
                a.fVirt |= FNOINVERT;
            else if (o.IsKeyword("SHIFT"))
                a.fVirt |= FSHIFT;
            else if (o.IsKeyword("CONTROL"))
                a.fVirt |= FCONTROL;
            else if (o.IsKeyword("ALT"))
                a.fVirt |= FALT;
            else
                tok.Fail(o, "accelerator option expected, found '" + o.text + "'");
        }
        if (bChar) {
            if (ev.size() == 2 && ev[0] == '^') {
                char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ev[1])));
                if (c < 'A' || c > 'Z') tok.Fail(at, "control character must be a letter");
                // "^c" as ASCII becomes the control code 'C' - 'A' + 1 = 3. With VIRTKEY the key
                // is 'C' (67) itself, and the control key is recorded as a modifier instead.
                a.key = static_cast<WORD>(virtkey ? c : c - 'A' + 1);
                if (virtkey) a.fVirt |= FCONTROL;
            } else if (ev.size() == 1) {
                unsigned char c = static_cast<unsigned char>(ev[0]);
                // Virtual key codes for letters match the capitals, so "a" gives 65 with VIRTKEY;
                // without it the character keeps its case and gives 97.
                a.key = static_cast<WORD>(virtkey ? std::toupper(c) : c);
            } else {
                tok.Fail(at, "accelerator key must be one character");
            }
        }
        if (virtkey) a.fVirt |= FVIRTKEY;
        table.entries.push_back(a);
    }
    script.SetResource(header, std::move(table));
}

const bool s_registered_RcMenu = [] {
    RegisterRcResourceType("MENU", ReadMenu);
    RegisterRcResourceType("ACCELERATORS", ReadAccelerators);
    return true;
}();

// Returns null when there is no script, no such entry, or an entry of a type other than T.
// Otherwise the result points into the script's own storage and shares ownership of the script, so
// nothing is copied.
template <class T>
std::shared_ptr<const T> Find_RcMenu(const char* type, UINT nID) {
    auto script = AfxGetResourceScript();
    if (!script) return nullptr;
    const std::any* a = script->FindResource(type, nID);
    const T* p = a ? std::any_cast<T>(a) : nullptr;
    return p ? std::shared_ptr<const T>(script, p) : nullptr;
}

} // namespace

std::shared_ptr<const RcMenu> AfxFindMenuResource(UINT nID) { return Find_RcMenu<RcMenu>("MENU", nID); }

std::shared_ptr<const RcAcceleratorTable> AfxFindAcceleratorResource(UINT nID) {
    return Find_RcMenu<RcAcceleratorTable>("ACCELERATORS", nID);
}
