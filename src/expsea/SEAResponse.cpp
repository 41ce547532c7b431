/*
 * Keeps the band responses of each pair of excitation point and response point in one flat table,
 * filled from the measured project's excitations and saved with the element. The constructor sizes
 * the table from the experiment and Calculate fills it; the calculation run adds the element only
 * when Calculate returns nonzero. Offset fixes the layout, and TableSize holds the limits that
 * both creation and loading must pass. Refused counts leave an empty table with all counts 0, for
 * which Calculate and GetValue return 0.
 */
#include "expsea/SEAResponse.h"

#include <algorithm>

#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"

IMPLEMENT_SERIAL(CSEAResponse, CSEAParamElement, VERSIONABLE_SCHEMA | 3)

namespace SEAResponse_cpp {
[[noreturn]] void Refuse(CArchive& ar) { AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName); }
}  // namespace SEAResponse_cpp

CSEAResponse::CSEAResponse() = default;

CSEAResponse::CSEAResponse(CMElement* pParent) : CSEAParamElement("Response", pParent, kKindSEAResponse) {
    CopyRunSetup();
    const CDAQExperiment* pExperiment = GetExperiment();
    const CDAQOptions* pOptions = GetOptions();
    // Leaving here keeps the table empty, so a later Calculate returns 0.
    if (!pExperiment || !pOptions || !CheckPointCounts()) return;
    const int nSubsystems = GetSlotCount();
    std::vector<int> counts;
    for (int k = 0; k < nSubsystems; k++) counts.push_back(GetSlotLPCount(k));
    // A band count beyond the band slots leaves the table empty; the results refused that range.
    AllocateTable(pExperiment->GetSourceCount(), nSubsystems, pOptions->EndFreqIndex - pOptions->StartFreqIndex + 1,
                  counts);
}

CSEAResponse::~CSEAResponse() = default;

size_t CSEAResponse::TableSize(int nSources, int nSubsystems, int nBands, const std::vector<int>& lpCounts) {
    // The sources are the first nSources slots, so there cannot be more sources than subsystems.
    if (nSubsystems < 0 || nSubsystems > kSlots || nSources < 0 || nSources > nSubsystems || nBands < 0 ||
        nBands > kBands || static_cast<int>(lpCounts.size()) < nSubsystems)
        return kNoTable;
    size_t nSourcePoints = 0, nResponsePoints = 0;
    for (int k = 0; k < nSubsystems; k++) {
        const int n = lpCounts[static_cast<size_t>(k)];
        if (n < 0 || n > kMaxPoints) return kNoTable;
        nResponsePoints += static_cast<size_t>(n);
        if (k < nSources) nSourcePoints += static_cast<size_t>(n);
    }
    // Source points form the rows and the points of all slots the columns: local points {2, 3},
    // one source and 10 bands give 2 * 5 * 10 = 100. At the limits the product is 240 * 240 * 50 =
    // 2,880,000, so it cannot overflow.
    return nSourcePoints * nResponsePoints * static_cast<size_t>(nBands);
}

BOOL CSEAResponse::AllocateTable(int nSources, int nSubsystems, int nBands, const std::vector<int>& lpCounts) {
    FreeTable();
    const size_t nSize = TableSize(nSources, nSubsystems, nBands, lpCounts);
    if (nSize == kNoTable) return FALSE;
    m_nSources = nSources;
    m_nSubsystems = nSubsystems;
    m_nBands = nBands;
    m_LPCounts.assign(lpCounts.begin(), lpCounts.begin() + nSubsystems);
    m_Table.assign(nSize, 0.0);
    return TRUE;
}

void CSEAResponse::FreeTable() {
    m_nSources = m_nSubsystems = m_nBands = 0;
    m_LPCounts.clear();
    m_Table.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    m_Table.shrink_to_fit();
}

int CSEAResponse::GetLPCount(int nSlot) const {
    return nSlot >= 0 && nSlot < m_nSubsystems ? m_LPCounts[static_cast<size_t>(nSlot)] : 0;
}

size_t CSEAResponse::Offset(int i, int j, int k, int l) const {
    size_t nRow = 0, nColumn = 0, nColumns = 0;
    for (int s = 0; s < i; s++) nRow += static_cast<size_t>(m_LPCounts[static_cast<size_t>(s)]);
    for (int s = 0; s < m_nSubsystems; s++) {
        if (s < k) nColumn += static_cast<size_t>(m_LPCounts[static_cast<size_t>(s)]);
        nColumns += static_cast<size_t>(m_LPCounts[static_cast<size_t>(s)]);
    }
    // The bands of one pair lie side by side, which lets GetBandValues hand out a plain array.
    // With two sources, local points {2, 3} and 10 bands, (1, 0, 1, 2) has nRow = 2, nColumn = 2
    // and nColumns = 5: ((2 + 0) * 5 + 2 + 2) * 10 = 140.
    return ((nRow + static_cast<size_t>(j)) * nColumns + nColumn + static_cast<size_t>(l)) * static_cast<size_t>(m_nBands);
}

double* CSEAResponse::GetBandValues(int i, int j, int k, int l) { return m_Table.data() + Offset(i, j, k, l); }

double* CSEAResponse::GetValuePtr(int i, int j, int k, int l, int m) { return GetBandValues(i, j, k, l) + m; }

double CSEAResponse::GetValue(int i, int j, int k, int l, int m) {
    // Each index needs its own test, since a wrong one can still land inside the table: with 2
    // points in slot 0, j = 2 of source 0 would read the first row of source 1.
    if (i < 0 || i >= m_nSources || j < 0 || j >= GetLPCount(i) || k < 0 || k >= m_nSubsystems || l < 0 ||
        l >= GetLPCount(k) || m < 0 || m >= m_nBands)
        return 0.0;
    return *GetValuePtr(i, j, k, l, m);
}

const char* CSEAResponse::GetSubsystemName(int nSlot) {
    const CExpProject* p = GetExpProject();
    // The returned pointer leads into m_strName and holds only until the next call, so a caller
    // that needs two names must copy the first.
    m_strName = p ? p->GetSubsystemName(nSlot) : CString();
    return m_strName.GetString();
}

// ---- archive --------------------------------------------------------------------------------------------

void CSEAResponse::Serialize(CArchive& ar) {
    CSEAParamElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nSources << m_nSubsystems << m_nBands << static_cast<int>(m_LPCounts.size());
        for (int n : m_LPCounts) ar << n;
        for (double d : m_Table) ar << d;
        return;
    }
    FreeTable();
    int nSources = 0, nSubsystems = 0, nBands = 0, nCounts = 0;
    ar >> nSources >> nSubsystems >> nBands >> nCounts;
    // The loops of the table run over the subsystem count: the list must hold one count each.
    if (nCounts < 0 || nCounts > kSlots || nSubsystems > nCounts) SEAResponse_cpp::Refuse(ar);
    ar.EnsureAvailable(4ULL * static_cast<ULONGLONG>(nCounts));
    std::vector<int> counts(static_cast<size_t>(nCounts));
    for (int& n : counts) ar >> n;
    const size_t nSize = TableSize(nSources, nSubsystems, nBands, counts);
    if (nSize == kNoTable) SEAResponse_cpp::Refuse(ar);
    // Tested before allocating, so damaged counts cannot claim a table larger than the bytes left.
    // A negative nSubsystems passes the first test above and is caught by TableSize.
    ar.EnsureAvailable(8ULL * nSize);
    AllocateTable(nSources, nSubsystems, nBands, counts);
    // AllocateTable keeps only the first nSubsystems counts. Putting the whole list back lets a
    // longer one be stored again as it was read; the table's loops stop at m_nSubsystems.
    m_LPCounts = counts;
    for (double& d : m_Table) ar >> d;
}

int CSEAResponse::Calculate() {
    const CDAQExperiment* pExperiment = GetExperiment();
    const CExpProject* pExpProject = GetExpProject();
    const int n = pExperiment ? pExperiment->GetSourceCount() : 0;
    if (n <= 0 || !pExpProject) return 0;
    bool bImpact = false;
    // One source with a trigger type other than 1 is enough; the table is then filled for all
    // sources.
    for (int s = 0; s < n; s++) bImpact = bImpact || pExperiment->GetTriggerType(s) != 1;
    if (!bImpact || m_Table.empty()) return 0;
    // The band values of the options' range; the table keeps the bands it was made for.
    const int nOptionBands = std::max(0, pExpProject->GetLastBand() - pExpProject->GetFirstBand() + 1);
    std::vector<double> bands(static_cast<size_t>(nOptionBands));
    const int nCopy = std::min(nOptionBands, m_nBands);
    for (int i = 0; i < m_nSources; i++)
        for (int j = 0; j < GetLPCount(i); j++) {
            const CExcitation* pExc = pExpProject->FindExcitation(i, j);
            if (!pExc) continue;
            for (int k = 0; k < m_nSubsystems; k++)
                for (int l = 0; l < GetLPCount(k); l++) {
                    // The buffer is shared by all pairs, so clearing it keeps values of the
                    // previous pair out of bands that are not written. When GetBandValues fails,
                    // the pair's table entries stay as they were, 0.0 in a new table.
                    std::fill(bands.begin(), bands.end(), 0.0);
                    if (!pExc->GetBandValues(k, l, bands.data())) continue;
                    std::copy(bands.begin(), bands.begin() + nCopy, GetBandValues(i, j, k, l));
                }
        }
    return 1;
}
