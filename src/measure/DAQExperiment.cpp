#include "measure/DAQExperiment.h"

CString CDAQExperiment::GetSubsystemName(int i) const {
    return i >= 0 && i < kSlotCount ? m_strSubsystems[i] : CString();
}

void CDAQExperiment::SetSubsystemName(int i, LPCTSTR lpszName) {
    if (i >= 0 && i < kSlotCount) m_strSubsystems[i] = lpszName ? lpszName : "";
}

int CDAQExperiment::GetSubsystemCount() const {
    if (m_strSubsystems[0] == m_strSubsystems[1]) return 1;
    int nCount = 0;
    for (const CString& strName : m_strSubsystems)
        if (!strName.IsEmpty()) nCount++;
    return nCount;
}
