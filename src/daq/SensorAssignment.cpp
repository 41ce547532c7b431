#include "daq/SensorAssignment.h"

#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

IMPLEMENT_SERIAL(CSensorAssignment, CObject, VERSIONABLE_SCHEMA | 1)

namespace SensorAssignment_cpp {
// The longest token of a line of the assignment text.
constexpr int kMaxToken = 255;
// The fewest bytes a stored subsystem takes: an empty name and an empty string array.
constexpr ULONGLONG kMinSubsystemBytes = 3;

// A line of the assignment text split at tabs; each token is cut at 255 characters.
std::vector<CString> SplitAssignmentLine(const CString& strLine) {
    std::vector<CString> tokens;
    const std::string& s = strLine.str();
    std::size_t nPos = 0;
    for (;;) {
        std::size_t nEnd = s.find('\t', nPos);
        const std::size_t nStop = nEnd == std::string::npos ? s.size() : nEnd;
        tokens.emplace_back(s.substr(nPos, std::min<std::size_t>(nStop - nPos, kMaxToken)));
        if (nEnd == std::string::npos) break;
        nPos = nEnd + 1;
    }
    return tokens;
}
} // namespace SensorAssignment_cpp

void CSensorAssignment::Rebuild(const CHSEASubsystemTable* pTable) {
    if (!pTable || pTable->GetCount() == 0) {
        m_arrAssign.RemoveAll();
        return;
    }
    for (int i = 0; i < pTable->GetCount(); ++i) {
        const CString& strName = pTable->GetName(i);
        if (Find(strName) >= 0) continue;
        tagSENSORASSIGN entry;
        entry.strSubsystem = strName;
        m_arrAssign.Add(entry);
    }
    const int n = GetCount();
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (m_arrAssign[i].strSubsystem > m_arrAssign[j].strSubsystem) std::swap(m_arrAssign[i], m_arrAssign[j]);
}

int CSensorAssignment::Find(LPCTSTR lpszName) const {
    const CString strName(lpszName);
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrAssign[i].strSubsystem == strName) return i;
    return -1;
}

CString CSensorAssignment::GetName(int i) const {
    return i < 0 || i >= GetCount() ? CString() : m_arrAssign[i].strSubsystem;
}

int CSensorAssignment::GetSensorCount(int i) const {
    return i < 0 || i >= GetCount() ? -1 : static_cast<int>(m_arrAssign[i].arrSensors.GetSize());
}

void CSensorAssignment::SetSensorCount(int i, int n) {
    if (i < 0 || i >= GetCount()) return;
    m_arrAssign[i].arrSensors.SetSize(n < 1 ? 0 : n);
}

CString CSensorAssignment::GetSensor(int i, int k) const {
    if (k < 0 || k >= GetSensorCount(i)) return CString();
    return m_arrAssign[i].arrSensors[k];
}

void CSensorAssignment::SetSensor(int i, int k, LPCTSTR lpszID) {
    if (k < 0 || k >= GetSensorCount(i)) return;
    m_arrAssign[i].arrSensors[k] = lpszID;
}

BOOL CSensorAssignment::ContainsSensor(LPCTSTR lpszID) const {
    for (int i = 0; i < GetCount(); ++i)
        if (FindSensorIn(i, lpszID) >= 0) return TRUE;
    return FALSE;
}

int CSensorAssignment::FindSensorIn(int i, LPCTSTR lpszID) const {
    const CString strID(lpszID);
    for (int k = 0; k < GetSensorCount(i); ++k)
        if (m_arrAssign[i].arrSensors[k] == strID) return i;
    return -1;
}

BOOL CSensorAssignment::CollectSubsystemsWithSensor(LPCTSTR lpszID, CTvArray<int>& indexes) const {
    indexes.RemoveAll();
    for (int i = 0; i < GetCount(); ++i)
        if (FindSensorIn(i, lpszID) >= 0) indexes.Add(i);
    return indexes.GetSize() > 0;
}

BOOL CSensorAssignment::WriteText(CArchive& ar) const {
    try {
        for (int i = 0; i < GetCount(); ++i) {
            CString strLine = m_arrAssign[i].strSubsystem;
            for (INT_PTR k = 0; k < m_arrAssign[i].arrSensors.GetSize(); ++k) strLine += '\t' + m_arrAssign[i].arrSensors[k];
            ar.WriteString(strLine + "\n");
        }
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CSensorAssignment::ReadText(CArchive& ar) {
    try {
        CString strLine;
        while (ar.ReadString(strLine) && !strLine.IsEmpty()) {
            const std::vector<CString> tokens = SensorAssignment_cpp::SplitAssignmentLine(strLine);
            const int i = Find(tokens[0]);
            if (i < 0) continue;
            CTvArray<CString>& sensors = m_arrAssign[i].arrSensors;
            sensors.RemoveAll();
            for (std::size_t t = 1; t < tokens.size(); ++t)
                if (!tokens[t].IsEmpty()) sensors.Add(tokens[t]);
        }
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CSensorAssignment::ExportFile(LPCTSTR lpszPath, LPCTSTR lpszTitle) const {
    try {
        CStdioFile file;
        if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
        CString strHeader;
        strHeader.Format("#@%s\n# %s\n#\n", lpszTitle ? lpszTitle : "", lpszPath);
        BOOL bDone = FALSE;
        {
            CArchive ar(&file, CArchive::store);
            ar.WriteString(strHeader);
            bDone = WriteText(ar);
            ar.Close();
        }
        file.Close();
        return bDone;
    } catch (const CException&) {
        return FALSE;
    }
}

BOOL CSensorAssignment::ImportFile(LPCTSTR lpszPath) {
    try {
        CStdioFile file;
        if (!file.Open(lpszPath, CFile::modeRead | CFile::typeText)) return FALSE;
        // A "#@" header is three lines; without one the first line is data.
        CString strLine;
        if (file.ReadString(strLine) && strLine.Left(2) == "#@") {
            file.ReadString(strLine);
            file.ReadString(strLine);
        } else {
            file.SeekToBegin();
        }
        CArchive ar(&file, CArchive::load);
        const BOOL bDone = ReadText(ar);
        ar.Close();
        return bDone;
    } catch (const CException&) {
        return FALSE;
    }
}

void CSensorAssignment::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << GetCount();
        for (int i = 0; i < GetCount(); ++i) {
            ar << m_arrAssign[i].strSubsystem;
            m_arrAssign[i].arrSensors.Serialize(ar);
        }
        return;
    }
    ar.GetObjectSchema();
    int nCount = 0;
    ar >> nCount;
    if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * SensorAssignment_cpp::kMinSubsystemBytes);
    m_arrAssign.RemoveAll();
    for (int i = 0; i < nCount; ++i) {
        tagSENSORASSIGN entry;
        ar >> entry.strSubsystem;
        entry.arrSensors.Serialize(ar);
        m_arrAssign.Add(entry);
    }
}
