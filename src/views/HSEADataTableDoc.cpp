/*
 * Connects one table element of the project with the views that show it and with the project
 * document behind it. The views read the element, the page and the options from here, and changes
 * end in UpdateAllViews so that they read again. Edits are reported to the project document
 * through ProjectChanged, since the element is held by plain pointer and saved with the project.
 * Save commands and the options sheet are passed on to that document as well.
 */
#include "views/HSEADataTableDoc.h"

#include "app/OrvaneDoc.h"
#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAFunction.h"
#include "core/HSEATableData.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAGeneralData.h"
#include "views/DataTableCommands.h"

IMPLEMENT_DYNCREATE(CHSEADataTableDoc, CDocument)

BEGIN_MESSAGE_MAP(CHSEADataTableDoc, CDocument)
    ON_COMMAND(datatable::kCmdOptions, &CHSEADataTableDoc::OnOptions)
    ON_COMMAND(datatable::kCmdUndo, &CHSEADataTableDoc::OnEditUndo)
    ON_UPDATE_COMMAND_UI(datatable::kCmdUndo, &CHSEADataTableDoc::OnUpdateEditUndo)
    ON_COMMAND(datatable::kCmdPowerLawFit, &CHSEADataTableDoc::OnPowerLawFit)
    ON_UPDATE_COMMAND_UI(datatable::kCmdPowerLawFit, &CHSEADataTableDoc::OnUpdatePowerLawFit)
END_MESSAGE_MAP()

CHSEADataTableDoc::CHSEADataTableDoc() = default;
CHSEADataTableDoc::~CHSEADataTableDoc() = default;

namespace {
// The length of a UTF-8 text in characters, and its first n characters.
int CharCount(const CString& s) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9, where C3
    // & C0 is C0 but A9 & C0 is 80, so it counts once.
    for (int i = 0; i < s.GetLength(); i++)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) n++;
    return n;
}
CString FirstChars(const CString& s, int nChars) {
    int n = 0;
    // The cut falls on the first byte of the character after the last one kept, so a multi-byte
    // character is not split. n advances on first bytes alone: with nChars 2, "abc" returns at i =
    // 2 as "ab".
    for (int i = 0; i < s.GetLength(); i++)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == nChars) return s.Left(i);
    return s;
}
}  // namespace

CString CHSEADataTableDoc::MakeTitle(const CString& strName, const CString& strParent, bool bParent) {
    CString strTitle = strName;
    if (bParent) strTitle += " - " + strParent;
    // A title of exactly 80 characters stays whole; one of 81 keeps its first 80 and gains the
    // "~".
    if (CharCount(strTitle) > kMaxTitle) strTitle = FirstChars(strTitle, kMaxTitle) + "~";
    return strTitle;
}

void CHSEADataTableDoc::SetTableData(CHSEATableData* pTable) {
    if (pTable) {
        m_pTableData = pTable;
        CMElement* pParent = pTable->GetParent();
        SetTitle(MakeTitle(pTable->GetName(), pParent ? pParent->GetName() : CString(), pParent != nullptr));
    }
    UpdateAllViews(nullptr, 0);
}

void CHSEADataTableDoc::SetElement(CObject* pElement) {
    // A null pointer or an object of another class fails the cast, and the current element and
    // title stay.
    if (auto* pTable = dynamic_cast<CHSEATableData*>(pElement)) SetTableData(pTable);
}

void CHSEADataTableDoc::OnCloseDocument() {
    // The element outlives the window, so it must drop its link to the window first. The base call
    // comes last because it closes the views and may delete this document.
    if (m_pTableData) m_pTableData->SetViewWindow(nullptr);
    CDocument::OnCloseDocument();
}

BOOL CHSEADataTableDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (IsProjectSaveCommand(nID)) return RouteToProjectDoc(m_pProjectDoc, nID, nCode, pExtra, pHandlerInfo);
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CHSEADataTableDoc::OnOptions() {
    // The options sheet is the project document's.
    if (m_pProjectDoc) m_pProjectDoc->OnCmdMsg(datatable::kCmdOptions, CN_COMMAND, nullptr, nullptr);
    // Runs whether or not the sheet was confirmed, because the grid takes its decimals and cell
    // width from the options at each refill.
    UpdateAllViews(nullptr, 0);
}

void CHSEADataTableDoc::ProjectChanged() const {
    if (m_pProjectDoc) m_pProjectDoc->SetModifiedFlag(TRUE);
}

void CHSEADataTableDoc::OnEditUndo() {
    if (!m_pTableData) return;
    // Undo returns the page of the edit it took back, or -1 when there was none. Turning to that
    // page lets the user see the restored value; after -1 the page and the project stay unchanged.
    const int nPage = m_pTableData->Undo(TRUE);
    if (nPage == -1) {
        ::MessageBeep(MB_OK);
    } else {
        SetPage(nPage);
        ProjectChanged();
    }
    UpdateAllViews(nullptr, 0);
}

void CHSEADataTableDoc::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pTableData && m_pTableData->GetUndoCount() > 0);
}

// Judges by the parent data set, whereas FitPowerLaw judges by the element's own kind and returns
// FALSE without a message for a kind it does not fit.
BOOL CHSEADataTableDoc::CanFitPowerLaw() const {
    auto* pData = m_pTableData ? dynamic_cast<CHSEAGeneralData*>(m_pTableData->GetParent()) : nullptr;
    if (!pData) return FALSE;
    const int nType = pData->GetDataType();
    return nType >= 2 && nType <= 4;
}

BOOL CHSEADataTableDoc::FitPowerLaw() {
    if (!m_pTableData) return FALSE;
    const int nKind = m_pTableData->GetID();
    BOOL bFitted = FALSE;
    if (nKind == kKindClf) {
        auto* pClf = dynamic_cast<CHSEAClfFunction*>(m_pTableData);
        if (!pClf) return FALSE;
        bFitted = pClf->FitPowerLaw();
    } else if (nKind == kKindTotalDlf || nKind == kKindIntrinsicDlf) {
        auto* pDlf = dynamic_cast<CHSEAFunction*>(m_pTableData);
        if (!pDlf) return FALSE;
        bFitted = pDlf->FitPowerLaw();
    } else {
        return FALSE;  // other kinds are left alone
    }
    // Reached when a fit was really tried, so the message stands for a failed fit and not for an
    // unsuitable element.
    if (bFitted)
        ProjectChanged();
    else
        AfxMessageBox(datatable::kMsgCannotFit, MB_OK | MB_ICONEXCLAMATION);
    return bFitted;
}

void CHSEADataTableDoc::OnPowerLawFit() {
    FitPowerLaw();
    UpdateAllViews(nullptr, 0);
}

void CHSEADataTableDoc::OnUpdatePowerLawFit(CCmdUI* pCmdUI) { pCmdUI->Enable(CanFitPowerLaw()); }
