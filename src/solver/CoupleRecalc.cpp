/*
 * Turns the difference between two couple lists into (band, main subsystem) records and uses them
 * to pick the result bands to solve again. The comparison runs in both directions into one record
 * list, whose own duplicate check keeps a pair from being stored twice. The recalculation step
 * only reads that list, so it can be applied to several sets of results.
 */
#include "solver/CoupleRecalc.h"

#include <algorithm>

#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"

BOOL CCoupleRecalcList::Add(int nBand, LPCTSTR lpszName) {
    if (Find(nBand, lpszName)) return FALSE;
    m_Records.push_back({nBand, lpszName});
    return TRUE;
}

// The pointer refers to an element of the vector, so a later successful Add or a RemoveAll can
// leave it dangling.
const tagRECALCINFO* CCoupleRecalcList::Find(int nBand, LPCTSTR lpszName) const {
    const tagRECALCINFO key{nBand, lpszName};
    auto it = std::find(m_Records.begin(), m_Records.end(), key);
    return it == m_Records.end() ? nullptr : &*it;
}

namespace {

bool Holds(const CCoupleInfoList& list, const tagCOUPLEINFO& couple) {
    for (int i = 0; i < list.GetCount(); i++)
        if (list.GetAt(i) == couple) return true;
    return false;
}

// The couples of "from" that "other" lacks.
void AddMissing(const CCoupleInfoList& from, const CCoupleInfoList& other, CCoupleRecalcList& list) {
    for (int i = 0; i < from.GetCount(); i++)
        if (!Holds(other, from.GetAt(i))) list.Add(from.GetAt(i).nBand, from.GetAt(i).strMain);
}

}  // namespace

void AddCoupleChanges(const CCoupleInfoList& before, const CCoupleInfoList& after, CCoupleRecalcList& list) {
    AddMissing(before, after, list);
    // Swapping the lists finds the additions. If band 3 changes from A-B to A-C, both passes offer
    // (3, A) and the second is refused as a duplicate; moving A-B to band 5 gives (3, A) and (5,
    // A).
    AddMissing(after, before, list);
}

int RecalcResultsForCouples(const CMElementList& results, const CCoupleRecalcList& list, int* pnFailed) {
    int nSolved = 0;
    int nFailed = 0;
    for (int i = 0; i < results.GetCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(results.GetAt(i));
        if (!pResult) continue;
        // Couples name their subsystems without wave signs, results of one source often with
        // them: the subsystem is the same.
        const CString strSource = CGfxUtil::WithoutWaveSuffix(pResult->GetSourceSubsystem());
        if (strSource.IsEmpty()) continue;
        // A negative band count is raised to 0 first, as the cast would otherwise make it a huge
        // size.
        std::vector<int> marks(static_cast<std::size_t>(std::max(pResult->GetBandCount(), 0)), 0);
        bool bAny = false;
        for (int r = 0; r < list.GetCount(); r++) {
            const tagRECALCINFO& record = list.GetAt(r);
            if (record.nBand < 0 || record.nBand >= static_cast<int>(marks.size())) continue;
            if (CGfxUtil::WithoutWaveSuffix(record.strName) != strSource) continue;
            marks[static_cast<std::size_t>(record.nBand)] = 1;
            bAny = true;
        }
        if (!bAny) continue;
        // Zeros are written too, so a flag left from an earlier run cannot select an unaffected
        // band.
        for (std::size_t b = 0; b < marks.size(); b++) pResult->SetUpdateDataFlag(static_cast<int>(b), marks[b]);
        if (!pResult->Update(nullptr, 0, nullptr)) nFailed++;
        // Failed solves are counted here as well, so nFailed is a part of nSolved.
        nSolved++;
    }
    if (pnFailed) *pnFailed = nFailed;
    return nSolved;
}
