/*
 * Keeps a set of frequency bands and the standard octave and third-octave tables. A set is three
 * parallel vectors, changed together so that one index means one band. Calls on the dual interface
 * pass through DualCall to the automation methods, which check their arguments and throw dispatch
 * errors, and from there to the plain methods, which tolerate a bad index. The functions at the
 * end read only the constant tables. Bands are never sorted here, so the comparisons that merge
 * lists rely on bands having been added in ascending order.
 */
#include "core/OctaveManager.h"

#include <algorithm>
#include <cmath>

#include "core/AttrAutomation.h"
#include "core/GfxCalc.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleObjectFactory.h"

namespace {

// Centre i lies between edges i and i + 1, so neighbouring bands share an edge. Centres and edges
// must stay ascending: the range selection stops at the first centre past the end, and the edge
// searches take the first match.
const double kThirdCentres[43] = {
    1.25, 1.6,  2.0,  2.5,  3.15, 4.0,  5.0,  6.3,  8.0,  10,    12.5,  16,    20,    25,    31.5,
    40,   50,   63,   80,   100,  125,  160,  200,  250,  315,   400,   500,   630,   800,   1000,
    1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
const double kThirdEdges[44] = {
    1.12, 1.4,  1.8,  2.24, 2.8,  3.55, 4.5,  5.6,  7.1,  9.0,   11.2,  14.1,  17.8,  22.4,  28.2,
    35.5, 44.7, 56.2, 70.8, 89.1, 112,  141,  178,  224,  282,   355,   447,   562,   708,   891,
    1122, 1413, 1778, 2239, 2818, 3548, 4467, 5623, 7079, 8913, 11220, 14130, 17780, 22390};
const double kOctaveCentres[14] = {2, 4, 8, 16, 31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
// Fifteen edges enclose fourteen bands; the band of 1000, index 9, runs from edge 9 (710) to edge
// 10 (1420).
const double kOctaveEdges[15] = {1, 3, 6, 11, 22, 44, 88, 177, 355, 710, 1420, 2840, 5680, 11360, 22720};

// A view of one pair of constant tables; it owns nothing.
struct StandardTable {
    const double* centres;
    const double* edges;
    int count;  // bands; edges hold count + 1 values
};

// Domain 0 is third-octave and 1 is octave. For any other value t is left unset and must not be
// read.
bool GetTable(int nDomainType, StandardTable& t) {
    if (nDomainType == 0) {
        t = {kThirdCentres, kThirdEdges, 43};
        return true;
    }
    if (nDomainType == 1) {
        t = {kOctaveCentres, kOctaveEdges, 14};
        return true;
    }
    return false;
}

enum class Pick { Centre, Lower, Upper };

// The selection rule shared by the standard-table functions.
BOOL SelectStandard(int nDomainType, double dStart, double dEnd, std::vector<double>& out, Pick pick,
                    BOOL bOtherDomains) {
    // Cleared before any test, so a refused call returns an empty list and not old content.
    out.clear();
    // Domain -1 and a reversed range fail whatever bOtherDomains says; that flag decides only for
    // other domains without a table.
    if (nDomainType == -1 || dStart > dEnd)
        return FALSE;
    StandardTable t;
    if (!GetTable(nDomainType, t))
        return bOtherDomains;
    // Both limits at zero mean no limit. A range of 0 to 100 is an ordinary range.
    const bool bAll = dStart == 0.0 && dEnd == 0.0;
    for (int i = 0; i < t.count; ++i) {
        const double c = t.centres[i];
        if (!bAll) {
            if (c > dEnd)
                break;
            if (c < dStart)
                continue;
        }
        // The range is tested on the centre even when edges are wanted, which keeps the three
        // lists parallel. Octaves from 500 to 1000 give centres 500 and 1000, lowers 355 and 710,
        // uppers 710 and 1420.
        out.push_back(pick == Pick::Centre ? c : pick == Pick::Lower ? t.edges[i] : t.edges[i + 1]);
    }
    return TRUE;
}

// The sign is tested before the cast, which would turn a negative index into a huge one.
bool InRange(int nIndex, const std::vector<double>& v) {
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < v.size();
}

// The merge of two ascending sequences into the values only in a and only in b.
template <class A, class B>
BOOL Merge(const A& a, std::size_t na, const B& b, std::size_t nb, std::vector<double>& onlyA,
           std::vector<double>& onlyB) {
    // Both inputs must ascend. For a = 1, 2, 4 and b = 2, 3 the result is onlyA = 1, 4 and onlyB =
    // 3. TRUE means that the sequences differ.
    onlyA.clear();
    onlyB.clear();
    std::size_t i = 0, j = 0;
    while (i < na && j < nb) {
        if (a[i] < b[j])
            onlyA.push_back(a[i++]);
        else if (a[i] > b[j])
            onlyB.push_back(b[j++]);
        else {
            // Equal values cancel one for one, so 2, 2 against a single 2 leaves one 2 in onlyA.
            ++i;
            ++j;
        }
    }
    // At most one of the two tails still has values, and these have no partner.
    for (; i < na; ++i)
        onlyA.push_back(a[i]);
    for (; j < nb; ++j)
        onlyB.push_back(b[j]);
    return !onlyA.empty() || !onlyB.empty();
}

}  // namespace

IMPLEMENT_SERIAL(COctaveManager, CCmdTarget, 1 | VERSIONABLE_SCHEMA)

COctaveManager::COctaveManager() { EnableAutomation(); }

// Delegates to the default constructor so that automation is enabled for the copy too; Copy
// transfers only the domain type and the bands.
COctaveManager::COctaveManager(const COctaveManager& other) : COctaveManager() { Copy(other); }

COctaveManager::~COctaveManager() = default;

double COctaveManager::GetFrequency(int nIndex) const {
    return InRange(nIndex, m_Centres) ? m_Centres[static_cast<std::size_t>(nIndex)] : 0.0;
}

double COctaveManager::GetLowerFrequency(int nIndex) const {
    return InRange(nIndex, m_Lowers) ? m_Lowers[static_cast<std::size_t>(nIndex)] : 0.0;
}

double COctaveManager::GetUpperFrequency(int nIndex) const {
    return InRange(nIndex, m_Uppers) ? m_Uppers[static_cast<std::size_t>(nIndex)] : 0.0;
}

// A bad index gives a width of 0.0, since both limits then read as 0.0.
double COctaveManager::GetBandWidth(int nIndex) const { return GetUpperFrequency(nIndex) - GetLowerFrequency(nIndex); }

CString COctaveManager::GetFrequencyText(int nIndex) const {
    if (!InRange(nIndex, m_Centres))
        return CString();
    return CGfxUtil::FormatFrequency(m_Centres[static_cast<std::size_t>(nIndex)]);
}

// Compares exactly: a centre of 31.5 is not found by 31.6. With duplicates the first one wins.
int COctaveManager::FindFrequency(double dFrequency) const {
    for (std::size_t i = 0; i < m_Centres.size(); ++i)
        if (m_Centres[i] == dFrequency)
            return static_cast<int>(i);
    return -1;
}

// The first band in list order, which is the lowest only if the bands were added ascending. An
// empty set gives NoValue.
double COctaveManager::GetStartFrequency() const { return m_Centres.empty() ? CGfxCalc::NoValue : m_Centres.front(); }

double COctaveManager::GetEndFrequency() const { return m_Centres.empty() ? CGfxCalc::NoValue : m_Centres.back(); }

// Appends without sorting or looking for duplicates, so the returned index is the last position.
int COctaveManager::AddBand(double dCentre, double dLower, double dUpper) {
    m_Centres.push_back(dCentre);
    m_Lowers.push_back(dLower);
    m_Uppers.push_back(dUpper);
    return GetCount() - 1;
}

void COctaveManager::RemoveBand(int nIndex) {
    auto erase = [nIndex](std::vector<double>& v) {
        // An index out of range removes nothing.
        if (InRange(nIndex, v))
            v.erase(v.begin() + nIndex);
    };
    erase(m_Centres);
    erase(m_Lowers);
    erase(m_Uppers);
}

void COctaveManager::RemoveAll() {
    // Swapping with an empty temporary also releases the memory, which clear would keep.
    std::vector<double>().swap(m_Centres);
    std::vector<double>().swap(m_Lowers);
    std::vector<double>().swap(m_Uppers);
}

void COctaveManager::SetBands(int nDomainType, const std::vector<double>& centres, const std::vector<double>& lowers,
                              const std::vector<double>& uppers) {
    m_nDomainType = nDomainType;
    RemoveAll();
    // The centres decide the number of bands. Missing limits become 0.0 and surplus ones are
    // ignored.
    for (std::size_t k = 0; k < centres.size(); ++k)
        AddBand(centres[k], k < lowers.size() ? lowers[k] : 0.0, k < uppers.size() ? uppers[k] : 0.0);
}

void COctaveManager::Copy(const COctaveManager& other) {
    if (&other == this)
        return;
    m_nDomainType = other.m_nDomainType;
    m_Centres = other.m_Centres;
    m_Lowers = other.m_Lowers;
    m_Uppers = other.m_Uppers;
}

BOOL COctaveManager::IsEqual(const COctaveManager& other) const {
    // Values are compared exactly and in order, so the same bands in another order are unequal.
    return m_nDomainType == other.m_nDomainType && m_Centres == other.m_Centres && m_Lowers == other.m_Lowers &&
           m_Uppers == other.m_Uppers;
}

BOOL COctaveManager::DiffBands(const COctaveManager& other, std::vector<double>& onlyInOther,
                               std::vector<double>& onlyInThis) const {
    // This set is Merge's first sequence, so its surplus goes to onlyInThis; the output order is
    // therefore the reverse of the parameter list. Only centres are compared, so differing limits
    // go unnoticed.
    return Merge(m_Centres, m_Centres.size(), other.m_Centres, other.m_Centres.size(), onlyInThis, onlyInOther);
}

BOOL COctaveManager::DiffFrequencies(const double* pFrequencies, int n, std::vector<double>& noBand,
                                     std::vector<double>& missingBands) const {
    // A null pointer or a count of zero or less is treated as an empty list; every centre is then
    // reported in missingBands.
    const std::size_t count = n > 0 && pFrequencies ? static_cast<std::size_t>(n) : 0;
    return Merge(m_Centres, m_Centres.size(), pFrequencies, count, missingBands, noBand);
}

namespace {

// The element count precedes the values, as LoadArray expects.
void StoreArray(CArchive& ar, const std::vector<double>& v) {
    ar.WriteCount(v.size());
    for (double d : v)
        ar << d;
}

void LoadArray(CArchive& ar, std::vector<double>& v) {
    const DWORD_PTR n = ar.ReadCount();
    // The size claimed by the count is checked before any value is read.
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * sizeof(double));
    std::vector<double> loaded;
    // Reserves at most 65536 values (512 KB) up front, so a large stored count does not cause a
    // matching allocation; the vector grows beyond that as values arrive.
    loaded.reserve(std::min<DWORD_PTR>(n, 1 << 16));
    for (DWORD_PTR i = 0; i < n; ++i) {
        double d;
        ar >> d;
        loaded.push_back(d);
    }
    // Only a complete array reaches the caller; a throw in the loop leaves v as it was.
    v.swap(loaded);
}

}  // namespace

void COctaveManager::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The type is stored as 32 unsigned bits. A type of -1 is written as 0xFFFFFFFF and
        // becomes -1 again through the cast on loading.
        ar << static_cast<DWORD>(m_nDomainType);
        StoreArray(ar, m_Centres);
        StoreArray(ar, m_Lowers);
        StoreArray(ar, m_Uppers);
    } else {
        DWORD dwDomain = 0;
        ar >> dwDomain;
        // Everything is loaded into locals and swapped in at the end, so a throw halfway leaves
        // the set unchanged. The read order must match the order of storing.
        std::vector<double> centres, lowers, uppers;
        LoadArray(ar, centres);
        LoadArray(ar, lowers);
        LoadArray(ar, uppers);
        m_nDomainType = static_cast<int>(dwDomain);
        m_Centres.swap(centres);
        m_Lowers.swap(lowers);
        m_Uppers.swap(uppers);
    }
}

// ---- automation -----------------------------------------------------------------------------

namespace {

// Dispatch errors: code and message resource; the message names the argument's position.
struct DispError {
    WORD wCode;
    UINT nMessage;
};
constexpr DispError kErrBadValue{2, 7607};
constexpr DispError kErrIndex{3, 7608};
constexpr DispError kErrNullObject{4, 7609};
constexpr DispError kErrConvert{5, 7610};

// Never returns, so callers can go on using the checked value without an else branch.
[[noreturn]] void Fail_OctaveManager(DispError e, int nArgument) { ThrowDispatchError(e.wCode, e.nMessage, 0, nArgument); }

// The band set behind an IDispatch or a dual pointer of one; null for any other object.
COctaveManager* BandsFromDispatch(IDispatch* pDispatch) {
    return DYNAMIC_DOWNCAST(COctaveManager, TargetFromDispatch(pDispatch));
}

}  // namespace

IMPLEMENT_OLECREATE(COctaveManager, "KELVOR.OctaveManager", "{0CB311AE-844E-4C38-B50F-8A33CF530097}")

BEGIN_DISPATCH_MAP(COctaveManager, CCmdTarget)
    DISP_PROPERTY_EX(COctaveManager, "FreqCount", GetFreqCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(COctaveManager, "Freq", GetFreq, SetNotSupported, VT_R8, VTS_I4)
    DISP_PROPERTY_PARAM(COctaveManager, "LowerFreq", GetLowerFreq, SetNotSupported, VT_R8, VTS_I4)
    DISP_PROPERTY_PARAM(COctaveManager, "UpperFreq", GetUpperFreq, SetNotSupported, VT_R8, VTS_I4)
    DISP_PROPERTY_PARAM(COctaveManager, "BandWidth", GetBandWidthAt, SetNotSupported, VT_R8, VTS_I4)
    DISP_PROPERTY_EX(COctaveManager, "DomainType", GetDomainTypeProp, SetDomainTypeProp, VT_I4)
    DISP_PROPERTY_EX(COctaveManager, "StartFreq", GetStartFreq, SetNotSupported, VT_R8)
    DISP_PROPERTY_EX(COctaveManager, "EndFreq", GetEndFreq, SetNotSupported, VT_R8)
    DISP_FUNCTION(COctaveManager, "AddFreq", AddFreq, VT_I4, VTS_R8 VTS_R8 VTS_R8)
    DISP_FUNCTION(COctaveManager, "DeleteFreq", DeleteFreq, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(COctaveManager, "DeleteAll", DeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(COctaveManager, "Index", Index, VT_I4, VTS_R8)
    DISP_FUNCTION(COctaveManager, "Copy", CopyFrom, VT_EMPTY, VTS_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(COctaveManager, CCmdTarget)
    INTERFACE_PART(COctaveManager, IID_IOctaveManager, DualOctaveManager)
    INTERFACE_PART(COctaveManager, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

LONG COctaveManager::CheckedIndex(LONG nIndex) const {
    // Automation callers get an error for a bad index, where the plain getters would return 0.0.
    if (nIndex < 0 || nIndex >= GetCount())
        Fail_OctaveManager(kErrIndex, 1);
    return nIndex;
}

LONG COctaveManager::GetFreqCount() { return GetCount(); }
double COctaveManager::GetFreq(LONG nIndex) { return GetFrequency(CheckedIndex(nIndex)); }
double COctaveManager::GetLowerFreq(LONG nIndex) { return GetLowerFrequency(CheckedIndex(nIndex)); }
double COctaveManager::GetUpperFreq(LONG nIndex) { return GetUpperFrequency(CheckedIndex(nIndex)); }
double COctaveManager::GetBandWidthAt(LONG nIndex) { return GetBandWidth(CheckedIndex(nIndex)); }
LONG COctaveManager::GetDomainTypeProp() { return m_nDomainType; }
// Changes the type alone; the bands already in the set are neither converted nor removed.
void COctaveManager::SetDomainTypeProp(LONG nDomainType) { m_nDomainType = nDomainType; }
double COctaveManager::GetStartFreq() { return GetStartFrequency(); }
double COctaveManager::GetEndFreq() { return GetEndFrequency(); }
LONG COctaveManager::AddFreq(double dCentre, double dLower, double dUpper) { return AddBand(dCentre, dLower, dUpper); }

// The order of the two conversions decides the meaning: whatever converts to a double is a centre
// frequency, and only an item that fails this is tried as an index. A value of 1000 thus removes
// the band centred on 1000, and raises an error if there is none.
void COctaveManager::DeleteFreq(const VARIANT& item) {
    double dFrequency = 0.0;
    if (SUCCEEDED(VariantToDouble(&item, &dFrequency, TRUE))) {
        const int nIndex = FindFrequency(dFrequency);
        if (nIndex < 0)
            Fail_OctaveManager(kErrBadValue, 1);
        RemoveBand(nIndex);
        return;
    }
    LONG nIndex = 0;
    if (SUCCEEDED(VariantToLong(&item, &nIndex, TRUE))) {
        // CheckedIndex raises the index error here; RemoveBand alone would ignore a bad index
        // silently.
        RemoveBand(CheckedIndex(nIndex));
        return;
    }
    Fail_OctaveManager(kErrConvert, 1);
}

void COctaveManager::DeleteAll() { RemoveAll(); }
LONG COctaveManager::Index(double dFrequency) { return FindFrequency(dFrequency); }

void COctaveManager::CopyFrom(LPDISPATCH pBands) {
    // A null pointer and an object that is not a band set are reported with different errors, and
    // both leave this set unchanged.
    if (!pBands)
        Fail_OctaveManager(kErrNullObject, 1);
    COctaveManager* pOther = BandsFromDispatch(pBands);
    if (!pOther)
        Fail_OctaveManager(kErrConvert, 1);
    Copy(*pOther);
}

// METHOD_PROLOGUE supplies pThis, the enclosing band set, which the bodies must use because this
// is the nested interface object. The body runs as a lambda inside DualCall, whose result is
// returned as the HRESULT; the methods it calls report errors by throwing.
#define KV_OCTAVE_DUAL(body)                                                                                \
    METHOD_PROLOGUE(COctaveManager, DualOctaveManager)                                                     \
    return DualCall(IID_IOctaveManager, [&] { body; })

STDMETHODIMP COctaveManager::XDualOctaveManager::get_FreqCount(LONG* pCount) {
    KV_OCTAVE_DUAL(*pCount = pThis->GetFreqCount());
}
STDMETHODIMP COctaveManager::XDualOctaveManager::get_Freq(LONG index, double* pFreq) {
    KV_OCTAVE_DUAL(*pFreq = pThis->GetFreq(index));
}
STDMETHODIMP COctaveManager::XDualOctaveManager::get_LowerFreq(LONG index, double* pFreq) {
    KV_OCTAVE_DUAL(*pFreq = pThis->GetLowerFreq(index));
}
STDMETHODIMP COctaveManager::XDualOctaveManager::get_UpperFreq(LONG index, double* pFreq) {
    KV_OCTAVE_DUAL(*pFreq = pThis->GetUpperFreq(index));
}
STDMETHODIMP COctaveManager::XDualOctaveManager::get_BandWidth(LONG index, double* pWidth) {
    KV_OCTAVE_DUAL(*pWidth = pThis->GetBandWidthAt(index));
}
STDMETHODIMP COctaveManager::XDualOctaveManager::get_DomainType(LONG* pType) {
    KV_OCTAVE_DUAL(*pType = pThis->GetDomainTypeProp());
}
STDMETHODIMP COctaveManager::XDualOctaveManager::put_DomainType(LONG type) {
    KV_OCTAVE_DUAL(pThis->SetDomainTypeProp(type));
}
STDMETHODIMP COctaveManager::XDualOctaveManager::get_StartFreq(double* pFreq) {
    KV_OCTAVE_DUAL(*pFreq = pThis->GetStartFreq());
}
STDMETHODIMP COctaveManager::XDualOctaveManager::get_EndFreq(double* pFreq) {
    KV_OCTAVE_DUAL(*pFreq = pThis->GetEndFreq());
}
STDMETHODIMP COctaveManager::XDualOctaveManager::AddFreq(double centre, double lower, double upper, LONG* pIndex) {
    KV_OCTAVE_DUAL(*pIndex = pThis->AddFreq(centre, lower, upper));
}
STDMETHODIMP COctaveManager::XDualOctaveManager::DeleteFreq(VARIANT item) {
    KV_OCTAVE_DUAL(pThis->DeleteFreq(item));
}
STDMETHODIMP COctaveManager::XDualOctaveManager::DeleteAll() {
    KV_OCTAVE_DUAL(pThis->DeleteAll());
}
STDMETHODIMP COctaveManager::XDualOctaveManager::Index(double freq, LONG* pIndex) {
    KV_OCTAVE_DUAL(*pIndex = pThis->Index(freq));
}
STDMETHODIMP COctaveManager::XDualOctaveManager::Copy(IDispatch* pBands) {
    KV_OCTAVE_DUAL(pThis->CopyFrom(pBands));
}

#undef KV_OCTAVE_DUAL

// ---- standard tables ------------------------------------------------------------------------

BOOL GetStandardCentres(int nDomainType, double dStart, double dEnd, std::vector<double>& centres) {
    // TRUE makes a domain without a table succeed with an empty list; domain -1 still fails.
    return SelectStandard(nDomainType, dStart, dEnd, centres, Pick::Centre, TRUE);
}

BOOL GetStandardCentreList(int nDomainType, double dStart, double dEnd, std::vector<double>& centres) {
    // Selects the same centres as GetStandardCentres, but a domain without a table is a failure
    // here.
    return SelectStandard(nDomainType, dStart, dEnd, centres, Pick::Centre, FALSE);
}

BOOL GetStandardLowerEdges(int nDomainType, double dStart, double dEnd, std::vector<double>& lowers) {
    return SelectStandard(nDomainType, dStart, dEnd, lowers, Pick::Lower, TRUE);
}

BOOL GetStandardUpperEdges(int nDomainType, double dStart, double dEnd, std::vector<double>& uppers) {
    return SelectStandard(nDomainType, dStart, dEnd, uppers, Pick::Upper, TRUE);
}

BOOL BuildStandardBands(int nDomainType, double dStart, double dEnd, std::vector<double>& centres,
                        std::vector<double>& lowers, std::vector<double>& uppers) {
    // All three calls run before the results are combined, so no output list keeps old content
    // when one fails. The same range goes to each, which gives lists of equal length.
    const BOOL b1 = GetStandardCentres(nDomainType, dStart, dEnd, centres);
    const BOOL b2 = GetStandardLowerEdges(nDomainType, dStart, dEnd, lowers);
    const BOOL b3 = GetStandardUpperEdges(nDomainType, dStart, dEnd, uppers);
    return b1 && b2 && b3;
}

// Returns the centre of the band containing the frequency. Values outside the table are clamped to
// the first or last centre, and a domain without a table gives -1.
double NominalCentreFrequency(int nDomainType, double dFrequency) {
    StandardTable t;
    if (!GetTable(nDomainType, t))
        return -1.0;
    // Written as a negation because a NaN fails every comparison and so lands in this branch.
    if (!(dFrequency >= t.edges[0]))  // below the table, or not a number
        return t.centres[0];
    if (dFrequency >= t.edges[t.count])
        return t.centres[t.count - 1];
    // Each band includes its lower edge and excludes its upper one: for octaves 709 gives 500,
    // while 710 gives 1000.
    for (int i = 0; i < t.count; ++i)
        if (t.edges[i] <= dFrequency && dFrequency < t.edges[i + 1])
            return t.centres[i];
    return t.centres[t.count - 1];
}

// Needs an exact standard centre. For 1000 the index is 9 in the octave table and 29 in the
// third-octave one; 900 gives -1 in both.
int StandardBandIndex(int nDomainType, double dFrequency) {
    StandardTable t;
    if (!GetTable(nDomainType, t))
        return -1;
    for (int i = 0; i < t.count; ++i)
        if (t.centres[i] == dFrequency)
            return i;
    return -1;
}

// The result points into a constant table, so callers must not free it. The count is that of the
// edges, one more than the bands: 44 for domain 0 and 15 for domain 1.
const double* GetStandardEdges(int nDomainType, int* pnCount) {
    StandardTable t;
    if (!GetTable(nDomainType, t)) {
        // With no table the count is set to 0 along with the null result, so a loop bounded by it
        // reads nothing.
        if (pnCount)
            *pnCount = 0;
        return nullptr;
    }
    if (pnCount)
        *pnCount = t.count + 1;
    return t.edges;
}
