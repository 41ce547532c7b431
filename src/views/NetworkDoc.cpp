/*
 * Runs the window of one network: it turns menu commands into calls on the data set the window
 * shows, on the network element or on the project document. Selection, data set and band are not
 * kept here but looked up through the first view, its frame and its controller, so a lookup can
 * come back empty and handlers then do nothing. Spectrum commands settle the wave types of the
 * selected names, fetch or create a function and pass it to OpenElement. Commands on selected
 * experiments need the experimental data as the current set. Changes are announced to the project
 * document's views, and saving is passed to that document.
 */
#include "views/NetworkDoc.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ahp/AHPRunGuard.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAFunction.h"
#include "solver/HSEAPowerContribution.h"
#include "update/dialogs/DlgErrTable.h"
#include "update/dialogs/DlgMultiExpPair.h"
#include "core/GfxCalc.h"
#include "core/MElement.h"
#include "platform/resources/Resources.h"
#include "core/SubsystemNames.h"
#include "core/SubsystemTable.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "platform/base/StringTable.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "views/DataTreeCommands.h"
#include "views/DlgSelectWaveType.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"
#include "measure/dialogs/sheets/DlgExpDataManagement.h"

IMPLEMENT_DYNCREATE(CNetworkDoc, CDocument)

namespace {

// Types 0 to 4 make ResolveWaveTypes ask the user for a wave type. Types from 5 up, and -1 for no
// type, are not asked about.
constexpr int kNetworkDocFirstAcousticType = 5;
constexpr UINT kMsgAlreadyInNetwork = 1024;
constexpr UINT kMsgCannotAddToNetwork = 7310;
constexpr UINT kMsgExperimentMeasured = 8164;
constexpr UINT kMsgDeleteExperiments = 7688;
constexpr UINT kMsgNoEnergyRatio = 8065;
// A hint for UpdateAllViews, not a command. It has the same number as kCmdPlanAddSubsystem, but
// the two travel by different routes and do not clash.
constexpr LPARAM kHintExperimentsChanged = 2230;
constexpr int kKindPairExpSet = 92;

// Commands on the experiment of the selection.
constexpr UINT kCmdCreateExperiments = 2017;
constexpr UINT kCmdAddNetworkExpSet = 2631;
constexpr UINT kCmdDeleteExperiments = 2018;
constexpr UINT kCmdSelectExperiment = 2155;
// The message map takes kCmdExpDlf to kCmdExpEnergyRatio as one range, so these four numbers must
// stay together, with this one the lowest and the energy ratio the highest.
constexpr UINT kCmdExpDlf = 2219;
constexpr UINT kCmdExpClf = 2220;
constexpr UINT kCmdExpEnergy = 2221;
constexpr UINT kCmdExpEnergyRatio = 2222;

// The single measured run in use of the experiment, when there is exactly one.
CDAQExperiment* SingleMeasuredRun(CMElement* pElement) {
    auto* pExp = dynamic_cast<CHSEAExp*>(pElement);
    if (!pExp) return nullptr;
    std::vector<CDAQExperiment*> runs;
    pExp->GetDAQExperiments(runs, FALSE);
    // Several runs give null just as none does, because there is then no single run whose energy
    // could be meant. OnUpdateExperimentSpectrum disables the two energy commands in that case.
    return runs.size() == 1 ? runs.front() : nullptr;
}

// Commands of the document (Parts of the network window).
constexpr UINT kCmdClfSpectrum = 2144;
constexpr UINT kCmdIntrinsicDlf = 2145;
constexpr UINT kCmdTotalDlf = 2146;
using datatree::kCmdEnergy;
using datatree::kCmdEnergyRatio;
constexpr UINT kCmdSpl = 2005;
constexpr UINT kCmdVelocityLevel = 2006;
using datatree::kCmdPowerContribution;
constexpr UINT kCmdDistributeGlobalClf = 2671;
using datatree::kCmdErrorTable;
using datatree::kCmdLoopTable;
using datatree::kCmdClfDipTable;
constexpr UINT kCmdSelectSource = 2643;
constexpr UINT kCmdCreateInitialModel = 2692;
constexpr UINT kCmdSensorView = 2150;
constexpr UINT kCmdThreeSubsystemCheck = 2161;
// Export and import are mapped as a range from this number to the next, and the handler passes the
// number on to the project document unchanged.
constexpr UINT kCmdExportExpPlan = 2714;
constexpr UINT kCmdImportExpPlan = 2715;
constexpr UINT kCmdPlanAddSubsystem = 2230;

// The project document's handling of a command, when it has one (CN_COMMAND or update).
BOOL RouteToProjectDoc(COrvaneDoc* pDoc, UINT nID, int nCode, void* pExtra) {
    // A missing document counts as not handled, which lets the update handlers disable the
    // command. For CN_UPDATE_COMMAND_UI pExtra carries the CCmdUI that the project document sets;
    // for CN_COMMAND it is null.
    return pDoc && pDoc->OnCmdMsg(nID, nCode, pExtra, nullptr);
}

} // namespace

// Where a range shares a handler, the handler either tells the commands apart by nID or passes nID
// on. Measuring (2015), creating and deleting experiments share one update handler, since all
// three need experimental data and a selection. A new command inside a mapped range would be
// caught by that range's handler.
BEGIN_MESSAGE_MAP(CNetworkDoc, CDocument)
    ON_COMMAND(kCmdClfSpectrum, &CNetworkDoc::OnClfSpectrum)
    ON_COMMAND(kCmdIntrinsicDlf, &CNetworkDoc::OnIntrinsicDlfSpectrum)
    ON_COMMAND(kCmdTotalDlf, &CNetworkDoc::OnTotalDlfSpectrum)
    ON_COMMAND(kCmdEnergy, &CNetworkDoc::OnEnergySpectrum)
    ON_COMMAND(kCmdEnergyRatio, &CNetworkDoc::OnEnergyRatio)
    ON_COMMAND(kCmdSpl, &CNetworkDoc::OnSoundPressureLevel)
    ON_COMMAND(kCmdVelocityLevel, &CNetworkDoc::OnVelocityLevel)
    ON_COMMAND(kCmdPowerContribution, &CNetworkDoc::OnPowerContribution)
    ON_COMMAND(kCmdDistributeGlobalClf, &CNetworkDoc::OnDistributeGlobalClf)
    ON_COMMAND(kCmdErrorTable, &CNetworkDoc::OnErrorTable)
    ON_COMMAND(kCmdLoopTable, &CNetworkDoc::OnLoopTable)
    ON_COMMAND(kCmdClfDipTable, &CNetworkDoc::OnClfDipTable)
    ON_UPDATE_COMMAND_UI(kCmdErrorTable, &CNetworkDoc::OnUpdateModelTables)
    ON_UPDATE_COMMAND_UI(kCmdLoopTable, &CNetworkDoc::OnUpdateModelTables)
    ON_UPDATE_COMMAND_UI(kCmdClfDipTable, &CNetworkDoc::OnUpdateModelTables)
    ON_COMMAND(kCmdSelectSource, &CNetworkDoc::OnSelectSource)
    ON_UPDATE_COMMAND_UI(kCmdSelectSource, &CNetworkDoc::OnUpdateSelectSource)
    ON_COMMAND(kCmdCreateInitialModel, &CNetworkDoc::OnCreateInitialModel)
    ON_UPDATE_COMMAND_UI(kCmdCreateInitialModel, &CNetworkDoc::OnUpdateCreateInitialModel)
    ON_COMMAND(kCmdSensorView, &CNetworkDoc::OnSensorView)
    ON_UPDATE_COMMAND_UI(kCmdSensorView, &CNetworkDoc::OnUpdateSensorView)
    ON_COMMAND(kCmdThreeSubsystemCheck, &CNetworkDoc::OnThreeSubsystemCheck)
    ON_UPDATE_COMMAND_UI(kCmdThreeSubsystemCheck, &CNetworkDoc::OnUpdateExpData)
    ON_COMMAND_RANGE(kCmdExportExpPlan, kCmdImportExpPlan, &CNetworkDoc::OnExpPlanExcel)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdExportExpPlan, kCmdImportExpPlan, &CNetworkDoc::OnUpdateProjectHasExpData)
    // The slot registration, the sensor-to-point assignment and the plan list are the project
    // document's (its measurement dialogs).
    ON_COMMAND_RANGE(COrvaneDoc::kCmdRegisterTerminalUnits, COrvaneDoc::kCmdExpPlanListEdit, &CNetworkDoc::OnExpPlanExcel)
    ON_UPDATE_COMMAND_UI_RANGE(COrvaneDoc::kCmdRegisterTerminalUnits, COrvaneDoc::kCmdExpPlanListEdit,
                               &CNetworkDoc::OnUpdateProjectHasExpData)
    ON_COMMAND(2015, &CNetworkDoc::OnMeasureExperiments)
    ON_UPDATE_COMMAND_UI(2015, &CNetworkDoc::OnUpdateDeleteExperiments)
    ON_COMMAND(kCmdCreateExperiments, &CNetworkDoc::OnCreateExperiments)
    ON_UPDATE_COMMAND_UI(kCmdCreateExperiments, &CNetworkDoc::OnUpdateDeleteExperiments)
    ON_COMMAND(kCmdDeleteExperiments, &CNetworkDoc::OnDeleteExperiments)
    ON_UPDATE_COMMAND_UI(kCmdDeleteExperiments, &CNetworkDoc::OnUpdateDeleteExperiments)
    ON_COMMAND_RANGE(kCmdExpDlf, kCmdExpEnergyRatio, &CNetworkDoc::OnExperimentSpectrum)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdExpDlf, kCmdExpEnergyRatio, &CNetworkDoc::OnUpdateExperimentSpectrum)
    ON_COMMAND_RANGE(2685, 2686, &CNetworkDoc::OnWaitingExperiments)
    ON_UPDATE_COMMAND_UI_RANGE(2685, 2686, &CNetworkDoc::OnUpdateWaitingExperiments)
    ON_COMMAND_RANGE(2071, 2071, &CNetworkDoc::OnExperimentDataManagement)
    ON_UPDATE_COMMAND_UI_RANGE(2071, 2071, &CNetworkDoc::OnUpdateExperimentDataManagement)
    ON_COMMAND_RANGE(2573, 2573, &CNetworkDoc::OnExperimentDataManagement)
    ON_UPDATE_COMMAND_UI_RANGE(2573, 2573, &CNetworkDoc::OnUpdateExperimentDataManagement)
    ON_COMMAND(kCmdSelectExperiment, &CNetworkDoc::OnSelectExperiment)
    ON_UPDATE_COMMAND_UI(kCmdSelectExperiment, &CNetworkDoc::OnUpdateSelectExperiment)
    ON_COMMAND(kCmdAddNetworkExpSet, &CNetworkDoc::OnAddNetworkExpSet)
    ON_UPDATE_COMMAND_UI(kCmdAddNetworkExpSet, &CNetworkDoc::OnUpdateAddNetworkExpSet)
    ON_COMMAND(kCmdPlanAddSubsystem, &CNetworkDoc::OnPlanAddSubsystem)
    ON_UPDATE_COMMAND_UI(kCmdPlanAddSubsystem, &CNetworkDoc::OnUpdatePlanAddSubsystem)
END_MESSAGE_MAP()

CNetworkDoc::CNetworkDoc() = default;
CNetworkDoc::~CNetworkDoc() = default;

// ---- links --------------------------------------------------------------------------------------

void CNetworkDoc::SetProjectDoc(COrvaneDoc* pDoc) {
    // The project is kept beside its document so that handlers can use it directly. Both are set
    // together here; a null document clears both.
    m_pProjectDoc = pDoc;
    m_pProject = pDoc ? pDoc->GetProject() : nullptr;
}

namespace {
// What a symbol takes of the diagram: the symbol and its labels.
CRect NetworkSymbolExtent(const CODComponent* pComp) {
    CRect r = pComp->GetBounds();
    for (int i = 0; i < pComp->GetLabelCount(); i++)
        if (const CODComponent* pLabel = pComp->GetLabel(i)) r.UnionRect(r, pLabel->GetBounds());
    return r;
}

// The last symbol of the diagram that lies on an earlier one; empty when none does.
CString LastOverlappingSymbol(const CNetworkDiagram* pDiagram) {
    const CHSEASubsystemTable* pTable = pDiagram->GetSubsystemTable();
    std::vector<std::pair<CString, CRect>> extents;
    for (int i = 0; i < pTable->GetCount(); i++)
        if (const CODComponent* pComp = pDiagram->FindComponent(pTable->GetName(i)))
            extents.emplace_back(pTable->GetName(i), NetworkSymbolExtent(pComp));
    // Runs from the last symbol down to the second, since the first has no earlier one to lie on.
    // Of an overlapping pair the later symbol is named and the earlier keeps its place. With A, B
    // and C, where B and C both lie on A, the first call names C, and once C has been moved clear
    // the next names B. Rectangles that merely touch do not count, as their intersection is empty.
    for (std::size_t i = extents.size(); i-- > 1;)
        for (std::size_t j = 0; j < i; j++) {
            CRect both;
            if (both.IntersectRect(extents[i].second, extents[j].second)) return extents[i].first;
        }
    return CString();
}
} // namespace

// An object of another type leaves the document without a network; GetDiagram then returns null
// and the layout step does nothing.
void CNetworkDoc::SetElement(CObject* pElement) {
    m_pNetwork = dynamic_cast<CHSEANetwork*>(pElement);
    LayOutUnplacedSymbols();
}

// Symbols that lie on one another were given no place of their own: the network opens laid out
// by level, and a symbol the levels leave on another takes the next free cell.
void CNetworkDoc::LayOutUnplacedSymbols() {
    CNetworkDiagram* pDiagram = GetDiagram();
    // A diagram in which no symbol lies on another keeps its stored positions and its layout mode.
    if (!pDiagram || LastOverlappingSymbol(pDiagram).IsEmpty()) return;
    // The level layout comes before the single moves, as it may already part most symbols. A
    // network that has a layout mode on keeps that mode. GetDiagram returned a diagram, so
    // m_pNetwork is not null here.
    if (!m_pNetwork->IsLayoutOn()) m_pNetwork->SetLayoutMode(1);
    // At most one move for each symbol in the table. The count ends the loop even when
    // PlaceInFreeCell has to settle for an occupied cell and the same name would keep coming back.
    for (int n = pDiagram->GetSubsystemTable()->GetCount(); n > 0; n--) {
        const CString strName = LastOverlappingSymbol(pDiagram);
        if (strName.IsEmpty()) break;
        PlaceInFreeCell(strName);
    }
    // Once after all moves, so that links are not worked out again for each symbol.
    pDiagram->UpdateLinks();
}

CNetworkDiagram* CNetworkDoc::GetDiagram() const { return m_pNetwork ? m_pNetwork->GetDiagram() : nullptr; }

CString CNetworkDoc::GetNetworkSubsystem() const { return m_pNetwork ? m_pNetwork->GetName() : CString(); }

// ---- queries ------------------------------------------------------------------------------------

CNetworkView* CNetworkDoc::GetNetworkView() const {
    // The start of all lookups in this group: view to frame to data set and band, and view to
    // controller to selection. Views after the first are not considered. While there is no view,
    // as before the window is complete, the lookups give null, and the band gives -1.
    POSITION pos = GetFirstViewPosition();
    return pos ? dynamic_cast<CNetworkView*>(GetNextView(pos)) : nullptr;
}

CNetworkFrame* CNetworkDoc::GetNetworkFrame() const {
    CNetworkView* pView = GetNetworkView();
    return pView ? dynamic_cast<CNetworkFrame*>(pView->GetParentFrame()) : nullptr;
}

CHSEAData* CNetworkDoc::GetCurrentData() const {
    CNetworkFrame* pFrame = GetNetworkFrame();
    return pFrame ? pFrame->GetSelectedData() : nullptr;
}

int CNetworkDoc::GetCurrentBand() const {
    CNetworkFrame* pFrame = GetNetworkFrame();
    return pFrame ? pFrame->GetSelectedBand() : -1;
}

CNetworkController* CNetworkDoc::GetController() const {
    CNetworkView* pView = GetNetworkView();
    return pView ? pView->GetController() : nullptr;
}

CODSelection* CNetworkDoc::GetSelection() const {
    CNetworkController* pController = GetController();
    return pController ? &pController->GetSelection() : nullptr;
}

CODLinkComponent* CNetworkDoc::GetSelectedLink() const {
    // Looks at the first selected component and no further: with a symbol selected first and a
    // link second this returns null, and GetSelectedSymbol returns the symbol. The type test comes
    // before the static_cast, which checks nothing itself.
    CODSelection* pSel = GetSelection();
    CODComponent* pFirst = pSel ? pSel->GetAt(0) : nullptr;
    return IsLinkComponent(pFirst) ? static_cast<CODLinkComponent*>(pFirst) : nullptr;
}

CODSymbolComponent* CNetworkDoc::GetSelectedSymbol() const {
    CODSelection* pSel = GetSelection();
    CODComponent* pFirst = pSel ? pSel->GetAt(0) : nullptr;
    return IsSymbolComponent(pFirst) ? static_cast<CODSymbolComponent*>(pFirst) : nullptr;
}

// With bAsk the user may have to choose the wave type. Passing two equal names sends
// ResolveWaveTypes down its one-name path. Cancelling returns an empty name, the same as no symbol
// selected, so callers need a single test. Without bAsk the plain name of the symbol comes back.
CString CNetworkDoc::GetSelectedSubsystemName(BOOL bAsk) {
    CString strName = GetComponentName(GetSelectedSymbol());
    if (strName.IsEmpty() || !bAsk) return strName;
    CString strSame = strName;
    if (!ResolveWaveTypes(strName, strSame, TRUE)) return CString();
    return strName;
}

int CNetworkDoc::GetSelectedSubsystems(CHSEASubsystemTable& table) const {
    // Emptied first, so the returned count is that of this selection even when a table is used
    // again. Links are passed over. Names are added in selection order, from which
    // OnThreeSubsystemCheck and the commands that take the first name get their roles.
    table.RemoveAll();
    if (CODSelection* pSel = GetSelection())
        for (int i = 0; i < pSel->GetCount(); i++)
            if (IsSymbolComponent(pSel->GetAt(i))) table.Add(GetComponentName(pSel->GetAt(i)));
    return table.GetCount();
}

BOOL CNetworkDoc::IsInDiagram(const CString& strName) const {
    CNetworkDiagram* pDiagram = GetDiagram();
    // Looked up without the wave suffix, so a name that carries a wave type still finds the symbol
    // of its subsystem.
    return pDiagram && pDiagram->GetSubsystemTable()->Find(CGfxUtil::WithoutWaveSuffix(strName)) >= 0;
}

CHSEAData* CNetworkDoc::GetCurrentHybridModel() const {
    CHSEAData* pData = GetCurrentData();
    if (auto* pModel = dynamic_cast<CHSEAModelData*>(pData)) return pModel;
    // A result stands for the model it refers to, so model commands also work while a result is
    // shown. Other data, or a result whose model is of another class, give null.
    if (auto* pResult = dynamic_cast<CHSEAResultData*>(pData))
        return dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(FALSE));
    return nullptr;
}

int CNetworkDoc::GetCurrentKind() const {
    CHSEAData* pData = GetCurrentData();
    return pData ? pData->GetID() : -1;
}

// ---- operations ---------------------------------------------------------------------------------

int CNetworkDoc::ResolveWaveTypes(CString& strName1, CString& strName2, BOOL bAsk) {
    // Both names are changed in place; the return is 0 when the user cancels, with the names left
    // as they were, and 1 otherwise. The first helper asks for the type with a copy, so that
    // merely looking cannot alter the caller's name. The second passes the caller's own string and
    // keeps what the project leaves in it.
    auto type = [this](const CString& strName) {
        CString strCopy = strName;
        return m_pProject ? m_pProject->GetSubsystemType(strCopy, FALSE) : -1;
    };
    auto withSign = [this](CString& strName) {
        if (m_pProject) m_pProject->GetSubsystemType(strName, TRUE);
    };
    // Compared before anything is changed, because the steps below rewrite the names. Equal names
    // are one subsystem and must come out equal.
    const BOOL bSame = strName1 == strName2;
    if (bAsk && !bSame) {
        const int t1 = type(strName1), t2 = type(strName2);
        // One name with a type from 0 to 4 is enough to ask about both. Types 2 and 6 open the
        // dialog, 6 and 7 do not, and neither do -1 and 6.
        if ((t1 >= 0 && t1 < kNetworkDocFirstAcousticType) || (t2 >= 0 && t2 < kNetworkDocFirstAcousticType)) {
            CDlgSelectWaveType2 dlg(m_pProject, GetNetworkView());
            dlg.m_strName1 = strName1;
            dlg.m_strName2 = strName2;
            if (dlg.DoModal() != IDOK) return 0;
            strName1 = dlg.m_strName1;
            strName2 = dlg.m_strName2;
            return 1;
        }
    } else if (bAsk) {
        const int t = type(strName1);
        if (t >= 0 && t < kNetworkDocFirstAcousticType) {
            CDlgSelectWaveType1 dlg(m_pProject, GetNetworkView());
            dlg.m_strName = strName1;
            if (dlg.DoModal() != IDOK) return 0;
            strName1 = strName2 = dlg.m_strName;
            return 1;
        }
    }
    // Reached when asking was not wanted or not needed: the project settles the names itself,
    // without a dialog.
    withSign(strName1);
    if (bSame)
        strName2 = strName1;
    else
        withSign(strName2);
    return 1;
}

int CNetworkDoc::AddSubsystem(const CString& strName, BOOL bReport) {
    // The order matters: the symbol is added first at a provisional point, then PlaceInFreeCell
    // finds it by name and moves it, then AddLinksOf joins it to its partners. Returns 1 when the
    // symbol was added. With bReport FALSE a refusal is silent, which suits callers adding several
    // names.
    CNetworkDiagram* pDiagram = GetDiagram();
    if (!pDiagram) return 0;
    if (IsInDiagram(strName)) {
        if (bReport) AfxMessageBox(FormatText(kMsgAlreadyInNetwork, strName));
        return 0;
    }
    // The type lookup takes a string it may change, so it gets a copy and the symbol keeps the
    // name that was asked for.
    CString strType = strName;
    const int nType = m_pProject ? m_pProject->GetSubsystemType(strType, FALSE) : -1;
    const int nColor = strName != GetNetworkSubsystem() ? kSymbolColorFlagged : kSymbolColorOwn;
    if (!pDiagram->AddSymbol(CPoint(50, 50), strName, nType, nColor)) {
        if (bReport) AfxMessageBox(FormatText(kMsgCannotAddToNetwork, strName));
        return 0;
    }
    PlaceInFreeCell(strName);
    AddLinksOf(strName);
    if (m_pProjectDoc) m_pProjectDoc->SetModifiedFlag(TRUE);
    return 1;
}

void CNetworkDoc::PlaceInFreeCell(const CString& strName) {
    CNetworkDiagram* pDiagram = GetDiagram();
    CODComponent* pNew = pDiagram ? pDiagram->FindComponent(strName) : nullptr;
    if (!pNew) return;
    std::vector<CRect> taken;
    const CHSEASubsystemTable* pTable = pDiagram->GetSubsystemTable();
    for (int i = 0; i < pTable->GetCount(); i++) {
        // The symbol itself is left out, or the cell it now stands in would always count as
        // occupied.
        const CODComponent* pOther = pTable->GetName(i) != strName ? pDiagram->FindComponent(pTable->GetName(i)) : nullptr;
        if (pOther) taken.push_back(NetworkSymbolExtent(pOther));
    }
    // Cells of the symbol's size with a gap, row by row from the top-left corner, as many to a
    // row as the page holds (at least four).
    constexpr int kOrigin = 50, kGap = 30;
    const CPoint at = pNew->GetPosition();
    const CRect extent = NetworkSymbolExtent(pNew);
    // The cell covers the symbol with its labels. An extent of 70 by 50 gives cells of 100 by 80;
    // on a page 850 wide (850 - 50) / 100 = 8 go to a row, while a page 300 wide would hold 2 and
    // gets 4.
    const CSize cell(extent.Width() + kGap, extent.Height() + kGap);
    const int nPerRow = std::max(4, (pDiagram->GetSize().cx - kOrigin) / std::max<int>(1, cell.cx));
    for (int n = 0;; n++) {
        // Cell 9 at 8 to a row is column 1, row 1; with cells of 100 by 80 that is the point 150,
        // 130.
        const CPoint cellAt(kOrigin + (n % nPerRow) * cell.cx, kOrigin + (n / nPerRow) * cell.cy);
        CRect place = extent;
        // The cell point is where the symbol's position goes, not the corner of its extent.
        // Shifting the whole extent by the same distance keeps labels that stick out to the left
        // or above in the test.
        place.OffsetRect(cellAt.x - at.x, cellAt.y - at.y);
        CRect spaced = place;
        // Half the gap on each side, so a free cell stays at least 15 from the neighbours' symbols
        // and labels.
        spaced.InflateRect(kGap / 2, kGap / 2);
        const bool bFree = std::none_of(taken.begin(), taken.end(), [&](const CRect& r) {
            CRect both;
            return both.IntersectRect(spaced, r) != FALSE;
        });
        // The second test ends the search on a crowded page. With 3 other symbols the limit is 76,
        // so cell 77 is used even when it is occupied.
        if (bFree || n > static_cast<int>(taken.size()) * 4 + 64) {
            pNew->MoveTo(cellAt.x, cellAt.y);
            return;
        }
    }
}

void CNetworkDoc::AddLinksOf(const CString& strName) {
    CNetworkDiagram* pDiagram = GetDiagram();
    // The caller has made sure of the diagram and has already added the symbol. Each link runs
    // from the other symbol to the new one, and the project is asked about the pair in that same
    // order.
    CODComponent* pNew = pDiagram->FindComponent(strName);
    CHSEASubsystemTable* pTable = pDiagram->GetSubsystemTable();
    for (int i = 0; i < pTable->GetCount(); i++) {
        const CString strOther = pTable->GetName(i);
        if (strOther == strName) continue;
        CODComponent* pOther = pDiagram->FindComponent(strOther);
        if (pOther && m_pProject && m_pProject->IsConnected(strOther, strName)) pDiagram->AddLink(pOther, pNew);
    }
}

void CNetworkDoc::SelectSubsystems(const CHSEASubsystemTable& table) {
    CNetworkDiagram* pDiagram = GetDiagram();
    if (!pDiagram || !m_pProject) return;
    std::vector<CODComponent*> found;
    for (int i = 0; i < table.GetCount(); i++) {
        CString strName = table.GetName(i);
        // Names the project does not know are skipped. The lookup works on a copy, and the diagram
        // is then searched with the name as the table has it.
        if (m_pProject->GetSubsystemType(strName, FALSE) == -1) continue;
        if (CODComponent* pComp = pDiagram->FindComponent(table.GetName(i))) found.push_back(pComp);
    }
    // An empty table leaves the selection alone, and so does one whose names match no symbol,
    // since SetSelection ignores an empty list. Neither case clears what is selected.
    if (table.GetCount() > 0) SetSelection(found);
}

void CNetworkDoc::SetSelection(const std::vector<CODComponent*>& comps) {
    std::vector<CODComponent*> symbols;
    for (CODComponent* pComp : comps)
        if (IsSymbolComponent(pComp)) symbols.push_back(pComp);
    CNetworkController* pController = GetController();
    // Links have been filtered out by now; a list of links alone therefore changes nothing.
    if (symbols.empty() || !pController) return;
    pController->Select(symbols);
}

void CNetworkDoc::OnSelectionChanged(const CHSEASubsystemTable& table) {
    ShowSelectionIn3D(table);
    if (CNetworkView* pView = GetNetworkView()) pView->OnSelectionChanged(table);
}

void CNetworkDoc::ShowSelectionIn3D(const CHSEASubsystemTable& table) {
    // The 3D model windows take a selection through the documents of their frames.
    for (CFrameWnd* pFrame : {theApp.GetModelViewFrame(), theApp.GetModelView2Frame()}) {
        // A frame may not have been opened, or its window may be gone. Its document is then asked
        // for the selection interface, and one without it is passed over.
        if (!pFrame || !pFrame->GetSafeHwnd()) continue;
        CDocument* pDoc = pFrame->GetActiveDocument();
        auto* pTarget = dynamic_cast<INetworkSelectionTarget*>(pDoc);
        if (!pTarget) continue;
        // With a result shown the models get error colours for the current band; with any other
        // data, or none, they get the plain selection.
        if (auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentData()))
            pTarget->ColorSubsystems(ComputeErrorColors(pResult, GetNetworkSubsystem(), table, GetCurrentBand()));
        else
            pTarget->SelectSubsystems(table);
    }
}

std::vector<SSubsystemColor> ComputeErrorColors(CHSEAResultData* pResult, const CString& strNetwork,
                                                const CHSEASubsystemTable& table, int nBand) {
    std::vector<SSubsystemColor> colors;
    const int n = table.GetCount();
    if (!pResult || n == 0) return colors;
    // All three arrays start as NoValue, so an entry the calculation leaves alone reads as having
    // no value. Just the third is used for the colours.
    std::vector<double> a(static_cast<std::size_t>(n), CGfxCalc::NoValue), b(a), c(a);
    CHSEASubsystemTable names;
    // The calculation takes a table it could change, and the caller's is const.
    names.Copy(table);
    pResult->CalcModalEnergyError(strNetwork, &names, nBand, a.data(), b.data(), c.data());
    for (int i = 0; i < n; i++) {
        const double e = c[static_cast<std::size_t>(i)];
        SSubsystemColor color{table.GetName(i), 0.0f, 0.0f, 1.0f};
        // The network's own subsystem is tested first and gets its colour whatever its value.
        // NoValue is tested before the cast, so the marker is not converted to an integer. The
        // cast drops decimals: 2.9 becomes 2 and keeps the default colour, -3.7 becomes -3 and,
        // with absolute value 3, gets 1, 0, 1.
        if (color.strName == strNetwork)
            color = {color.strName, 1.0f, 0.0f, 0.0f};
        else if (e == CGfxCalc::NoValue)
            color = {color.strName, 1.0f, 1.0f, 0.0f};
        else if (std::abs(static_cast<long long>(e)) >= 3)
            color = {color.strName, 1.0f, 0.0f, 1.0f};
        colors.push_back(color);
    }
    return colors;
}

void CNetworkDoc::AddGlobalClfForPair(CString strFrom, CString strTo) {
    if (!m_pNetwork) return;
    // The names arrive by value because this call rewrites them. It does not ask, so its result
    // needs no test.
    ResolveWaveTypes(strFrom, strTo, FALSE);
    auto* pModel = dynamic_cast<CHSEAModelData*>(GetCurrentHybridModel());
    CString strText;
    if (!pModel) {
        CHSEAData* pShown = GetCurrentData();
        strText.Format(kMsgLinkNeedsHybridModel, pShown ? pShown->GetName().GetString() : "");
        AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int nBand = GetCurrentBand();
    // On success the project is marked modified and the network is refreshed with the band it
    // already has. Failure goes on to the message below.
    if (pModel->SetGlobalClf(strFrom, strTo, nBand, GetNetworkSubsystem())) {
        if (m_pProjectDoc) m_pProjectDoc->SetModifiedFlag(TRUE);
        m_pNetwork->SetCurrentData(nullptr, m_pNetwork->GetBand(), TRUE);
        return;
    }
    COctaveManager* pBands = pModel->GetOctaveManager();
    const CString strBand =
        pBands && nBand >= 0 && nBand < pBands->GetCount() ? CGfxUtil::FormatFrequency(pBands->GetFrequency(nBand)) : CString("?");
    // Two reasons for a refusal are told apart: the pair already has a global CLF at this band, or
    // nothing was added. A band index outside the model's bands, such as -1 without a frame, shows
    // as "?" and is not used to read a frequency.
    strText.Format(pModel->HasGlobalClfAt(strFrom, strTo, nBand) ? kMsgLinkHasGlobalClf : kMsgLinkAddedNothing,
                   strFrom.GetString(), strTo.GetString(), strBand.GetString());
    AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
}

void CNetworkDoc::RunModelSolve() {
    // The project document merges the data sets in the order its merge-order dialog gives, with
    // the current data set as the base when it is an SEA model, and solves the result.
    if (m_pProjectDoc) m_pProjectDoc->CreateMergedResult(dynamic_cast<CSEAModelData*>(GetCurrentData()));
}

void CNetworkDoc::RunCreateHSEAModel() {
    if (m_pProjectDoc) m_pProjectDoc->CreateHSEAModel(FALSE);
}

// ---- opening and announcing -----------------------------------------------------------------------

void CNetworkDoc::Announce(LPARAM lHint, CObject* pElement) {
    // Goes to the views of the project document, not to this window's own. The null sender means
    // that no view is left out.
    if (m_pProjectDoc) m_pProjectDoc->UpdateAllViews(nullptr, lHint, pElement);
}

void CNetworkDoc::OpenElement(CMElement* pElement, BOOL bAnnounce) {
    // A null element is accepted and ignored, so handlers can pass on the result of a calculation
    // without testing it.
    if (!pElement || !m_pProjectDoc) return;
    // A newly created element is announced before its table opens, so the views learn of it first.
    // One that already belonged to the data is not. Both get the hint after opening.
    if (bAnnounce) Announce(kHintElementAdded, pElement);
    m_pProjectDoc->OpenDataTable(pElement, 0);
    m_pProjectDoc->UpdateAllViews(nullptr, kHintElementAdded, pElement);
}

// ---- commands on models and results --------------------------------------------------------------

void CNetworkDoc::OnClfSpectrum() {
    CODLinkComponent* pLink = GetSelectedLink();
    CHSEAData* pData = GetCurrentData();
    if (!pLink || !pData) return;
    CString strFrom = GetComponentName(pLink->GetSourceComponent()), strTo = GetComponentName(pLink->GetTargetComponent());
    // Cancelling the wave type dialog ends the command before anything is created.
    if (!ResolveWaveTypes(strFrom, strTo, TRUE)) return;
    const int nKind = pData->GetID();
    // Models and results make a function for the pair, which is new to the views and so is
    // announced. Other data are searched for a function they already hold, and without one the
    // command does nothing.
    if (nKind == kKindAnalyticalModel || nKind == kKindHybridModel || nKind == kKindResultData) {
        if (CMElement* pFunction = pData->CreateDirectClfFunction(strFrom, strTo)) OpenElement(pFunction, TRUE);
    } else if (CMElement* pFunction = pData->FindClfFunction(strFrom, strTo, FALSE)) {
        OpenElement(pFunction, FALSE);
    }
}

void CNetworkDoc::OnIntrinsicDlfSpectrum() {
    CHSEAData* pData = GetCurrentData();
    const CString strName = GetSelectedSubsystemName(TRUE);
    if (!pData || strName.IsEmpty()) return;
    const int nKind = pData->GetID();
    // The same split as for the CLF: made and announced for models and results, looked up for
    // other data. Cancelling the dialog gives an empty name, which ends the command above.
    if (nKind == kKindAnalyticalModel || nKind == kKindHybridModel || nKind == kKindResultData) {
        if (CMElement* pFunction = pData->CreateIntrinsicDlfFunction(strName)) OpenElement(pFunction, TRUE);
    } else if (CMElement* pFunction = pData->FindIntrinsicDlfFunction(strName)) {
        OpenElement(pFunction, FALSE);
    }
}

void CNetworkDoc::OnTotalDlfSpectrum() {
    CHSEAData* pData = GetCurrentData();
    const CString strName = GetSelectedSubsystemName(TRUE);
    if (!pData || strName.IsEmpty()) return;
    const int nKind = pData->GetID();
    // As for the intrinsic DLF, with the total DLF in its place.
    if (nKind == kKindAnalyticalModel || nKind == kKindHybridModel || nKind == kKindResultData) {
        if (CMElement* pFunction = pData->CreateTotalDlfFunction(strName)) OpenElement(pFunction, TRUE);
    } else if (CMElement* pFunction = pData->FindTotalDlfFunction(strName)) {
        OpenElement(pFunction, FALSE);
    }
}

void CNetworkDoc::OnEnergySpectrum() {
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentData());
    if (!pResult) return;
    const CString strName = GetSelectedSubsystemName(TRUE);
    if (strName.IsEmpty()) return;
    // Energies belong to results, so there is no lookup for other data here. The level and power
    // commands below follow the same pattern.
    OpenElement(pResult->CalcEnergy(strName, TRUE), TRUE);
}

void CNetworkDoc::OnEnergyRatio() {
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentData());
    if (!pResult) return;
    const CString strPlain = GetComponentName(GetSelectedSymbol());
    CString strNetwork = GetNetworkSubsystem();
    // Compared as plain names and before the dialog: a ratio of the network's subsystem to itself
    // is refused without asking the user anything.
    if (strPlain.IsEmpty() || strPlain == strNetwork) return;
    CString strName = strPlain, strSame = strPlain;
    if (!ResolveWaveTypes(strName, strSame, TRUE)) return;
    // The user chose the wave type for the selected subsystem; the network's own name is completed
    // by the project without a question. It is a local copy, so the network keeps its name.
    if (m_pProject) m_pProject->GetSubsystemType(strNetwork, TRUE);
    OpenElement(pResult->CalcEnergyRatio(strNetwork, strName), TRUE);
}

void CNetworkDoc::OnSoundPressureLevel() {
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentData());
    if (!pResult) return;
    const CString strName = GetSelectedSubsystemName(TRUE);
    if (!strName.IsEmpty()) OpenElement(pResult->CalcSoundPressureLevel(strName, TRUE), TRUE);
}

void CNetworkDoc::OnVelocityLevel() {
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentData());
    if (!pResult) return;
    const CString strName = GetSelectedSubsystemName(TRUE);
    if (!strName.IsEmpty()) OpenElement(pResult->CalcVibrationLevel(strName, TRUE), TRUE);
}

void CNetworkDoc::OnPowerContribution() {
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentData());
    if (!pResult) return;
    const CString strName = GetSelectedSubsystemName(TRUE);
    if (!strName.IsEmpty()) OpenElement(pResult->CalcPowerContribution(strName, TRUE), TRUE);
}

void CNetworkDoc::OnDistributeGlobalClf() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(GetCurrentHybridModel());
    CODLinkComponent* pLink = GetSelectedLink();
    if (!pModel || !pLink || !m_pProject) return;
    CString strFrom = GetComponentName(pLink->GetSourceComponent()), strTo = GetComponentName(pLink->GetTargetComponent());
    ResolveWaveTypes(strFrom, strTo, FALSE);
    CHSEASubsystemTable names;
    // The project's network names serve as the groups among which the CLF is distributed.
    m_pProject->GetNetworkNames(names, FALSE);
    std::vector<CString> groups;
    for (int i = 0; i < names.GetCount(); i++) groups.push_back(names.GetName(i));
    CGClfData* pGClf = pModel->GetGClfData();
    if (!pGClf) return;
    pGClf->MoveClfToGroups(strFrom, strTo, groups);
    // When the names have a mirrored pair, the call puts it in place of the first and the same
    // move is made for it, so that both sides of a symmetric structure stay alike.
    if (CGfxUtil::MirrorNamePairNoCross(strFrom, strTo)) pGClf->MoveClfToGroups(strFrom, strTo, groups);
    Announce(kHintDataSetsChanged, nullptr);
}

void CNetworkDoc::OnErrorTable() {
    // The table opens at the band the window shows.
    if (auto* pModel = dynamic_cast<CHSEAModelData*>(GetCurrentHybridModel()))
        CDlgErrTable::OpenForModel(pModel, std::max(GetCurrentBand(), 0), GetNetworkView());
}

void CNetworkDoc::OnLoopTable() {
    if (auto* pModel = dynamic_cast<CHSEAModelData*>(GetCurrentHybridModel())) pModel->ShowLoopTable(GetNetworkView());
}

void CNetworkDoc::OnClfDipTable() {
    if (auto* pModel = dynamic_cast<CHSEAModelData*>(GetCurrentHybridModel())) pModel->ShowClfDipTable(GetNetworkView());
}

void CNetworkDoc::OnUpdateModelTables(CCmdUI* pCmdUI) {
    const int nKind = GetCurrentKind();
    pCmdUI->Enable(nKind == kKindHybridModel || nKind == kKindResultData);
}

// The project document's own commands: enabled as far as it handles them.
void CNetworkDoc::OnSelectSource() { RouteToProjectDoc(m_pProjectDoc, kCmdSelectSource, CN_COMMAND, nullptr); }

void CNetworkDoc::OnUpdateSelectSource(CCmdUI* pCmdUI) {
    // When the project document handles the update, it has set the state itself and that state is
    // left alone. Disabling here is for the case that there is no project or no handler.
    if (!m_pProject || !RouteToProjectDoc(m_pProjectDoc, kCmdSelectSource, CN_UPDATE_COMMAND_UI, pCmdUI))
        pCmdUI->Enable(FALSE);
}

void CNetworkDoc::OnCreateInitialModel() { RouteToProjectDoc(m_pProjectDoc, kCmdCreateInitialModel, CN_COMMAND, nullptr); }

void CNetworkDoc::OnUpdateCreateInitialModel(CCmdUI* pCmdUI) {
    if (!RouteToProjectDoc(m_pProjectDoc, kCmdCreateInitialModel, CN_UPDATE_COMMAND_UI, pCmdUI)) pCmdUI->Enable(FALSE);
}

// ---- experiments ----------------------------------------------------------------------------------

CMElement* CNetworkDoc::FindExperimentOf(CODComponent* pComp) {
    auto* pData = dynamic_cast<CHSEADaqData*>(GetCurrentData());
    if (!pData || !pComp) return nullptr;
    std::vector<CHSEAExp*> found;
    if (IsSymbolComponent(pComp)) {
        const CString strName = CGfxUtil::WithoutWaveSuffix(GetComponentName(pComp));
        const CString strNetwork = CGfxUtil::WithoutWaveSuffix(GetNetworkSubsystem());
        // A symbol stands for the experiment between the network's subsystem and itself, so the
        // network's own symbol has none. A link stands for the experiment between its two ends.
        // Wave suffixes are dropped on both sides, as the search goes by plain names. Of several
        // matches the first is taken.
        if (strName == strNetwork) return nullptr;
        pData->FindExperiments(strNetwork, strName, found, 1, TRUE, TRUE);
    } else if (IsLinkComponent(pComp)) {
        auto* pLink = static_cast<CODLinkComponent*>(pComp);
        pData->FindExperiments(CGfxUtil::WithoutWaveSuffix(GetComponentName(pLink->GetSourceComponent())),
                               CGfxUtil::WithoutWaveSuffix(GetComponentName(pLink->GetTargetComponent())), found, 0,
                               FALSE, TRUE);
    }
    return found.empty() ? nullptr : found.front();
}

void CNetworkDoc::GetSelectedExperiments(CMElementList& list) {
    // Emptied before the checks, so the caller gets an empty list, not an old one, when other data
    // are shown. Components without an experiment are left out, so the list can be shorter than
    // the selection.
    list.RemoveAll();
    if (GetCurrentKind() != kKindExperimentalData) return;
    if (CODSelection* pSel = GetSelection())
        for (int i = 0; i < pSel->GetCount(); i++)
            if (CMElement* pExp = FindExperimentOf(pSel->GetAt(i))) list.Add(pExp);
}

CMElement* CNetworkDoc::GetSelectedExperiment() {
    CMElementList list;
    GetSelectedExperiments(list);
    // This is the first component with an experiment, which need not be the first one selected.
    return list.IsEmpty() ? nullptr : list.GetAt(0);
}

int CNetworkDoc::DeleteExperimentOf(CODComponent* pComp, BOOL bReport) {
    auto* pData = dynamic_cast<CHSEADaqData*>(GetCurrentData());
    if (!pData || !pComp) return 0;
    CHSEAExpSet* pSet = nullptr;
    CHSEAExp* pExp = nullptr;
    CString strFirst, strSecond;
    BOOL bMeasured = FALSE;
    if (IsSymbolComponent(pComp)) {
        strFirst = CGfxUtil::WithoutWaveSuffix(GetNetworkSubsystem());
        strSecond = CGfxUtil::WithoutWaveSuffix(GetComponentName(pComp));
        pSet = pData->FindExpSet(strFirst);
        pExp = pSet ? pSet->FindExperimentTo(strSecond) : nullptr;
        // For a symbol side 0 alone decides whether the experiment counts as measured. For a link
        // either side does: flags 0 and 1 would let the symbol case go on but refuse the link
        // case.
        bMeasured = pExp && pExp->GetSideFlag(0);
    } else if (IsLinkComponent(pComp)) {
        auto* pLink = static_cast<CODLinkComponent*>(pComp);
        strFirst = CGfxUtil::WithoutWaveSuffix(GetComponentName(pLink->GetSourceComponent()));
        strSecond = CGfxUtil::WithoutWaveSuffix(GetComponentName(pLink->GetTargetComponent()));
        // Experiments between two linked subsystems are looked for in the pair set, not in a set
        // named after the network.
        pSet = dynamic_cast<CHSEAExpSet*>(pData->FindByID(kKindPairExpSet, 1));
        pExp = pSet ? pSet->FindExperimentByNames(strFirst, strSecond, 0, FALSE) : nullptr;
        bMeasured = pExp && (pExp->GetSideFlag(0) || pExp->GetSideFlag(1));
    }
    if (!pExp) return 0;
    // A measured experiment is kept and 0 is returned, the same as when none was found. The
    // message is what tells the two apart for the user.
    if (bMeasured) {
        if (bReport) {
            CString strText;
            strText.Format(kMsgExperimentMeasured, strFirst.GetString(), strSecond.GetString());
            AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
        }
        return 0;
    }
    // Announced while the experiment is still in its set, so that the views can let go of it
    // first. Afterwards pExp must not be used. pSet is not null here, since pExp was found through
    // it.
    Announce(kHintElementRemoved, pExp);
    pSet->RemoveChild(pExp, TRUE);
    return 1;
}

void CNetworkDoc::OnDeleteExperiments() {
    CODSelection* pSel = GetSelection();
    if (!dynamic_cast<CHSEADaqData*>(GetCurrentData()) || !pSel || pSel->GetCount() == 0) return;
    if (AfxMessageBox(kMsgDeleteExperiments, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The components are copied first, because views that answer the removal announcements may
    // change the selection while the loop runs.
    std::vector<CODComponent*> comps;
    for (int i = 0; i < pSel->GetCount(); i++) comps.push_back(pSel->GetAt(i));
    int nDeleted = 0;
    for (CODComponent* pComp : comps) nDeleted += DeleteExperimentOf(pComp, TRUE);
    // One hint for the whole batch, and none when every deletion was refused or found nothing.
    if (nDeleted) {
        CWaitCursor wait;
        Announce(kHintExperimentsChanged, nullptr);
    }
}

void CNetworkDoc::OnCreateExperiments() {
    CODSelection* pSel = GetSelection();
    if (!m_pProjectDoc || !m_pNetwork || !dynamic_cast<CHSEADaqData*>(GetCurrentData())) return;
    // The network's set is added even when nothing is selected; the selection matters for the
    // experiments created after it.
    m_pProjectDoc->AddExpSet(GetNetworkSubsystem());
    // Adding the set may have made the experimental data: take it as the project holds it.
    auto* pData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pData || !pSel || pSel->GetCount() == 0) return;
    std::vector<CODComponent*> comps;
    for (int i = 0; i < pSel->GetCount(); i++) comps.push_back(pSel->GetAt(i));
    for (CODComponent* pComp : comps) m_pNetwork->CreateExpSet(pData, pComp, FALSE);
    CWaitCursor wait;
    Announce(kHintExperimentsChanged, nullptr);
}

void CNetworkDoc::OnMeasureExperiments() {
    CODSelection* pSel = GetSelection();
    auto* pData = dynamic_cast<CHSEADaqData*>(GetCurrentData());
    if (!m_pProjectDoc || !m_pNetwork || !pData || !pSel || pSel->GetCount() == 0) return;
    std::vector<CODComponent*> comps;
    for (int i = 0; i < pSel->GetCount(); i++) comps.push_back(pSel->GetAt(i));
    std::vector<CHSEAExp*> exps;
    // A component that yields no CHSEAExp is passed over, so the list may be shorter than the
    // selection, or empty.
    for (CODComponent* pComp : comps)
        if (auto* pExp = dynamic_cast<CHSEAExp*>(m_pNetwork->CreateExpSet(pData, pComp, TRUE))) exps.push_back(pExp);
    // The views hear of the experiments before measuring begins, and also when the list stayed
    // empty.
    Announce(kHintExperimentsChanged, nullptr);
    if (exps.size() == 1)
        m_pProjectDoc->CreateDAQExperiment(exps.front(), nullptr);
    else if (exps.size() > 1)
        m_pProjectDoc->CreateDAQExperiments(exps, nullptr);
}

void CNetworkDoc::OnAddNetworkExpSet() {
    if (!m_pProjectDoc || !m_pProjectDoc->AddExpSet(GetNetworkSubsystem())) return;
    // SendMessage returns after the frame has handled the message, so the frame is up to date when
    // the command ends.
    if (CNetworkFrame* pFrame = GetNetworkFrame()) pFrame->SendMessage(COrvaneDoc::kMsgDataChanged, 0, 0);
}

void CNetworkDoc::OnUpdateAddNetworkExpSet(CCmdUI* pCmdUI) {
    CHSEADaqData* pData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    // Enabled while the network has no set of its own. Missing experimental data count as having
    // none, because adding a set can create them.
    pCmdUI->Enable(m_pProjectDoc && m_pProject && m_pNetwork && (!pData || !pData->FindExpSet(GetNetworkSubsystem())));
}

void CNetworkDoc::OnUpdateDeleteExperiments(CCmdUI* pCmdUI) {
    CODSelection* pSel = GetSelection();
    pCmdUI->Enable(GetCurrentKind() == kKindExperimentalData && pSel && pSel->GetCount() > 0);
}

void CNetworkDoc::OnSelectExperiment() {
    // Nothing is added here: the hint for an added element is used to point the views at an
    // existing experiment.
    if (CMElement* pExp = GetSelectedExperiment()) Announce(kHintElementAdded, pExp);
}

void CNetworkDoc::OnUpdateSelectExperiment(CCmdUI* pCmdUI) { pCmdUI->Enable(GetSelectedExperiment() != nullptr); }

void CNetworkDoc::OnExperimentSpectrum(UINT nID) {
    auto* pExp = dynamic_cast<CHSEAExp*>(GetSelectedExperiment());
    if (!pExp) return;
    switch (nID) {
    case kCmdExpDlf: {
        CMElement* pFirst = pExp->GetDlfFunction(0);
        CMElement* pSecond = pExp->GetDlfFunction(1);
        // Both sides or neither: with one DLF missing, no table opens.
        if (pFirst && pSecond) {
            OpenElement(pFirst, TRUE);
            OpenElement(pSecond, TRUE);
        }
        break;
    }
    case kCmdExpClf:
        // A missing CLF is ignored by OpenElement. The DLF and CLF functions are announced before
        // they open, the averaged energy and the ratio are not.
        OpenElement(pExp->GetClfFunction(), TRUE);
        break;
    case kCmdExpEnergy:
        OpenElement(pExp->GetAveragedEnergy(), FALSE);
        break;
    case kCmdExpEnergyRatio:
        if (CMElement* pRatio = pExp->GetEnergyRatioFunction()) {
            OpenElement(pRatio, FALSE);
        } else {
            CString strText;
            // Subsystem 1 is named before subsystem 0, the reverse of their order in the
            // experiment.
            strText.Format(kMsgNoEnergyRatio, pExp->GetSubsystemName(1).GetString(), pExp->GetSubsystemName(0).GetString());
            AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
        }
        break;
    default:
        break;
    }
}

void CNetworkDoc::OnUpdateExperimentSpectrum(CCmdUI* pCmdUI) {
    auto* pExp = dynamic_cast<CHSEAExp*>(GetSelectedExperiment());
    BOOL bEnable = FALSE;
    if (pExp) {
        // Follows what the handler needs: both DLF functions, the CLF function, or, for energy and
        // ratio, exactly one run that holds the quantity. An unknown id stays disabled.
        switch (pCmdUI->m_nID) {
        case kCmdExpDlf: bEnable = pExp->GetDlfFunction(0) && pExp->GetDlfFunction(1); break;
        case kCmdExpClf: bEnable = pExp->GetClfFunction() != nullptr; break;
        case kCmdExpEnergy: {
            CDAQExperiment* pRun = SingleMeasuredRun(pExp);
            bEnable = pRun && pRun->GetEnergy();
            break;
        }
        case kCmdExpEnergyRatio: {
            CDAQExperiment* pRun = SingleMeasuredRun(pExp);
            bEnable = pRun && pRun->GetEnergyRatio();
            break;
        }
        default: break;
        }
    }
    pCmdUI->Enable(bEnable);
}

void CNetworkDoc::OnSensorView() {
    if (m_pProjectDoc) m_pProjectDoc->OpenSensorView(dynamic_cast<CHSEADaqData*>(GetCurrentData()));
}

void CNetworkDoc::OnUpdateSensorView(CCmdUI* pCmdUI) {
    // Needs the view's document template as well, since without it no window could be made.
    pCmdUI->Enable(GetCurrentKind() == kKindExperimentalData && theApp.GetDocTemplate("SensorView") != nullptr);
}

void CNetworkDoc::OnThreeSubsystemCheck() {
    // The experimental data take the indirect path through the third subsystem out of the CLF of
    // the first two; "OK" when that held in every band.
    auto* pExpData = dynamic_cast<CHSEADaqData*>(GetCurrentData());
    if (!pExpData) return;
    CHSEASubsystemTable names;
    GetSelectedSubsystems(names);
    BOOL bDone = FALSE;
    // The first three names in selection order are used; the first two are the pair, the third is
    // the path between them. With fewer than three nothing is calculated and the answer is "NG".
    if (names.GetCount() >= 3) {
        int nChanged = 0;
        bDone = pExpData->SubtractIndirectClf(names.GetName(0), names.GetName(1), names.GetName(2), &nChanged) != 0;
        // Bands corrected before a band that could not be stay corrected; no band, no change.
        if (nChanged > 0 && m_pProjectDoc) m_pProjectDoc->SetModifiedFlag();
    }
    AfxMessageBox(bDone ? "OK" : "NG");
}

void CNetworkDoc::OnUpdateExpData(CCmdUI* pCmdUI) { pCmdUI->Enable(GetCurrentKind() == kKindExperimentalData); }

void CNetworkDoc::OnExpPlanExcel(UINT nID) { RouteToProjectDoc(m_pProjectDoc, nID, CN_COMMAND, nullptr); }

void CNetworkDoc::OnUpdateProjectHasExpData(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pProject && m_pProject->GetDAQData(FALSE) != nullptr);
}

void CNetworkDoc::OnPlanAddSubsystem() {
    // The cable-map plan first, else the plan map.
    CDlgExpPlanMap* pTarget = CDlgExpPlanCableMap::GetInstance();
    if (!pTarget) pTarget = CDlgExpPlanMap::GetInstance();
    if (!pTarget) return;
    CHSEASubsystemTable table;
    // An empty selection ends the command; of several symbols the first is added.
    if (GetSelectedSubsystems(table) == 0) return;
    const CString strName = table.GetName(0);
    pTarget->LinkNetworkFrame(GetNetworkFrame());
    pTarget->AddSubsystem(strName);
}

void CNetworkDoc::OnUpdatePlanAddSubsystem(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CDlgExpPlanMap::GetInstance() != nullptr || CDlgExpPlanCableMap::GetInstance() != nullptr);
}

// Commands 2685 (the first selected component as the target, the connected partners) and 2686
// (the network's name as the target, the channel database's subsystems): the chosen experiments
// get their DAQ experiments.
void CNetworkDoc::OnWaitingExperiments(UINT nID) {
    // The data are taken from the network element, not from the frame as GetCurrentData does.
    auto* pData = m_pNetwork ? dynamic_cast<CHSEADaqData*>(m_pNetwork->GetCurrentData()) : nullptr;
    if (!pData || !m_pProjectDoc) return;
    CString strTarget;
    if (nID == 2685) {
        CHSEASubsystemTable selected;
        // Command 2685 needs a selected symbol to name its target. A selection of links alone
        // gives 0 and ends it.
        if (GetSelectedSubsystems(selected) <= 0) return;
        strTarget = selected.GetName(0);
    } else {
        strTarget = m_pNetwork->GetName();
    }
    CDlgMultiExpPair dialog(GetNetworkView());
    dialog.SetModelData(m_pProjectDoc);
    dialog.SetTargetName(strTarget);
    // The dialog needs project, target, mode and data before it is shown. List mode 0 goes with
    // 2685 and 1 with 2686.
    dialog.SetListMode(nID == 2685 ? 0 : 1);
    dialog.SetDaqData(pData);
    if (dialog.DoModal() != IDOK) return;
    std::vector<CHSEAExp*> chosen;
    dialog.GetSelectedPairs(chosen);
    // One experiment and several go to different calls of the project document; with none chosen
    // nothing happens although the dialog was confirmed.
    if (chosen.size() == 1)
        m_pProjectDoc->CreateDAQExperiment(chosen.front(), GetNetworkView());
    else if (chosen.size() > 1)
        m_pProjectDoc->CreateDAQExperiments(chosen, GetNetworkView());
}

// 2071 and 2573: the data management of the experiment the link points at, modeless, with the
// project document's first view as parent.
void CNetworkDoc::OnExperimentDataManagement(UINT) {
    auto* pExp = dynamic_cast<CHSEAExp*>(GetSelectedExperiment());
    if (!pExp) return;
    CWnd* pParent = nullptr;
    if (m_pProjectDoc) {
        POSITION pos = m_pProjectDoc->GetFirstViewPosition();
        // Without a project document or a view of it the parent stays null. The dialog is
        // modeless, so this handler returns while it is still open.
        if (CView* pView = pos ? m_pProjectDoc->GetNextView(pos) : nullptr) pParent = pView;
    }
    CDlgExpDataManagement::OpenModeless(pExp, pParent);
}

void CNetworkDoc::OnUpdateExperimentDataManagement(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pProject && m_pProject->GetDAQData(FALSE) && dynamic_cast<CHSEAExp*>(GetSelectedExperiment()));
}

void CNetworkDoc::OnUpdateWaitingExperiments(CCmdUI* pCmdUI) {
    CHSEASubsystemTable selected;
    // Both commands share this test, so 2686 also waits for a selected symbol. The table is filled
    // just for its count.
    pCmdUI->Enable(m_pNetwork && dynamic_cast<CHSEADaqData*>(m_pNetwork->GetCurrentData()) &&
                   GetSelectedSubsystems(selected) > 0);
}

// ---- document -------------------------------------------------------------------------------------

BOOL CNetworkDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

void CNetworkDoc::OnCloseDocument() {
    // Must come before the base class call, which destroys the frame and may delete this document.
    // Otherwise the network, which outlives the window, would keep a pointer to a frame that is
    // gone.
    if (m_pNetwork) m_pNetwork->SetFrame(nullptr);
    CDocument::OnCloseDocument();
}

// The project is saved; a run of the automatic hybrid process saves it itself as it goes.
BOOL CNetworkDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    if (IsChangeRefusedByAHPRun(true)) return FALSE;
    return m_pProjectDoc ? m_pProjectDoc->DoSave(lpszPathName, bReplace) : FALSE;
}

BOOL CNetworkDoc::DoFileSave() {
    if (IsChangeRefusedByAHPRun(true)) return FALSE;
    return m_pProjectDoc ? m_pProjectDoc->DoFileSave() : FALSE;
}

// Nothing is read or written here; saving goes through the project document.
void CNetworkDoc::Serialize(CArchive&) {}
