#include "expsea/HSEAExp.h"

#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEAExp, CMElement, VERSIONABLE_SCHEMA | 3)

CHSEAExp::CHSEAExp() : CMElement(CString(), nullptr, -1) {}

CHSEAExp::CHSEAExp(LPCTSTR lpszExpName, CMElement* pParent, int nKind)
    : CMElement(lpszExpName, pParent, nKind), m_strExpName(lpszExpName) {}

CHSEAExp::~CHSEAExp() = default;

int CHSEAExp::ExpTypeOfKind(int nKind) {
    switch (nKind) {
    case 24: case 25: case 26: case 27: case 100: return 0;
    case 72: case 73: case 74: case 75: return 1;
    case 29: case 30: return 2;
    default: return -1;
    }
}

int CHSEAExp::GetSubsystemCount() const {
    if (!m_strSubsystem[0].IsEmpty() && m_strSubsystem[0] == m_strSubsystem[1]) return 1;
    int n = 0;
    while (n < kMaxSubsystems && !m_strSubsystem[n].IsEmpty()) n++;
    return n;
}

CString CHSEAExp::GetSubsystemName(int i) const {
    return i >= 0 && i < kMaxSubsystems ? m_strSubsystem[i] : CString();
}

void CHSEAExp::SetSubsystemName(int i, LPCTSTR lpszName) {
    if (i >= 0 && i < kMaxSubsystems) m_strSubsystem[i] = lpszName ? lpszName : "";
}

int CHSEAExp::FindSubsystemIndex(LPCTSTR lpszName) const {
    const CString strName(lpszName ? lpszName : "");
    const int n = GetSubsystemCount();
    for (int i = 0; i < n; i++)
        if (m_strSubsystem[i] == strName) return i;
    return -1;
}

BOOL CHSEAExp::HoldsData(const CDAQExperiment* pRun) { return pRun && pRun->GetEnergy() != nullptr; }

CDAQExperiment* CHSEAExp::FindDAQExperiment(int nNumber) const {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->GetSerialNumber() == nNumber) return pRun;
    }
    return nullptr;
}

BOOL CHSEAExp::GetDAQExperiments(std::vector<CDAQExperiment*>& list, BOOL bAll) {
    if (!IsEnabled() && !bAll) return FALSE;
    const std::size_t nBefore = list.size();
    std::vector<CDAQExperiment*> used;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->IsEnabled()) used.push_back(pRun);
    }
    // A run in use without results is no longer used; when none is left, the last run that
    // holds results takes its place.
    for (auto it = used.end(); it != used.begin();) {
        --it;
        if (!HoldsData(*it)) {
            (*it)->SetEnabled(FALSE);
            it = used.erase(it);
        }
    }
    if (used.empty()) {
        for (int i = GetChildCount() - 1; i >= 0; i--) {
            auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
            if (HoldsData(pRun)) {
                pRun->SetEnabled(TRUE);
                used.push_back(pRun);
                break;
            }
        }
    }
    list.insert(list.end(), used.begin(), used.end());
    return list.size() > nBefore;
}

void CHSEAExp::EnableSerialNumber(int nNumber) {
    if (m_nLastDAQNumber < nNumber) m_nLastDAQNumber = nNumber;
    const int nType = GetExpType();
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (!pRun) continue;
        const BOOL bThis = pRun->GetSerialNumber() == nNumber && HoldsData(pRun);
        if (nType == 1 || nType == 2) {
            if (bThis) pRun->SetEnabled(TRUE);
        } else {
            pRun->SetEnabled(bThis);
        }
    }
}

void CHSEAExp::MarkCurrentDAQExperiment() {
    if (m_nCurrentDAQNumber == 0) return;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->GetSerialNumber() == m_nCurrentDAQNumber && HoldsData(pRun)) pRun->SetEnabled(TRUE);
    }
}

int CHSEAExp::GetSideFlag(int i) const {
    for (int k = 0; k < GetChildCount(); k++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(k));
        if (pRun && pRun->GetDAQStatus(i)) return 1;
    }
    return 0;
}

int CHSEAExp::AreBothSideFlagsSet() const {
    for (int k = 0; k < GetChildCount(); k++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(k));
        if (pRun && pRun->IsDAQFinished()) return 1;
    }
    return 0;
}

void CHSEAExp::SetDAQDataFolders(int nMode) {
    for (int k = 0; k < GetChildCount(); k++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(k));
        if (!pRun) continue;
        if (nMode == 1)
            pRun->SetDataFolder(pRun->GetSerialNumber() > m_nFolderSplit ? 1 : 0);
        else
            pRun->SetDataFolder(nMode);
    }
}

void CHSEAExp::SetExpID(LPCTSTR lpszText) {
    if (lpszText && *lpszText) {
        m_strExpID = lpszText;
        return;
    }
    static const char* const kPrefixes[] = {"CD", "ER", "IE"};
    const int nType = GetExpType();
    m_strExpID = nType >= 0 ? kPrefixes[nType] : "";
    CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems();
    for (int i = 0; i < kMaxSubsystems && pTable; i++) {
        const int nIndex = m_strSubsystem[i].IsEmpty() ? -1 : pTable->Find(m_strSubsystem[i]);
        if (nIndex < 0) break;
        CString strIndex;
        strIndex.Format("%03u", static_cast<unsigned>(nIndex));
        m_strExpID += strIndex;
    }
    if (auto* pSet = dynamic_cast<CIEExpSet*>(GetParent())) {
        CString strNumber;
        strNumber.Format("-%d", pSet->GetNumber());
        m_strExpID += strNumber;
    }
}

void CHSEAExp::RenewExpID() {
    SetExpID(nullptr);
    CString strName;
    strName.Format("%s-%s", m_strExpID.GetString(), m_strExpName.GetString());
    SetName(strName);
}

void CHSEAExp::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar << m_nFlags << m_nLastDAQNumber << m_nUseSelfData << m_nFolderSplit << m_strExpID << m_strExpName;
        // A single-subsystem experiment (both slots hold one name) stores that name once.
        const int n = GetSubsystemCount();
        ar << n;
        for (int i = 0; i < n; i++) ar << m_strSubsystem[i];
        SerializeChildren(ar);
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    CMElement::Serialize(ar);
    ar >> m_nFlags >> m_nLastDAQNumber;
    if (nSchema >= 3) {
        ar >> m_nUseSelfData >> m_nFolderSplit;
    } else {
        ar >> m_nCurrentDAQNumber;
        m_nUseSelfData = 2;
        m_nFolderSplit = 0;
    }
    ar >> m_strExpID >> m_strExpName;
    int n = 0;
    ar >> n;
    if (n < 0 || n > kMaxSubsystems) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    for (CString& s : m_strSubsystem) s.Empty();
    for (int i = 0; i < n; i++) ar >> m_strSubsystem[i];
    ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    ar.SetObjectSchema(nSchema);
}
