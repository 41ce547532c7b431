// The imported model's neutral file: reading it into the stored lines and the element sets, and
// writing the stored lines back.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "import/ImportMessage.h"
#include "import/ModelData.h"
#include "import/ModelFunction.h"
#include "import/ModelJunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "import/NeutralFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/File.h"
#include "platform/base/LargePages.h"
#include "platform/base/Path.h"

BOOL CModelData::LoadNeutralLines(LPCTSTR lpszPath, CHSEAStringList& lines, UINT* pNulLine) {
    std::string data;
    try {
        CFile file;
        CFileException error;
        if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &error)) {
            ShowImportMessage(IDS_NTF_CANNOT_OPEN, lpszPath);
            return FALSE;
        }
        // The whole file in one read where its length is known (into large pages where the
        // system gives them); it may still change meanwhile.
        const ULONGLONG nLength = file.GetLength();
        if (nLength > 0 && nLength < (1ull << 32)) {
            data.reserve(static_cast<std::size_t>(nLength));
            AdviseLargePages(data.data(), data.capacity());
            data.resize(static_cast<std::size_t>(nLength));
            data.resize(file.Read(data.data(), static_cast<UINT>(data.size())));
        }
        char buffer[65536];
        UINT n;
        while ((n = file.Read(buffer, sizeof buffer)) > 0) data.append(buffer, n);
        file.Close();
    } catch (CFileException&) {
        ShowImportMessage(IDS_NTF_CANNOT_OPEN, lpszPath);
        return FALSE;
    }
    if (pNulLine) {
        const std::size_t nNul = data.find('\0');
        *pNulLine = nNul == std::string::npos
                        ? 0
                        : static_cast<UINT>(std::count(data.begin(), data.begin() + static_cast<long>(nNul), '\n') + 1);
    }
    if (data.size() < (1ull << 32)) {
        NeutralLinesAppendText(lines, std::move(data));
    } else {
        // Too long for one text: one string per line.
        std::size_t nStart = 0;
        while (nStart < data.size()) {
            std::size_t nEnd = data.find('\n', nStart);
            const std::size_t nNext = nEnd == std::string::npos ? data.size() : nEnd + 1;
            if (nEnd == std::string::npos) nEnd = data.size();
            std::size_t nLen = nEnd - nStart;
            if (nLen > 0 && data[nStart + nLen - 1] == '\r' && nEnd < data.size()) nLen--;
            lines.Add(std::string(data, nStart, nLen).c_str());
            nStart = nNext;
        }
    }
    // END_OF_FILE is looked for from the last line back.
    bool bEnd = false;
    for (int i = lines.GetCount() - 1; i >= 0 && !bEnd; i--)
        bEnd = lines.GetLineView(i).find("END_OF_FILE") != std::string_view::npos;
    if (bEnd) return TRUE;
    ShowImportMessage(IDS_NTF_NO_END_OF_FILE, lpszPath);
    return FALSE;
}

BOOL CModelData::CheckOptions() {
    m_NeutralLines.ResetPosition();
    CString strName;
    if (!NeutralLinesFindBlock(m_NeutralLines, "OPTIONS", strName)) return TRUE;
    const UINT nStart = m_NeutralLines.GetPosition();
    static const char* const s_flags[] = {"SYMMETRIC_PBE", "SHELL_EXTEN", "SHELL_SHEAR", "SHELL_FLEX", "ACOUSTIC"};
    CString values[5];
    for (CString& v : values) v = "kfalse";
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(m_NeutralLines, tokens)) >= 0) {
        if (n == 0) continue;
        if (tokens.First() == "}") {
            for (const CString& v : values)
                if (v != "ktrue") {
                    ShowImportMessage(IDS_NTF_OPTIONS_NOT_SUPPORTED);
                    return FALSE;
                }
            return TRUE;
        }
        for (int i = 0; i < 5; i++)
            if (tokens[0] == s_flags[i] && !NeutralReadTextValue(m_NeutralLines, tokens, values[i], m_strReadError))
                return FALSE;
    }
    return NeutralBlockNotClosed(m_NeutralLines, nStart, m_strReadError);
}

BOOL CModelData::ReadNeutralFile(LPCTSTR lpszPath) {
    // A model reads one file: whatever an earlier read left goes.
    RemoveAllChildren();
    m_strReadError.Empty();
    m_NeutralLines.RemoveAll();
    m_NeutralLines.ResetPosition();
    UINT nNulLine = 0;
    if (!LoadNeutralLines(lpszPath, m_NeutralLines, &nNulLine)) return FALSE;
    m_strPath = lpszPath;
    // The lines' token table serves this read only: the model keeps the text alone.
    struct CDropTokens {
        CHSEAStringList& lines;
        ~CDropTokens() { NeutralLinesDropTokens(lines); }
    } dropTokens{m_NeutralLines};
    // A NUL byte would end its line there, the rest of the line unread.
    if (nNulLine > 0) {
        m_strReadError.Format("line %u: a NUL byte inside the line", nNulLine);
        return FALSE;
    }

    CString strTitle;
    if (m_NeutralLines.GetCount() > 0 && m_NeutralLines.GetLineView(0).substr(0, 2) == "#@")
        strTitle = CString(m_NeutralLines.GetLineView(0).substr(2));
    else
        strTitle.LoadString(IDS_NTF_DEFAULT_TITLE);
    SetTitle(strTitle);

    // A header value that is missing or does not fit its field fails the import with the line
    // and the field as the reason (the caller shows it with its own message).
    const auto findValue = [&](const char* pszKeyword, CString& strValue) {
        if (NeutralLinesFindKeywordValue(m_NeutralLines, pszKeyword, strValue)) return true;
        m_strReadError.Format("no %s line with a value", pszKeyword);
        return false;
    };
    const auto refuse = [&](const char* pszKeyword, const CString& strValue, const char* pszWhat) {
        m_strReadError.Format("line %u: %s \"%s\" is not %s", m_NeutralLines.GetPosition(), pszKeyword,
                              strValue.GetString(), pszWhat);
        return FALSE;
    };
    const auto findDouble = [&](const char* pszKeyword, double& dValue) {
        CString strValue;
        if (!findValue(pszKeyword, strValue)) return FALSE;
        if (!NeutralParseDouble(strValue.str(), dValue)) return refuse(pszKeyword, strValue, "a finite number");
        return TRUE;
    };
    m_NeutralLines.ResetPosition();
    {
        CString strRevision;
        if (!findValue("NEUTRAL_FILE_REVISION", strRevision)) return FALSE;
        if (!NeutralParseInteger(strRevision.str(), m_nNtfRevision))
            return refuse("NEUTRAL_FILE_REVISION", strRevision, "an integer");
    }

    m_NeutralLines.ResetPosition();
    CString strVersion;
    if (!NeutralLinesFindKeywordValue(m_NeutralLines, "AUTOSEA_VERSION", strVersion)) {
        ShowImportMessage(IDS_NTF_NO_AUTOSEA_VERSION);
        return FALSE;
    }
    m_nMajorVersion = m_nMinorVersion = m_nRevisionVersion = -1;
    std::sscanf(strVersion.GetString(), "%d.%d.%d", &m_nMajorVersion, &m_nMinorVersion, &m_nRevisionVersion);

    // The first line naming a frequency domain; its limits follow it.
    int nDomain = -1;
    int nLine = 0;
    for (; nLine < m_NeutralLines.GetCount() && nDomain < 0; nLine++) {
        const std::string_view line = m_NeutralLines.GetLineView(nLine);
        if (line.find("THIRD_OCTAVE_FREQUENCY_DOMAIN") != std::string_view::npos)
            nDomain = 0;
        else if (line.find("OCTAVE_FREQUENCY_DOMAIN") != std::string_view::npos)
            nDomain = 1;
        else if (line.find("CONSTANTBW_FREQUENCY_DOMAIN") != std::string_view::npos)
            nDomain = 2;
    }
    m_nDomain = -1;
    if (nDomain < 0) {
        m_strReadError = "no THIRD_OCTAVE_FREQUENCY_DOMAIN, OCTAVE_FREQUENCY_DOMAIN or CONSTANTBW_FREQUENCY_DOMAIN line";
        return FALSE;
    }
    m_NeutralLines.SetPosition(static_cast<UINT>(nLine));
    double dStart = 0.0, dEnd = 0.0, dBandwidth = 0.0;
    if (!findDouble("START_FREQ", dStart)) return FALSE;
    if (!findDouble("END_FREQ", dEnd)) return FALSE;
    if (nDomain == 2 && !findDouble("BANDWIDTH", dBandwidth)) return FALSE;
    // The bands are built before the sets are read, so that a domain without bands stops the
    // import at once (message 8450).
    if (!SetFrequencyDomain(nDomain, dStart, dEnd, dBandwidth)) return FALSE;

    if (!CheckOptions()) return FALSE;

    auto* pNodes = new CModelNodeSet(this);
    AddChild(pNodes);
    if (!pNodes->ReadNeutralBlock(m_NeutralLines)) {
        m_strReadError = pNodes->GetReadFault();
        ShowImportMessage(IDS_NTF_NODES_UNREADABLE);
        return FALSE;
    }
    auto* pFunctions = new CModelFunctionSet(this);
    AddChild(pFunctions);
    if (!pFunctions->ReadNeutral(m_NeutralLines, &m_strReadError)) return FALSE;
    auto* pMaterials = new CModelMaterialSet(this);
    AddChild(pMaterials);
    if (!pMaterials->ReadNeutral(m_NeutralLines, &m_strReadError)) return FALSE;
    auto* pXSections = new CModelXSectionSet(this);
    AddChild(pXSections);
    if (!pXSections->ReadNeutral(m_NeutralLines, &m_strReadError)) return FALSE;
    auto* pSubsystems = new CModelSubsystemSet(this);
    AddChild(pSubsystems);
    if (!pSubsystems->ReadNeutral(m_NeutralLines, &m_strReadError)) return FALSE;
    auto* pJunctions = new CModelJunctionSet(this);
    AddChild(pJunctions);
    if (!pJunctions->ReadNeutral(m_NeutralLines, &m_strReadError)) return FALSE;

    m_nFileType = fileNeutral;
    return TRUE;
}

BOOL CModelData::WriteNeutralFile(LPCTSTR lpszPath) {
    CMElementList elements;
    CollectModelElements(elements);
    for (int i = 0; i < elements.GetCount(); i++) {
        auto* pElement = static_cast<CModelElement*>(elements[i]);
        if (!pElement->IsModified()) continue;
        if (!pElement->WriteBack(m_NeutralLines)) return FALSE;
        pElement->SetModified(FALSE);
    }
    elements.RemoveAll();

    std::string data;
    for (int i = 0; i < m_NeutralLines.GetCount(); i++) {
        data += m_NeutralLines.GetLineView(i);
        data += "\r\n";
    }

    // The lines go to a new file beside the target, which then replaces the target in one step:
    // a failed write never leaves the only copy of a model half-written.
    return WriteFileAtomically(lpszPath, data.data(), data.size()) ? TRUE : FALSE;
}
