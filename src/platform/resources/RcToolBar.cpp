/*
 * Turns a TOOLBAR resource into an RcToolBar and finds it again by id. The reader is registered by
 * a static initialiser, runs while a script is parsed and stores its result in that script; the
 * lookup takes it from the current script. The result is shared and const, so a caller can keep it
 * after another script is installed.
 */
#include "platform/resources/RcToolBar.h"

#include "platform/resources/RcSymbols.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"

namespace {

// <id> TOOLBAR [memory options] cx, cy BEGIN BUTTON id | SEPARATOR ... END
void ReadToolBar(CRcTokenizer& tok, CResourceScript& script, const RcResourceHeader& header) {
    static const char* const options[] = {"DISCARDABLE", "LOADONCALL", "MOVEABLE", "PURE", "PRELOAD", "FIXED", "IMPURE"};
    for (bool again = true; again;) {
        again = false;
        for (const char* o : options)
            if (tok.Peek().IsKeyword(o)) {
                tok.Next();
                again = true;
            }
    }
    auto bar = std::make_shared<RcToolBar>();
    RcToken at = tok.Peek();
    long long cx = RcReadValue(tok);
    tok.Expect(',');
    long long cy = RcReadValue(tok);
    // Tested as long long, before the narrowing to int; both sides must be 1 to 256.
    if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256) tok.Fail(at, "tool-bar button size out of range");
    bar->cxButton = static_cast<int>(cx);
    bar->cyButton = static_cast<int>(cy);
    tok.ExpectBegin();
    for (;;) {
        RcToken kw = tok.Next();
        if (kw.IsEnd()) break;
        if (kw.kind == RcToken::End) tok.Fail(kw, "END missing in TOOLBAR");
        if (kw.IsKeyword("SEPARATOR"))
            bar->ids.push_back(0);
        else if (kw.IsKeyword("BUTTON"))
            bar->ids.push_back(static_cast<UINT>(RcReadValue(tok)));
        else
            tok.Fail(kw, "BUTTON or SEPARATOR expected, found '" + kw.text + "'");
    }
    // std::any_cast matches the exact type, so the conversion to a pointer to const is needed:
    // AfxFindToolBarResource asks for this type and would get null for shared_ptr<RcToolBar>.
    script.SetResource(header, std::shared_ptr<const RcToolBar>(bar));
}

const bool s_registered_RcToolBar = [] {
    RegisterRcResourceType("TOOLBAR", ReadToolBar);
    return true;
}();

} // namespace

std::shared_ptr<const RcToolBar> AfxFindToolBarResource(UINT nID) {
    auto script = AfxGetResourceScript();
    if (!script) return nullptr;
    const std::any* a = script->FindResource("TOOLBAR", nID);
    auto* p = a ? std::any_cast<std::shared_ptr<const RcToolBar>>(a) : nullptr;
    return p ? *p : nullptr;
}
