// The exterior model's check list of measured TDLFs and ERs.
#include "measure/dialogs/review/DlgExpDataCheck.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEADlfFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "views/DataTreeHooks.h"

namespace DlgExpDataCheck_cpp {
CDlgExpDataCheck* g_pExpDataCheck = nullptr;
constexpr const char* kUserEr = "User defined ER for exterior model.";
constexpr const char* kUserTdlf = "User defined TDLF for exterior model.";
constexpr const char* kNotAvailable = "N/A";
constexpr LPARAM kHintRemoved = 2003;
constexpr int kYoungModulusKind = 63;
constexpr int kGridLeft = 5, kGridTop = 35, kMarginX = 10, kMarginY = 75, kButtonsFromBottom = 30;
}  // namespace DlgExpDataCheck_cpp

BEGIN_MESSAGE_MAP(CDlgExpDataCheck, CDialog)
    ON_BN_CLICKED(CDlgExpDataCheck::IDC_PREPARE, &CDlgExpDataCheck::OnPrepare)
    ON_BN_CLICKED(CDlgExpDataCheck::IDC_USER_VALUES, &CDlgExpDataCheck::OnUserValues)
    ON_BN_CLICKED(CDlgExpDataCheck::IDC_CHECK, &CDlgExpDataCheck::OnCheckButton)
    ON_MESSAGE(CDlgExpDataCheck::kMsgValuesChanged, &CDlgExpDataCheck::OnValuesChanged)
    ON_MESSAGE(CDlgExpDataCheck::kMsgPasted, &CDlgExpDataCheck::OnValuesChanged)
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgExpDataCheck, CDialog)
    ON_EVENT(CDlgExpDataCheck, CDlgExpDataCheck::IDC_GRID, DISPID_CLICK, &CDlgExpDataCheck::OnGridClick, VTS_NONE)
END_EVENTSINK_MAP()

CDlgExpDataCheck* CDlgExpDataCheck::Open(CWnd* pParent) {
    using namespace DlgExpDataCheck_cpp;
    // One window exists at most: a second call hands back the open one and ignores the parent it
    // was given.
    if (g_pExpDataCheck) return g_pExpDataCheck;
    auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    auto* pDlg = new CDlgExpDataCheck(pDoc, pParent);
    // The instance is set before Create, so code that runs during creation already finds the
    // dialog through GetInstance; a failed creation takes it back.
    g_pExpDataCheck = pDlg;
    if (!pDlg->Create(IDD, pParent)) {
        g_pExpDataCheck = nullptr;
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CDlgExpDataCheck* CDlgExpDataCheck::GetInstance() { return DlgExpDataCheck_cpp::g_pExpDataCheck; }

// The instance is cleared before the window goes, so GetInstance returns null while the teardown
// is still running. A dialog with a window is deleted through PostNcDestroy, one without a window
// directly here.
BOOL CDlgExpDataCheck::CloseInstance() {
    CDlgExpDataCheck* pDlg = DlgExpDataCheck_cpp::g_pExpDataCheck;
    if (!pDlg) return FALSE;
    DlgExpDataCheck_cpp::g_pExpDataCheck = nullptr;
    if (pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();  // PostNcDestroy deletes it
    else
        delete pDlg;
    return TRUE;
}

CDlgExpDataCheck::CDlgExpDataCheck(COrvaneDoc* pDoc, CWnd* pParent) : CDialog(IDD, pParent), m_pDoc(pDoc) {
    // Each step accepts that the one before gave nothing: no document means no project, and no
    // project means no experimental data. The methods that create or change experiments test
    // m_pData and return early when it is null.
    m_pProject = m_pDoc ? m_pDoc->GetProject() : nullptr;
    m_pData = m_pProject ? m_pProject->GetDAQData(TRUE) : nullptr;
}

CDlgExpDataCheck::~CDlgExpDataCheck() {
    if (DlgExpDataCheck_cpp::g_pExpDataCheck == this) DlgExpDataCheck_cpp::g_pExpDataCheck = nullptr;
}

// The last message of the window ends the object's life. After a DestroyWindow call in a method of
// this class, no member may be touched any more.
void CDlgExpDataCheck::PostNcDestroy() {
    if (DlgExpDataCheck_cpp::g_pExpDataCheck == this) DlgExpDataCheck_cpp::g_pExpDataCheck = nullptr;
    delete this;
}

void CDlgExpDataCheck::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgExpDataCheck::OnInitDialog() {
    CDialog::OnInitDialog();
    // OK stays disabled until Check finds every cell available; the other two buttons wait for a
    // click on a missing cell.
    for (int nID : {static_cast<int>(IDOK), static_cast<int>(IDC_PREPARE), static_cast<int>(IDC_USER_VALUES)})
        GetDlgItem(nID)->EnableWindow(FALSE);
    m_Grid.SetRows(2);
    m_Grid.SetCols(2);
    m_Grid.SetFixedRows(2);
    m_Grid.SetFixedCols(2);
    m_Grid.SetMergeCells(flexMergeFree);
    m_Grid.SetMergeRow(0, TRUE);
    m_Grid.SetMergeCol(0, TRUE);
    return TRUE;
}

// The sorting is done on a copy, so the caller's table keeps its order. The sorted names give the
// order of both rows and columns, and the grid must have its new size before Check writes into it.
void CDlgExpDataCheck::SetSubsystems(const CHSEASubsystemTable& table) {
    CHSEASubsystemTable sorted;
    sorted.Copy(table);
    sorted.Sort();
    m_Names.clear();
    for (int i = 0; i < sorted.GetCount(); i++) m_Names.push_back(sorted.GetName(i));
    LayoutGrid();
    Check();
}

// Two heading rows and two heading columns surround the data, so name i stands in row i + 2 and
// column i + 2. Three names give a 5 x 5 grid with data cells from 2 to 4. Equal neighbouring
// texts in row 0 and column 0 merge into one wide heading.
void CDlgExpDataCheck::LayoutGrid() {
    const long n = static_cast<long>(m_Names.size());
    m_Grid.SetRedraw(FALSE);
    m_Grid.Clear();
    m_Grid.SetRows(n + 2);
    m_Grid.SetCols(n + 2);
    m_Grid.SetFixedRows(2);
    m_Grid.SetFixedCols(2);
    m_Grid.SetMergeCells(flexMergeFree);
    m_Grid.SetMergeRow(0, TRUE);
    m_Grid.SetMergeCol(0, TRUE);
    for (long i = 0; i < n; i++) {
        m_Grid.SetTextMatrix(0, i + 2, "Responce");
        m_Grid.SetTextMatrix(1, i + 2, m_Names[static_cast<std::size_t>(i)]);
        m_Grid.SetTextMatrix(i + 2, 0, "Source");
        m_Grid.SetTextMatrix(i + 2, 1, m_Names[static_cast<std::size_t>(i)]);
    }
    m_Grid.SetRedraw(TRUE);
}

// The text table is indexed by the state, so its order must follow the values of EState. The
// colour setters act on the grid's current cell, which is why row and column are set first; the
// current cell stays there afterwards.
void CDlgExpDataCheck::PaintCell(long nRow, long nCol, CExpDataCheckList::EState state) {
    static const char* const kTexts[] = {DlgExpDataCheck_cpp::kNotAvailable, "(E)", "(C)"};
    m_Grid.SetTextMatrix(nRow, nCol, kTexts[state]);
    m_Grid.SetRow(nRow);
    m_Grid.SetCol(nCol);
    // Rows and columns carry the same names at the same offset, so equal indices mean source and
    // response are the same subsystem. A missing cell keeps its own background even on the
    // diagonal.
    const BOOL bDiagonal = nRow == nCol;
    switch (state) {
    case CExpDataCheckList::kMeasured:
        m_Grid.SetCellForeColor(kMeasuredText);
        m_Grid.SetCellBackColor(bDiagonal ? kDiagonalBack : kWhite);
        break;
    case CExpDataCheckList::kMirrored:
        m_Grid.SetCellForeColor(kMirroredText);
        m_Grid.SetCellBackColor(bDiagonal ? kDiagonalBack : kWhite);
        break;
    default:
        m_Grid.SetCellForeColor(kMissingText);
        m_Grid.SetCellBackColor(kMissingBack);
        break;
    }
}

// The list is built anew from the experimental data at each call, so nothing is carried over from
// an earlier check. Sources run down and responses across: source 0 with response 2 is painted in
// row 2, column 4. Redraw is off meanwhile, so the grid is repainted once.
int CDlgExpDataCheck::Check() {
    CWaitCursor wait;
    CExpDataCheckList list(m_pData);
    const BOOL bAll = list.Check(m_Names);
    m_Grid.SetRedraw(FALSE);
    const long n = static_cast<long>(m_Names.size());
    for (long s = 0; s < n; s++)
        for (long r = 0; r < n; r++) PaintCell(s + 2, r + 2, list.GetCell(static_cast<int>(s), static_cast<int>(r)));
    m_Grid.SetRedraw(TRUE);
    GetDlgItem(IDOK)->EnableWindow(bAll);
    return bAll ? 1 : 0;
}

void CDlgExpDataCheck::OnGridClick() {
    const long r = m_Grid.GetRow(), c = m_Grid.GetCol();
    // The cell's text is the only record of its state here: a cell counts as missing when it shows
    // exactly the text PaintCell writes for that state.
    const BOOL bMissing = r >= 2 && c >= 2 && m_Grid.GetTextMatrix(r, c) == DlgExpDataCheck_cpp::kNotAvailable;
    // Preparing a measurement needs the project document's experiment preparation.
    GetDlgItem(IDC_PREPARE)->EnableWindow(bMissing && static_cast<bool>(DataTreeHooks().CreateDAQExperiment));
    GetDlgItem(IDC_USER_VALUES)->EnableWindow(bMissing);
}

// Reads the names back from the headings of the current cell: for row 3, column 2 the source is
// the text at (3, 1) and the response the text at (1, 2). FALSE in a heading or when a name is
// empty.
BOOL CDlgExpDataCheck::CurrentPair(CString& strSource, CString& strResponse) {
    const long r = m_Grid.GetRow(), c = m_Grid.GetCol();
    if (r < 2 || c < 2) return FALSE;
    strSource = m_Grid.GetTextMatrix(r, 1);
    strResponse = m_Grid.GetTextMatrix(1, c);
    return !strSource.IsEmpty() && !strResponse.IsEmpty();
}

// A null sender means that no view is left out. A null element is ignored, so callers can pass on
// the result of a creation without testing it.
void CDlgExpDataCheck::Announce(CObject* pElement, LPARAM lHint) {
    if (m_pDoc && pElement) m_pDoc->UpdateAllViews(nullptr, lHint, pElement);
}

CHSEAExp* CDlgExpDataCheck::GetPairExperiment(const CString& strSource, const CString& strResponse) {
    if (!m_pData) return nullptr;
    // Must be asked before CreateExpSet, since afterwards a new set can't be told from one that
    // was there. Only a new set is announced, but the experiment is announced at each call.
    const BOOL bNewSet = m_pData->FindExpSet(strSource) == nullptr;
    CHSEAExpSet* pSet = m_pData->CreateExpSet(strSource);
    if (!pSet) return nullptr;
    if (bNewSet) Announce(pSet);
    CHSEAExp* pExp = pSet->AddPairExperiment(strSource, strResponse, 1, TRUE);
    Announce(pExp);
    return pExp;
}

CHSEAExp* CDlgExpDataCheck::GetTDLFExperiment(const CString& strName) {
    if (!m_pData) return nullptr;
    auto* pSet = dynamic_cast<CHSEAExpSet*>(m_pData->FindByID(CHSEADaqData::kGeneralSetID, 1));
    if (pSet == static_cast<CMElement*>(m_pData)) pSet = nullptr;
    if (!pSet) {
        pSet = m_pData->AddExpSet();
        Announce(pSet);
    }
    if (!pSet) return nullptr;
    CHSEAExp* pExp = pSet->AddPairExperiment(strName, strName, 0, TRUE);
    Announce(pExp);
    return pExp;
}

// Accepts a null experiment and returns null, so the callers can nest the creation calls and test
// just the final result.
CDAQExperiment* CDlgExpDataCheck::UserExperiment(CHSEAExp* pExp, LPCTSTR lpszInfo) {
    CDAQExperiment* pRun = pExp ? pExp->CreateDAQExperiment(nullptr) : nullptr;
    if (!pRun) return nullptr;
    pRun->SetEnabled(TRUE);
    pRun->SetInfoText(lpszInfo);
    return pRun;
}

void CDlgExpDataCheck::MarkHoldsResults(CDAQExperiment* pRun, const COctaveManager& bands) {
    // An experiment counts as measured only with an energy spectrum; the user's values are its
    // results, so it gets one (without values) to be read with them.
    if (!pRun || pRun->GetEnergy()) return;
    const int n = bands.GetCount();
    CMultiVectorFunction* pEnergy = pRun->AddEnergy(n);
    if (!pEnergy) return;
    // Only the frequency axis is filled, one entry per band. A spectrum that is already there is
    // left untouched by the return above.
    for (int k = 0; k < n; k++) *pEnergy->GetFrequencyPtr(static_cast<UINT>(k)) = bands.GetFrequency(k);
}

// The ratio is created without start values, and neither RecalcData nor Check runs here. The cell
// is checked again when changed or pasted values are reported to OnValuesChanged, or with the
// check button.
CMElement* CDlgExpDataCheck::EnterUserER(const CString& strSource, const CString& strResponse) {
    COctaveManager* pBands = m_pData ? m_pData->GetOctaveManager() : nullptr;
    CDAQExperiment* pRun = pBands ? UserExperiment(GetPairExperiment(strSource, strResponse), DlgExpDataCheck_cpp::kUserEr) : nullptr;
    if (!pRun) return nullptr;
    CMElement* pFunction = pRun->AddEnergyRatioFromBands(*pBands, nullptr);
    MarkHoldsResults(pRun, *pBands);
    Announce(pRun);
    Announce(pFunction);
    if (m_pDoc && pFunction) m_pDoc->OpenDataTable(pFunction, 0, this);
    return pFunction;
}

CMElement* CDlgExpDataCheck::EnterUserTDLF(const CString& strName) {
    COctaveManager* pBands = m_pData ? m_pData->GetOctaveManager() : nullptr;
    const int n = pBands ? pBands->GetCount() : 0;
    // Leaves before any experiment is created when there are no bands. It also keeps the all_of
    // test below from being true for an empty list.
    if (n <= 0) return nullptr;
    CDAQExperiment* pRun = UserExperiment(GetTDLFExperiment(strName), DlgExpDataCheck_cpp::kUserTdlf);
    if (!pRun) return nullptr;
    std::vector<double> values(static_cast<std::size_t>(n), 0.0);
    if (m_pModel) {
        CString strSigned = CGfxUtil::WithoutWaveSuffix(strName);
        if (m_pProject) m_pProject->GetSubsystemType(strSigned, TRUE);
        m_pModel->GetTotalDlfs(strSigned, values.data(), n);
    }
    // The model's values serve as a start only when every band has a positive one: 0.02, 0, 0.01
    // is rejected as a whole because of the zero. Without a model all values stay 0, so the
    // function starts without them too.
    const BOOL bStart = std::all_of(values.begin(), values.end(), [](double v) { return v > 0.0; });
    CMElement* pFunction = pRun->GetOrAddDlfFromBands(0, *pBands, bStart ? values.data() : nullptr);
    MarkHoldsResults(pRun, *pBands);
    RecalcData();
    Announce(pRun);
    Announce(pFunction);
    Check();
    if (m_pDoc && pFunction) m_pDoc->OpenDataTable(pFunction, 0, this);
    return pFunction;
}

void CDlgExpDataCheck::RecalcData() {
    using namespace DlgExpDataCheck_cpp;
    if (!m_pData) return;
    // The recalculation builds the measured matrix, the averaged Young's modulus and the
    // experimental modal density anew: the previous ones leave the data set first.
    for (int i = m_pData->GetChildCount() - 1; i >= 0; i--) {
        // The loop counts down because a removal shifts the children behind it: taking out child 3
        // of 5 leaves 0 to 2, still to be visited, in place.
        CMElement* pChild = m_pData->GetChild(i);
        const int nKind = pChild->GetID();
        if (nKind != kKindClfDlfMatrix && nKind != kYoungModulusKind && nKind != kKindModalDensity) continue;
        // The views are told while the element still belongs to the data set, so they can let go
        // of it before it is removed.
        Announce(pChild, kHintRemoved);
        m_pData->RemoveChild(pChild, TRUE);
    }
    m_pData->RecalcExpData();
    Announce(m_pData);
}

void CDlgExpDataCheck::OnPrepare() {
    CString strSource, strResponse;
    if (!m_pData || !CurrentPair(strSource, strResponse) || !DataTreeHooks().CreateDAQExperiment) return;
    // A diagonal cell, with source and response equal, stands for the subsystem's TDLF; any other
    // cell is a pair with an energy ratio.
    CHSEAExp* pExp = strSource == strResponse ? GetTDLFExperiment(strSource) : GetPairExperiment(strSource, strResponse);
    if (!pExp) return;
    // The parent of this dialog is passed on, not the dialog itself, because the list closes right
    // after.
    DataTreeHooks().CreateDAQExperiment(m_pDoc, pExp, GetParent());
    DestroyWindow();
}

void CDlgExpDataCheck::OnUserValues() {
    CString strSource, strResponse;
    if (!m_pData || !CurrentPair(strSource, strResponse)) return;
    if (strSource == strResponse)
        EnterUserTDLF(strSource);
    else
        EnterUserER(strSource, strResponse);
}

void CDlgExpDataCheck::OnCheckButton() { Check(); }

// Serves both the changed and the pasted message. The recalculation comes first, so that the check
// looks at the data set after the new values went in.
LRESULT CDlgExpDataCheck::OnValuesChanged(WPARAM, LPARAM) {
    RecalcData();
    Check();
    return 0;
}

// The window closes in each case, also when the question is cancelled, and without a question when
// the document or model is missing. The base handler isn't called: its EndDialog only hides a
// modeless dialog, whereas DestroyWindow leads to its deletion.
void CDlgExpDataCheck::OnOK() {
    if (m_pDoc && m_pModel && AfxMessageBox(IDS_ASK_BUILD, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        CHSEAModelData* pBuilt = m_pDoc->MakeExteriorModel(m_pModel);
        AfxMessageBox(pBuilt ? IDS_BUILT : IDS_NOT_BUILT, pBuilt ? MB_OK | MB_ICONINFORMATION : MB_OK);
    }
    DestroyWindow();
}

void CDlgExpDataCheck::OnCancel() { DestroyWindow(); }
void CDlgExpDataCheck::OnClose() { DestroyWindow(); }

void CDlgExpDataCheck::OnSize(UINT nType, int cx, int cy) {
    using namespace DlgExpDataCheck_cpp;
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive during creation, before DoDataExchange has attached the grid.
    if (!m_Grid.GetSafeHwnd()) return;
    // A client area of 600 x 400 gives a grid of 590 x 325 that ends at y = 360, with the buttons
    // starting at 370. Very small windows would give negative sizes, which are held at 0.
    m_Grid.SetWindowPos(nullptr, kGridLeft, kGridTop, std::max(0, cx - kMarginX), std::max(0, cy - kMarginY),
                        SWP_NOZORDER);
    for (int nID : {static_cast<int>(IDC_CHECK), static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) {
        CWnd* pButton = GetDlgItem(nID);
        if (!pButton) continue;
        CRect rc;
        pButton->GetWindowRect(&rc);
        // GetWindowRect returns screen coordinates, but SetWindowPos places a child in its
        // parent's client coordinates. Only the top changes; the left edge and size are kept.
        ScreenToClient(&rc);
        pButton->SetWindowPos(nullptr, rc.left, cy - kButtonsFromBottom, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    }
}
