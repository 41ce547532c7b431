/*
 * Loads the resource script of the interface language and rebuilds what is drawn from it: template
 * menus, accelerators, document strings and open frames. LoadResourceLibrary installs the new
 * script first, because the template reload that follows reads from the current one. LoadTemplate
 * then merges a template's own menu into the common one, through helpers that edit both menus in
 * place and use up the window's menu. The single-project class sends New, Open and recent files
 * through CloseMainDocument, so the first template's document is closed before another opens.
 */
#include "app/TvWinApp.h"

#include <set>

#include "app/RegOptions.h"
#include "platform/base/Path.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNAMIC(CTvMultiDocTemplate, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CTvWinApp, CWinApp)
IMPLEMENT_DYNAMIC(CTvMSDIWinApp, CTvWinApp)

namespace {
// A literal, since it is shown when no resources may be loaded yet to take a text from.
LPCTSTR const kResourceLoadFailed = "Failed to load the resource dll.";

// A menu title without its mnemonic and shortcut: "&File", "File(&F)" and "File\tAlt+F" are one title.
CString PlainMenuTitle(const CMenu& menu, int nPos) {
    CString text;
    menu.GetMenuString(static_cast<UINT>(nPos), text, MF_BYPOSITION);
    // The shortcut is cut first so that a bracketed mnemonic ends the text: "File(&F)\tAlt+F"
    // becomes "File(&F)", which the test for ")" below then reduces to "File".
    const int nTab = text.Find('\t');
    if (nTab >= 0) text = text.Left(nTab);
    // "ファイル(&F)": the mnemonic in brackets after the title.
    const int nMnemonic = text.Find("(&");
    // A text that begins with "(&" is left whole here, as cutting it would leave an empty title.
    if (nMnemonic > 0 && text.Right(1) == ")") text = text.Left(nMnemonic);
    text.Remove('&');
    return text;
}

bool IsSeparator(const CMenu& menu, int nPos) { return IsMenuSeparator(menu, nPos); }

// Goes down into popups and leaves out id 0, which separators have. RemoveCommands relies on that:
// with 0 in the set it would delete the separators too.
void CollectCommands(const CMenu& menu, std::set<UINT>& ids) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* pSub = menu.GetSubMenu(i))
            CollectCommands(*pSub, ids);
        else if (const UINT nID = menu.GetMenuItemID(i); nID != 0)
            ids.insert(nID);
    }
}

bool HoldsCommand(const CMenu& menu, UINT nID) {
    std::set<UINT> ids;
    CollectCommands(menu, ids);
    return ids.count(nID) != 0;
}

// No separator first, last or after another one, in the menu and its popups.
void TidySeparators(CMenu& menu) {
    // Walks backwards, so a deletion moves only items already seen. The last position is worked
    // out afresh each time: in "A, sep, sep" the final separator goes, the one before it becomes
    // last and goes as well.
    for (int i = menu.GetMenuItemCount() - 1; i >= 0; --i) {
        if (CMenu* pSub = menu.GetSubMenu(i)) {
            TidySeparators(*pSub);
            continue;
        }
        const bool bLast = i == menu.GetMenuItemCount() - 1;
        if (IsSeparator(menu, i) && (i == 0 || bLast || IsSeparator(menu, i - 1)))
            menu.DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
    }
}

// Takes the items of the given commands out of the menu and its popups.
void RemoveCommands(CMenu& menu, const std::set<UINT>& ids) {
    // Backwards for the same reason as in TidySeparators. A popup that loses all its items stays
    // in the menu, empty.
    for (int i = menu.GetMenuItemCount() - 1; i >= 0; --i) {
        if (CMenu* pSub = menu.GetSubMenu(i))
            RemoveCommands(*pSub, ids);
        else if (ids.count(menu.GetMenuItemID(i)))
            menu.DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
    }
}

// Moves the item nPos of the window's popup to nInsert of the common popup (a popup item goes
// with its items).
void MoveMenuItem(CMenu& from, int nPos, CMenu& to, UINT nInsert) {
    CString text;
    from.GetMenuString(static_cast<UINT>(nPos), text, MF_BYPOSITION);
    // For a popup the state also carries its item count in the high byte, so only the flags that
    // InsertMenu is to receive are kept.
    const UINT nState = from.GetMenuState(static_cast<UINT>(nPos), MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    if (CMenu* pSub = from.GetSubMenu(nPos)) {
        const HMENU hSub = pSub->GetSafeHmenu();
        // RemoveMenu detaches the popup without destroying it, so its handle can go into the other
        // menu. DeleteMenu would destroy it.
        from.RemoveMenu(static_cast<UINT>(nPos), MF_BYPOSITION);
        to.InsertMenu(nInsert, MF_BYPOSITION | MF_POPUP | nState, reinterpret_cast<UINT_PTR>(hSub), text);
    } else if (IsSeparator(from, nPos)) {
        to.InsertMenu(nInsert, MF_BYPOSITION | MF_SEPARATOR);
    } else {
        // Separators and plain items are only copied: the original stays in the source, and the
        // caller has to delete it. Only a popup has left the source on return.
        to.InsertMenu(nInsert, MF_BYPOSITION | MF_STRING | nState, from.GetMenuItemID(nPos), text);
    }
}

// The window's items that the common popup of the same title has already, by command or by
// label ("Save Project", "Delete"), take the common item's place: the common item goes, and the
// window's keeps where the user knows it. Returns the commands placed so.
std::set<UINT> ReplaceInPlace(CMenu& common, CMenu& own) {
    std::set<UINT> placed;
    for (int o = 0; o < own.GetMenuItemCount(); ++o) {
        CMenu* pOwnPopup = own.GetSubMenu(o);
        if (!pOwnPopup) continue;
        CMenu* pCommonPopup = nullptr;
        for (int c = 0; c < common.GetMenuItemCount() && !pCommonPopup; ++c)
            if (common.GetSubMenu(c) && PlainMenuTitle(common, c) == PlainMenuTitle(own, o)) pCommonPopup = common.GetSubMenu(c);
        // A popup without a counterpart is left alone here; MergeWindowMenu later moves it over
        // whole.
        if (!pCommonPopup) continue;
        for (int i = pOwnPopup->GetMenuItemCount() - 1; i >= 0; --i) {
            if (pOwnPopup->GetSubMenu(i) || IsSeparator(*pOwnPopup, i)) continue;
            const UINT nID = pOwnPopup->GetMenuItemID(i);
            const CString label = PlainMenuTitle(*pOwnPopup, i);
            int nAt = -1;
            // The first common item that matches by command or by plain label is taken. Labels are
            // compared too because the two menus can give the same entry different ids.
            for (int k = 0; k < pCommonPopup->GetMenuItemCount() && nAt < 0; ++k)
                if (!pCommonPopup->GetSubMenu(k) && !IsSeparator(*pCommonPopup, k) &&
                    (pCommonPopup->GetMenuItemID(k) == nID || PlainMenuTitle(*pCommonPopup, k) == label))
                    nAt = k;
            if (nAt < 0) continue;
            CString text;
            pOwnPopup->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            // The common item keeps its position but takes the window's id and its full text, with
            // mnemonic and shortcut.
            pCommonPopup->ModifyMenu(static_cast<UINT>(nAt), MF_BYPOSITION | MF_STRING, nID, text);
            // Taken out of the window's popup so that the later merge does not add it a second
            // time.
            pOwnPopup->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
            placed.insert(nID);
        }
    }
    return placed;
}

// The window's menu merged into the common one (see CTvMultiDocTemplate). A command of the
// window's menu is the window's wherever the common menu has it: the window handles it first,
// and the same id may mean another thing there, so the common item goes.
void MergeWindowMenu(CMenu& common, CMenu& own) {
    // The common Window menu, known by its commands before the window's own take their place.
    HMENU hWindowPopup = nullptr;
    // Kept as a handle and not as a position, because the insertions below shift the positions.
    for (int i = 0; i < common.GetMenuItemCount() && !hWindowPopup; ++i)
        if (CMenu* pSub = common.GetSubMenu(i); pSub && HoldsCommand(*pSub, ID_WINDOW_CASCADE)) hWindowPopup = pSub->GetSafeHmenu();
    const std::set<UINT> placed = ReplaceInPlace(common, own);
    std::set<UINT> ownIds;
    CollectCommands(own, ownIds);
    // A placed command may occur again elsewhere in the window's menu. Without this step
    // RemoveCommands would delete the item that was just put in place.
    for (UINT nID : placed) ownIds.erase(nID);
    RemoveCommands(common, ownIds);
    // Works on position 0 until the menu is empty; each branch takes that item out, which is what
    // ends the loop.
    while (own.GetMenuItemCount() > 0) {
        CMenu* pOwnPopup = own.GetSubMenu(0);
        if (!pOwnPopup) {
            // Only popups are merged; a plain item on the window's menu bar is dropped.
            own.DeleteMenu(0, MF_BYPOSITION);
            continue;
        }
        const CString title = PlainMenuTitle(own, 0);
        int nWindow = -1, nSame = -1;
        for (int i = 0; i < common.GetMenuItemCount(); ++i) {
            CMenu* pSub = common.GetSubMenu(i);
            if (!pSub) continue;
            // Looked up again for each popup, since an earlier pass may have pushed the Window
            // menu to the right.
            if (pSub->GetSafeHmenu() == hWindowPopup) nWindow = i;
            if (nSame < 0 && PlainMenuTitle(common, i) == title) nSame = i;
        }
        if (nSame < 0) {
            // Popups keep their order: with Window at 2, the first goes in at 2 and moves Window
            // to 3, and the next goes in at 3. Without a Window menu they are appended.
            MoveMenuItem(own, 0, common, static_cast<UINT>(nWindow >= 0 ? nWindow : common.GetMenuItemCount()));
            continue;
        }
        // Before the last group of the common popup (Exit, Properties), set apart by separators.
        CMenu* pCommonPopup = common.GetSubMenu(nSame);
        // Without a separator the group starts at the end, so items are appended. With "Open,
        // Save, sep, Exit" it is 2, and one new item gives "Open, Save, sep, New, sep, sep, Exit",
        // which TidySeparators reduces to single separators.
        int nLastGroup = pCommonPopup->GetMenuItemCount();
        for (int i = pCommonPopup->GetMenuItemCount() - 1; i > 0; --i)
            if (IsSeparator(*pCommonPopup, i)) {
                nLastGroup = i;
                break;
            }
        UINT nInsert = static_cast<UINT>(nLastGroup);
        pCommonPopup->InsertMenu(nInsert++, MF_BYPOSITION | MF_SEPARATOR);
        while (pOwnPopup->GetMenuItemCount() > 0) {
            // Asked before the move, because a moved popup is already gone and position 0 is then
            // the next item.
            const bool bPopup = pOwnPopup->GetSubMenu(0) != nullptr;
            MoveMenuItem(*pOwnPopup, 0, *pCommonPopup, nInsert++);
            if (!bPopup) pOwnPopup->DeleteMenu(0, MF_BYPOSITION);
        }
        pCommonPopup->InsertMenu(nInsert, MF_BYPOSITION | MF_SEPARATOR);
        // The emptied popup is deleted with its entry.
        own.DeleteMenu(0, MF_BYPOSITION);
    }
    TidySeparators(common);
}
} // namespace

// ---- CTvMultiDocTemplate --------------------------------------------------------------------------

void CTvMultiDocTemplate::LoadTemplate() {
    // A menu that is already set has been through the merge; merging again would add the common
    // items to themselves. ReloadTemplateResources sets the handle to null to force a new pass.
    const bool bFresh = m_hMenuShared == nullptr;
    CMultiDocTemplate::LoadTemplate();
    // Nothing to merge without a common menu, or when the template's own menu is the common one.
    if (!bFresh || m_nIDCommonMenu == 0 || m_nIDResource == m_nIDCommonMenu) return;
    CMenu common;
    if (!common.LoadMenu(m_nIDCommonMenu)) return;
    if (m_hMenuShared) {
        CMenu own;
        own.Attach(m_hMenuShared);
        MergeWindowMenu(common, own);
        // The merge has moved or copied what is needed, so the template's original menu can be
        // destroyed before its handle is replaced.
        own.DestroyMenu();
    }
    // Detached because the destructor of the local CMenu would otherwise destroy the menu the
    // template now holds.
    m_hMenuShared = common.Detach();
    if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(m_nIDCommonMenu);
}

// ---- CTvWinApp --------------------------------------------------------------------------------------

CTvWinApp::CTvWinApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName) {}
CTvWinApp::~CTvWinApp() = default;

BOOL CTvWinApp::InitInstance() {
    if (!LoadLanguage()) {
        m_bStartFailed = TRUE;
        return FALSE;
    }
    // The title is a resource string, so it can be read only after the language is loaded.
    CString title;
    if (title.LoadString(AFX_IDS_APP_TITLE)) {
        m_strAppTitle = title.Left(255);
        m_strAppName = m_strAppTitle;
        // Points into the buffer of m_strAppName, so it has to be set again whenever that string
        // changes.
        m_pszAppName = m_strAppName.GetString();
    }
    return TRUE;
}

int CTvWinApp::ExitInstance() {
    m_pResources.reset();
    const int nCode = CWinApp::ExitInstance();
    // A failed start turns a zero exit code into 1; a non-zero code of the class library is kept.
    return m_bStartFailed && nCode == 0 ? 1 : nCode;
}

BOOL CTvWinApp::LoadLanguage() { return LoadResourceLibrary(GetLanguageSetting()); }

BOOL CTvWinApp::LoadResourceLibrary(int nLanguage) {
    // The resources are tested as well, because m_nLanguage starts at 0 and a first call with 0
    // must still load something.
    if (nLanguage == m_nLanguage && m_pResources) return TRUE;
    // The new resources are read before the ones in use are let go, so a script that cannot
    // be read leaves the program with working resources.
    auto script = std::make_shared<CResourceScript>();
    const char* name = nLanguage == kLanguageJapanese ? "Orvane_jpn.rc" : "Orvane_eng.rc";
    if (!script->Load(PathJoin(AfxGetResourceFolder(), name))) {
        AfxMessageBox(kResourceLoadFailed, MB_OK);
        return FALSE;
    }
    m_nLanguage = nLanguage;
    m_pResources = script;
    // Has to come before the reload below, which reads menus and strings from the script set here.
    AfxSetResourceScript(std::move(script));
    ReloadTemplateResources();
    if (CWnd* pMain = m_pMainWnd; pMain && pMain->GetSafeHwnd()) pMain->SendMessage(kMsgLanguageChangedToFrame, 0, 0);
    // Reached only after a successful load, so a language whose script cannot be read is not
    // stored for the next start.
    SetLanguageSetting(nLanguage);
    return TRUE;
}

CDocTemplate* CTvWinApp::FindDocTemplate(LPCTSTR lpszDocName) {
    if (!lpszDocName) return nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString name;
        pTemplate->GetDocString(name, CDocTemplate::docName);
        if (name == lpszDocName) return pTemplate;
    }
    return nullptr;
}

CDocTemplate* CTvWinApp::FindDocTemplateById(UINT nIDString) {
    CString full;
    if (!full.LoadString(nIDString)) return nullptr;
    CString name;
    // Fields are separated by line feeds and counted from 0: "Main\nProject\nPrj" gives "Project".
    AfxExtractSubString(name, full, 1);
    return FindDocTemplate(name);
}

void CTvWinApp::ReloadTemplateResources() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        auto* pTemplate = dynamic_cast<CTvMultiDocTemplate*>(GetNextDocTemplate(pos));
        if (!pTemplate) continue;
        // The menu, the accelerators and the strings are all cleared, since LoadTemplate fills in
        // only what is missing. Templates of other classes keep theirs.
        if (pTemplate->m_hMenuShared) ::DestroyMenu(pTemplate->m_hMenuShared);
        pTemplate->m_hMenuShared = nullptr;
        pTemplate->m_hAccelTable = nullptr;
        pTemplate->m_strDocStrings.Empty();
        pTemplate->LoadTemplate();
    }
    // A second pass, because open child frames still hold the old menu handles until
    // UpdateTemplateFrames gives them the new ones.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) UpdateTemplateFrames(GetNextDocTemplate(pos));
}

void CTvWinApp::UpdateTemplateFrames(CDocTemplate* pTemplate) {
    auto* pMulti = dynamic_cast<CMultiDocTemplate*>(pTemplate);
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
        CDocument* pDoc = pTemplate->GetNextDoc(pos);
        POSITION vpos = pDoc->GetFirstViewPosition();
        // A document's frame is reached through its first view; a document without a view is
        // skipped.
        CView* pView = vpos ? pDoc->GetNextView(vpos) : nullptr;
        CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
        if (!pFrame) continue;
        // The handles are set before the message is sent, so a frame that handles it already has
        // the new menu.
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(pFrame); pChild && pMulti)
            pChild->SetHandles(pMulti->m_hMenuShared, pMulti->m_hAccelTable);
        pFrame->SendMessage(kMsgLanguageChangedToFrame, 0, 0);
    }
}

// ---- CTvMSDIWinApp ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTvMSDIWinApp, CTvWinApp)
    ON_COMMAND(ID_FILE_NEW, &CTvMSDIWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CTvMSDIWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CTvMSDIWinApp::OnFilePrintSetup)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CTvMSDIWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CTvMSDIWinApp::CTvMSDIWinApp(BOOL bMakeVisible, LPCTSTR lpszAppName)
    : CTvWinApp(lpszAppName), m_bMakeVisible(bMakeVisible) {}
CTvMSDIWinApp::~CTvMSDIWinApp() = default;

CDocTemplate* CTvMSDIWinApp::GetFirstTemplate() const {
    POSITION pos = GetFirstDocTemplatePosition();
    return pos ? GetNextDocTemplate(pos) : nullptr;
}

CDocument* CTvMSDIWinApp::GetFirstDocument() const {
    CDocTemplate* pTemplate = GetFirstTemplate();
    if (!pTemplate) return nullptr;
    POSITION pos = pTemplate->GetFirstDocPosition();
    return pos ? pTemplate->GetNextDoc(pos) : nullptr;
}

CDocument* CTvMSDIWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    CDocTemplate* pTemplate = GetFirstTemplate();
    if (!pTemplate) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // An empty name counts as null and makes a new document. When the close is cancelled nothing
    // is opened, and the return below gives the document that stayed.
    if (CloseMainDocument())
        pTemplate->OpenDocumentFile(lpszFileName && *lpszFileName ? lpszFileName : nullptr, m_bMakeVisible);
    return GetFirstDocument();
}

BOOL CTvMSDIWinApp::CloseMainDocument() {
    // Asks about the modified documents before anything is closed, so a cancel leaves the project
    // as it was.
    if (!SaveAllModified()) return FALSE;
    CDocTemplate* pTemplate = GetFirstTemplate();
    if (!pTemplate) return TRUE;
    // Closing normally deletes the document, so pDoc must not be used after this.
    if (CDocument* pDoc = GetFirstDocument()) pDoc->OnCloseDocument();
    // The next unnamed project is then numbered from the start again.
    if (auto* pMulti = dynamic_cast<CMultiDocTemplate*>(pTemplate)) pMulti->m_nUntitledCount = 0;
    return TRUE;
}

CDocTemplate* CTvMSDIWinApp::FindTemplateByViewClass(CRuntimeClass* pViewClass) {
    if (!pViewClass) return nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        // Compares the class itself, so a template registered for a base class of pViewClass does
        // not match.
        if (pTemplate->m_pViewClass == pViewClass) return pTemplate;
    }
    return nullptr;
}

CDocTemplate* CTvMSDIWinApp::FindTemplateOfView(CObject* pObject) {
    if (!pObject) return nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        // Unlike FindTemplateByViewClass this accepts derived classes, so with related view
        // classes the order of the templates decides.
        if (pTemplate->m_pViewClass && pObject->IsKindOf(pTemplate->m_pViewClass)) return pTemplate;
    }
    return nullptr;
}

CFrameWnd* CTvMSDIWinApp::OpenView(CRuntimeClass* pViewClass, CDocument* pDoc) {
    CDocTemplate* pTemplate = FindTemplateByViewClass(pViewClass);
    if (!pTemplate) return nullptr;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    if (!pFrame) return nullptr;
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    CString title;
    pTemplate->GetDocString(title, CDocTemplate::windowTitle);
    // Set last, because the initial update writes a frame title of its own.
    pFrame->SetWindowText(title);
    return pFrame;
}

CDocument* CTvMSDIWinApp::GetActiveDocument() {
    // Gives null when the main window is missing or is not an MDI frame, and the result is then
    // null too.
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(static_cast<CWnd*>(m_pMainWnd));
    CMDIChildWnd* pChild = pMain ? pMain->MDIGetActive() : nullptr;
    return pChild ? pChild->GetActiveDocument() : nullptr;
}

CView* CTvMSDIWinApp::FindViewInActiveDocument(CRuntimeClass* pViewClass) {
    CDocument* pDoc = GetActiveDocument();
    if (!pDoc || !pViewClass) return nullptr;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
        CView* pView = pDoc->GetNextView(pos);
        if (pView->IsKindOf(pViewClass)) return pView;
    }
    return nullptr;
}

// Null has two meanings for the caller: an existing view was activated, or no new frame could be
// made. A null pDoc skips the search and goes straight to OpenView.
CFrameWnd* CTvMSDIWinApp::ActivateView(CRuntimeClass* pViewClass, CDocument* pDoc) {
    if (pDoc) {
        // The view is looked for in the active child's document, not in pDoc.
        if (CView* pView = FindViewInActiveDocument(pViewClass)) {
            if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->ActivateFrame(-1);
            return nullptr;
        }
    }
    return OpenView(pViewClass, pDoc);
}

void CTvMSDIWinApp::OnFileNew() { OpenDocumentFile(nullptr); }

void CTvMSDIWinApp::OnFileOpen() {
    CString name;
    // With the create prompt the user may confirm a file that does not exist yet, so the name need
    // not stand for an existing file.
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_CREATEPROMPT, TRUE, nullptr)) return;
    OpenDocumentFile(name);
}

void CTvMSDIWinApp::OnFilePrintSetup() { CWinApp::OnFilePrintSetup(); }

BOOL CTvMSDIWinApp::OnOpenRecentFile(UINT nID) {
    // A cancelled close consumes the command: nothing opens.
    if (!CloseMainDocument()) return TRUE;
    return CWinApp::OnOpenRecentFile(nID);
}
