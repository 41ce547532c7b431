#include "core/ParamFileReader.h"

#include <cstdlib>

#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"

namespace {

constexpr UINT IDS_PARAMFILE_DEFAULT_TITLE = 7602;

}  // namespace

CParamFileReader::CParamFileReader(int nHashSize, BOOL bCaseSensitive) : m_bCaseSensitive(bCaseSensitive) {
    if (nHashSize > 0)
        m_values.reserve(static_cast<std::size_t>(nHashSize));
}

CParamFileReader::~CParamFileReader() = default;

BOOL CParamFileReader::Read(LPCTSTR lpszPath, CString& strTitle) {
    m_values.clear();
    if (!lpszPath)
        return FALSE;
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::typeText))
        return FALSE;
    strTitle.LoadString(IDS_PARAMFILE_DEFAULT_TITLE);
    try {
        CString strLine;
        while (file.ReadString(strLine)) {
            if (strLine.GetLength() >= 2 && strLine[0] == '#' && strLine[1] == '@') {
                strTitle = strLine.Mid(2);
                continue;
            }
            if (strLine.IsEmpty() || strLine[0] == '#')
                continue;
            const int nEq = strLine.Find('=');
            if (nEq <= 0 || nEq == strLine.GetLength() - 1)
                continue;
            CString strKey = strLine.Left(nEq);
            CString strValue = strLine.Mid(nEq + 1);
            strKey.Trim();
            strValue.Trim();
            if (strKey.IsEmpty() || strValue.IsEmpty())
                continue;
            m_values[MakeKey(strKey)] = strValue;
        }
    } catch (CFileException&) {
        // A file that could not be read to its end gives no settings: a part of it would set
        // some values and leave the rest at their defaults without a word.
        m_values.clear();
        return FALSE;
    }
    return TRUE;
}

CString CParamFileReader::MakeKey(LPCTSTR lpszKey) const {
    CString strKey = lpszKey ? lpszKey : "";
    if (!m_bCaseSensitive) strKey.MakeUpper();
    return strKey;
}

CString CParamFileReader::GetString(LPCTSTR lpszKey) const {
    const auto it = m_values.find(MakeKey(lpszKey));
    return it == m_values.end() ? CString() : it->second;
}

BOOL CParamFileReader::HasKey(LPCTSTR lpszKey) const { return m_values.count(MakeKey(lpszKey)) != 0; }

int CParamFileReader::GetInt(LPCTSTR lpszKey) const { return std::atoi(GetString(lpszKey)); }

double CParamFileReader::GetDouble(LPCTSTR lpszKey) const { return CrtAtof(GetString(lpszKey)); }
