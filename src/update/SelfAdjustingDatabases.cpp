/*
 * Carries measured loss-factor data over to subsystem pairs or subsystems that were not measured
 * themselves. A database's AddGroup builds a column table, has MakeGroup create the group, fills
 * its columns from the experiments and then calls CalcAverage, so the means exist before a
 * spectrum is derived. Adding a spectrum to a group, or updating the group, multiplies those means
 * by values of the analytical model. The two databases are linked in one direction: DLF spectra
 * also take in the largest CLF held by the CLF database, so CLF spectra have to be current before
 * the DLF ones are refilled. Tables are reference counted and passed into groups, and the group
 * counters are static, shared by the whole process.
 */
#include "update/SelfAdjustingDatabases.h"
#include "update/SubsystemTableRef.h"

#include <algorithm>
#include <cmath>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Archive.h"
#include "platform/base/StringTable.h"
#include "solver/ASEAModelData.h"
#include "update/GfxSelfAdjusting.h"

// The two shared bases are registered as dynamic only, because they are never created from an
// archive themselves; the four concrete classes are serializable and carry a schema number.
IMPLEMENT_DYNAMIC(CHSEASelfAdjustingGroup, CHSEAVectorFunction)
IMPLEMENT_SERIAL(CHSEAClfRatioGroup, CHSEASelfAdjustingGroup, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEADlfAlphaGroup, CHSEASelfAdjustingGroup, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CHSEASelfAdjustingDatabase, CHSEAData)
IMPLEMENT_SERIAL(CHSEAClfRatioDatabase, CHSEASelfAdjustingDatabase, VERSIONABLE_SCHEMA | 20)
IMPLEMENT_SERIAL(CHSEADlfAlphaDatabase, CHSEASelfAdjustingDatabase, VERSIONABLE_SCHEMA | 20)

DWORD CHSEAClfRatioGroup::s_nCounter = 0;
DWORD CHSEADlfAlphaGroup::s_nCounter = 0;

namespace SelfAdjustingDatabases_cpp {

// Most of these numbers serve twice, as the message number given to ShowMessage and as the key of
// its text. The two spectrum name entries are used as format texts only, and FindChild later
// searches for the names they produce, so a changed text no longer matches spectra already stored.
constexpr UINT IDS_NO_ANALYTICAL_MODEL = 7016;
constexpr UINT IDS_NO_EXPERIMENTAL_DATA = 7257;
constexpr UINT IDS_CLF_SPECTRUM_NAME = 8013;
constexpr UINT IDS_DLF_SPECTRUM_NAME = 8015;
constexpr UINT IDS_REFILL_FAILED = 1102;
constexpr UINT IDS_WRONG_PAIR_TYPES = 8055;

void Show(UINT nID, const CString& strText) { GetSystemContext().ShowMessage(nID, strText); }

// The project's analytical model; reported when missing.
CHSEAData* AnalyticalModel() {
    CHSEAData* p = GetSystemContext().GetAnalyticalModel();
    if (!p) Show(IDS_NO_ANALYTICAL_MODEL, LoadText(IDS_NO_ANALYTICAL_MODEL));
    return p;
}

// The project's experimental SEA data; reported when missing.
CHSEADaqData* ExperimentalData() {
    // The cast makes data of another class count as missing too, so it gets the same message and
    // null result.
    auto* p = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (!p) Show(IDS_NO_EXPERIMENTAL_DATA, LoadText(IDS_NO_EXPERIMENTAL_DATA));
    return p;
}

// The direct child spectrum of the class whose name equals the text up to case.
template <class T>
T* FindChild(CMElement* pParent, const CString& strName) {
    for (int i = 0; i < pParent->GetChildCount(); i++)
        if (auto* p = dynamic_cast<T*>(pParent->GetChild(i)); p && p->GetName().CompareNoCase(strName) == 0) return p;
    return nullptr;
}

// The list is a snapshot in child order of plain pointers that stay owned by the parent. Adding or
// removing children while walking it does not disturb the loop, but a removed child would leave a
// dangling entry.
template <class T>
std::vector<T*> ChildrenOf(CMElement* pParent) {
    std::vector<T*> list;
    for (int i = 0; i < pParent->GetChildCount(); i++)
        if (auto* p = dynamic_cast<T*>(pParent->GetChild(i))) list.push_back(p);
    return list;
}

// A child has to match both the ID and the class; the first match wins. A null project is accepted
// and gives null, so callers need no check of their own.
template <class T>
T* FindDatabase(CMElement* pProject) {
    if (!pProject) return nullptr;
    for (int i = 0; i < pProject->GetChildCount(); i++)
        if (CMElement* p = pProject->GetChild(i); p->GetID() == T::kID)
            if (auto* pDatabase = dynamic_cast<T*>(p)) return pDatabase;
    return nullptr;
}


// A table read from the archive that this reader owns: one reference of its own.
CHSEASubsystemTable* ReadTable(CArchive& ar) {
    // The archive's object map grows when ReadObject creates an object and stays the same when it
    // returns one loaded earlier. In the second case the table already belongs to another holder,
    // so a reference is added here; without it the later release would take away that holder's
    // reference. A stored null becomes an empty table, which keeps the group's table members
    // non-null after loading.
    const DWORD nMapCount = ar.GetMapCount();
    auto* p = static_cast<CHSEASubsystemTable*>(ar.ReadObject(RUNTIME_CLASS(CHSEASubsystemTable)));
    if (p && ar.GetMapCount() == nMapCount) p->ExternalAddRef();
    return p ? p : new CHSEASubsystemTable;
}

}  // namespace SelfAdjustingDatabases_cpp

using namespace SelfAdjustingDatabases_cpp;

// =====================================================================================================
// Groups

CHSEASelfAdjustingGroup::CHSEASelfAdjustingGroup(LPCTSTR lpszName, CHSEASubsystemTable* pColumns, UINT nBands,
                                                 CMElement* pParent, int nID)
    : CHSEAVectorFunction(lpszName, pColumns, nBands, pParent, nID),
      m_pColumns(pColumns),
      m_pOwnSubsystems(new CHSEASubsystemTable) {
    m_bCanEditName = TRUE;
}

CHSEASelfAdjustingGroup::~CHSEASelfAdjustingGroup() {
    // The children and this vector let go of the tables first.
    RemoveAllChildren();
    AttachSubsystemTable(nullptr);
    ReleaseSubsystemTable(m_pColumns);
    ReleaseSubsystemTable(m_pOwnSubsystems);
}

double CHSEASelfAdjustingGroup::GetAverage(int nBand) {
    // The column is looked up by name on each call. A missing column or a band outside the group
    // gives 0, which makes the product built on it 0 as well.
    const int c = GetSubsystemIndex(kAverageColumn);
    if (c < 0 || nBand < 0 || static_cast<UINT>(nBand) >= GetFrequencyCount()) return 0.0;
    return *GetValuePtr(nBand, c);
}

// The index of the mean column doubles as the count of measured columns, which holds because
// AddGroup appends that column last. With values 2 and 8 in a band the logarithms add up to about
// 2.77, half of that is 1.39, and the mean is 4. With 2 and 0 the loop stops at the 0 and the mean
// is 0.
void CHSEASelfAdjustingGroup::CalcAverage() {
    const int nAverage = GetSubsystemIndex(kAverageColumn);
    if (nAverage < 0) return;
    for (UINT b = 0; b < GetFrequencyCount(); b++) {
        const int i = static_cast<int>(b);
        double dSum = 0.0;
        // Without measured columns the mean is set to 0 here, which also keeps the division by the
        // column count from being reached.
        bool bZero = nAverage == 0;
        for (int c = 0; c < nAverage && !bZero; c++) {
            const double v = *GetValuePtr(i, c);
            if (v > 0)
                dSum += std::log(v);
            else
                bZero = true;
        }
        *GetValuePtr(i, nAverage) = bZero ? 0.0 : std::exp(dSum / nAverage);
    }
}

// Loading has to follow the storing order exactly: vector, subsystem table, column table, counter,
// children. The base is called differently on loading, because the values arrive before the table
// that tells how many columns they have.
void CHSEASelfAdjustingGroup::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAVectorFunction::Serialize(ar);
        ar.WriteObject(m_pOwnSubsystems);
        ar.WriteObject(m_pColumns);
        ar << Counter();
        SerializeChildren(ar);
        return;
    }
    // The values are laid out once the column table stored after them is read.
    CHSEAFunctionElement::Serialize(ar);
    // Holds the values in between, until the column table is known and TakeStoredVector can place
    // them.
    CStoredVector stored;
    ReadStoredVector(ar, stored);
    // The vector is detached before the old tables are released, so that it does not keep pointing
    // to a table that may be gone.
    AttachSubsystemTable(nullptr);
    ReleaseSubsystemTable(m_pOwnSubsystems);
    ReleaseSubsystemTable(m_pColumns);
    m_pOwnSubsystems = ReadTable(ar);
    m_pColumns = ReadTable(ar);
    TakeStoredVector(ar, stored);
    AttachSubsystemTable(m_pColumns);
    // The class counter is replaced, not raised to a maximum: after a group with a stored 2 is
    // loaded, the next new group is named #3, whatever the counter was before.
    DWORD nCounter = 0;
    ar >> nCounter;
    Counter() = nCounter;
    // Every stored child takes at least its two-byte tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

// ---- CLF ratio group ----------------------------------------------------------------------------------

CHSEAClfRatioGroup::CHSEAClfRatioGroup() = default;

CHSEAClfRatioGroup::CHSEAClfRatioGroup(LPCTSTR lpszName, CHSEASubsystemTable* pColumns, UINT nBands,
                                       CMElement* pParent, int nID)
    : CHSEASelfAdjustingGroup(lpszName, pColumns, nBands, pParent, nID) {
    // Counted only here and not in the loading constructor, which leaves the counter to Serialize.
    // MakeGroup forms the name from the counter plus 1 before this runs, so name and counter agree
    // afterwards.
    ++s_nCounter;
}

CHSEAClfFunction* CHSEAClfRatioGroup::AddClfFunction(CMElement* pProject, LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    if (!pProject) return nullptr;
    CHSEAData* pAnalytical = AnalyticalModel();
    if (!pAnalytical) return nullptr;
    CString strSource(lpszSource ? lpszSource : ""), strReceiver(lpszReceiver ? lpszReceiver : "");
    // These copies keep the names as the caller gave them, for the error message. The strings that
    // went through the type lookup are the ones used for the spectrum name, its pair and the
    // subsystem table.
    const CString s = strSource, r = strReceiver;
    const int nSourceType = GetSystemContext().GetSubsystemType(strSource, TRUE);
    const int nReceiverType = GetSystemContext().GetSubsystemType(strReceiver, TRUE);
    // Types 0 to 4 count as structures, higher ones as cavities, and a negative type fits neither
    // test. The order matters for an area junction: types 2 and 7 are accepted, 7 and 2 are
    // refused. A line junction takes 2 and 3.
    const bool bStructures = nSourceType >= 0 && nSourceType < 5 && nReceiverType >= 0 && nReceiverType < 5;
    const bool bToCavity = nSourceType >= 0 && nSourceType < 5 && nReceiverType > 4;
    // Point junction groups take no spectra and return before the message is shown.
    if (GetID() == kPointJunctionID) return nullptr;
    if ((GetID() == kLineJunctionID && !bStructures) || (GetID() == kAreaJunctionID && !bToCavity) ||
        (GetID() != kLineJunctionID && GetID() != kAreaJunctionID)) {
        Show(IDS_WRONG_PAIR_TYPES, FormatText(IDS_WRONG_PAIR_TYPES, s, r));
        return nullptr;
    }
    const CString strName = FormatText(IDS_CLF_SPECTRUM_NAME, strSource, strReceiver);
    // The lookup ignores case, so adding the same pair again refills the existing spectrum instead
    // of making a second one.
    CHSEAClfFunction* pSpectrum = FindChild<CHSEAClfFunction>(this, strName);
    if (!pSpectrum) {
        pSpectrum = new CHSEAClfFunction(strName, strSource, strReceiver, GetFrequencyCount(), this, 36);
        AddChild(pSpectrum);
        // Several pairs can share a subsystem, so each name is looked up first and entered once.
        for (const CString& n : {strSource, strReceiver})
            if (m_pOwnSubsystems->Find(n) < 0) m_pOwnSubsystems->Add(n);
    }
    // The result is not passed on: the spectrum is returned even when the model lacks the pair,
    // unlike in AddDlfFunction, where a failed fill returns null.
    FillClfFunction(pSpectrum, pAnalytical);
    return pSpectrum;
}

int CHSEAClfRatioGroup::FillClfFunction(CHSEAClfFunction* pSpectrum, CHSEAData* pAnalytical) {
    if (!pSpectrum || !pAnalytical) return 0;
    const int n = static_cast<int>(pSpectrum->GetFrequencyCount());
    const CString s0 = pSpectrum->GetPairSubsystemName(0), s1 = pSpectrum->GetPairSubsystemName(1);
    // Both directions are read into buffers before anything is written, which is what leaves the
    // spectrum untouched on failure.
    std::vector<double> forward(static_cast<std::size_t>(n)), back(static_cast<std::size_t>(n));
    if (!pAnalytical->GetDirectClfs(s0, s1, forward.data(), n) || !pAnalytical->GetDirectClfs(s1, s0, back.data(), n))
        return 0;
    // The loop runs over the spectrum's bands. With a mean ratio of 1.5 and an analytical CLF of
    // 0.002 the band gets 0.003. Bands beyond the group's own keep their frequency and get a CLF
    // of 0, since GetAverage returns 0 there.
    for (int i = 0; i < n; i++) {
        const double dAverage = GetAverage(i);
        if (static_cast<UINT>(i) < GetFrequencyCount())
            *pSpectrum->GetFrequencyPtr(static_cast<UINT>(i)) = *GetFrequencyPtr(static_cast<UINT>(i));
        *pSpectrum->GetClfValuePtr(i, 0) = dAverage * forward[static_cast<std::size_t>(i)];
        *pSpectrum->GetClfValuePtr(i, 1) = dAverage * back[static_cast<std::size_t>(i)];
    }
    return 1;
}

// The project is only tested for null; the values come from the analytical model, fetched once for
// all spectra. On a failure the spectra before the failing one are already refilled and the later
// ones keep their old values.
int CHSEAClfRatioGroup::Update(CMElement* pProject) {
    if (!pProject) return 0;
    CHSEAData* pAnalytical = AnalyticalModel();
    if (!pAnalytical) return 0;
    for (CHSEAClfFunction* pSpectrum : ChildrenOf<CHSEAClfFunction>(this))
        if (!FillClfFunction(pSpectrum, pAnalytical)) {
            Show(IDS_REFILL_FAILED, FormatText(IDS_REFILL_FAILED, pSpectrum->GetName()));
            return 0;
        }
    return 1;
}

// ---- DLF alpha group ----------------------------------------------------------------------------------

CHSEADlfAlphaGroup::CHSEADlfAlphaGroup() = default;

CHSEADlfAlphaGroup::CHSEADlfAlphaGroup(LPCTSTR lpszName, CHSEASubsystemTable* pColumns, UINT nBands,
                                       CMElement* pParent, int nID)
    : CHSEASelfAdjustingGroup(lpszName, pColumns, nBands, pParent, nID) {
    ++s_nCounter;
}

// The group kind decides the suffix: "Roof" becomes "Roof-F" in a shell group and "Roof-" in a
// cavity group. The suffixed name is the one stored in the spectrum and used for every later
// lookup, so it has to match the names the CLF spectra use. Other kinds, beams included, give null
// without a message.
CHSEADlfFunction* CHSEADlfAlphaGroup::AddDlfFunction(CMElement* pProject, LPCTSTR lpszName) {
    if (!pProject || !lpszName) return nullptr;
    CString strName(lpszName);
    if (GetID() == kShellID)
        strName += "-F";
    else if (GetID() == kCavityID)
        strName += "-";
    else
        return nullptr;
    const CString strSpectrum = FormatText(IDS_DLF_SPECTRUM_NAME, strName);
    CHSEADlfFunction* pSpectrum = FindChild<CHSEADlfFunction>(this, strSpectrum);
    if (!pSpectrum) {
        pSpectrum = new CHSEADlfFunction(strSpectrum, strName, GetFrequencyCount(), this, 42);
        AddChild(pSpectrum);
        // No search is needed before adding, because a name is entered only together with its new
        // spectrum.
        m_pOwnSubsystems->Add(strName);
    }
    return FillDlfFunction(pProject, pSpectrum) ? pSpectrum : nullptr;
}

int CHSEADlfAlphaGroup::FillDlfFunction(CMElement* pProject, CHSEADlfFunction* pSpectrum) {
    if (!pProject || !pSpectrum) return 0;
    // A missing model is reported by AnalyticalModel, while a model of another class ends in 0
    // without that message.
    auto* pAnalytical = dynamic_cast<CASEAModelData*>(AnalyticalModel());
    CModelData* pModel = pAnalytical ? pAnalytical->GetModelData(TRUE) : nullptr;
    if (!pModel) return 0;
    const CString strName = pSpectrum->GetSubsystemName();
    const int n = static_cast<int>(pSpectrum->GetFrequencyCount());
    std::vector<double> factor(static_cast<std::size_t>(n)), base(static_cast<std::size_t>(n));
    if (!CGfxSelfAdjusting::GetDlfPerAlpha(pModel, strName, factor.data(), n)) return 0;
    // This call clears the buffer itself and cannot fail: without measured data or a CLF database
    // the base stays 0.
    GetMaxClfOut(pProject, strName, base.data(), n);
    // With a mean alpha of 0.2, a factor of 0.05 and a largest CLF of 0.003 the band gets 0.2 x
    // 0.05 + 0.003 = 0.013.
    for (int i = 0; i < n; i++) {
        if (static_cast<UINT>(i) < GetFrequencyCount())
            *pSpectrum->GetFrequencyPtr(static_cast<UINT>(i)) = *GetFrequencyPtr(static_cast<UINT>(i));
        *pSpectrum->GetValuePtr(i) = GetAverage(i) * factor[static_cast<std::size_t>(i)] + base[static_cast<std::size_t>(i)];
    }
    return 1;
}

// Stops at the first failure like the CLF group's update, but each fill fetches the analytical
// model anew.
int CHSEADlfAlphaGroup::Update(CMElement* pProject) {
    if (!pProject) return 0;
    for (CHSEADlfFunction* pSpectrum : ChildrenOf<CHSEADlfFunction>(this))
        if (!FillDlfFunction(pProject, pSpectrum)) {
            Show(IDS_REFILL_FAILED, FormatText(IDS_REFILL_FAILED, pSpectrum->GetName()));
            return 0;
        }
    return 1;
}

void CHSEADlfAlphaGroup::GetMaxClfOut(CMElement* pProject, LPCTSTR lpszName, double* pOut, int n) {
    std::fill(pOut, pOut + std::max(n, 0), 0.0);
    // The runs hold their subsystem names without wave suffixes.
    if (CHSEADaqData* pDaq = ExperimentalData())
        pDaq->GetMaxExpClf(CGfxUtil::WithoutWaveSuffix(CString(lpszName ? lpszName : "")), "", pOut, n, FALSE);
    // The name is passed with its suffix here, since the CLF spectra keep their pair names that
    // way. Without clearing, the measured values act as a lower limit: 0.004 measured and 0.006 in
    // the database give 0.006, and the reverse gives 0.006 too.
    if (CHSEAClfRatioDatabase* pDatabase = CHSEAClfRatioDatabase::FindIn(pProject))
        pDatabase->GetMaxClf(lpszName, "", pOut, n, FALSE);
}

// =====================================================================================================
// Databases

CHSEASelfAdjustingDatabase::CHSEASelfAdjustingDatabase(LPCTSTR lpszName, int nID, CMElement* pParent,
                                                       COctaveManager* pBands)
    : CHSEAData(lpszName, nID, pParent, pBands) {
    // The defaulted loading constructor does not do this, so the derived classes set the order in
    // theirs.
    SetMergeOrder(0);
}

void CHSEASelfAdjustingDatabase::Serialize(CArchive& ar) {
    CHSEAData::Serialize(ar);
    // The count is known only after the base part has been read, and it is checked at two bytes
    // per child: a count of 1000 needs at least 2000 bytes left.
    if (!ar.IsStoring()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

template <class TGroup>
TGroup* CHSEASelfAdjustingDatabase::MakeGroup(const char* lpszPrefix, const char* const* ppKindTexts,
                                              const int* pKinds, int nKind, CHSEASubsystemTable* pColumns) {
    // The bounds match the three entries of the kind and text arrays both callers pass, so a
    // further kind means extending the arrays and this test together. The table is released
    // because the caller has already given up its reference.
    if (nKind < 0 || nKind > 2) {
        pColumns->ExternalRelease();
        return nullptr;
    }
    CString strName;
    // With a counter of 2 and kind 1 the CLF name becomes "CLF Ratio Group #3 (Line Junction)".
    strName.Format(lpszPrefix, static_cast<int>(TGroup::GetGroupCounter() + 1));
    strName += ppKindTexts[nKind];
    auto* pGroup = new TGroup(strName, pColumns, static_cast<UINT>(GetBandCount()), this, pKinds[nKind]);
    AddChild(pGroup);
    // The fill methods later copy these frequencies into each spectrum, so they have to be set
    // before a spectrum is added.
    for (int i = 0; i < GetBandCount(); i++)
        *pGroup->GetFrequencyPtr(static_cast<UINT>(i)) = GetOctaveManager()->GetFrequency(i);
    return pGroup;
}

// ---- CLF ratio database -------------------------------------------------------------------------------

CHSEAClfRatioDatabase::CHSEAClfRatioDatabase() { SetMergeOrder(0); }

CHSEAClfRatioDatabase::CHSEAClfRatioDatabase(CMElement* pParent, COctaveManager* pBands)
    : CHSEASelfAdjustingDatabase("Self Adjusting CLF Database", kID, pParent, pBands) {}

CHSEAClfRatioDatabase* CHSEAClfRatioDatabase::FindIn(CMElement* pProject) {
    return FindDatabase<CHSEAClfRatioDatabase>(pProject);
}

std::vector<CHSEAClfRatioGroup*> CHSEAClfRatioDatabase::Groups() { return ChildrenOf<CHSEAClfRatioGroup>(this); }

CHSEAClfRatioGroup* CHSEAClfRatioDatabase::AddGroup(int nKind, const std::vector<CString>& sources,
                                                    const std::vector<CString>& receivers, int a) {
    static constexpr const char* kTexts[] = {"(Point Junction)", "(Line Junction)", "(Area Junction)"};
    static constexpr int kKinds[] = {CHSEAClfRatioGroup::kPointJunctionID, CHSEAClfRatioGroup::kLineJunctionID,
                                     CHSEAClfRatioGroup::kAreaJunctionID};
    // The argument a is the last index, not a count, and is cut to the shorter list: a = 2 with
    // three sources and two receivers gives two pairs. A negative a leaves just the mean column,
    // and CalcAverage then sets the means to 0.
    const int nPairs = std::min({a + 1, static_cast<int>(sources.size()), static_cast<int>(receivers.size())});
    auto* pColumns = new CHSEASubsystemTable;
    for (int k = 0; k < nPairs; k++) {
        CString s;
        s.Format("%s <-> %s", sources[static_cast<std::size_t>(k)].GetString(),
                 receivers[static_cast<std::size_t>(k)].GetString());
        pColumns->Add(s);
    }
    // It has to come last, since CalcAverage treats all columns before it as measured.
    pColumns->Add(CHSEASelfAdjustingGroup::kAverageColumn);
    auto* pGroup = MakeGroup<CHSEAClfRatioGroup>("CLF Ratio Group #%d ", kTexts, kKinds, nKind, pColumns);
    if (!pGroup) return nullptr;
    // FillGroup also takes an inclusive last index, hence the minus 1. The means are computed
    // after it, as they are not refreshed later.
    FillGroup(pGroup, sources, receivers, nPairs - 1);
    pGroup->CalcAverage();
    return pGroup;
}

void CHSEAClfRatioDatabase::FillGroup(CHSEAClfRatioGroup* pGroup, const std::vector<CString>& sources,
                                      const std::vector<CString>& receivers, int a) {
    // Without experimental data the group still exists; its measured columns are just not filled.
    CHSEADaqData* pDaq = ExperimentalData();
    if (!pDaq) return;
    std::vector<CHSEAExp*> experiments;
    pDaq->GetExperiments(experiments, 0, FALSE);
    const int nBands = static_cast<int>(pGroup->GetFrequencyCount());
    // For each pair all experiments are searched, without stopping at a match, so when several
    // measured the same pair the last one determines the column.
    for (int k = 0; k <= a; k++)
        for (CHSEAExp* pExp : experiments) {
            std::vector<CDAQExperiment*> runs;
            pExp->GetDAQExperiments(runs, FALSE);
            if (runs.empty()) continue;
            // Only the first run of an experiment is looked at, for the names as well as for the
            // ratios. The names have to match exactly and in the given order; a swapped pair is
            // not found.
            CDAQExperiment* pRun = runs.front();
            CHSEAClfFunction* pRatio = pRun->GetClfRatio();
            if (!pRatio || pRun->GetSubsystemName(0) != sources[static_cast<std::size_t>(k)] ||
                pRun->GetSubsystemName(1) != receivers[static_cast<std::size_t>(k)])
                continue;
            // Between two structures both directions count equally through their geometric mean:
            // ratios 2 and 8 give 4. Otherwise the first direction alone is used.
            const bool bStructures = pRun->GetStructureSubsystemCount() == 2;
            const int n = std::min(nBands, static_cast<int>(pRatio->GetFrequencyCount()));
            for (int i = 0; i < n; i++) {
                const double r0 = *pRatio->GetClfValuePtr(i, 0), r1 = *pRatio->GetClfValuePtr(i, 1);
                *pGroup->GetValuePtr(i, k) = bStructures ? std::sqrt(r0 * r1) : r0;
            }
        }
}

// The flags depend on the refilled CLF values, so Recompute comes last; after a failed group it is
// not reached and the flags stay as they were.
int CHSEAClfRatioDatabase::UpdateAll(CMElement* pProject) {
    for (CHSEAClfRatioGroup* pGroup : Groups())
        if (!pGroup->Update(pProject)) return 0;
    Recompute();
    return 1;
}

void CHSEAClfRatioDatabase::GetMaxClf(LPCTSTR lpszA, LPCTSTR lpszB, double* pOut, int n, BOOL bClear) {
    // Without clearing, the caller's values take part in the maximum, so they have to be
    // initialised.
    if (bClear) std::fill(pOut, pOut + std::max(n, 0), 0.0);
    const CString a(lpszA ? lpszA : ""), b(lpszB ? lpszB : "");
    for (CHSEAClfRatioGroup* pGroup : Groups())
        for (CHSEAClfFunction* pSpectrum : ChildrenOf<CHSEAClfFunction>(pGroup)) {
            const CString s0 = pSpectrum->GetPairSubsystemName(0), s1 = pSpectrum->GetPairSubsystemName(1);
            // Direction 0 is the CLF from the first to the second subsystem of the pair, 1 the way
            // back. For a pair X, Y and a request for everything out of Y, direction 1 is read.
            // Names are compared exactly, so wave suffixes have to be part of the request.
            int nDirection = -1;
            if (b.IsEmpty())
                nDirection = s0 == a ? 0 : (s1 == a ? 1 : -1);
            else if (s0 == a && s1 == b)
                nDirection = 0;
            else if (s0 == b && s1 == a)
                nDirection = 1;
            // A spectrum with a different band count is skipped as a whole, since its bands could
            // not be matched by index.
            if (nDirection < 0 || pSpectrum->GetFrequencyCount() != static_cast<UINT>(n)) continue;
            for (int i = 0; i < n; i++) pOut[i] = std::max(pOut[i], *pSpectrum->GetClfValuePtr(i, nDirection));
        }
}

BOOL CHSEAClfRatioDatabase::Recompute() {
    CHSEASubsystemTable* pTable = GetConnectionTable();
    // Without a connection table there is nothing to mark, which counts as success.
    if (!pTable) return TRUE;
    const int nBands = std::min(GetBandCount(), GetConnectionBandCount());
    for (CHSEAClfRatioGroup* pGroup : Groups())
        for (CHSEAClfFunction* pSpectrum : ChildrenOf<CHSEAClfFunction>(pGroup)) {
            // The table is searched without wave suffixes, so spectra for different suffixes of
            // the same pair set the same flags. Pairs not in the table are passed over.
            const CString s0 = CGfxUtil::WithoutWaveSuffix(pSpectrum->GetPairSubsystemName(0));
            const CString s1 = CGfxUtil::WithoutWaveSuffix(pSpectrum->GetPairSubsystemName(1));
            const int p0 = pTable->Find(s0), p1 = pTable->Find(s1);
            if (p0 < 0 || p1 < 0) continue;
            const BYTE nFlag = GetSystemContext().IsConnected(s0, s1) ? 1 : 16;
            const int n = std::min(nBands, static_cast<int>(pSpectrum->GetFrequencyCount()));
            // The two directions are marked separately and only in bands with a positive CLF. A
            // CLF that has dropped to 0 does not clear a flag set earlier.
            for (int j = 0; j < n; j++) {
                if (*pSpectrum->GetClfValuePtr(j, 0) > 0) SetConnectionFlag(p0, p1, j, nFlag);
                if (*pSpectrum->GetClfValuePtr(j, 1) > 0) SetConnectionFlag(p1, p0, j, nFlag);
            }
        }
    return TRUE;
}

int CHSEAClfRatioDatabase::GetClfRatioGroupCount() { return static_cast<int>(Groups().size()); }

// The index counts the groups alone, in child order, and shifts when an earlier group is removed.
// An index outside the list gives null.
CMElement* CHSEAClfRatioDatabase::GetClfRatioGroup(int nIndex) {
    const auto groups = Groups();
    return nIndex >= 0 && nIndex < static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(nIndex)] : nullptr;
}

CHSEASubsystemTable* CHSEAClfRatioDatabase::GetClfRatioGroupTable(int nIndex) {
    // The static cast holds because GetClfRatioGroup takes its result from Groups(), which lists
    // this class only; null passes through.
    auto* pGroup = static_cast<CHSEAClfRatioGroup*>(GetClfRatioGroup(nIndex));
    return pGroup ? pGroup->GetClfSubsystems() : nullptr;
}

// ---- DLF alpha database -------------------------------------------------------------------------------

CHSEADlfAlphaDatabase::CHSEADlfAlphaDatabase() { SetMergeOrder(0); }

CHSEADlfAlphaDatabase::CHSEADlfAlphaDatabase(CMElement* pParent, COctaveManager* pBands)
    : CHSEASelfAdjustingDatabase("Self Adjusting DLF Database", kID, pParent, pBands) {}

CHSEADlfAlphaDatabase* CHSEADlfAlphaDatabase::FindIn(CMElement* pProject) {
    return FindDatabase<CHSEADlfAlphaDatabase>(pProject);
}

std::vector<CHSEADlfAlphaGroup*> CHSEADlfAlphaDatabase::Groups() { return ChildrenOf<CHSEADlfAlphaGroup>(this); }

CHSEADlfAlphaGroup* CHSEADlfAlphaDatabase::AddGroup(int nKind, const std::vector<CString>& names, int a) {
    static constexpr const char* kTexts[] = {"(Beam)", "(Shell)", "(Cavity)"};
    static constexpr int kKinds[] = {CHSEADlfAlphaGroup::kBeamID, CHSEADlfAlphaGroup::kShellID,
                                     CHSEADlfAlphaGroup::kCavityID};
    // As in the CLF database, a is the last index and is cut to the list: a = 4 with three names
    // gives three columns.
    const int nNames = std::min(a + 1, static_cast<int>(names.size()));
    auto* pColumns = new CHSEASubsystemTable;
    for (int k = 0; k < nNames; k++) pColumns->Add(names[static_cast<std::size_t>(k)]);
    pColumns->Add(CHSEASelfAdjustingGroup::kAverageColumn);
    auto* pGroup = MakeGroup<CHSEADlfAlphaGroup>("DLF Alpha Group #%d ", kTexts, kKinds, nKind, pColumns);
    if (!pGroup) return nullptr;
    if (CHSEADaqData* pDaq = ExperimentalData()) {
        const int n = static_cast<int>(pGroup->GetFrequencyCount());
        std::vector<double> alpha(static_cast<std::size_t>(n));
        // Column k belongs to name k because the names were added to the table in the same order.
        // One buffer serves all names and is copied out before the next call.
        for (int k = 0; k < nNames; k++) {
            pDaq->GetAveragedDlfAlpha(names[static_cast<std::size_t>(k)], alpha.data(), n, 1);
            for (int i = 0; i < n; i++) *pGroup->GetValuePtr(i, k) = alpha[static_cast<std::size_t>(i)];
        }
    }
    pGroup->CalcAverage();
    return pGroup;
}

// The DLF values include the largest CLFs of the CLF database, so its UpdateAll has to run first
// for these to be current. Groups refilled before a failure keep their new values.
int CHSEADlfAlphaDatabase::UpdateAll(CMElement* pProject) {
    for (CHSEADlfAlphaGroup* pGroup : Groups())
        if (!pGroup->Update(pProject)) return 0;
    return 1;
}

int CHSEADlfAlphaDatabase::GetDlfAlphaGroupCount() { return static_cast<int>(Groups().size()); }

CMElement* CHSEADlfAlphaDatabase::GetDlfAlphaGroup(int nIndex) {
    const auto groups = Groups();
    return nIndex >= 0 && nIndex < static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(nIndex)] : nullptr;
}
