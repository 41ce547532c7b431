/*
 * Shows in a modeless window how much each contributing subsystem adds, band by band, to the level
 * in one cavity, as a stacked graph with pointer tips and a text copy. OnInitDialog runs the
 * chain: Prepare finds or calculates the result's elements and lists the contributors,
 * HoldElements takes references, Compute fills m_Cells and Draw sends them to the graph. Draw,
 * MakeText and TipAt read m_Cells through GetCell, so they show the same figures. A change of
 * display mode repeats Compute and Draw once the elements are found to be still in the project.
 */
#include "views/DlgCavPcView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/SingleInstanceWindow.h"
#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtRand.h"
#include "platform/base/File.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/Button.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Document.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "platform/base/StringTable.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "solver/InputContribution.h"
#include "views/DataTableCommands.h"
#include "views/DataTreeCommands.h"

namespace {
// The open window, if there is one. OpenCavPcView refuses while it is set, and both PostNcDestroy
// and the destructor make it forget the dialog.
CSingleInstanceWindow<CDlgCavPcView> g_cavPcViewInstance;

constexpr COLORREF kSumColor = RGB(128, 128, 128);
constexpr COLORREF kLeadColor = RGB(255, 0, 0);
constexpr int kTipOffsetX = 10;
constexpr int kTipOffsetY = -10;

// Two different markers stand for a value that is absent. Either would distort a sum or product,
// so levels are tested with this before they are used.
bool Missing(double v) { return v == HUGE_VAL || v == CGfxCalc::NoValue; }

// A direct child of the result of that name (case-insensitive) and class.
template <class T>
T* FindChild(CMElement* pParent, const CString& strName) {
    // A child of the right name but another class is passed over, and of several matches the first
    // in child order is taken.
    for (int i = 0; i < pParent->GetChildCount(); i++)
        if (auto* p = dynamic_cast<T*>(pParent->GetChild(i)))
            if (p->GetName().CompareNoCase(strName) == 0) return p;
    return nullptr;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgCavPcView, CDialog)
    ON_BN_CLICKED(CDlgCavPcView::IDC_DB, &CDlgCavPcView::OnDisplayMode)
    ON_BN_CLICKED(CDlgCavPcView::IDC_PERCENT, &CDlgCavPcView::OnDisplayMode)
    ON_BN_CLICKED(CDlgCavPcView::IDC_THIRD, &CDlgCavPcView::OnDisplayMode)
    ON_BN_CLICKED(CDlgCavPcView::IDC_COPY, &CDlgCavPcView::OnCopy)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgCavPcView, CDialog)
    ON_EVENT(CDlgCavPcView, CDlgCavPcView::IDC_GRAPH, DISPID_MOUSEMOVE, &CDlgCavPcView::OnGraphMouseMove,
             VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CDlgCavPcView* CDlgCavPcView::OpenCavPcView(CHSEAResultData* pResult, LPCTSTR lpszCavity, int nSourceMode, CWnd* pParent) {
    // An open window is not replaced or given the new cavity; the caller has to call CloseInstance
    // first. The dialog made below deletes itself in PostNcDestroy, so the caller must not delete
    // the pointer it gets.
    if (g_cavPcViewInstance.Get() || !pResult) return nullptr;
    return g_cavPcViewInstance.Show(new CDlgCavPcView(pResult, lpszCavity, nSourceMode, pParent), IDD, pParent);
}

int CDlgCavPcView::CloseInstance() { return g_cavPcViewInstance.Close(); }

CDlgCavPcView* CDlgCavPcView::GetInstance() { return g_cavPcViewInstance.Get(); }

// A parent that is not a view leaves m_pParentView null; the window still works, but Announce then
// tells nobody about new elements.
CDlgCavPcView::CDlgCavPcView(CHSEAResultData* pResult, LPCTSTR lpszCavity, int nSourceMode, CWnd* pParent)
    : CDialog(IDD, pParent), m_pResult(pResult), m_strCavity(lpszCavity), m_nSourceMode(nSourceMode),
      m_pParentView(dynamic_cast<CView*>(pParent)), m_pContributors(std::make_unique<CHSEASubsystemTable>()) {}

// Forgetting here as well covers a dialog deleted without passing through PostNcDestroy; on the
// usual path it is the second call.
CDlgCavPcView::~CDlgCavPcView() {
    g_cavPcViewInstance.Forget(this);
    ReleaseElements();
}

// Takes a reference on each element in use, so that a pointer stays valid even after the result
// has dropped the element. References from an earlier call go back first, which keeps the counts
// balanced.
void CDlgCavPcView::HoldElements() {
    ReleaseElements();
    for (CMElement* p : std::initializer_list<CMElement*>{m_pResult, m_pPowerContribution, m_pInputLevels,
                                                          m_pInputContribution, m_pCavityLevel})
        if (p) {
            p->ExternalAddRef();
            m_Held.push_back(p);
        }
}

void CDlgCavPcView::ReleaseElements() {
    // The list is emptied before the first release, so a call that comes back here, or a second
    // call later, releases nothing twice.
    for (CMElement* p : std::exchange(m_Held, {})) p->ExternalRelease();
}

// TRUE only while the current project contains the result and the result contains every held
// element. The held list starts with the result itself, so the loop needs Contains to accept an
// element as part of itself.
BOOL CDlgCavPcView::ElementsInProject() const {
    CHSEAProject* pProject = GetCurrentProject();
    if (!pProject || !m_pResult || !pProject->Contains(m_pResult)) return FALSE;
    // The held references keep the elements alive, so the pointer tests are exact.
    for (CMElement* p : m_Held)
        if (!m_pResult->Contains(p)) return FALSE;
    return TRUE;
}

// The last call the window gets: the dialog was made with new and frees itself here. The instance
// is forgotten first so that GetInstance cannot return a deleted object, and no member may be
// touched after the delete.
void CDlgCavPcView::PostNcDestroy() {
    g_cavPcViewInstance.Forget(this);
    delete this;
}

// The base class would call EndDialog, which only hides a modeless dialog; closing through the
// instance destroys the window.
void CDlgCavPcView::OnCancel() { CloseInstance(); }
void CDlgCavPcView::OnClose() { CloseInstance(); }

void CDlgCavPcView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
    DDX_Control(pDX, IDC_SGRAPH, m_SGraph);
}

BOOL CDlgCavPcView::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_Graph and m_SGraph; the lines below need
    // their windows.
    CDialog::OnInitDialog();
    // The scientific graph lies over the graph, hidden.
    CRect rc;
    m_Graph.GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_SGraph.MoveWindow(&rc, FALSE);
    m_SGraph.ShowWindow(SW_HIDE);
    m_Tip.Create(this);
    m_Tip.SetOffset(kTipOffsetX, kTipOffsetY);
    // A position outside the graph, so the first mouse move over it counts as a change.
    m_ptLast = CPoint(-1, -1);
    if (CWnd* pThird = GetDlgItem(IDC_THIRD)) pThird->ShowWindow(SW_HIDE);
    CheckRadioButton(IDC_DB, IDC_THIRD, IDC_DB);
    {
        CWaitCursor wait;
        // MakeColors needs the contributor list that Prepare builds, so it comes after it and only
        // on success. The cavity level may still be null; Compute tests for that.
        m_bPrepared = Prepare();
        if (m_bPrepared) {
            m_pCavityLevel = m_pResult->CalcSoundPressureLevel(m_strCavity, TRUE);
            MakeColors();
        }
    }
    // Must follow the calculations, because it takes references only on the pointers set by then.
    HoldElements();
    COctaveManager* pBands = m_pResult->GetOctaveManager();
    const int nBands = pBands ? pBands->GetCount() : 0;
    m_Frequencies.assign(static_cast<std::size_t>(nBands), 0.0);
    for (int b = 0; b < nBands; b++) m_Frequencies[static_cast<std::size_t>(b)] = pBands->GetFrequency(b);
    // One row per band, one column per contributor. A failed Prepare has added no contributors, so
    // the table is empty and the window opens without curves.
    m_Cells.assign(static_cast<std::size_t>(nBands) * static_cast<std::size_t>(GetContributorCount()), kFloor);
    if (m_bPrepared) {
        Compute();
        Draw();
    }
    return TRUE;
}

void CDlgCavPcView::Announce(CMElement* pElement) {
    if (!m_pParentView || !pElement) return;
    if (CDocument* pDoc = m_pParentView->GetDocument())
        pDoc->UpdateAllViews(nullptr, datatree::kHintElementChanged, pElement);
}

// Builds the contributor list, structural names first, then acoustic ones, each group sorted.
// FALSE means a needed element could not be calculated; an empty list still counts as prepared.
BOOL CDlgCavPcView::Prepare() {
    CHSEASubsystemTable structural, acoustic;
    if (m_nSourceMode == 0) {
        if (!PreparePowerContribution()) return FALSE;
        CHSEASubsystemTable connected;
        m_pResult->GetConnectedSubsystems(m_strCavity, &connected, 0, 0xFF);
        CHSEAProject* pProject = GetCurrentProject();
        for (int i = 0; i < connected.GetCount(); i++) {
            CString strName = connected.GetName(i);
            // Types up to 4 go to the structural group and higher ones to the acoustic group.
            // Without a current project the type is -1, which also lands in the structural group.
            const int nType = pProject ? pProject->GetSubsystemType(strName, TRUE) : -1;  // with its wave sign, as results name it
            (nType <= 4 ? structural : acoustic).Add(strName);
        }
    } else {
        if (!PrepareInputContribution()) return FALSE;
        CHSEASubsystemTable candidates;
        const CString strName = m_pResult->GetName();
        // The name of the input data is read from the result's own name, between the first opening
        // and the last closing bracket. "Run (Load A)" has them at 4 and 11, so Mid(5, 6) gives
        // "Load A"; an empty pair of brackets is not used.
        const int nOpen = strName.Find('('), nClose = strName.ReverseFind(')');
        CHSEAProject* pProject = GetCurrentProject();
        if (pProject && nOpen >= 0 && nClose > nOpen + 1) {
            const CString strData = strName.Mid(nOpen + 1, nClose - nOpen - 1);
            if (auto* pData = FindChild<CHSEAGeneralData>(pProject, strData))
                for (int i = 0; i < pData->GetChildCount(); i++)
                    if (auto* pPower = dynamic_cast<CHSEAInputPowerFunction*>(pData->GetChild(i)))
                        if (pPower->GetID() == kKindInputPower) candidates.Add(pPower->GetSubsystemName());
        }
        // Used when the name holds no data name, the project has no such data, or the data have no
        // input power; the result then names its input subsystems itself.
        if (candidates.GetCount() == 0) m_pResult->GetInputSubsystems(&candidates, FALSE);
        for (int i = 0; i < candidates.GetCount(); i++) {
            const CString& strCandidate = candidates.GetName(i);
            // Wave type 2 is structural. Of the others only names ending in a minus sign are
            // taken, and the rest are left out of the graph.
            if (CGfxUtil::GetWaveType(strCandidate, TRUE) == 2)
                structural.Add(strCandidate);
            else if (strCandidate.Right(1) == "-")
                acoustic.Add(strCandidate);
        }
    }
    structural.Sort();
    acoustic.Sort();
    // This order is the column order of m_Cells, the stacking order of the graph and what
    // MakeColors relies on to find where the structural group ends.
    for (int i = 0; i < structural.GetCount(); i++) m_pContributors->Add(structural.GetName(i));
    for (int i = 0; i < acoustic.GetCount(); i++) m_pContributors->Add(acoustic.GetName(i));
    return TRUE;
}

BOOL CDlgCavPcView::PreparePowerContribution() {
    const CString strName = FormatText(datatable::kStrPowerContributionName, m_strCavity);
    m_pPowerContribution = FindChild<CHSEAPowerContribution>(m_pResult, strName);
    if (m_pPowerContribution && !m_pResult->IsAnalysisCurrent(m_pPowerContribution)) {
        // Made from energies the result no longer has: the views let go of it, then the result.
        if (CDocument* pDoc = m_pParentView ? m_pParentView->GetDocument() : nullptr)
            pDoc->UpdateAllViews(nullptr, datatree::kHintElementRemoved, m_pPowerContribution);
        m_pResult->RemoveChild(m_pPowerContribution, TRUE);
        // Cleared so that the test below calculates the element anew and no pointer to the removed
        // child is left.
        m_pPowerContribution = nullptr;
    }
    if (!m_pPowerContribution) {
        m_pPowerContribution = m_pResult->CalcPowerContribution(m_strCavity, TRUE);
        if (!m_pPowerContribution) return FALSE;
        Announce(m_pPowerContribution);
    }
    return TRUE;
}

BOOL CDlgCavPcView::PrepareInputContribution() {
    const CString strLevels = FormatText(datatable::kStrInputLevelsName, m_strCavity);
    m_pInputLevels = FindChild<CMultiVectorFunction>(m_pResult, strLevels);
    // Levels of energies the result no longer has are filled again in place.
    if (!m_pInputLevels || !m_pResult->IsAnalysisCurrent(m_pInputLevels)) {
        m_pInputLevels = m_pResult->CalcInputContributionSpl(m_strCavity, TRUE);
        if (!m_pInputLevels) return FALSE;
        Announce(m_pInputLevels);
    }
    const CString strContribution = FormatText(datatable::kStrInputContributionName, m_strCavity);
    m_pInputContribution = FindChild<CInputContribution>(m_pResult, strContribution);
    // Levels and contribution are checked separately, so one may be reused while the other is
    // calculated. If this one fails, Prepare fails, but the levels already announced stay.
    if (!m_pInputContribution || !m_pResult->IsAnalysisCurrent(m_pInputContribution)) {
        m_pInputContribution = m_pResult->CalcInputContribution(m_strCavity, TRUE);
        if (!m_pInputContribution) return FALSE;
        Announce(m_pInputContribution);
    }
    return TRUE;
}

// Takes the hue in degrees and saturation and value from 0 to 255. m is the smallest channel and
// step the change per degree within a sixth of the circle. Hue 30 at full saturation and value
// gives m = 0 and step = 4.25, so green is 127.5, cut to 127: RGB(255, 127, 0).
COLORREF CDlgCavPcView::HsvToRgb(int h, int s, int v) {
    const double V = v, m = V - V * s / 255.0, step = (V - m) / 60.0;
    double r, g, b;
    if (h < 60) {
        r = V, g = m + step * h, b = m;
    } else if (h < 120) {
        r = V - step * (h - 60), g = V, b = m;
    } else if (h < 180) {
        r = m, g = V, b = m + step * (h - 120);
    } else if (h < 240) {
        r = m, g = V - step * (h - 180), b = V;
    } else if (h < 300) {
        r = m + step * (h - 240), g = m, b = V;
    } else {
        r = V, g = m, b = V - step * (h - 300);
    }
    return RGB(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

// Returns n colours with hues from a up to but not including b, in shuffled order so that
// neighbours in the stack differ. c is the depth of the darkening and d divides the saturation.
std::vector<COLORREF> CDlgCavPcView::MakePalette(int a, int b, int c, int d, int n) {
    std::vector<COLORREF> colors(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n <= 0) return colors;
    std::vector<bool> taken(static_cast<std::size_t>(n), false);
    // Large palettes also vary in brightness and saturation, since hues alone would lie too close.
    // With n = 21 and c = 160, g is 3 and the value runs 255, 202, 149 and starts again; below 8
    // colours both cycles have length 1 and nothing is reduced.
    const int g = n < 8 ? 1 : n / 7;
    const int hGroup = n < 8 ? 1 : 4;
    // The fixed seed gives the same colours each time for the same number of contributors.
    CrtSrand(0);
    for (int k = 0; k < n; k++) {
        const int hue = a + k * (b - a) / n;
        const int value = 255 - (k % g) * (c / g);
        // With d = 1 the cycle of four is 255, 215, 175, 135; with d = 3 it is 85, 71, 58, 45,
        // which gives pale colours.
        const int saturation = (255 - (k % hGroup) * 40) / d;
        int p;
        do {
            // Picks a free slot at random. A draw of 32767 gives exactly n, one past the end, so
            // it is drawn again, as is a slot already taken. The product is formed in long long so
            // that a large n cannot overflow.
            p = static_cast<int>(static_cast<long long>(n) * CrtRand() / 32767);
        } while (p == n || taken[static_cast<std::size_t>(p)]);
        taken[static_cast<std::size_t>(p)] = true;
        colors[static_cast<std::size_t>(p)] = HsvToRgb(hue, saturation, value);
    }
    return colors;
}

// Gives the leading group strong colours and the rest pale ones. m_nLeading is the index of the
// last structural contributor: 2 for three structural names followed by acoustic ones. It is n
// when all are structural, and 0 when the first is not.
void CDlgCavPcView::MakeColors() {
    const int n = GetContributorCount();
    // The leading group: the structural contributors at the start of the list.
    m_nLeading = 0;
    if (n > 0 && CGfxUtil::GetWaveType(m_pContributors->GetName(0), TRUE) == 2) {
        m_nLeading = n;
        for (int i = 1; i < n; i++)
            if (CGfxUtil::GetWaveType(m_pContributors->GetName(i), TRUE) != 2) {
                m_nLeading = i - 1;
                break;
            }
    }
    const int k = m_nLeading + 1;
    m_Colors = MakePalette(0, 340, 160, 1, k);
    // If all contributors are structural, k is n + 1 and one colour too many was made; an empty
    // list has k = 1 and keeps none.
    m_Colors.resize(static_cast<std::size_t>(std::min(k, n)));
    if (k < n) {
        const std::vector<COLORREF> rest = MakePalette(0, 340, 80, 3, n - k);
        m_Colors.insert(m_Colors.end(), rest.begin(), rest.end());
    }
}

int CDlgCavPcView::GetContributorCount() const { return m_pContributors->GetCount(); }
CString CDlgCavPcView::GetContributor(int i) const { return m_pContributors->GetName(i); }
int CDlgCavPcView::GetBandCount() const { return static_cast<int>(m_Frequencies.size()); }

// Cells lie band after band: with 4 contributors, band 2 and contributor 1 are at 2 * 4 + 1 = 9.
// Only the total size is tested, so i has to be below the contributor count, or the value of a
// later band is read.
double CDlgCavPcView::GetCell(int nBand, int i) const {
    const std::size_t n = static_cast<std::size_t>(GetContributorCount());
    const std::size_t at = static_cast<std::size_t>(nBand) * n + static_cast<std::size_t>(i);
    return at < m_Cells.size() ? m_Cells[at] : kFloor;
}

// Fills m_Cells for the current source and display mode. All cells start at kFloor, and those
// without a usable value keep it, so every early return leaves an empty but correctly sized table.
void CDlgCavPcView::Compute() {
    const int nBands = GetBandCount(), n = GetContributorCount();
    m_Cells.assign(static_cast<std::size_t>(nBands) * static_cast<std::size_t>(n), kFloor);
    auto cell = [&](int b, int i) -> double& { return m_Cells[static_cast<std::size_t>(b) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)]; };
    if (m_nSourceMode == 0) {
        if (!m_pPowerContribution || !m_pCavityLevel) return;
        CHSEASubsystemTable* pTable = m_pPowerContribution->GetSubsystemTable();
        const int nLevelBands = static_cast<int>(m_pCavityLevel->GetFrequencyCount());
        // The level, the contribution and the window may differ in their number of bands; only
        // bands that all three have are read.
        for (int b = 0; b < nBands && b < nLevelBands && b < static_cast<int>(m_pPowerContribution->GetFrequencyCount()); b++) {
            const double P = *m_pCavityLevel->GetValuePtr(b);
            if (Missing(P)) continue;
            for (int i = 0; i < n; i++) {
                // The contribution has its own column order, so columns are matched by name; a
                // contributor it does not know stays empty.
                const int c = pTable ? pTable->Find(m_pContributors->GetName(i)) : -1;
                if (c < 0) continue;
                const double x = *m_pPowerContribution->GetValuePtr(b, c, 2);
                if (!(x > 0)) continue;
                // x is a percentage. In dB mode it becomes that share of the cavity level: 25 % of
                // 80 dB is drawn as 20 dB, so shares that add up to 100 % stack to the level
                // itself.
                cell(b, i) = m_nDisplayMode == 1 ? x : x * P * 0.01;
            }
        }
        return;
    }
    if (m_nDisplayMode == 1) {
        if (!m_pInputContribution) return;
        CHSEASubsystemTable* pSources = m_pInputContribution->GetSourceTable();
        const int nContribBands = static_cast<int>(m_pInputContribution->GetFrequencyCount());
        for (int i = 0; i < n; i++) {
            const int s = pSources ? pSources->Find(m_pContributors->GetName(i)) : -1;
            if (s < 0) continue;
            for (int b = 0; b < nBands && b < nContribBands; b++) {
                const double v = *m_pInputContribution->GetValuePtr(b, s, CInputContribution::kindRate);
                // Values at or below kFloor are not stored, so that kFloor goes on marking an
                // empty cell.
                if (v > kFloor) cell(b, i) = v;
            }
        }
        return;
    }
    if (!m_pInputLevels) return;
    const int nLevelBands = static_cast<int>(m_pInputLevels->GetFrequencyCount());
    std::vector<int> index(static_cast<std::size_t>(n));
    // The name search is done once per contributor rather than once per band; a negative index
    // means there are no levels for it.
    for (int i = 0; i < n; i++) index[static_cast<std::size_t>(i)] = m_pInputLevels->GetSubsystemIndex(m_pContributors->GetName(i));
    for (int b = 0; b < nBands && b < nLevelBands; b++) {
        double sum = 0;
        for (int i = 0; i < n; i++) {
            if (index[static_cast<std::size_t>(i)] < 0) continue;
            const double L = *m_pInputLevels->GetValuePtr(b, index[static_cast<std::size_t>(i)]);
            if (!Missing(L) && L < HUGE_VAL) sum += std::pow(10.0, 0.1 * L);
        }
        if (!(sum > 0)) continue;  // no total level
        // T is the total level of the contributors by energy, and each takes the part of T that
        // matches its energy. Two levels of 60 dB give a sum of 2e6 and T = 63.0, so each cell is
        // about 31.5 and the stack ends at T.
        const double T = 10 * std::log10(sum);
        for (int i = 0; i < n; i++) {
            if (index[static_cast<std::size_t>(i)] < 0) continue;
            const double L = *m_pInputLevels->GetValuePtr(b, index[static_cast<std::size_t>(i)]);
            if (Missing(L)) continue;
            const double ratio = std::pow(10.0, 0.1 * L) / std::pow(10.0, 0.1 * T);
            if (ratio > 0) cell(b, i) = ratio * T;
        }
    }
}

void CDlgCavPcView::Draw() {
    if (!m_Graph.GetSafeHwnd()) return;
    CWaitCursor wait;
    const int n = GetContributorCount(), nBands = GetBandCount();
    m_Graph.SetPEactions(20);
    // Subsets 0 to n - 1 are the shares, n to 2n - 1 the running sums. The sum line of contributor
    // i is therefore always n + i.
    m_Graph.SetSubsets(2 * n);
    m_Graph.SetPoints(nBands);
    // The contributors' shares stacked one above the other; the running sums are their edges.
    m_Graph.SetStackedSubsets(n);
    for (int b = 0; b < nBands; b++) {
        CString s;
        s.Format("%g", m_Frequencies[static_cast<std::size_t>(b)]);
        m_Graph.SetPointLabels(b, s);
    }
    for (int i = 0; i < n; i++) {
        m_Graph.SetSubsetLabels(i, m_pContributors->GetName(i));
        m_Graph.SetSubsetColors(i, i < static_cast<int>(m_Colors.size()) ? m_Colors[static_cast<std::size_t>(i)] : 0);
        m_Graph.SetSubsetLineTypes(i, PELT_THINSOLID);
        m_Graph.SetSubsetLabels(n + i, "");
        // The running sum up to m_nLeading is the upper edge of the leading group and is drawn red
        // and dashed. If all contributors are structural there is no such border and no line is
        // marked.
        const bool bLead = i == m_nLeading && m_nLeading < n;
        m_Graph.SetSubsetColors(n + i, bLead ? kLeadColor : kSumColor);
        m_Graph.SetSubsetLineTypes(n + i, bLead ? PELT_DASH : PELT_THINSOLID);
    }
    for (int b = 0; b < nBands; b++) {
        double sum = 0;
        for (int i = 0; i < n; i++) {
            const double v = std::max(GetCell(b, i), kFloor);
            // TipAt adds up the cells in the same way; the two have to stay alike, or the tip
            // would name a neighbour of the area under the pointer.
            sum += GetCell(b, i);
            m_Graph.SetYData(i, b, static_cast<float>(v));
            m_Graph.SetYData(n + i, b, static_cast<float>(sum));
        }
    }
    m_Graph.SetYAxisLabel(m_nDisplayMode == 0 ? "SPL [dB]" : "SPL [%]");
    m_Graph.SetXAxisLabel("Freq [Hz]");
    m_Graph.SetMainTitle(m_strCavity);
    m_Graph.SetPEactions(0);
    m_Graph.InvalidateRect(nullptr, FALSE);
}

void CDlgCavPcView::SetDisplayMode(int nMode) {
    m_nDisplayMode = nMode;
    // The mode is the button's distance from IDC_DB, so the identifiers from IDC_DB to IDC_THIRD
    // must follow each other in mode order.
    CheckRadioButton(IDC_DB, IDC_THIRD, IDC_DB + nMode);
    if (!m_bPrepared) return;
    CWaitCursor wait;
    if (!ElementsInProject()) {
        // What the dialog showed is gone from the project: nothing left to show.
        m_bPrepared = FALSE;
        // The table keeps its size because Draw still reads every cell. Nothing sets m_bPrepared
        // again, so later mode changes only move the radio button.
        m_Cells.assign(m_Cells.size(), kFloor);
        Draw();
        return;
    }
    Compute();
    Draw();
}

void CDlgCavPcView::OnDisplayMode() {
    const int nChecked = GetCheckedRadioButton(IDC_DB, IDC_THIRD);
    // With no button checked the result is 0, which this test drops.
    if (nChecked >= IDC_DB) SetDisplayMode(nChecked - IDC_DB);
}

// One title line, one line of contributor names, then one line per band, with tabs between the
// columns so that a spreadsheet can split them.
CString CDlgCavPcView::MakeText() const {
    CString s, line;
    line.Format(m_nDisplayMode == 0 ? "Power Contribution [%s] [dB (ref=2E-5Pa)]\n" : "Power Contribution [%s] [%%]\n",
                m_strCavity.GetString());
    s += line;
    s += "Freq.[Hz]";
    const int n = GetContributorCount();
    for (int i = 0; i < n; i++) s += "\t" + m_pContributors->GetName(i);
    s += "\n";
    for (int b = 0; b < GetBandCount(); b++) {
        line.Format("%g", m_Frequencies[static_cast<std::size_t>(b)]);
        s += line;
        for (int i = 0; i < n; i++) {
            const double v = GetCell(b, i);
            // The exact comparison works because empty cells hold the very constant that was
            // assigned to them; they are written as 0.
            if (v == kFloor) {
                s += "\t0";
            } else {
                line.Format("\t%g", v);
                s += line;
            }
        }
        s += "\n";
    }
    return s;
}

void CDlgCavPcView::OnCopy() {
    if (!::OpenClipboard(GetSafeHwnd())) {
        AfxMessageBox(datatable::kMsgClipboard, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
    {
        // The inner block ends the archive before the memory is detached, so that it no longer
        // uses the file by then.
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteString(MakeText());
        // The closing zero byte: CF_TEXT data have to end with one.
        ar.Write("", 1);
        ar.Flush();
    }
    // Detach takes the memory from the file object, whose destructor would otherwise free it.
    HGLOBAL hMem = file.Detach();
    ::EmptyClipboard();
    // After a successful call the clipboard owns the memory and it must not be freed here; after a
    // failed one it is still ours.
    if (hMem && !::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
    ::CloseClipboard();
}

void CDlgCavPcView::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive before the controls are attached; there is nothing to move then.
    if (!m_Graph.GetSafeHwnd()) return;
    // Leaves a margin of 5 and the button row below: at a height of 400 the graph ends at 5 + 365
    // = 370, just where the buttons start.
    m_Graph.MoveWindow(5, 5, cx - 10, cy - 35);
    if (m_SGraph.GetSafeHwnd()) m_SGraph.MoveWindow(5, 5, cx - 10, cy - 35);
    for (int nID : {static_cast<int>(IDC_DB), static_cast<int>(IDC_PERCENT), static_cast<int>(IDC_THIRD), static_cast<int>(IDC_COPY)})
        if (CWnd* p = GetDlgItem(nID)) {
            CRect rc;
            p->GetWindowRect(&rc);
            ScreenToClient(&rc);
            p->MoveWindow(rc.left, cy - 30, rc.Width(), rc.Height());
        }
    if (CWnd* p = GetDlgItem(IDCANCEL)) {
        CRect rc;
        p->GetWindowRect(&rc);
        // This button keeps to the right edge while the others keep their left position. Only its
        // width and height are used, so the screen coordinates need no conversion.
        p->MoveWindow(cx - 100, cy - 30, rc.Width(), rc.Height());
    }
}

void CDlgCavPcView::OnGraphMouseMove(short, short, LONG x, LONG y) {
    const CPoint pt(static_cast<int>(x), static_cast<int>(y));
    // A repeated event at the same place must not restart the delay or hide the tip; only a real
    // move does.
    if (pt == m_ptLast) return;
    KillTimer(kTimerTip);
    SetTimer(kTimerTip, kTipDelay);
    if (IsTipShown()) ShowTip(FALSE);
    m_ptLast = pt;
}

void CDlgCavPcView::OnTimer(UINT_PTR nIDEvent) {
    // Windows timers repeat until they are killed, so this makes the delay run once per rest of
    // the pointer.
    KillTimer(nIDEvent);
    if (nIDEvent != kTimerTip) return;
    m_strTip = TipAt(m_ptLast);
    ShowTip(!m_strTip.IsEmpty());
}

// Finds the contributor whose area lies under the pointer by walking up the stack until an upper
// edge is above it. Returns an empty text outside the bands or above the stack, and OnTimer then
// shows no tip.
CString CDlgCavPcView::TipAt(CPoint pt) {
    double fx = 0, fy = 0;
    if (!m_Graph.GetSafeHwnd() || !m_Graph.ConvPixelToGraph(pt.x, pt.y, &fx, &fy)) return CString();
    // The graph counts its points from 1, the bands from 0.
    const double X = fx - 1;
    // Toward zero: a pointer left of the first band, within one band of it, reads band 0.
    const int d = static_cast<int>(X);
    const double t = X - d;
    const int nBands = GetBandCount(), n = GetContributorCount();
    // The edges are interpolated between two bands, so both d and d + 1 must exist; at or beyond
    // the last band there is no tip.
    if (d < 0 || d + 1 >= nBands) return CString();
    double sd = 0, sd1 = 0;
    for (int i = 0; i < n; i++) {
        sd += GetCell(d, i);
        sd1 += GetCell(d + 1, i);
        // With X = 2.25, t is 0.25; running sums of 10 at band 2 and 14 at band 3 put the edge at
        // 11, so a pointer at 10.5 is below it.
        if (fy - sd - (sd1 - sd) * t < 0) {
            // The tip gives the cell of the nearest band, not an interpolated value: X = 2.6 reads
            // band 3. The clamp catches X = -0.6, which rounds to -1.
            const int nNear = std::clamp(static_cast<int>(std::lround(X)), 0, nBands - 1);
            CString s;
            s.Format(m_nDisplayMode == 0 ? "%s [%gHz %.1fdB]" : "%s [%gHz %.1f%%]", m_pContributors->GetName(i).GetString(),
                     m_Frequencies[static_cast<std::size_t>(nNear)], GetCell(nNear, i));
            return s;
        }
    }
    return CString();
}

BOOL CDlgCavPcView::IsTipShown() const { return m_Tip.IsShown(); }

void CDlgCavPcView::ShowTip(BOOL bShow) {
    if (!m_Tip.GetSafeHwnd()) return;
    if (!bShow) {
        m_Tip.Hide();
        return;
    }
    // The pointer's place in the dialog's client area; the tip hides itself on the next key,
    // click or move away.
    CPoint pt = m_ptLast;
    m_Graph.ClientToScreen(&pt);
    ScreenToClient(&pt);
    m_Tip.SetTip(pt, m_strTip);
    m_Tip.Show();
}
