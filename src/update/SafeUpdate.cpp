/*
 * Decides whether a proposed loss-factor value for a subsystem pair can stand at the current band,
 * and gathers the values that go with it. UpdateClf picks one of three routes from the kinds of
 * the two subsystems and the transmission CLFs around them, stores the value in m_PairValues,
 * compares it with the maxima and lets TrialApply test it on the live matrix. MakeUpdates then
 * copies the stored values into records. Model, results and band are shared state, set before any
 * check. Stored values point at subsystems held in m_Source, m_Receiver and the two lists, so
 * those must live as long as the values do.
 */
#include "update/SafeUpdate.h"

#include <algorithm>
#include <cstdarg>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/MessageChannel.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// The kinds whose change moves an internal DLF of the model: the model's internal DLF is its
// total DLF less its direct and internal CLFs (global CLFs are not counted in it).
bool ChangesInternalDlf(int nKind) {
    return nKind == UPDATE_DIRECT_CLF || nKind == UPDATE_TOTAL_DLF || nKind == UPDATE_INTERNAL_CLF;
}

}  // namespace

// =============================================================================================
// CSubsystem

CSafeUpdate::CSubsystem::CSubsystem(CSafeUpdate* pOwner, LPCTSTR lpszName) : m_pOwner(pOwner) {
    // A null or empty name leaves both names empty, and the kind and side then read as -1.
    if (lpszName && *lpszName)
        SetName(lpszName);
}

// Only one of the two names is written, and the cached kind, side and modal density stay. An
// object that is used again therefore needs Reset first, or its old base name would go on
// answering beside a new full name.
void CSafeUpdate::CSubsystem::SetName(LPCTSTR lpszName) {
    const CString strName(lpszName ? lpszName : "");
    if (CGfxUtil::GetWaveType(strName, TRUE) == -1)
        m_strBaseName = strName;
    else
        m_strFullName = strName;
}

const CString& CSafeUpdate::CSubsystem::GetBaseName() {
    if (m_strBaseName.IsEmpty() && !m_strFullName.IsEmpty())
        m_strBaseName = CGfxUtil::WithoutWaveSuffix(m_strFullName);
    return m_strBaseName;
}

const CString& CSafeUpdate::CSubsystem::GetFullName() {
    if (m_strFullName.IsEmpty() && !m_strBaseName.IsEmpty()) {
        // The context call receives a copy that it may rewrite with the wave sign. The result is
        // cached, so the context is asked once as long as the name comes back non-empty.
        CString strName = m_strBaseName;
        GetSystemContext().GetSubsystemType(strName, TRUE);
        m_strFullName = strName;
    }
    return m_strFullName;
}

int CSafeUpdate::CSubsystem::GetKind() {
    if (m_nKind == -1 && !GetBaseName().IsEmpty()) {
        CString strName = GetBaseName();
        const int nType = GetSystemContext().GetSubsystemType(strName, FALSE);
        // Types 0 to 4 count as structural and 5 upward as acoustic; a type of 3 gives 0 and a
        // type of 6 gives 1. A negative type leaves -1, which is also the "not read yet" mark, so
        // such a name is looked up again on the next call.
        m_nKind = nType >= 0 && nType <= 4 ? 0 : nType >= 5 ? 1 : -1;
    }
    return m_nKind;
}

int CSafeUpdate::CSubsystem::GetSide() {
    // Tested before the cache, so an empty name gives -1 without a lookup.
    if (GetBaseName().IsEmpty())
        return -1;
    if (m_nSide == -1)
        m_nSide = CGfxUtil::GetSide(GetBaseName());
    return m_nSide;
}

CString CSafeUpdate::CSubsystem::GetMirrorBaseName() {
    // SwapSideSuffix works in place, so it gets a copy and the cached name stays as it was.
    CString strName = GetBaseName();
    CGfxUtil::SwapSideSuffix(strName);
    return strName;
}

CString CSafeUpdate::CSubsystem::GetMirrorFullName() {
    CString strName = GetFullName();
    CGfxUtil::SwapSideSuffix(strName);
    return strName;
}

double CSafeUpdate::CSubsystem::GetModalDensity(int nBand) {
    CSEAModelData* pModel = m_pOwner ? m_pOwner->GetModelData() : nullptr;
    // Written as a negated comparison so that a NaN also counts as not yet read; the same form is
    // used for that reason throughout the checks below.
    if (!(m_dModalDensity > 0) && pModel && !GetFullName().IsEmpty())
        m_dModalDensity = pModel->GetModalDensity(GetFullName(), nBand);
    return m_dModalDensity;
}

void CSafeUpdate::CSubsystem::Reset() {
    m_strBaseName.Empty();
    m_strFullName.Empty();
    m_dModalDensity = 0.0;
    m_nKind = -1;
    m_nSide = -1;
}

// =============================================================================================
// CSubsystemList

CSafeUpdate::CSubsystem* CSafeUpdate::CSubsystemList::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_Members[static_cast<std::size_t>(nIndex)].get();
}

CSafeUpdate::CSubsystem* CSafeUpdate::CSubsystemList::Add(LPCTSTR lpszName) {
    auto p = std::make_unique<CSubsystem>(m_pOwner, lpszName);
    // The comparison is on base names, so two names that differ only in their wave suffix count as
    // one member. The new object is dropped on a match, and callers that need the existing member
    // look it up with FindByName.
    if (IndexOfName(p->GetBaseName()) >= 0)
        return nullptr;
    m_Members.push_back(std::move(p));
    // Members are held through unique_ptr, so the returned pointer stays valid when the vector
    // grows. Pending values rely on this.
    return m_Members.back().get();
}

int CSafeUpdate::CSubsystemList::IndexOf(const CSubsystem* pMember) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_Members[static_cast<std::size_t>(i)].get() == pMember)
            return i;
    return -1;
}

int CSafeUpdate::CSubsystemList::IndexOfName(LPCTSTR lpszBaseName) const {
    const CString strName(lpszBaseName ? lpszBaseName : "");
    for (int i = 0; i < GetCount(); ++i)
        if (m_Members[static_cast<std::size_t>(i)]->GetBaseName() == strName)
            return i;
    return -1;
}

// The wave suffix is stripped first, so a full name or a base name finds the same member. An
// unknown name gives index -1, which GetAt turns into null.
CSafeUpdate::CSubsystem* CSafeUpdate::CSubsystemList::FindByName(LPCTSTR lpszName) const {
    return GetAt(IndexOfName(CGfxUtil::WithoutWaveSuffix(CString(lpszName ? lpszName : ""))));
}

BOOL CSafeUpdate::CSubsystemList::RemoveByName(LPCTSTR lpszName) {
    const int i = IndexOfName(CGfxUtil::WithoutWaveSuffix(CString(lpszName ? lpszName : "")));
    if (i < 0)
        return FALSE;
    RemoveAt(i);
    return TRUE;
}

// A count past the end is cut: with 5 members, RemoveAt(3, 10) erases members 3 and 4. The erased
// subsystems are destroyed, so no pending value may still point at them.
void CSafeUpdate::CSubsystemList::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nIndex >= GetCount() || nCount <= 0)
        return;
    const int nEnd = std::min(GetCount(), nIndex + nCount);
    m_Members.erase(m_Members.begin() + nIndex, m_Members.begin() + nEnd);
}

// =============================================================================================
// CPairValList

CSafeUpdate::CPairVal* CSafeUpdate::CPairValList::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_Entries[static_cast<std::size_t>(nIndex)].get();
}

int CSafeUpdate::CPairValList::Find(CSubsystem* pSource, CSubsystem* pReceiver, int nKind, int nBand) const {
    for (int i = 0; i < GetCount(); ++i) {
        const CPairVal& e = *m_Entries[static_cast<std::size_t>(i)];
        if (e.m_nKind != nKind || e.m_nBand != nBand)
            continue;
        // Identity comes first because it also matches entries whose source or receiver is null;
        // the name comparison below needs all four pointers.
        if (e.m_pSource == pSource && e.m_pReceiver == pReceiver)
            return i;
        if (e.m_pSource && e.m_pReceiver && pSource && pReceiver &&
            e.m_pSource->GetBaseName() == pSource->GetBaseName() &&
            e.m_pReceiver->GetBaseName() == pReceiver->GetBaseName())
            return i;
    }
    return -1;
}

// Entries lacking a source or receiver never match here, unlike in Find, which can match them by
// identity.
int CSafeUpdate::CPairValList::FindByName(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind, int nBand) const {
    const CString s = CGfxUtil::WithoutWaveSuffix(CString(lpszSource ? lpszSource : ""));
    const CString r = CGfxUtil::WithoutWaveSuffix(CString(lpszReceiver ? lpszReceiver : ""));
    for (int i = 0; i < GetCount(); ++i) {
        const CPairVal& e = *m_Entries[static_cast<std::size_t>(i)];
        if (e.m_nKind == nKind && e.m_nBand == nBand && e.m_pSource && e.m_pReceiver &&
            e.m_pSource->GetBaseName() == s && e.m_pReceiver->GetBaseName() == r)
            return i;
    }
    return -1;
}

void CSafeUpdate::CPairValList::SetValue(CSubsystem* pSource, CSubsystem* pReceiver, int nKind, int nBand,
                                         double dValue) {
    // An existing entry is overwritten, so a key holds one value and the latest wins. The entry
    // keeps the subsystem pointers it was made with, even when it was matched by name.
    const int i = Find(pSource, pReceiver, nKind, nBand);
    if (i >= 0) {
        m_Entries[static_cast<std::size_t>(i)]->m_dValue = dValue;
        return;
    }
    // The subsystems are not copied. Whoever passes them must keep them alive until the entry is
    // removed.
    auto p = std::make_unique<CPairVal>();
    p->m_pSource = pSource;
    p->m_pReceiver = pReceiver;
    p->m_nKind = nKind;
    p->m_nBand = nBand;
    p->m_dValue = dValue;
    m_Entries.push_back(std::move(p));
}

// A stored zero and a missing entry look the same to the caller, so callers test for a value above
// 0 before using it and otherwise fall back on the model or the results.
double CSafeUpdate::CPairValList::GetValue(CSubsystem* pSource, CSubsystem* pReceiver, int nKind, int nBand) const {
    const int i = Find(pSource, pReceiver, nKind, nBand);
    return i >= 0 ? m_Entries[static_cast<std::size_t>(i)]->m_dValue : 0.0;
}

double CSafeUpdate::CPairValList::GetValueByName(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind,
                                                 int nBand) const {
    const int i = FindByName(lpszSource, lpszReceiver, nKind, nBand);
    return i >= 0 ? m_Entries[static_cast<std::size_t>(i)]->m_dValue : 0.0;
}

void CSafeUpdate::CPairValList::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nIndex >= GetCount() || nCount <= 0)
        return;
    const int nEnd = std::min(GetCount(), nIndex + nCount);
    m_Entries.erase(m_Entries.begin() + nIndex, m_Entries.begin() + nEnd);
}

// =============================================================================================
// CTrClfMgr

void CSafeUpdate::CTrClfMgr::LoadTrClfs() {
    // Lookups gather the spectra once. The pointers belong to the project's elements, so call this
    // again after transmission data have been added or removed there.
    m_bLoaded = TRUE;
    m_Functions.clear();
    CMElement* pProject = m_pOwner ? m_pOwner->GetProject() : nullptr;
    if (!pProject)
        return;
    for (int i = 0; i < pProject->GetChildCount(); ++i) {
        auto* pData = dynamic_cast<CHSEAGeneralData*>(pProject->GetChild(i));
        if (!pData || pData->GetDataType() != kTransmissionClfDataType)
            continue;
        // Only direct children of a matching data set are looked at; children of another class are
        // passed over.
        for (int j = 0; j < pData->GetChildCount(); ++j)
            if (auto* f = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(j)))
                m_Functions.push_back(f);
    }
}

double CSafeUpdate::CTrClfMgr::GetTrClf(LPCTSTR lpszName1, LPCTSTR lpszName2, int nBand, BOOL bExact) {
    if (!m_bLoaded)
        LoadTrClfs();
    ISystemContext& context = GetSystemContext();
    // Both the asked and the stored names go through the same wave-sign call, so a name stored
    // without a sign can still match one given with it.
    const CString a = context.GetNameWithWaveSign(lpszName1);
    const CString b = context.GetNameWithWaveSign(lpszName2);
    for (CHSEAClfFunction* f : m_Functions) {
        // Spectra may have different numbers of bands; one that doesn't reach this band is skipped
        // and the search goes on. A band of -1 skips them all and gives 0.
        if (nBand < 0 || nBand >= static_cast<int>(f->GetFrequencyCount()))
            continue;
        const CString s = context.GetNameWithWaveSign(f->GetPairSubsystemName(0));
        const CString r = context.GetNameWithWaveSign(f->GetPairSubsystemName(1));
        // The first match ends the search even when its value is 0. Value index 0 runs from the
        // pair's first subsystem to its second, and index 1 runs back.
        if (s == a && r == b)
            return *f->GetClfValuePtr(nBand, 0);
        if (!bExact && r == a && s == b)
            return *f->GetClfValuePtr(nBand, 1);
    }
    return 0.0;
}

// =============================================================================================
// CUpdateList

UPDATE* CSafeUpdate::CUpdateList::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_Records[static_cast<std::size_t>(nIndex)].get();
}

int CSafeUpdate::CUpdateList::Add(std::unique_ptr<UPDATE> pRecord) {
    m_Records.push_back(std::move(pRecord));
    return GetCount() - 1;
}

// Ownership passes to the caller, and the records behind the taken one move down by one index. An
// index out of range gives null.
std::unique_ptr<UPDATE> CSafeUpdate::CUpdateList::Take(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    auto p = std::move(m_Records[static_cast<std::size_t>(nIndex)]);
    m_Records.erase(m_Records.begin() + nIndex);
    return p;
}

std::vector<std::unique_ptr<UPDATE>> CSafeUpdate::CUpdateList::TakeAll() {
    std::vector<std::unique_ptr<UPDATE>> records;
    // Swapping with an empty vector hands over every record in its order and leaves the list empty
    // and ready for use.
    records.swap(m_Records);
    return records;
}

void CSafeUpdate::CUpdateList::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nIndex >= GetCount() || nCount <= 0)
        return;
    const int nEnd = std::min(GetCount(), nIndex + nCount);
    m_Records.erase(m_Records.begin() + nIndex, m_Records.begin() + nEnd);
}

void CSafeUpdate::CUpdateList::RemoveAll() { m_Records.clear(); }

// Defined here because the header only forward-declares UPDATE, and unique_ptr needs the complete
// type to delete a record.
CSafeUpdate::CUpdateList::~CUpdateList() = default;

// =============================================================================================
// CSafeUpdate

CSafeUpdate::CSafeUpdate() : m_Source(this), m_Receiver(this), m_PathList(this), m_PlainList(this), m_TrClfs(this) {}

CSafeUpdate::~CSafeUpdate() = default;

CMElement* CSafeUpdate::GetProject() const {
    if (!m_pModel)
        return nullptr;
    CMElement* p = m_pModel;
    while (p->GetParent())
        p = p->GetParent();
    // A model without a parent is its own top element and therefore not in a project tree, so the
    // context's project is used instead.
    return p == m_pModel ? GetSystemContext().GetProject() : p;
}

// Pending values may point at members of these lists, which are destroyed here, so clear them with
// ResetPairValues at the same time.
void CSafeUpdate::ResetSubsystems() {
    m_Source.Reset();
    m_Receiver.Reset();
    m_PathList.RemoveAll();
    m_PlainList.RemoveAll();
}

CSafeUpdate::CSubsystem* CSafeUpdate::GetSubsystem(int i) {
    switch (i) {
        case 0: return &m_Source;
        case 2: return &m_Receiver;
        case 1:
            // Adding a placeholder keeps the result non-null for index 1, so callers can Reset and
            // name it straight away.
            if (m_PathList.GetCount() == 0)
                m_PathList.Add("");
            return m_PathList.GetAt(0);
        default: return nullptr;
    }
}

void CSafeUpdate::Message(UINT nID, ...) {
    if (!m_nShowMessages)
        return;
    static CMessageChannel channel;
    va_list ap;
    va_start(ap, nID);
    channel.ShowV(nID, ap);
    va_end(ap);
}

double CSafeUpdate::GetBandFrequency() const {
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    return pBands ? pBands->GetFrequency(m_nBand) : 0.0;
}

BOOL CSafeUpdate::IsSymmetricModel() const {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pModel);
    return pModel && pModel->m_bSymmetricCopy;
}

BOOL CSafeUpdate::IsConnected(CSubsystem& a, CSubsystem& b) {
    return GetSystemContext().IsConnected(a.GetFullName(), b.GetFullName());
}

std::vector<CString> CSafeUpdate::GetConnected(CSubsystem& s) {
    CHSEASubsystemTable table;
    GetSystemContext().GetConnectedSubsystems(s.GetFullName(), table);
    std::vector<CString> names;
    for (int i = 0; i < table.GetCount(); ++i)
        names.push_back(table.GetName(i));
    return names;
}

double CSafeUpdate::GetDirectClf(LPCTSTR lpszFrom, LPCTSTR lpszTo) {
    if (!m_pModel)
        return 0.0;
    const double d = m_pModel->GetDirectClf(lpszFrom, lpszTo, m_nBand);
    // Negative and NaN values become 0, so callers can take 0 as "no CLF".
    return d > 0 ? d : 0.0;
}

double CSafeUpdate::GetResultGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    if (!m_pResultData)
        return 0.0;
    const double d = m_pResultData->GetGlobalClf(lpszSource, lpszReceiver, m_nBand, -1, nullptr);
    return d > 0 ? d : 0.0;
}

CString CSafeUpdate::FindCavityBehindSource(CSubsystem& source, CSubsystem& receiver) {
    if (source.GetKind() != 0 || receiver.GetKind() != 1)
        return CString();
    return FindCavityAcross(source, receiver, TRUE);
}

CString CSafeUpdate::FindCavityBeyondReceiver(CSubsystem& source, CSubsystem& receiver) {
    // The roles are turned round here: the receiver is the structure being crossed and the source
    // is the known cavity, so the transmission CLF is read from the source outwards.
    if (source.GetKind() != 1 || receiver.GetKind() != 0)
        return CString();
    return FindCavityAcross(receiver, source, FALSE);
}

CString CSafeUpdate::FindCavityAcross(CSubsystem& structure, CSubsystem& cavity, BOOL bIntoCavity) {
    if (!IsConnected(structure, cavity))
        return CString();
    for (const CString& strName : GetConnected(structure)) {
        CSubsystem other(this, strName);
        // The given cavity is connected to the structure as well and must be left out, otherwise
        // it could be found as its own neighbour.
        if (other.GetKind() != 1 || other.GetBaseName() == cavity.GetBaseName())
            continue;
        // Only an exact direction counts, so a spectrum stored for the opposite direction doesn't
        // make a cavity qualify. When several qualify, the order of the connection table decides.
        const double T = bIntoCavity ? m_TrClfs.GetTrClf(other.GetFullName(), cavity.GetFullName(), m_nBand, TRUE)
                                     : m_TrClfs.GetTrClf(cavity.GetFullName(), other.GetFullName(), m_nBand, TRUE);
        if (T > 0)
            return other.GetFullName();
    }
    return CString();
}

void CSafeUpdate::CollectSharedStructures(CSubsystem& first, CSubsystem& second, CSubsystemList& list) {
    const std::vector<CString> others = GetConnected(second);
    // Base names are compared because the two connection tables may carry different wave suffixes
    // for the same structure.
    std::vector<CString> otherBases;
    for (const CString& s : others)
        otherBases.push_back(CGfxUtil::WithoutWaveSuffix(s));
    for (const CString& strName : GetConnected(first)) {
        CSubsystem w(this, strName);
        if (w.GetKind() != 0)
            continue;
        if (std::find(otherBases.begin(), otherBases.end(), w.GetBaseName()) == otherBases.end())
            continue;
        list.Add(strName);  // skipped when the base name is there already
    }
}

double CSafeUpdate::GetClfOverTdlf(LPCTSTR lpszFrom, LPCTSTR lpszTo) {
    if (!m_pModel)
        return 0.0;
    const double dClf = m_pModel->GetDirectClf(lpszFrom, lpszTo, m_nBand);
    const double dTdlf = m_pModel->GetTotalDlf(lpszTo, m_nBand);
    // Guards the division. A NaN total passes this test but is caught by the comparison below,
    // which gives 0.
    if (!(dTdlf != 0))
        return 0.0;
    // The share of the sending side's energy that the path sets up in lpszTo: a CLF of 0.002 into
    // a structure with a total DLF of 0.04 gives 0.05.
    const double q = dClf / dTdlf;
    return q > 0 ? q : 0.0;
}

// Takes from the transmission CLF what is already accounted for: the global CLF from the results
// and the path through each listed structure. With T 0.010, G 0.002 and two structures with v
// 0.04, k 0.05 and v 0.02, k 0.1, the paths take 0.002 each and 0.004 remains. The result can be
// negative, and callers must handle that.
double CSafeUpdate::GetRemainingTrClf(CSubsystem& cavity, CSubsystemList& structures, CSubsystem& receiver,
                                      BOOL bWithPending) {
    const double T = m_TrClfs.GetTrClf(cavity.GetFullName(), receiver.GetFullName(), m_nBand, TRUE);
    const double G = GetResultGlobalClf(cavity.GetFullName(), receiver.GetFullName());
    double dSum = 0.0;
    for (int i = 0; i < structures.GetCount(); ++i) {
        CSubsystem* w = structures.GetAt(i);
        const double k = GetClfOverTdlf(cavity.GetFullName(), w->GetFullName());
        double v = 0.0;
        if (bWithPending) {
            v = m_PairValues.GetValue(w, &receiver, UPDATE_DIRECT_CLF, m_nBand);
            // On a model with mirrored sides, the change may be pending on the opposite structure
            // only; its value then stands in before the model's own CLF is used.
            if (!(v > 0))
                v = m_PairValues.GetValueByName(w->GetMirrorBaseName(), receiver.GetBaseName(), UPDATE_DIRECT_CLF,
                                                m_nBand);
        }
        if (!(v > 0))
            v = m_pModel ? m_pModel->GetDirectClf(w->GetFullName(), receiver.GetFullName(), m_nBand) : 0.0;
        dSum += v * k;
    }
    return T - G - dSum;
}

// Turns round the sum in GetRemainingTrClf: what the other structures leave of the transmission
// CLF, divided by this structure's energy share, is the largest CLF it may have. A remainder of
// 0.004 and a share of 0.05 give 0.08.
double CSafeUpdate::GetPathMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    CSubsystem s(this, lpszSource), r(this, lpszReceiver);
    const CString strCavity = FindCavityBehindSource(s, r);
    if (strCavity.IsEmpty())
        return 0.0;
    CSubsystem c(this, strCavity);
    CSubsystemList w(this);
    CollectSharedStructures(c, r, w);
    // The source must not be in the sum, since its CLF is the unknown being solved for.
    w.RemoveByName(s.GetBaseName());
    BOOL bSymmetric = IsSymmetricModel();
    // The mirror structure is solved for together with the source, so it leaves the sum too. If it
    // isn't among the shared structures, there is nothing to split with and the plain bound is
    // used.
    if (bSymmetric && !w.RemoveByName(s.GetMirrorBaseName()))
        bSymmetric = FALSE;
    const double X = GetRemainingTrClf(c, w, r, FALSE);
    double Y = GetClfOverTdlf(c.GetFullName(), s.GetFullName());
    if (bSymmetric) {
        const double Z = GetClfOverTdlf(c.GetMirrorFullName(), s.GetMirrorFullName());
        // Both sides carry the same unknown CLF, so their shares add up; with no share found for
        // the mirror, it is taken as equal. A share of 0.05 on each side halves the bound above
        // from 0.08 to 0.04.
        Y = Z > 0 ? Y + Z : 2 * Y;
    }
    if (!(Y > 0))
        return 0.0;
    const double dBound = X / Y;
    return dBound > 0 ? dBound : 0.0;
}

double CSafeUpdate::GetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    const double B = GetPathMaxClf(lpszSource, lpszReceiver);
    CSubsystem s(this, lpszSource), r(this, lpszReceiver);
    const double M = m_pModel ? m_pModel->GetMaxClf(s.GetBaseName(), r.GetBaseName(), m_nBand, TRUE) : 0.0;
    // A value of 0 means "no limit known", so it must not win as the smaller one. M 0.05 with B
    // 0.08 gives 0.05, M 0.05 with B 0 also gives 0.05, and M 0 with B 0.08 gives 0.08.
    if (M > 0 && (!(B > 0) || M <= B))
        return M;
    return B > 0 ? B : 0.0;
}

// The value is stored before it is checked because the checks read the pending values. It stays
// stored after a refusal too, until ResetPairValues or a new value for the same key.
int CSafeUpdate::UpdateClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind, double dValue) {
    CSubsystem s(this, lpszSource), r(this, lpszReceiver);
    if (nKind == UPDATE_DIRECT_CLF) {
        // A structure into a cavity with a cavity behind it: through the cavity.
        CString strCavity = FindCavityBehindSource(s, r);
        if (!strCavity.IsEmpty()) {
            // SetName fills only one name, so the Reset is needed to drop the other name and the
            // cached kind of the previous use.
            m_Source.Reset();
            m_Source.SetName(strCavity);
            m_Receiver.Reset();
            m_Receiver.SetName(r.GetFullName());
            // The structure takes the first place in the path list before the shared structures
            // are collected. Collecting then skips it by its base name instead of adding it twice,
            // and GetRemainingTrClf counts its new value once.
            CSubsystem* pPath = GetSubsystem(1);
            pPath->Reset();
            pPath->SetName(s.GetFullName());
            CollectSharedStructures(m_Source, m_Receiver, m_PathList);
            m_PairValues.SetValue(pPath, &m_Receiver, UPDATE_DIRECT_CLF, m_nBand, dValue);
            return RouteThroughCavity(pPath, &m_Receiver, &m_Source);
        }
        // A cavity into a structure with a cavity beyond it.
        strCavity = FindCavityBeyondReceiver(s, r);
        if (!strCavity.IsEmpty()) {
            m_Receiver.Reset();
            m_Receiver.SetName(strCavity);
            m_Source.Reset();
            m_Source.SetName(s.GetFullName());
            CSubsystem* pPath = GetSubsystem(1);
            pPath->Reset();
            pPath->SetName(r.GetFullName());
            CollectSharedStructures(m_Source, m_Receiver, m_PathList);
            m_PairValues.SetValue(&m_Source, pPath, UPDATE_DIRECT_CLF, m_nBand, dValue);
            return CheckCavityToStructure(&m_Source, pPath);
        }
        // Two cavities joined by a transmission CLF: their CLF follows from the structures.
        if (s.GetKind() == 1 && r.GetKind() == 1 &&
            m_TrClfs.GetTrClf(s.GetFullName(), r.GetFullName(), m_nBand, TRUE) > 0) {
            Message(IDS_CAVITY_PAIR_HAS_TRANSMISSION_CLF, s.GetFullName().GetString(), r.GetFullName().GetString());
            return 0;
        }
    }
    // The pending value outlives this call, so it must point at list members and not at the locals
    // s and r. Add gives null when the base name is already listed, and the existing member is
    // then used.
    CSubsystem* pSource = m_PlainList.Add(lpszSource);
    if (!pSource)
        pSource = m_PlainList.FindByName(s.GetBaseName());
    CSubsystem* pReceiver = m_PlainList.Add(lpszReceiver);
    if (!pReceiver)
        pReceiver = m_PlainList.FindByName(r.GetBaseName());
    m_PairValues.SetValue(pSource, pReceiver, nKind, m_nBand, dValue);
    // All pending values are compared, not just the new one, because a direct and a global CLF of
    // one pair share a single maximum.
    if (AnyPairOverMax())
        return 0;
    return TrialApply() ? 0 : 1;
}

// Works in a fixed order: the asked-for CLF is checked first, then the cavity-to-receiver CLF is
// derived from it, limited and stored, and the trial runs last with both values pending.
int CSafeUpdate::RouteThroughCavity(CSubsystem* pSource, CSubsystem* pReceiver, CSubsystem* pCavity) {
    const double v = m_PairValues.GetValue(pSource, pReceiver, UPDATE_DIRECT_CLF, m_nBand);
    if (!(v > 0)) {
        Message(IDS_ROUTED_CLF_NOT_POSITIVE, pSource->GetFullName().GetString(), pReceiver->GetFullName().GetString(),
                GetBandFrequency());
        return 0;
    }
    if (LimitPair(pSource, pReceiver, UPDATE_DIRECT_CLF, m_nBand, FALSE))
        return 0;
    // The new CLF is already pending and its structure is in the path list, so this is the
    // remainder after the change.
    const double X = GetRemainingTrClf(*pCavity, m_PathList, *pReceiver, TRUE);
    const double K = GetDirectClf(pCavity->GetFullName(), pReceiver->GetFullName());
    double dSpare = 0.0;
    // Raising the cavity's CLF lowers its internal DLF by the same amount, so the rise may use up
    // all but 1 % of its total DLF. With an internal DLF of 0.002 and a total of 0.05, 0.0015 is
    // spare; from a present CLF of 0.001 the ceiling is 0.0025, even if the remainder is 0.004.
    if (m_pModel)
        dSpare = m_pModel->GetIntrinsicDlf(pCavity->GetFullName(), m_nBand) -
                 0.01 * m_pModel->GetTotalDlf(pCavity->GetFullName(), m_nBand);
    if (!(dSpare > 0))
        dSpare = 0.0;
    m_PairValues.SetValue(pCavity, pReceiver, UPDATE_DIRECT_CLF, m_nBand, std::min(X, K + dSpare));
    LimitPair(pCavity, pReceiver, UPDATE_DIRECT_CLF, m_nBand, TRUE);
    // Tested after limiting, since both a negative remainder and a maximum already used up by the
    // global CLF can bring the value to 0 or below.
    if (!(m_PairValues.GetValue(pCavity, pReceiver, UPDATE_DIRECT_CLF, m_nBand) > 0)) {
        Message(IDS_ROUTED_CLF_NOT_POSITIVE, pCavity->GetFullName().GetString(), pReceiver->GetFullName().GetString(),
                GetBandFrequency());
        return 0;
    }
    return TrialApply() ? 0 : 1;
}

int CSafeUpdate::CheckCavityToStructure(CSubsystem* pSource, CSubsystem* pReceiver) {
    if (!(m_PairValues.GetValue(pSource, pReceiver, UPDATE_DIRECT_CLF, m_nBand) > 0)) {
        Message(IDS_ROUTED_CLF_NOT_POSITIVE, pReceiver->GetFullName().GetString(), pSource->GetFullName().GetString(),
                GetBandFrequency());
        return 0;
    }
    if (LimitPair(pSource, pReceiver, UPDATE_DIRECT_CLF, m_nBand, FALSE))
        return 0;
    return TrialApply() ? 0 : 1;
}

// The maximum holds for direct and global CLF together. The half that isn't in this entry comes
// from the pending values first and then from the model or the results. Other kinds leave both
// halves at 0 and pass.
int CSafeUpdate::LimitPairAt(int nIndex, BOOL bAdjust) {
    CPairVal* e = m_PairValues.GetAt(nIndex);
    if (!e || !e->m_pSource || !e->m_pReceiver)
        return 0;
    CSubsystem* p = e->m_pSource;
    CSubsystem* q = e->m_pReceiver;
    double D = 0.0, G = 0.0;
    if (e->m_nKind == UPDATE_DIRECT_CLF) {
        D = e->m_dValue;
        G = m_PairValues.GetValue(p, q, UPDATE_GLOBAL_CLF, e->m_nBand);
        if (!(G > 0))
            G = GetResultGlobalClf(p->GetFullName(), q->GetFullName());
    } else if (e->m_nKind == UPDATE_GLOBAL_CLF) {
        G = e->m_dValue;
        D = m_PairValues.GetValue(p, q, UPDATE_DIRECT_CLF, e->m_nBand);
        if (!(D > 0))
            D = GetDirectClf(p->GetFullName(), q->GetFullName());
    }
    if (!(D > 0))
        D = 0.0;
    if (!(G > 0))
        G = 0.0;
    if (!(D > 0) && !(G > 0))
        return 0;
    // A sum equal to the maximum passes, and a maximum of 0 sets no limit. With M 0.05, G 0.01 and
    // a pending direct CLF of 0.06, the sum of 0.07 is over, and adjusting cuts the entry to 0.04.
    const double M = m_pModel ? m_pModel->GetMaxClf(p->GetBaseName(), q->GetBaseName(), e->m_nBand, TRUE) : 0.0;
    if (!(M > 0) || D + G <= M)
        return 0;
    if (!bAdjust && m_nShowMessages)
        Message(IDS_CLF_OVER_MAXIMUM, p->GetBaseName().GetString(), q->GetBaseName().GetString(), GetBandFrequency());
    else
        e->m_dValue = e->m_nKind == UPDATE_DIRECT_CLF ? M - G : M - D;
    return 1;
}

int CSafeUpdate::LimitPair(CSubsystem* pSource, CSubsystem* pReceiver, int nKind, int nBand, BOOL bAdjust) {
    for (int i = 0; i < m_PairValues.GetCount(); ++i) {
        CPairVal* e = m_PairValues.GetAt(i);
        // Matched by identity only, so pass the same subsystem objects that the entry was stored
        // with.
        if (e->m_pSource == pSource && e->m_pReceiver == pReceiver && e->m_nKind == nKind && e->m_nBand == nBand)
            return LimitPairAt(i, bAdjust);
    }
    return 0;
}

int CSafeUpdate::AnyPairOverMax() {
    for (int i = 0; i < m_PairValues.GetCount(); ++i)
        if (LimitPairAt(i, FALSE))
            return 1;
    return 0;
}

// Changes the live model for a moment, so nothing else may read or write that model during the
// call. Without a model or a named source there is nothing to test, and 0 lets the change through.
int CSafeUpdate::TrialApply() {
    if (!m_pModel)
        return 0;
    // The sources of the pending values, in order of first appearance: each must keep a positive
    // internal DLF, also one whose change (a global CLF) does not move it.
    std::vector<CSubsystem*> sources;
    for (int i = 0; i < m_PairValues.GetCount(); ++i) {
        CPairVal* e = m_PairValues.GetAt(i);
        if (!e->m_pSource || e->m_pSource->GetBaseName().IsEmpty())
            continue;
        const bool bSeen = std::any_of(sources.begin(), sources.end(), [&](CSubsystem* p) {
            return p->GetBaseName() == e->m_pSource->GetBaseName();
        });
        if (!bSeen)
            sources.push_back(e->m_pSource);
    }
    if (sources.empty())
        return 0;

    // The band of the loss-factor matrix as it stands, to be put back bit for bit: a value
    // applied and applied back passes through the modal density and may round.
    CHSEAMatrixFunction* M = m_pModel->GetEtaMatrix(FALSE);
    std::vector<double> saved;
    const int nRows = M ? static_cast<int>(M->GetRowCount()) : 0;
    const int nCols = M ? static_cast<int>(M->GetColCount()) : 0;
    const bool bInBand = M && m_nBand >= 0 && m_nBand < static_cast<int>(M->GetFrequencyCount());
    if (bInBand)
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < nCols; ++c)
                saved.push_back(*M->GetValuePtr(m_nBand, r, c));
    // The trial's own ApplyUpdate calls must not leave the model marked differently, so the flag
    // is put back last.
    const int nUpdateFlag = m_pModel->GetUpdateFlag();

    std::vector<std::unique_ptr<UPDATE>> applied;
    // All values are applied before any result is read, because several of them can act on the
    // internal DLF of the same source.
    for (int i = 0; i < m_PairValues.GetCount(); ++i) {
        CPairVal* e = m_PairValues.GetAt(i);
        if (!e->m_pSource || !ChangesInternalDlf(e->m_nKind))
            continue;
        auto u = std::make_unique<UPDATE>();
        u->Name1 = e->m_pSource->GetFullName();
        // A total DLF belongs to one subsystem, so the source is named on both sides; the same
        // holds when the receiver is missing or unnamed.
        u->Name2 = e->m_nKind == UPDATE_TOTAL_DLF || !e->m_pReceiver || e->m_pReceiver->GetFullName().IsEmpty()
                       ? u->Name1
                       : e->m_pReceiver->GetFullName();
        u->Type = e->m_nKind;
        u->Band = e->m_nBand;
        u->NewValue = e->m_dValue;
        // Only updates that the model took are kept for undoing; one it rejected has nothing to
        // take back.
        if (m_pModel->ApplyUpdate(u.get(), 0))
            applied.push_back(std::move(u));
    }

    int nResult = 0;
    for (CSubsystem* s : sources) {
        if (!(m_pModel->GetIntrinsicDlf(s->GetFullName(), m_nBand) > 0)) {
            Message(IDS_IDLF_NOT_POSITIVE, s->GetBaseName().GetString(), GetBandFrequency());
            nResult = 1;
            break;
        }
    }

    // Undone from last to first: if two updates changed the same value from 1 to 2 and from 2 to
    // 3, their old values 2 and then 1 lead back to the start, while the other order would end at
    // 2.
    for (auto it = applied.rbegin(); it != applied.rend(); ++it) {
        (*it)->NewValue = (*it)->OldValue;
        m_pModel->ApplyUpdate(it->get(), 0);
    }
    // Written back in the same row and column order as it was read, after the undo, so that the
    // exact saved numbers are the last ones stored.
    if (bInBand) {
        std::size_t n = 0;
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < nCols; ++c)
                *M->GetValuePtr(m_nBand, r, c) = saved[n++];
    }
    m_pModel->SetUpdateFlag(nUpdateFlag);
    return nResult;
}

int CSafeUpdate::MakeUpdates(LPCTSTR lpszComment) {
    // Records from an earlier call that weren't taken are deleted here, so pointers obtained
    // through GetAt become invalid.
    m_Updates.RemoveAll();
    for (int i = 0; i < m_PairValues.GetCount(); ++i) {
        CPairVal* e = m_PairValues.GetAt(i);
        auto u = std::make_unique<UPDATE>();
        u->Name1 = e->m_pSource ? e->m_pSource->GetFullName() : CString();
        u->Name2 = e->m_pReceiver ? e->m_pReceiver->GetFullName() : CString();
        // A null comment becomes an empty third name.
        u->Name3 = lpszComment ? lpszComment : "";
        u->Type = e->m_nKind;
        u->Band = m_nBand;
        u->NewValue = e->m_dValue;
        m_Updates.Add(std::move(u));
    }
    return m_Updates.GetCount();
}
