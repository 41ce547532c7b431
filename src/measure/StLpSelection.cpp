/*
 * Tries out subsets of a source's local points by switching the other points off in the
 * experiments, recalculating, and predicting the target energy as a sum of energy ratio times
 * measured energy. The steps share state and depend on order: SetSource, BuildCases, SetCase, then
 * switching, recalculation, collecting the ratios and one prediction per impact point. Run drives
 * this sequence. A spectrum's name encodes its case, so a later session can rebuild the case list
 * from the stored results and CalcCaseError can compare them with the measurement. Experiments and
 * ratios are held as plain pointers into the project tree and are collected again after each
 * recalculation.
 */
#include "measure/StLpSelection.h"

#include <algorithm>
#include <cmath>

#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/GfxUtil.h"
#include "core/HSEATempData.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"
#include "solver/HSEAGeneralData.h"

namespace StLpSelection_cpp {

constexpr LPARAM kHintChanged = 2002;
// A computed error is a sum of absolute values and so never negative, which keeps this marker
// distinct from any real result.
constexpr double kNotComputed = -125.0;
const char* const kSides[4] = {"Top", "Right", "Bottom", "Left"};

// A slot without a sensor group counts as having no points, so loops over its points simply do
// nothing.
int SlotPoints(const CDAQExperiment* pExp, int nSlot) {
    const CSensorGroup* pGroup = pExp->GetSensorGroup(nSlot);
    return pGroup ? pGroup->GetMemberCount() : 0;
}

// Accepts a null table, so callers can pass the result of GetGroupTable for a missing group
// without testing it first.
BOOL InTable(const CHSEASubsystemTable* pTable, const CString& strName) {
    return pTable && pTable->Find(strName) >= 0;
}

// The per-source experiment sets with experiments, in child order.
std::vector<CHSEAExpSet*> SourceSets(CHSEADaqData* pData) {
    std::vector<CHSEAExpSet*> sets;
    if (!pData) return sets;
    for (int i = 0; i < pData->GetChildCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(pData->GetChild(i));
        // The cast also accepts classes derived from CHSEAExpSet; the ID narrows the result to the
        // one kind wanted, and sets without children are dropped.
        if (pSet && pSet->GetID() == kKindExpSet && pSet->GetChildCount() > 0) sets.push_back(pSet);
    }
    return sets;
}

}  // namespace StLpSelection_cpp

// Returns the one instance shared by the whole process, by reference, so that another layer can
// fill it. Until that happens the function pointer is null and PrepareEnergyRatios answers 0.
CStLpSelection::CHooks& CStLpSelection::Hooks() {
    static CHooks hooks;
    return hooks;
}

// With a null project the object stays usable but empty: no root, no data, no experiments. The
// reference subsystem is the first target; without targets its name stays empty. The data pointer
// must be set before CollectExperiments, which returns at once without it.
CStLpSelection::CStLpSelection(IStLpProject* pProject) : m_pProject(pProject) {
    if (!m_pProject) return;
    m_pRoot = m_pProject->GetProjectRoot();
    m_pExpData = m_pProject->GetExpData();
    CHSEASubsystemTable targets;
    m_pProject->GetTargetSubsystems(targets);
    if (targets.GetCount() > 0) m_strReference = targets.GetName(0);
    CollectExperiments();
}

void CStLpSelection::CollectExperiments() {
    m_all.clear();
    if (!m_pExpData) return;
    CMElementList list;
    m_pExpData->CollectByClass(RUNTIME_CLASS(CDAQExperiment), list, -1);
    // The unchecked cast relies on CollectByClass having filtered the list by the runtime class of
    // CDAQExperiment. The pointers are not owned here and go stale when the tree replaces an
    // experiment.
    for (int i = 0; i < list.GetCount(); i++) m_all.push_back(static_cast<CDAQExperiment*>(list.GetAt(i)));
}

CStLpSelection::~CStLpSelection() = default;

void CStLpSelection::Message(unsigned nID, const CString& strText) const { GetSystemContext().ShowMessage(nID, strText); }

const CHSEASubsystemTable* CStLpSelection::GetGroupTable(int nGroup) const {
    if (!m_pProject || nGroup < 0 || nGroup >= kGroupCount) return nullptr;
    return m_pProject->GetStructureGroup(nGroup);
}

int CStLpSelection::FindGroupOf(LPCTSTR lpszName) const {
    for (int g = 0; g < kGroupCount; g++)
        if (StLpSelection_cpp::InTable(GetGroupTable(g), lpszName)) return g;
    return -1;
}

// ---- source, cases and impact point -------------------------------------------------------------

int CStLpSelection::SetSource(LPCTSTR lpszName, int nGroup) {
    m_strSource = lpszName ? lpszName : "";
    CGfxUtil::RemoveWaveSuffix(m_strSource);
    m_nGroup = nGroup;
    m_sources.clear();
    const CHSEASubsystemTable* pTable = GetGroupTable(nGroup);
    // The list covers the whole group, not just the named source, because CalcTargetEnergy sums
    // over every subsystem of the group's table. Experiments with impact point 0 are left out. The
    // case list is not touched, so cases of an earlier source remain until BuildCases or
    // LoadCasesFromResults runs.
    for (CDAQExperiment* pExp : m_all)
        if (pExp->GetImpactPoint() != 0 && StLpSelection_cpp::InTable(pTable, pExp->GetSubsystemName(0)))
            m_sources.push_back(pExp);
    return 1;
}

int CStLpSelection::GetMaxLocalPoints(LPCTSTR lpszName) const {
    int nMax = 0;
    for (const CDAQExperiment* pExp : m_all)
        if (pExp->GetSubsystemName(0) == lpszName) nMax = std::max(nMax, StLpSelection_cpp::SlotPoints(pExp, 0));
    return nMax;
}

// Drops the old cases and the current index first, so SetCase must be called again afterwards. For
// example, a row with 3 points, minimum 2 and no flags gives 4 cases: points 1 and 2, 1 and 3, 2
// and 3, then all three.
int CStLpSelection::BuildCases(const TAG_OPT_SRC_LP& row) {
    m_cases.clear();
    m_nCase = -1;
    CString strText;
    // This test must come before the cap test: IsWithinCap is also false for an invalid point
    // count, and the user would then be told about too many cases instead.
    if (!CStLpCaseEnumerator::IsLPCountValid(row.nLPCount)) {
        strText.Format(LoadText(kIdTooManyPoints, "The source %s has %d local points; at most %d can be chosen."),
                       row.name.GetString(), row.nLPCount, static_cast<int>(TAG_OPT_SRC_LP::kMaxLocalPoints));
        Message(kIdTooManyPoints, strText);
        return 0;
    }
    // With 60 points and no flags, a minimum of 58 gives 1770 + 60 + 1 = 1831 cases and passes,
    // while a minimum of 57 adds another 34220 and is refused.
    if (!CStLpCaseEnumerator::IsWithinCap(row)) {
        strText.Format(LoadText(kIdTooManyCases, "The source %s gives more than %d cases. Raise its minimum "
                                                    "number of local points or flag more of them."),
                       row.name.GetString(), static_cast<int>(CStLpCaseEnumerator::kMaxCases));
        Message(kIdTooManyCases, strText);
        return 0;
    }
    CStLpCaseEnumerator cases(row);
    TAG_OPT_SRC_LP oneCase;
    while (cases.Next(oneCase)) m_cases.push_back(oneCase);
    return 1;
}

// The pointer leads into the case vector and is valid only until BuildCases or
// LoadCasesFromResults refills it. An index outside the list, including the initial -1, gives
// null, which the other methods use as their test for a current case.
const TAG_OPT_SRC_LP* CStLpSelection::GetCase(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCaseCount() ? &m_cases[static_cast<std::size_t>(nIndex)] : nullptr;
}

int CStLpSelection::SetCase(int nIndex) {
    if (!GetCase(nIndex)) return 0;
    m_nCase = nIndex;
    return 1;
}

// Only 1 to 4 are accepted, and a refused value leaves the earlier one in place. CalcTargetEnergy
// and CalcCaseError subtract 1 to get the spectrum's column.
int CStLpSelection::SetImpactPoint(int nImpactPoint) {
    if (nImpactPoint < 1 || nImpactPoint > 4) return 0;
    m_nImpactPoint = nImpactPoint;
    return 1;
}

// The name combines the current source with the case's flags, so it finds a stored spectrum only
// while the source is the one the cases belong to.
CString CStLpSelection::GetCaseName(int nIndex) const {
    const TAG_OPT_SRC_LP* pCase = GetCase(nIndex);
    return pCase ? MakeStLpCaseName(m_strSource, *pCase) : CString();
}

// ---- results -------------------------------------------------------------------------------------

CHSEATempData* CStLpSelection::FindCaseContainer(LPCTSTR lpszSource) const {
    if (!m_pRoot) return nullptr;
    CString strName;
    strName.Format(kContainerFormat, lpszSource ? lpszSource : "");
    // An element that has the name but another class gives null, just as a missing one does.
    return dynamic_cast<CHSEATempData*>(m_pRoot->FindByName(strName, 1, TRUE));
}

CHSEAVectorFunction* CStLpSelection::FindCaseFunction(int nIndex) const {
    CHSEATempData* pContainer = FindCaseContainer(m_strSource);
    if (!pContainer || !GetCase(nIndex)) return nullptr;
    return dynamic_cast<CHSEAVectorFunction*>(pContainer->FindByName(GetCaseName(nIndex), 1, TRUE));
}

// Finds the container of the current source or adds a new one under the root. In both cases it
// returns with the four sides in the subsystem table, before CalcTargetEnergy adds a spectrum that
// is addressed by column 0 to 3.
CHSEATempData* CStLpSelection::FindOrCreateCaseContainer() {
    using namespace StLpSelection_cpp;
    CHSEATempData* pContainer = FindCaseContainer(m_strSource);
    if (!pContainer) {
        if (!m_pRoot) return nullptr;
        CString strName;
        strName.Format(kContainerFormat, m_strSource.GetString());
        pContainer = new CHSEATempData(strName, m_pRoot, m_pProject->GetBands());
        pContainer->SetElementName(strName);
        m_pRoot->AddChild(pContainer);
        for (const char* pszSide : kSides) pContainer->GetSubsystemTable()->Add(pszSide);
        GetSystemContext().UpdateViews(kHintChanged, pContainer);
    } else if (pContainer->GetSubsystemTable()->GetCount() == 0) {
        for (const char* pszSide : kSides) pContainer->GetSubsystemTable()->Add(pszSide);
    }
    return pContainer;
}

// ---- the steps of a run -------------------------------------------------------------------------

void CStLpSelection::ApplyCaseToSlot(CDAQExperiment* pExp, int x, const TAG_OPT_SRC_LP& oneCase) {
    CDAQOptions* pOptions = pExp->GetOptions();
    if (!pOptions) return;
    CCalcLPOption& sw = pOptions->CalcLPOptions;
    const int nSlots = std::min(pExp->GetSubsystemCount(), sw.GetSubsystemCount());
    // A slot beyond the matrix has no switches to set, so the experiment stays as ResetLpSwitches
    // left it.
    if (x >= nSlots) return;
    // Counts beyond the switch matrix are cut to it: the matrix holds every switch there is.
    auto points = [&](int j) { return std::min(StLpSelection_cpp::SlotPoints(pExp, j), sw.GetLocalPointCount()); };
    // Points beyond the case's count are off. If a case has 4 points and the experiment's slot has
    // 6, the last two are switched off for this experiment.
    auto flag = [&](int i) { return i < TAG_OPT_SRC_LP::kMaxLocalPoints && i < oneCase.nLPCount ? oneCase.flags[i] : 0; };
    // Slot x as source uses only the case's points.
    for (int i = 0; i < points(x); i++)
        for (int j = 0; j < nSlots; j++)
            for (int l = 0; l < points(j); l++) sw.SetCalcLP(x, i, j, l, flag(i));
    // Slot x as response uses only the case's points.
    const int nSources = std::min(pExp->GetSourceCount(), nSlots);
    for (int r = 0; r < nSources; r++)
        for (int k = 0; k < points(r); k++)
            for (int l = 0; l < points(x); l++)
                if (sw.GetCalcLP(r, k, x, l) && !flag(l)) sw.SetCalcLP(r, k, x, l, 0);
}

int CStLpSelection::ApplyCaseToExperiments(BOOL bSymmetry) {
    m_recalc.clear();
    // All switches go back on first, so that points excluded by the previous case do not stay off
    // in this one. This happens even when there is no current case and the method answers 0.
    ResetLpSwitches();
    const TAG_OPT_SRC_LP* pCase = GetCase(m_nCase);
    if (!pCase) return 0;
    CString strMirror = m_strSource;
    // SwapSideSuffix changes its argument and tells whether the name had a side to swap. Without
    // one there is no mirror subsystem, and only the source itself is treated.
    const BOOL bMirror = bSymmetry && CGfxUtil::SwapSideSuffix(strMirror);
    // All experiments are searched, not only the source experiments, because the subsystem may
    // stand in any slot.
    for (CDAQExperiment* pExp : m_all) {
        for (int n = 0; n < (bMirror ? 2 : 1); n++) {
            const int x = pExp->GetSubsystemIndex(n == 0 ? m_strSource : strMirror);
            if (x < 0) continue;
            ApplyCaseToSlot(pExp, x, *pCase);
            // An experiment that holds both the source and its mirror is met twice but must be
            // listed for recalculation only once.
            if (std::find(m_recalc.begin(), m_recalc.end(), pExp) == m_recalc.end()) m_recalc.push_back(pExp);
        }
    }
    return 1;
}

void CStLpSelection::ResetLpSwitches() {
    for (CDAQExperiment* pExp : m_all)
        if (CDAQOptions* pOptions = pExp->GetOptions()) pOptions->CalcLPOptions.Reset(1);
}

int RecalcDAQExperiments(IStLpProject* pProject, const std::vector<CDAQExperiment*>& list) {
    if (list.empty()) return 1;
    CWaitCursor wait;
    CDAQCalculator calculator;
    for (CDAQExperiment* pExp : list) calculator.AddExperiment(pExp);
    // The report is built from the calculator after the run, and the project is marked modified
    // before the report is read, so changes count as unsaved even when some experiments had
    // problems.
    calculator.Run();
    calculator.MarkDocumentModified();
    if (pProject) pProject->SetModified();
    CDAQCalcReport report(calculator);
    const int nWritten = report.ShowInOutputWindow(CDAQCalcReport::kNotFound | CDAQCalcReport::kTwoFiles |
                                                   CDAQCalcReport::kUnreadable | CDAQCalcReport::kUnwritten |
                                                      CDAQCalcReport::kFailed);
    return nWritten ? 0 : 1;
}

int CStLpSelection::RecalcExperiments() {
    if (m_recalc.empty()) return 1;
    const int nResult = RecalcDAQExperiments(m_pProject, m_recalc);
    // The recalculation may replace experiments (the ER experiments of a measured pair): the
    // lists are made again from the tree, so no step works on an element that went.
    m_recalc.clear();
    CollectExperiments();
    // SetSource assigns to the member from the pointer it receives, so a separate copy of the name
    // is passed. The call is needed because the source list still points at experiments from
    // before the recalculation.
    const CString strSource = m_strSource;
    SetSource(strSource, m_nGroup);
    return nResult;
}

// Fails without the import hook, a root or a successful import; the ratio list is then left as it
// was. Run calls this after each recalculation, so the ratios reflect the case's switches.
int CStLpSelection::PrepareEnergyRatios() {
    if (!Hooks().pImportStructuralERs || !m_pRoot || !Hooks().pImportStructuralERs(m_pRoot)) return 0;
    m_ratios.clear();
    const CHSEASubsystemTable* pTable = GetGroupTable(m_nGroup);
    auto collect = [&](CMElement* pElement) {
        auto* pData = dynamic_cast<CHSEAGeneralData*>(pElement);
        if (!pData || pData->GetID() != kKindMultiExpEnergyRatioData) return;
        for (int i = 0; i < pData->GetChildCount(); i++) {
            auto* pRatio = dynamic_cast<CEnergyRatioFunction*>(pData->GetChild(i));
            if (pRatio && pRatio->GetSubsystemName(1) == m_strReference &&
                StLpSelection_cpp::InTable(pTable, pRatio->GetSubsystemName(0)))
                m_ratios.push_back(pRatio);
        }
    };
    // Looks at the root and its direct children only; ratio data lying deeper in the tree is not
    // collected.
    collect(m_pRoot);
    for (int i = 0; i < m_pRoot->GetChildCount(); i++) collect(m_pRoot->GetChild(i));
    return 1;
}

// The collected ratios take precedence, and the first one for the name wins. Bands the ratio does
// not have are filled with 0, so they add nothing to the predicted energy. Only when no collected
// ratio matches is the experimental data asked.
BOOL CStLpSelection::GetEnergyRatioOf(const CString& strName, double* pValues, int n) {
    for (CEnergyRatioFunction* pRatio : m_ratios) {
        if (pRatio->GetSubsystemName(0) != strName) continue;
        const int nHave = static_cast<int>(pRatio->GetFrequencyCount());
        for (int b = 0; b < n; b++) pValues[b] = b < nHave ? *pRatio->GetValuePtr(b) : 0.0;
        return TRUE;
    }
    return m_pExpData && m_pExpData->GetEnergyRatio(strName, m_strReference, pValues, n, TRUE, 1) != 0;
}

// Serves both the energy of a group's source and that of the reference subsystem, which is why
// slot 0 and slot 1 are both searched. The name as given is tried over all experiments first, and
// its opposite side only if that finds nothing. The first experiment with the current impact point
// and the name decides: if it has no energy, the search ends with FALSE.
BOOL CStLpSelection::GetMeasuredEnergy(const CString& strName, double* pValues, int n) const {
    CString strSwapped = strName;
    const BOOL bSwapped = CGfxUtil::SwapSideSuffix(strSwapped);
    for (int nTry = 0; nTry < (bSwapped ? 2 : 1); nTry++) {
        const CString& strLook = nTry == 0 ? strName : strSwapped;
        for (const CDAQExperiment* pExp : m_sources) {
            if (pExp->GetImpactPoint() != m_nImpactPoint) continue;
            int nSlot = -1;
            if (pExp->GetSubsystemName(0) == strLook)
                nSlot = 0;
            else if (pExp->GetSubsystemName(1) == strLook)
                nSlot = 1;
            if (nSlot < 0) continue;
            CHSEAVectorFunction* pEnergy = pExp->GetEnergy();
            if (!pEnergy) return FALSE;
            for (int b = 0; b < n; b++) {
                const double* p = pEnergy->Cell(b, nSlot);
                pValues[b] = p ? *p : 0.0;
            }
            return TRUE;
        }
    }
    return FALSE;
}

int CStLpSelection::CalcTargetEnergy() {
    const CHSEASubsystemTable* pTable = GetGroupTable(m_nGroup);
    if (!pTable || !GetCase(m_nCase) || m_nImpactPoint < 1) return 0;
    CHSEAVectorFunction* pFunction = FindCaseFunction(m_nCase);
    if (!pFunction) {
        CHSEATempData* pContainer = FindOrCreateCaseContainer();
        if (!pContainer) return 0;
        pFunction = pContainer->AddVectorFunction(GetCaseName(m_nCase), kKindEnergy);
        GetSystemContext().UpdateViews(StLpSelection_cpp::kHintChanged, pFunction);
    }
    const int nColumn = m_nImpactPoint - 1;
    const int n = static_cast<int>(pFunction->GetFrequencyCount());
    // The column is cleared because the loop below adds to it; without this, a second calculation
    // would pile onto the first. The columns of the other impact points are left alone.
    for (int b = 0; b < n; b++)
        if (double* p = pFunction->Cell(b, nColumn)) *p = 0.0;
    std::vector<double> ratio(static_cast<std::size_t>(n)), energy(static_cast<std::size_t>(n));
    for (int s = 0; s < pTable->GetCount(); s++) {
        const CString& strName = pTable->GetName(s);
        if (!GetEnergyRatioOf(strName, ratio.data(), n) || !GetMeasuredEnergy(strName, energy.data(), n)) {
            CString strText;
            strText.Format("Impact Point not found on [%s]", strName.GetString());
            Message(0, strText);
            return 0;
        }
        // Each subsystem adds ratio times energy per band. With ratios 0.5 and 0.1 and energies 4
        // and 10, the band's prediction is 2 + 1 = 3.
        for (int b = 0; b < n; b++)
            if (double* p = pFunction->Cell(b, nColumn)) *p += ratio[static_cast<std::size_t>(b)] * energy[static_cast<std::size_t>(b)];
    }
    return 1;
}

// ---- the case table --------------------------------------------------------------------------------

int CStLpSelection::CalcCaseError(int nFirstBand, int nLastBand, double& dError) {
    dError = StLpSelection_cpp::kNotComputed;
    if (!m_pExpData || m_nImpactPoint < 1) return 0;
    const int nBands = m_pExpData->GetBandCount();
    std::vector<double> reference(static_cast<std::size_t>(std::max(nBands, 0)));
    CHSEAVectorFunction* pFunction = FindCaseFunction(m_nCase);
    if (!pFunction || nBands <= 0 || !GetMeasuredEnergy(m_strReference, reference.data(), nBands)) return 0;
    // The two limits may come in either order, and a negative lower one is cut to band 0.
    const int nFirst = std::max(0, std::min(nFirstBand, nLastBand));
    const int nLast = std::max(nFirstBand, nLastBand);
    double dSum = 0.0;
    // Bands beyond the reference or the case spectrum add nothing.
    for (int b = nFirst; b <= nLast && b < nBands; b++) {
        const double* pValue = pFunction->Cell(b, m_nImpactPoint - 1);
        if (!pValue) break;
        // The absolute value keeps bands that are too high from cancelling bands that are too low:
        // predictions of twice and half the reference add about 3 dB each, giving 6 and not 0. The
        // result is a sum, so errors compare only over the same band range.
        dSum += std::fabs(10.0 * std::log10(*pValue / reference[static_cast<std::size_t>(b)]));
    }
    dError = dSum;
    return 1;
}

// Rebuilds the case list from the spectrum names, in stored order, for the source set before.
// Children that are no vector function or have no case name are skipped. No case is current
// afterwards, so SetCase must follow before CalcCaseError.
int CStLpSelection::LoadCasesFromResults() {
    m_cases.clear();
    m_nCase = -1;
    CHSEATempData* pContainer = FindCaseContainer(m_strSource);
    if (!pContainer) return 0;
    for (int i = 0; i < pContainer->GetChildCount(); i++) {
        auto* pFunction = dynamic_cast<CHSEAVectorFunction*>(pContainer->GetChild(i));
        TAG_OPT_SRC_LP oneCase;
        if (pFunction && ParseStLpCaseName(pFunction->GetName(), oneCase)) m_cases.push_back(oneCase);
    }
    return GetCaseCount();
}

int CStLpSelection::GetSourcesWithCases(CHSEASubsystemTable& table) {
    table.RemoveAll();
    if (!m_pProject) return 0;
    CHSEASubsystemTable inputs;
    m_pProject->GetStructureInputSubsystems(inputs);
    for (int i = 0; i < inputs.GetCount(); i++)
        if (FindCaseContainer(inputs.GetName(i))) table.Add(inputs.GetName(i));
    return table.GetCount();
}

// ---- what the dialogs list ---------------------------------------------------------------------------

void CStLpSelection::BuildSourceRows(BOOL bSymmetry, std::vector<TAG_OPT_SRC_LP>& rows) const {
    rows.clear();
    const std::vector<CHSEAExpSet*> sets = StLpSelection_cpp::SourceSets(m_pExpData);
    for (int g = 0; g < kGroupCount; g++) {
        const CHSEASubsystemTable* pTable = GetGroupTable(g);
        if (!pTable) continue;
        // The groups form the outer loop, so rows come out sorted by group, and a source that lies
        // in two group tables gets one row in each.
        for (CHSEAExpSet* pSet : sets) {
            const CString& strName = pSet->GetSubsystemName();
            if (bSymmetry && CGfxUtil::GetSide(strName) == 1) continue;
            if (pTable->Find(strName) < 0) continue;
            TAG_OPT_SRC_LP row;
            row.name = strName;
            row.group = g;
            row.nLPCount = GetMaxLocalPoints(strName);
            // With the minimum equal to the count, an unedited row gives a single case that uses
            // all points; lowering the minimum is what opens up smaller subsets.
            row.nMinLPCount = row.nLPCount;
            rows.push_back(row);
        }
    }
}

void CStLpSelection::GetGroupSources(int nGroup, std::vector<CString>& names) const {
    names.clear();
    const CHSEASubsystemTable* pTable = GetGroupTable(nGroup);
    if (!pTable) return;
    for (CHSEAExpSet* pSet : StLpSelection_cpp::SourceSets(m_pExpData))
        if (pTable->Find(pSet->GetSubsystemName()) >= 0) names.push_back(pSet->GetSubsystemName());
}

void CStLpSelection::GetSourceExperiments(LPCTSTR lpszName, std::vector<CDAQExperiment*>& list) const {
    list.clear();
    for (CDAQExperiment* pExp : m_all)
        if (pExp->GetSubsystemName(0) == lpszName) list.push_back(pExp);
}

// ---- the run -----------------------------------------------------------------------------------------

int CStLpSelection::Run(const std::vector<TAG_OPT_SRC_LP>& rows, BOOL bSymmetry, const CRunCallbacks& callbacks) {
    auto pump = [&] { return callbacks.Pump ? callbacks.Pump() : TRUE; };
    // Common exit for failures and aborts: it turns all switches back on, so a broken-off run does
    // not leave the experiments reduced to a case. Null means no further text is needed, because
    // BuildCases has shown its refusal or the user has aborted.
    auto fail = [&](LPCTSTR lpszText) {
        if (lpszText) Message(0, lpszText);
        ResetLpSwitches();
        return 0;
    };
    // Every row is counted, and refused when it must be, before any case is computed.
    int nTotal = 0;
    for (const TAG_OPT_SRC_LP& row : rows) {
        if (!row.checked) continue;
        SetSource(row.name, row.group);
        if (!BuildCases(row)) return fail(nullptr);
        // Cases that already have a spectrum are counted too, matching the Step call below, which
        // is also made for skipped cases. Two rows with 4 and 1 cases give a range of 5.
        nTotal += GetCaseCount();
    }
    if (callbacks.SetRange) callbacks.SetRange(nTotal);
    for (const TAG_OPT_SRC_LP& row : rows) {
        if (!row.checked) continue;
        SetSource(row.name, row.group);
        // The cases are built again because the counting pass kept only the total; the list holds
        // one row's cases at a time.
        if (!BuildCases(row)) return fail(nullptr);
        if (callbacks.ShowSource) callbacks.ShowSource(m_strSource);
        for (int i = 0; i < GetCaseCount(); i++) {
            if (!pump()) return fail(nullptr);
            SetCase(i);
            // A case with a stored spectrum is not computed again, so a run that was stopped
            // continues with the cases still missing.
            if (!HasCaseResult()) {
                ApplyCaseToExperiments(bSymmetry);
                if (!RecalcExperiments()) return fail("Failed to update DAQ data.");
                // An abort at this point comes before any spectrum is created for the case, so the
                // next run computes it again.
                if (!pump()) return fail(nullptr);
                if (!PrepareEnergyRatios()) return fail("Failed to calc. muti-ER.");
                for (int k = 1; k <= 4; k++) {
                    SetImpactPoint(k);
                    if (!CalcTargetEnergy()) return fail("Failed to calc. target energy.");
                }
                if (m_pProject) m_pProject->Save();
            }
            if (callbacks.Step) callbacks.Step();
        }
    }
    ResetLpSwitches();
    return 1;
}
