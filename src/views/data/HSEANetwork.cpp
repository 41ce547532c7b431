/*
 * Paints one subsystem's network diagram from a data set and band, arranges its symbols in levels
 * of connection, and creates the experiments the diagram implies. SetCurrentData drives the
 * painting: it settles data set and band, optionally matches the links to the model, restyles
 * through StyleAll, then overlays either result errors or experimental data. That order matters,
 * because StyleAll blanks the labels which the overlays write. The level layout saves symbol
 * positions before moving them, and both restoring and archiving work from those saved positions.
 * The window, data set and project are borrowed pointers, while the diagram and the
 * error-estimation dialogs belong to the network.
 */
#include "views/data/HSEANetwork.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/GfxUtil.h"
#include "core/HSEAData.h"
#include "core/SubsystemNames.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "daq/QtuChDB.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "platform/base/Archive.h"
#include "platform/base/CmdTarget.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiHost.h"
#include "views/data/NetworkDiagram.h"
#include "views/data/NetworkWindow.h"
#include "solver/HSEAResultData.h"
#include "core/GfxCalc.h"
#include "platform/base/String.h"

// VERSIONABLE_SCHEMA leaves the check of older schemas to Serialize, which asks GetObjectSchema
// and branches. Adding a stored field means raising the 2 and adding a reading branch for it.
IMPLEMENT_SERIAL(CHSEANetwork, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

// The flag of the ordered pair at the band; 0 without a data set.
int PairFlag(CHSEAData* pData, const CString& strFirst, const CString& strSecond, int nBand) {
    return pData ? pData->IsConnected(strFirst, strSecond, nBand) : 0;
}

} // namespace

CHSEANetwork::CHSEANetwork() : m_pDiagram(std::make_unique<CNetworkDiagram>()) {}

CHSEANetwork::CHSEANetwork(LPCTSTR lpszName, int nType)
    : m_pDiagram(std::make_unique<CNetworkDiagram>()), m_strName(lpszName), m_nType(nType) {
    // An empty name or a negative type leaves the diagram without the network's own symbol.
    if (!m_strName.IsEmpty() && nType >= 0) m_pDiagram->AddSymbol(CPoint(55, 5), m_strName, nType, kSymbolColorOwn);
}

CHSEANetwork::~CHSEANetwork() {
    // Both calls run while the members still exist, since C++ destroys members only after this
    // body has finished.
    RemoveAllErrEstimations();
    CloseWindow();
}

// ---- the error-estimation windows ---------------------------------------------------------------

CDialog* CHSEANetwork::FindErrEstimation(const CString& strName) const {
    // The scan goes in order of insertion, so of two entries under one name the earlier is
    // returned.
    for (const auto& [strKey, pDlg] : m_errEstimations)
        if (strKey == strName) return pDlg;
    return nullptr;
}

BOOL CHSEANetwork::HasErrEstimation(const CDialog* pDlg) const {
    return pDlg && std::any_of(m_errEstimations.begin(), m_errEstimations.end(), [pDlg](const auto& e) { return e.second == pDlg; });
}

void CHSEANetwork::AddErrEstimation(const CString& strName, CDialog* pDlg) {
    // Null is refused, so the list holds no null dialog. RemoveAllErrEstimations depends on this:
    // RemoveErrEstimation returns FALSE for null without erasing anything, and its loop would not
    // end.
    if (pDlg) m_errEstimations.emplace_back(strName, pDlg);
}

BOOL CHSEANetwork::RemoveErrEstimation(CDialog* pDlg) {
    auto it = std::find_if(m_errEstimations.begin(), m_errEstimations.end(), [pDlg](const auto& e) { return e.second == pDlg; });
    if (!pDlg || it == m_errEstimations.end()) return FALSE;
    // The entry leaves the list before the window is destroyed. DestroyWindow runs message
    // handlers synchronously, and one that asks HasErrEstimation or RemoveErrEstimation about this
    // dialog then finds nothing, so the dialog is not deleted twice.
    m_errEstimations.erase(it);
    if (pDlg->GetSafeHwnd()) pDlg->DestroyWindow();
    delete pDlg;
    return TRUE;
}

void CHSEANetwork::RemoveAllErrEstimations() {
    while (!m_errEstimations.empty()) RemoveErrEstimation(m_errEstimations.back().second);
}

BOOL CHSEANetwork::CloseWindow() {
    CWnd* pFrame = m_pFrame;
    // The member is cleared before DestroyWindow, so code that runs during the destruction and
    // asks for the frame sees none. The local copy keeps the pointer for the call.
    m_pFrame = nullptr;
    if (!pFrame || !pFrame->GetSafeHwnd()) return FALSE;
    pFrame->DestroyWindow();
    return TRUE;
}

void CHSEANetwork::AttachProject(CMElement* pProject) {
    m_pProject = pProject;
    // The old pointer is dropped first, so a failed search leaves no data set from the previous
    // project. The stored name is kept in that case.
    m_pData = nullptr;
    if (!pProject || m_strDataName.IsEmpty()) return;
    CMElement* pFound = nullptr;
    // A project that bears the stored name itself wins over its children; otherwise the first
    // matching child ends the search.
    if (pProject->GetName().CompareNoCase(m_strDataName) == 0)
        pFound = pProject;
    else
        for (int i = 0; i < pProject->GetChildCount() && !pFound; i++)
            if (pProject->GetChild(i)->GetName().CompareNoCase(m_strDataName) == 0) pFound = pProject->GetChild(i);
    // An element with the right name that is not a data set gives null here.
    m_pData = dynamic_cast<CHSEAData*>(pFound);
}

// ---- styling ----------------------------------------------------------------------------------

void CHSEANetwork::SetCurrentData(CHSEAData* pData, int nBand, BOOL bResync) {
    CWaitCursor wait;
    // With a null data set nBand is ignored too: the data set and band already held are checked
    // again and repainted.
    if (pData) {
        m_pData = pData;
        m_strDataName = pData->GetName();
        m_nBand = nBand;
        if (auto* pWindow = dynamic_cast<INetworkWindow*>(m_pFrame)) {
            pWindow->SelectData(pData);
            pWindow->SelectBand(nBand);
        }
    }
    // The containment test also covers a data set kept from an earlier call. A band outside the
    // range falls back to the first: band 5 of a set with 3 bands becomes 0.
    if (m_pData && m_pProject && m_pProject->Contains(m_pData)) {
        if (m_nBand < 0 || m_nBand >= m_pData->GetBandCount()) m_nBand = 0;
    } else {
        // The name goes together with the pointer, so neither a later AttachProject nor the
        // archive brings the dropped data set back. Painting continues with null, which gives the
        // plain style.
        m_pData = nullptr;
        m_strDataName.Empty();
    }
    // Links are matched to the model before styling, because SyncModelLinks puts its own pen on
    // them and StyleAll has to have the last word. Pair links removed here are made again by
    // ShowExpPairs within StyleAll.
    if (bResync) SyncModelLinks();
    StyleAll(m_pData, m_nBand);
    if (dynamic_cast<CHSEAResultData*>(m_pData))
        ShowResultErrors(m_pData, m_nBand);
    else if (auto* pDaq = dynamic_cast<CHSEADaqData*>(m_pData))
        ShowDaqData(pDaq);
}

int CHSEANetwork::GetDisplayMode() const {
    auto* pWindow = dynamic_cast<INetworkWindow*>(m_pFrame);
    return pWindow ? pWindow->GetDisplayMode() : -1;
}

void CHSEANetwork::SetDisplayMode(int nMode) {
    if (auto* pWindow = dynamic_cast<INetworkWindow*>(m_pFrame)) pWindow->SetDisplayMode(nMode);
}

void CHSEANetwork::ShowResultErrors(CHSEAData* pData, int nBand) {
    auto* pResult = dynamic_cast<CHSEAResultData*>(pData);
    auto* pWindow = dynamic_cast<INetworkWindow*>(m_pFrame);
    // Without a network window there is neither a display mode nor thresholds, so the diagram
    // stays as StyleAll left it.
    if (!pResult || !pWindow) return;
    const int nMode = pWindow->GetDisplayMode();
    double t1 = 0, t2 = 0;
    pWindow->GetErrorThresholds(t1, t2);
    CHSEASubsystemTable* pTable = m_pDiagram->GetSubsystemTable();
    const int n = pTable->GetCount();
    // Values the comparison does not give (a result without measurements) stay missing, so they
    // are never shown as measured zeros.
    std::vector<double> a(static_cast<std::size_t>(n), CGfxCalc::NoValue), b(a), c(a);
    // The three arrays run parallel to the subsystem table: index i in each belongs to
    // pTable->GetName(i).
    if (n > 0) pResult->CalcModalEnergyError(m_strName, pTable, nBand, a.data(), b.data(), c.data());
    auto missing = [](double d) { return d == CGfxCalc::NoValue; };
    for (int i = 0; i < n; i++) {
        const CString strName = pTable->GetName(i);
        CODComponent* pSymbol = m_pDiagram->FindComponent(strName);
        CString strText;
        COLORREF clr = RGB(0, 0, 0);
        const std::size_t k = static_cast<std::size_t>(i);
        // The cases go from least to most data. The network's own symbol gets a fixed text, a
        // missing first value leaves the text empty, a missing second value shows the first alone
        // in black, and only the last case compares and colours.
        if (strName == m_strName) {
            strText.LoadString(7330);
        } else if (missing(a[k])) {
        } else if (missing(b[k])) {
            if (nMode == 0) strText.Format(8040, a[k]);
            else if (nMode == 1) strText.Format(8038, a[k]);
        } else {
            if (nMode == 0) strText.Format(8039, b[k], c[k]);
            else if (nMode == 1) strText.Format(8037, a[k], b[k], c[k]);
            // The sign of the error does not matter, and the larger threshold is tested first.
            // With t1 = 1 and t2 = 3, an error of -4 is red, 3 and -2 are magenta, and 1 is blue,
            // since a value equal to a threshold does not exceed it.
            const double e = std::fabs(c[k]);
            clr = e > t2 ? RGB(255, 0, 0) : e > t1 ? RGB(255, 0, 255) : RGB(0, 0, 255);
            m_pDiagram->SetSymbolColor(pSymbol, kSymbolColorError);
        }
        // This runs for symbols without values too, and the empty text then replaces a label from
        // an earlier display.
        m_pDiagram->SetSymbolLabel(pSymbol, strText, clr);
    }
}

void CHSEANetwork::StyleAll(CHSEAData* pData, int nBand) {
    // The count is read anew on each pass because StyleLink can remove the link at the current
    // index.
    for (int i = 0; i < m_pDiagram->GetComponentCount(); i++) {
        CODComponent* pComp = m_pDiagram->GetComponent(i);
        if (IsSymbolComponent(pComp))
            StyleSymbol(pComp, pData, nBand);
        else if (IsLinkComponent(pComp) && !StyleLink(pComp, pData, nBand))
            i--;  // the link went: the same index again
    }
    // The pairs come after the loop. A link made for a pair carries the temporary mark, and the
    // loop would remove it again on reaching it.
    if (pData) ShowExpPairs(pData, nBand);
}

void CHSEANetwork::StyleSymbol(CODComponent* pSymbol, CHSEAData* pData, int nBand) {
    m_pDiagram->SetSymbolLabel(pSymbol, CString(), 0);
    const CString strName = GetComponentName(pSymbol);
    // The network's own symbol is tested first, so it keeps its colour even when flagged. For the
    // others the flag is that of the subsystem paired with itself.
    int nCode = kSymbolColorPlain;
    if (strName == m_strName)
        nCode = kSymbolColorOwn;
    else if (pData && PairFlag(pData, strName, strName, nBand) != 0)
        nCode = kSymbolColorFlagged;
    m_pDiagram->SetSymbolColor(pSymbol, nCode);
}

BOOL CHSEANetwork::StyleLink(CODComponent* pComp, CHSEAData* pData, int nBand) {
    auto* pLink = dynamic_cast<CODLinkComponent*>(pComp);
    // TRUE means that nothing was removed, so StyleAll does not step its index back.
    if (!pLink) return TRUE;
    // Only the links made for an experiment pair alone go; a link of the model drawn dotted by
    // a flag display stays and is restyled.
    CString strMark;
    // The presence of the property decides; its text is not looked at.
    if (pLink->GetProperties().GetString(kNetworkPropTemporaryLink, strMark)) {
        m_pDiagram->RemoveComponent(pLink);
        return FALSE;
    }
    // Without a data set the link takes the plain black pen.
    int nCode = kLinkPenBlack;
    if (pData) {
        const CString strSource = GetComponentName(pLink->GetSourceComponent());
        const CString strTarget = GetComponentName(pLink->GetTargetComponent());
        // f is the flag in the direction the link is drawn, b the flag against it. With 17 both
        // ways the code is 0x432, with 17 only forward 0x422, with 17 only backward 0x412. Any
        // other non-zero flag, say f = 3 and b = 0, gives 0x200, and two zeros give 0x100. Pairs
        // with flag 16 also pass here and are restyled later by ShowExpPairs.
        const int f = PairFlag(pData, strSource, strTarget, nBand);
        const int b = PairFlag(pData, strTarget, strSource, nBand);
        if (f == kPairFlagGlobalClf)
            nCode = b == kPairFlagGlobalClf ? 0x432 : 0x422;
        else if (f != 0)
            nCode = b == kPairFlagGlobalClf ? 0x412 : 0x200;
        else
            nCode = b == 0 ? 0x100 : b == kPairFlagGlobalClf ? 0x412 : 0x200;
    }
    m_pDiagram->SetLinkLabel(pLink, CString(), 0);
    m_pDiagram->ApplyLinkStyle(pLink, nCode);
    return TRUE;
}

void CHSEANetwork::ShowExpPairs(CHSEAData* pData, int nBand) {
    CHSEASubsystemTable* pTable = m_pDiagram->GetSubsystemTable();
    const int n = pTable->GetCount();
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) {
            const CString a = pTable->GetName(i), b = pTable->GetName(j);
            // Direction here follows the table order of a and b, not the way a link is drawn. Flag
            // 16 both ways gives 0x332, only from a to b 0x322, only from b to a 0x312; a pair
            // without 16 is skipped.
            const int d = PairFlag(pData, a, b, nBand), e = PairFlag(pData, b, a, nBand);
            int nCode = 0;
            if (d == kPairFlagExperiment)
                nCode = e == kPairFlagExperiment ? 0x332 : 0x322;
            else if (e == kPairFlagExperiment)
                nCode = 0x312;
            else
                continue;
            // This must be asked before SetPairStyle: afterwards a link made for the pair could
            // not be told from one that was there before.
            const BOOL bExisted = m_pDiagram->FindLink(a, b) != nullptr;
            m_pDiagram->SetPairStyle(a, b, nCode, TRUE);
            // Only a new link gets the mark. Marking an existing link of the model would make
            // StyleLink remove it at the next restyling.
            if (!bExisted)
                if (CODLinkComponent* pLink = m_pDiagram->FindLink(a, b))
                    pLink->GetProperties().SetString(kNetworkPropTemporaryLink, _T("1"));
        }
}

// Repaints the existing links only, neither making nor removing one. Flag 16 in either direction
// gives 0x300; every other combination, including flag 17, looks like an unconnected pair with
// 0x100.
void CHSEANetwork::ShowPairFlags(CHSEAData* pData, int nBand) {
    for (int i = 0; i < m_pDiagram->GetComponentCount(); i++) {
        auto* pLink = dynamic_cast<CODLinkComponent*>(m_pDiagram->GetComponent(i));
        if (!pLink || !IsLinkComponent(pLink)) continue;
        const CString s = GetComponentName(pLink->GetSourceComponent()), t = GetComponentName(pLink->GetTargetComponent());
        const int f = PairFlag(pData, s, t, nBand), b = PairFlag(pData, t, s, nBand);
        m_pDiagram->SetLinkLabel(pLink, CString(), 0);
        m_pDiagram->ApplyLinkStyle(pLink, f == kPairFlagExperiment || b == kPairFlagExperiment ? 0x300 : 0x100);
    }
}

void CHSEANetwork::ShowPairFlagsWithArrows(CHSEAData* pData, int nBand) {
    for (int i = 0; i < m_pDiagram->GetComponentCount(); i++) {
        auto* pLink = dynamic_cast<CODLinkComponent*>(m_pDiagram->GetComponent(i));
        if (!pLink || !IsLinkComponent(pLink)) continue;
        const CString s = GetComponentName(pLink->GetSourceComponent()), t = GetComponentName(pLink->GetTargetComponent());
        const int f = PairFlag(pData, s, t, nBand), b = PairFlag(pData, t, s, nBand);
        int nCode;
        // Flag 16 outranks 17, so a link with f = 17 and b = 16 gets 0x310 and its 17 is not
        // shown. Other non-zero flags come last and share 0x200 without regard to direction.
        if (f == kPairFlagExperiment)
            nCode = b == kPairFlagExperiment ? 0x330 : 0x320;
        else if (b == kPairFlagExperiment)
            nCode = 0x310;
        else if (f == kPairFlagGlobalClf)
            nCode = b == kPairFlagGlobalClf ? 0x432 : 0x422;
        else if (b == kPairFlagGlobalClf)
            nCode = 0x412;
        else
            nCode = f != 0 || b != 0 ? 0x200 : 0x100;
        m_pDiagram->SetLinkLabel(pLink, CString(), 0);
        m_pDiagram->ApplyLinkStyle(pLink, nCode);
    }
}

void CHSEANetwork::SyncModelLinks() {
    CHSEASubsystemTable* pTable = m_pDiagram->GetSubsystemTable();
    const SNetworkPen pen = GetNetworkPen(kLinkPenBlue);
    for (int i = 0; i < pTable->GetCount(); i++)
        for (int j = i + 1; j < pTable->GetCount(); j++) {
            const CString a = pTable->GetName(i), b = pTable->GetName(j);
            // The model is asked once per unordered pair, and the answer decides both ways: a
            // connected pair gets the blue pen, while the link of an unconnected pair is removed,
            // even if an experiment pair had caused it.
            if (GetSystemContext().IsConnected(a, b)) {
                // The pair's link is the model's from now on, also one made for an experiment
                // pair alone: restyling keeps it.
                if (CODLinkComponent* pLink = m_pDiagram->FindLink(a, b))
                    pLink->GetProperties().RemoveString(kNetworkPropTemporaryLink);
                m_pDiagram->SetLinkPen(a, b, pen.nWidth, pen.nStyle, pen.clr, 0, CString(), 0);
            } else if (CODLinkComponent* pLink = m_pDiagram->FindLink(a, b))
                m_pDiagram->RemoveComponent(pLink);
        }
}

// ---- level layout -----------------------------------------------------------------------------

std::vector<std::vector<CString>> CHSEANetwork::BuildLevels() const {
    std::vector<std::vector<CString>> levels;
    // Level 0 is there even when the subsystem table does not list the network's name.
    levels.push_back({m_strName});
    CHSEASubsystemTable* pTable = m_pDiagram->GetSubsystemTable();
    std::vector<CString> remaining;
    for (int i = 0; i < pTable->GetCount(); i++)
        if (pTable->GetName(i) != m_strName) remaining.push_back(pTable->GetName(i));
    // An empty last level ends the search as well, otherwise subsystems with no path to the
    // network would keep it running. With A-B, B-C and an isolated D, the levels of A are {A},
    // {B}, {C} and {}, and D is in none of them.
    while (!remaining.empty() && !levels.back().empty()) {
        std::vector<CString> next;
        for (const CString& strCurrent : levels.back())
            for (auto it = remaining.begin(); it != remaining.end();) {
                if (GetSystemContext().IsConnected(strCurrent, *it)) {
                    next.push_back(*it);
                    // A name leaves the remaining list as soon as it is placed, so it appears in
                    // one level only, the nearest to the network, and cycles in the connections do
                    // no harm. erase returns the next element, hence no increment in this branch.
                    it = remaining.erase(it);
                } else {
                    ++it;
                }
            }
        levels.push_back(std::move(next));
    }
    return levels;
}

void CHSEANetwork::PlaceLevels(const std::vector<std::vector<CString>>& levels) {
    // The positions saved earlier are lost here, so SetLayoutMode restores them first when a
    // layout is already on.
    m_positions.clear();
    if (levels.empty()) return;
    const CSize size = m_pDiagram->GetSize();
    const int nLevels = static_cast<int>(levels.size());
    int x = 55;
    for (const auto& level : levels) {
        const int k = static_cast<int>(level.size());
        int y = 5;
        for (const CString& strName : level) {
            if (CODComponent* pSymbol = m_pDiagram->FindComponent(strName)) {
                // The position is saved before the move; RestorePositions and the archive both
                // need the place from before the layout.
                m_positions.push_back(pSymbol->SavePosition());
                pSymbol->MoveTo(x, y);
            }
            // k is zero only for an empty level, whose loop body does not run, so there is no
            // division by zero. With a height of 605 and three names the step is 200 and the
            // symbols stand at 5, 205 and 405. A name without a symbol still uses up its place.
            y += (static_cast<int>(size.cy) - 5) / k;
        }
        // The width is shared among the levels, an empty last one included. A width of 1055 with
        // two levels gives columns at 55 and 555.
        x += (static_cast<int>(size.cx) - 55) / nLevels;
    }
    // Links are brought up to date once, after the last symbol has moved.
    m_pDiagram->UpdateLinks();
    m_bLayout = TRUE;
}

void CHSEANetwork::ReportLevels(const std::vector<std::vector<CString>>& levels) const {
    CString str;
    str.Format("SRC:\t%s\r\n", static_cast<LPCTSTR>(m_strName));
    // Counting starts at 1 because level 0 is the network itself, already written on the SRC line.
    // Each further line holds the level number, a tab and the name.
    for (std::size_t i = 1; i < levels.size(); i++)
        for (const CString& strName : levels[i]) {
            CString strLine;
            strLine.Format("%d\t%s\r\n", static_cast<int>(i), static_cast<LPCTSTR>(strName));
            str += strLine;
        }
    GetSystemContext().Output(str);
}

BOOL CHSEANetwork::IsInDiagram(const CODComponentPosition& pos) const {
    return m_pDiagram->IndexOf(pos.GetComponent()) >= 0;
}

void CHSEANetwork::RestorePositions() {
    for (const auto& pPos : m_positions)
        if (IsInDiagram(*pPos)) pPos->Apply();
    m_pDiagram->UpdateLinks();
    // The saved positions stay in the list until the next layout or load, so this flag, not the
    // list, tells whether the layout is on.
    m_bLayout = FALSE;
}

void CHSEANetwork::SetLayoutMode(int nMode) {
    // The symbols take the places of the other layout all at once: moves recorded before name
    // places of the layout left, and are not undone across the switch.
    if (nMode == 0 || nMode == 1) m_pDiagram->GetTransactionLog().Clear();
    if (nMode == 0) {
        RestorePositions();
    } else if (nMode == 1) {
        // A second layout keeps the positions from before the first.
        if (m_bLayout) RestorePositions();
        // The levels are computed once and used for both the placing and the report, so the text
        // output matches the picture.
        const auto levels = BuildLevels();
        PlaceLevels(levels);
        ReportLevels(levels);
    }
}

// ---- archive ----------------------------------------------------------------------------------

void CHSEANetwork::StoreDiagramWithSavedPositions(CArchive& ar) {
    // The saved positions are swapped in just for the writing, and this list remembers the layout
    // places to return to. The layout flag is not archived, so level coordinates written to the
    // file would come back as the ordinary positions.
    std::vector<std::unique_ptr<CODComponentPosition>> shown;
    for (const auto& pPos : m_positions) {
        if (!IsInDiagram(*pPos)) continue;
        shown.push_back(pPos->GetComponent()->SavePosition());
        pPos->Apply();
    }
    // The links have to follow the symbols before the diagram is written, and again after the
    // symbols are put back.
    m_pDiagram->UpdateLinks();
    auto putBack = [&] {
        for (const auto& pPos : shown) pPos->Apply();
        m_pDiagram->UpdateLinks();
    };
    try {
        ar.WriteObject(m_pDiagram.get());
    } catch (...) {
        // A failed write must not leave the screen with the swapped positions, so they are put
        // back before the exception goes on to the caller.
        putBack();
        throw;
    }
    putBack();
}

void CHSEANetwork::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Reading takes these values in the same order. The subsystem type and the data-set
        // pointer are not written; AttachProject finds the data set again from its name.
        ar << m_strName << m_strDataName << static_cast<DWORD>(m_nBand);
        if (m_bLayout)
            StoreDiagramWithSavedPositions(ar);
        else
            ar.WriteObject(m_pDiagram.get());
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    ar >> m_strName;
    // Schemas below 2 hold neither value, so both are reset first and nothing from before the load
    // remains.
    m_strDataName.Empty();
    m_nBand = 0;
    if (nSchema >= 2) {
        DWORD nBand = 0;
        ar >> m_strDataName >> nBand;
        m_nBand = static_cast<int>(nBand);
    }
    // The saved positions refer to symbols of the diagram that is about to be replaced.
    m_positions.clear();
    m_bLayout = FALSE;
    // Reading a new object enlarges the archive's map, while a reference back to one already read
    // does not. An unchanged count after the read therefore reveals a shared diagram.
    const DWORD nBefore = ar.GetMapCount();
    CObject* pObject = ar.ReadObject(RUNTIME_CLASS(CNetworkDiagram));
    // No diagram stored: an empty one. A diagram must be an object of its own, not one read
    // before (which another owns).
    if (!pObject) {
        m_pDiagram = std::make_unique<CNetworkDiagram>();
        return;
    }
    // The check comes before m_pDiagram takes the pointer; with two owners the diagram would be
    // deleted twice.
    if (ar.GetMapCount() == nBefore) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    m_pDiagram.reset(static_cast<CNetworkDiagram*>(pObject));
}


// ---- experiments of the diagram ---------------------------------------------------------------

namespace HSEANetwork_cpp {

constexpr UINT kMsgCreateExperiment = 8128;
constexpr int kKindPairSet = 92;
constexpr int kCavityType = 6;
constexpr LPARAM kHintAdded = 2002;

BOOL AskCreate(const CString& a, const CString& b) {
    CString strText;
    strText.Format(kMsgCreateExperiment, a.GetString(), b.GetString());
    return AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace HSEANetwork_cpp

CHSEANetwork::CExpSetHooks& CHSEANetwork::ExpSetHooks() {
    // One set of hooks serves all networks. The function is null until someone assigns it through
    // the returned reference.
    static CExpSetHooks hooks;
    return hooks;
}

void CHSEANetwork::CreateExpSets(CHSEADaqData* pData) {
    using namespace HSEANetwork_cpp;
    if (!pData) return;
    for (int i = 0; i < m_pDiagram->GetComponentCount(); i++) {
        CODComponent* pComp = m_pDiagram->GetComponent(i);
        if (IsSymbolComponent(pComp)) {
            CreateExpSet(pData, pComp, FALSE);
        } else if (IsLinkComponent(pComp)) {
            auto* pLink = static_cast<CODLinkComponent*>(pComp);
            const CString strSource = GetComponentName(pLink->GetSourceComponent());
            const CString strTarget = GetComponentName(pLink->GetTargetComponent());
            const int c = SubsystemTypeOf(strSource), d = SubsystemTypeOf(strTarget);
            // A link without type 6 at either end gets its experiment. With type 6 at one end
            // only, the name at that end must be a centre name; with type 6 at both ends, the
            // source's type leads to the second test, which fails on d.
            const BOOL bCreate = c != kCavityType ? (CGfxUtil::IsCentreName(strTarget) || d != kCavityType)
                                                   : (CGfxUtil::IsCentreName(strSource) && d != kCavityType);
            if (bCreate) CreateExpSet(pData, pComp, FALSE);
        }
    }
}

CMElement* CHSEANetwork::CreateExpSet(CHSEADaqData* pData, CODComponent* pComp, BOOL bAsk) {
    using namespace HSEANetwork_cpp;
    if (!pData || !pComp) return nullptr;
    ISystemContext& context = GetSystemContext();
    CHSEAExpSet* pSet = nullptr;
    CString a, b;
    int nKind = 0;
    // Records that the question was already answered for a new set, so the user is not asked again
    // for the experiment that goes into it.
    BOOL bAnswered = FALSE;
    if (IsSymbolComponent(pComp)) {
        b = GetComponentName(pComp);
        if (b == m_strName) return nullptr;
        a = m_strName;
        nKind = 1;
        // The hook is expected to announce a set it makes, so only the set made directly from the
        // data is announced here.
        if (ExpSetHooks().pAddExpSet) {
            pSet = ExpSetHooks().pAddExpSet(a);
        } else if ((pSet = pData->CreateExpSet(a)) != nullptr) {
            context.UpdateViews(kHintAdded, pSet);
        }
    } else if (IsLinkComponent(pComp)) {
        auto* pLink = static_cast<CODLinkComponent*>(pComp);
        a = GetComponentName(pLink->GetSourceComponent());
        b = GetComponentName(pLink->GetTargetComponent());
        pSet = dynamic_cast<CHSEAExpSet*>(pData->FindByID(kKindPairSet, 1));
        if (!pSet) {
            if (bAsk) {
                if (!AskCreate(a, b)) return nullptr;
                bAnswered = TRUE;
            }
            pSet = pData->AddExpSet();
            context.UpdateViews(kHintAdded, pSet);
        }
        // The network's own subsystem is put first, whichever way the link is drawn.
        if (b == m_strName) {
            b = a;
            a = m_strName;
        }
        // This comes second and can undo the step above: a type up to 4 goes before a higher one.
        // If the network's own subsystem has type 6 and the other type 3, the other ends up first.
        if (SubsystemTypeOf(a) > 4 && SubsystemTypeOf(b) < 5) std::swap(a, b);
        nKind = 0;
    }
    // Also reached with null when the component is neither a symbol nor a link.
    if (!pSet) return nullptr;
    // Experiments are searched and stored under names without the wave suffix, so symbols that
    // differ only in the suffix share one experiment.
    const CString s = CGfxUtil::WithoutWaveSuffix(a), r = CGfxUtil::WithoutWaveSuffix(b);
    // An existing experiment is returned without a question or an announcement, which makes
    // repeated calls harmless to the data.
    if (CHSEAExp* pFound = pSet->FindExperimentByNames(s, r, nKind, nKind == 1)) return pFound;
    if (bAsk && !bAnswered && !AskCreate(a, b)) return nullptr;
    CHSEAExp* pExp = pSet->AddExperiment(s, r, nKind, TRUE);
    if (pExp) context.UpdateViews(kHintAdded, pExp);
    return pExp;
}

// ---- the experimental data on the diagram -------------------------------------------------------

namespace HSEANetwork_cpp {

constexpr COLORREF kLabelBlue = RGB(0, 0, 255);
constexpr COLORREF kLabelGreen = RGB(0, 128, 0);
constexpr int kColorSetAside = 4;
// Same value as kSymbolColorError. The two do not meet in one painting, since SetCurrentData shows
// either result errors or experimental data.
constexpr int kColorMeasured = 2;
constexpr int kColorWired = 5;
constexpr int kColorComplete = 6;
constexpr int kIdCDStructureCavity = 26;

CHSEAExp* FirstExperiment(CHSEADaqData* pData, const CString& a, const CString& b, int nKind, BOOL bDirected) {
    std::vector<CHSEAExp*> list;
    pData->FindExperiments(CGfxUtil::WithoutWaveSuffix(a), CGfxUtil::WithoutWaveSuffix(b), list, nKind, bDirected, TRUE);
    return list.empty() ? nullptr : list.front();
}

// Side 0 measured, and side 1 too unless the structure alone is excited (kind 26).
BOOL IsExpComplete(const CHSEAExp* pExp) {
    return pExp->GetSideFlag(0) && (pExp->GetSideFlag(1) || pExp->GetID() == kIdCDStructureCavity);
}

// Whether a channel of the data's channel database is wired to the subsystem.
BOOL HasChannel(CHSEADaqData* pData, const CString& strName) {
    CQtuChDB* pDB = pData->GetQtuChDB();
    // A missing database or item list counts as not wired.
    return pDB && pDB->GetItemList() && pDB->GetItemList()->FindSubsystem(CGfxUtil::WithoutWaveSuffix(strName)) >= 0;
}

// Every CD experiment between the subsystem and one the model connects to it is complete, or
// disabled.
BOOL AreConnectedExpsComplete(CHSEADaqData* pData, const CString& strName) {
    // The neighbours come from the project's subsystem table, not the diagram's. Without a table,
    // or without connected neighbours, the answer is TRUE.
    CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems();
    const CString s = CGfxUtil::WithoutWaveSuffix(strName);
    for (int i = 0; pTable && i < pTable->GetCount(); i++) {
        const CString other = pTable->GetName(i);
        if (other == s || !GetSystemContext().IsConnected(other, s)) continue;
        CHSEAExp* pExp = FirstExperiment(pData, other, s, 0, FALSE);
        // A connected pair with no experiment does not count against the subsystem; only an
        // enabled, incomplete one does.
        if (pExp && pExp->IsEnabled() && !IsExpComplete(pExp)) return FALSE;
    }
    return TRUE;
}

}  // namespace HSEANetwork_cpp

void CHSEANetwork::ShowDaqData(CHSEADaqData* pData) {
    using namespace HSEANetwork_cpp;
    if (!pData) return;
    for (int i = 0; i < m_pDiagram->GetComponentCount(); i++) {
        CODComponent* pComp = m_pDiagram->GetComponent(i);
        if (IsSymbolComponent(pComp)) {
            const CString strName = GetComponentName(pComp);
            if (strName == m_strName) {
                // Kind 2 is looked up with the network's own name on both sides; the other symbols
                // use kind 1 and the links kind 0.
                if (CHSEAExp* pExp = FirstExperiment(pData, m_strName, m_strName, 2, TRUE))
                    m_pDiagram->SetSymbolLabel(pComp, pExp->GetLabel(), kLabelBlue);
                continue;
            }
            CHSEAExp* pExp = FirstExperiment(pData, m_strName, strName, 1, TRUE);
            // A symbol without an experiment keeps the colour and the empty label from StyleAll.
            if (!pExp) continue;
            std::vector<CDAQExperiment*> runs;
            // The first matching state decides the colour. The set-aside flag hides any
            // measurement, and the wired colour is for an enabled experiment not yet measured on
            // both sides: with only side 0 done and a channel present the symbol gets 5.
            if (pExp->GetFlagBit1()) {
                m_pDiagram->SetSymbolColor(pComp, kColorSetAside);
            } else if (pExp->GetDAQExperiments(runs, FALSE) && pExp->GetSideFlag(0) && pExp->GetSideFlag(1)) {
                m_pDiagram->SetSymbolColor(pComp, AreConnectedExpsComplete(pData, strName) ? kColorComplete
                                                                                          : kColorMeasured);
            } else if (pExp->IsEnabled() && HasChannel(pData, strName)) {
                m_pDiagram->SetSymbolColor(pComp, kColorWired);
            }
            m_pDiagram->SetSymbolLabel(pComp, pExp->GetLabel(), kLabelBlue);
        } else if (IsLinkComponent(pComp)) {
            auto* pLink = static_cast<CODLinkComponent*>(pComp);
            const CString strSource = GetComponentName(pLink->GetSourceComponent());
            const CString strTarget = GetComponentName(pLink->GetTargetComponent());
            // The search ignores direction, so the link may be drawn opposite to the order of
            // names in the experiment. The pen choice below allows for that.
            CHSEAExp* pExp = FirstExperiment(pData, strSource, strTarget, 0, FALSE);
            if (!pExp) continue;
            // The label is set before the tests below, so a disabled or complete experiment is
            // still named on its link while the pen stays as StyleAll chose it.
            m_pDiagram->SetLinkLabel(pComp, pExp->GetLabel(), kLabelGreen);
            if (pExp->GetFlagBit1()) {
                m_pDiagram->ApplyLinkStyle(pComp, 0x700);
                continue;
            }
            if (!pExp->IsEnabled() || IsExpComplete(pExp) || !HasChannel(pData, strSource) ||
                !HasChannel(pData, strTarget))
                continue;
            // The experiment's names carry no wave suffix, so the source name must lose its own
            // before the comparison.
            const CString strPlainSource = CGfxUtil::WithoutWaveSuffix(strSource);
            // 0x800 stands while neither side is measured. With one side measured, the code tells
            // which end of the drawn link it is: 0xA12 for the source, 0xA22 for the target. For
            // an experiment A, B on a link drawn from B to A, a measured side 0 is A, not the
            // source, and gives 0xA22.
            int nCode = 0x800;
            if (pExp->GetSideFlag(0) && pExp->GetSideFlag(1))
                nCode = 0x932;
            else if (pExp->GetSideFlag(0))
                nCode = pExp->GetID() == kIdCDStructureCavity ? 0x912
                        : pExp->GetSubsystemName(0) == strPlainSource ? 0xA12
                                                                       : 0xA22;
            else if (pExp->GetSideFlag(1))
                nCode = pExp->GetSubsystemName(1) == strPlainSource ? 0xA12 : 0xA22;
            m_pDiagram->ApplyLinkStyle(pComp, nCode);
        }
    }
}
