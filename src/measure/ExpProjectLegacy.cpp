// The measured project of older measurement files: the project sections of experiment versions
// 0 to 3 and the conversions that bring every older project to the current form after loading.
#include <vector>

#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"

namespace ExpProjectLegacy_cpp {

constexpr int kOldChannels = 16;
constexpr int kKindSEAResults = 5;

// The 16 input ranges of versions 3 to 15 go into the first entries.
void ReadSixteenRanges(CArchive& ar, std::vector<float>& ranges) {
    // Grows the table but never shortens it: a table of 32 entries keeps the last 16 as they were,
    // while one of 4 is filled up to 16.
    if (ranges.size() < kOldChannels) ranges.resize(kOldChannels, 0.1f);
    for (int i = 0; i < kOldChannels; i++) ar >> ranges[static_cast<std::size_t>(i)];
}

}  // namespace ExpProjectLegacy_cpp

void CExpProject::SerializeLegacy(CArchive& ar, int nVersion) {
    using namespace ExpProjectLegacy_cpp;
    CMElement::Serialize(ar);
    int nSkipped = 0;
    if (nVersion == 3) {
        // Values read into nSkipped are not kept, but they have to be read, as the archive is
        // sequential and the next fields would otherwise shift.
        ar >> nSkipped >> m_nSourceChannel >> m_fSourceSetting >> m_nRepeatCount >> m_nInterfaceSetting >> m_fSamplingRate >>
            m_fSamplingTime >> nSkipped;
        ReadSixteenRanges(ar, m_inputRanges);
        m_bLegacyProcessing = 1;
        m_nImpactUpperBand = -1;
        SerializeChildren(ar);
        return;
    }
    // Versions 0 to 2: the two subsystems with their masses or volumes, the acquisition
    // settings and the channel table, which the experiment now holds.
    CString strNames[2];
    int nFirstChannels = 0;
    double dA[2] = {}, dB[2] = {};
    for (int i = 0; i < 2; i++) {
        int nChannels = 0;
        ar >> strNames[i] >> nChannels >> dA[i] >> dB[i];
        if (i == 0) nFirstChannels = nChannels;
    }
    ar >> nSkipped >> m_nSourceChannel >> nSkipped >> m_fSourceSetting >> m_nRepeatCount >> m_nInterfaceSetting >>
        m_fSamplingRate >> m_fSamplingTime >> nSkipped;
    if (m_inputRanges.size() < kOldChannels) m_inputRanges.resize(kOldChannels, 0.1f);
    int nOrder[kOldChannels] = {}, nUnit[kOldChannels] = {};
    double dSensitivity[kOldChannels] = {};
    for (int k = 0; k < kOldChannels; k++) {
        // The file holds a four-byte float; reading straight into the double array would take
        // eight bytes and misplace all that follows.
        float fSensitivity = 0.0f;
        ar >> nOrder[k] >> m_inputRanges[static_cast<std::size_t>(k)] >> fSensitivity >> nUnit[k];
        dSensitivity[k] = fSensitivity;
    }
    m_bLegacyProcessing = 1;
    m_nImpactUpperBand = -1;
    if (m_pExperiment) {
        for (int i = 0; i < 2; i++) m_pExperiment->SetLegacySlot(i, strNames[i], dA[i], dB[i]);
        m_pExperiment->SetLegacyChannelTable(dSensitivity, nUnit, nOrder, kOldChannels, nFirstChannels);
    }

    // The count from the file steers the loops; m_nChildCount is set anew afterwards, as dropped
    // SEA results make the number of attached children smaller.
    const DWORD nChildren = m_nChildCount;
    if (nVersion == 0) {
        // Each child: its name and kind, then an excitation's body inline; the SEA results of
        // these files have no body and are not kept.
        EnsureDaqBytes(ar, static_cast<ULONGLONG>(nChildren) * 5u, "a child count exceeds the file");
        for (DWORD n = 0; n < nChildren; n++) {
            CString strName;
            int nKind = 0;
            ar >> strName >> nKind;
            if (strName == "SEA Results") continue;
            auto* pExc = new CExcitation(strName, this, nKind);
            try {
                ar.GetObjectSchema();  // the body has no stored schema
                pExc->Serialize(ar);
            } catch (...) {
                // The excitation is not in the child list yet, so a failed read must release it
                // here before the exception goes on.
                pExc->InternalRelease();
                throw;
            }
            pExc->SetParent(this);
            AddChild(pExc);
        }
    } else {
        // Each stored object takes at least a two-byte tag, so a count too large for the file is
        // refused before the loop; version 0 uses 5, a length byte for the name and four bytes for
        // the kind. The 64-bit product keeps a count such as 3,000,000,000 from wrapping.
        EnsureDaqBytes(ar, static_cast<ULONGLONG>(nChildren) * 2u, "a child count exceeds the file");
        for (DWORD n = 0; n < nChildren; n++) {
            CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CMElement));
            if (!pOb) ThrowDamagedDaqFile(ar, "a child of the project is missing");
            auto* pChild = static_cast<CMElement*>(pOb);
            // Version 1 still holds the SEA results of its time; they are dropped.
            if (nVersion == 1 && pChild->GetID() == ExpProjectLegacy_cpp::kKindSEAResults) {
                pChild->InternalRelease();
                continue;
            }
            pChild->SetParent(this);
            AddChild(pChild);
        }
    }
    m_nChildCount = static_cast<DWORD>(GetChildCount());

    CDAQOptions* pOptions = nullptr;
    if (nVersion == 0) {
        // The options of the first files may be unreadable: defaults take their place.
        try {
            pOptions = static_cast<CDAQOptions*>(ar.ReadNewObject(RUNTIME_CLASS(CDAQOptions)));
        } catch (CArchiveException&) {
            pOptions = nullptr;
        }
    } else {
        pOptions = static_cast<CDAQOptions*>(ar.ReadNewObject(RUNTIME_CLASS(CDAQOptions)));
    }
    if (m_pExperiment) {
        if (pOptions) m_pExperiment->SetOptions(pOptions);
        m_pExperiment->FitOptionsToLocalPoints();
    } else if (pOptions) {
        // With no experiment to take them over, the options that were read are released here.
        pOptions->InternalRelease();
    }
}

// ---- conversions after loading -----------------------------------------------------------------

void CExpProject::ConvertAfterLoading(int nVersion) {
    // The conversions use m_pExperiment without testing it, hence the return. A version 4 file
    // passes all four steps, unless its type is 2, a version 8 file the last two and a version 14
    // file none. AssignSourceIndexes comes first because MarkDrivingPointResponses reads the
    // indexes it sets.
    if (!m_pExperiment) return;
    if (nVersion < 5) AssignSourceIndexes();
    if (nVersion < 7) ConvertLegacyExcitations();
    if (nVersion <= 10) MoveLPSwitches();
    if (nVersion < 14 && m_pExperiment->GetExpType() != 2) MarkDrivingPointResponses();
}

void CExpProject::AssignSourceIndexes() {
    for (int i = 0; i < m_pExperiment->GetSourceCount(); i++)
        for (int j = 0; j < m_pExperiment->GetExcitationCount(i); j++)
            if (CExcitation* p = FindExcitation(i, j)) p->SetIndexes(i, j);
}

void CExpProject::ConvertLegacyExcitations() {
    const int nCode = m_pExperiment->GetExpTypeCode();
    if (nCode == 26) {
        for (int j = 0; j < GetMemberCount(1); j++) AddExcitation(1, j);
    } else if (nCode == 74 || nCode == 75) {
        CExcitation* pFirst = nullptr;
        const CString strSubsystem = GetSubsystemName(0);
        for (int n = 0; n < GetChildCount() && !pFirst; n++)
            if (CExcitation* p = GetExcitation(n); p && p->GetName().CompareNoCase(strSubsystem) == 0) pFirst = p;
        if (pFirst) {
            pFirst->SetName(ExcitationName(0, 0));
            // The one old excitation becomes point 0 and must carry its new name and indexes
            // before DistributeTaps looks it up with FindExcitation(0, 0); the loop then adds the
            // points from 1 on as targets.
            pFirst->SetIndexes(0, 0);
            for (int j = 1; j < GetMemberCount(0); j++) AddExcitation(0, j);
            DistributeTaps();
        }
    }
    // The SEA results are recomputed, never converted.
    for (int n = GetChildCount() - 1; n >= 0; n--)
        if (GetChild(n) && GetChild(n)->GetID() == ExpProjectLegacy_cpp::kKindSEAResults) RemoveChildAt(n, TRUE);
}

// Each data set of excitation (0, 0) moves to the point of subsystem 0 with the highest response
// peak. With peaks 0.2, 0.9 and 0.4, nBest ends at 1 and the set goes to excitation (0, 1). Equal
// peaks favour the lower point. If the best point is 0, or no peak is above 0, the set stays where
// it is.
void CExpProject::DistributeTaps() {
    CExcitation* pSource = FindExcitation(0, 0);
    if (!pSource) return;
    // The sets are listed first because moving one out changes the child list this loop walks.
    std::vector<CExpDataSet*> sets;
    for (int s = 0; s < pSource->GetChildCount(); s++)
        if (CExpDataSet* p = pSource->GetDataSet(s)) sets.push_back(p);
    for (CExpDataSet* pSet : sets) {
        int nBest = -1;
        double dBest = 0.0;
        for (int j = 0; j < GetMemberCount(0); j++) {
            const CExpData* pRecord = pSet->FindResponseData(0, j);
            const double dPeak = pRecord ? pRecord->GetPeakAbs() : 0.0;
            if (dPeak > dBest) {
                dBest = dPeak;
                nBest = j;
            }
        }
        CExcitation* pTarget = nBest > 0 ? FindExcitation(0, nBest) : nullptr;
        if (!pTarget || pTarget == pSource) continue;
        // FALSE detaches the set without deleting it, since it is added to the target right after.
        pSource->RemoveChild(pSet, FALSE);
        pSet->SetParent(pTarget);
        pTarget->AddChild(pSet);
    }
    // The counts are renewed once all moves are done, for the source as well as the targets.
    for (int j = 0; j < GetMemberCount(0); j++)
        if (CExcitation* p = FindExcitation(0, j)) p->RecountDataSets();
}

void CExpProject::MoveLPSwitches() {
    if (m_pExperiment->GetExpType() == 2 || m_pExperiment->GetStructureSubsystemCount() == 0) return;
    for (int n = 0; n < GetChildCount(); n++)
        if (CExcitation* p = GetExcitation(n)) p->MoveSwitchesToOptions(m_pExperiment->GetOptions());
}

void CExpProject::MarkDrivingPointResponses() {
    const int nTotal = m_pExperiment->GetAllExcitationCount();
    for (int n = 0; n < nTotal && n < GetChildCount(); n++) {
        CExcitation* p = GetExcitation(n);
        if (!p || p->GetID() != CExcitation::kKindDataSet) continue;
        // The driving point is where the excitation itself acts: for source slot 1 and point 2,
        // the record found by (1, 2) in each data set gets the new kind. Sets without such a
        // record are left as they are.
        for (int s = 0; s < p->GetChildCount(); s++)
            if (CExpDataSet* pSet = p->GetDataSet(s))
                if (CExpData* pRecord = pSet->FindResponseData(p->GetSourceIndex(), p->GetLocalPoint()))
                    pRecord->SetID(CExpData::kKindDrivingPoint);
    }
}
