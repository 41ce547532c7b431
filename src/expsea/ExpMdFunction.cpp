/*
 * Turns a text file of per-band coefficients into a table that all instances share, and stores and
 * loads the element with its property tree. ReadBendCoefficients looks up the sibling
 * application's executable in the registry, replaces its file name with the coefficient file's and
 * passes that path to ReadBendCoefficientsFrom. The table counts as present only once it has been
 * filled. Lookups are static and need no instance, but each instance's destructor empties the
 * table, so later lookups give 1.0 until a file is read again.
 */
#include "expsea/ExpMdFunction.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/TvDataList.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/settings/Registry.h"

IMPLEMENT_SERIAL(CExpMdFunction, CHSEAVectorFunction, VERSIONABLE_SCHEMA | 2)

namespace ExpMdFunction_cpp {
constexpr UINT kCoefficientFileNameID = 7783;
constexpr char kSiblingProgID[] = "QVR.Document";

// The class-wide coefficient table with its length.
std::vector<double>& Coefficients() {
    static std::vector<double> table;
    return table;
}
bool& TableExists() {
    static bool b = false;
    return b;
}

CString StripLineEnd(CString s) {
    // Strips both characters in whatever order and number they end the line. A line holding only
    // "\r" becomes empty, and the reader then skips it as blank.
    while (!s.IsEmpty() && (s[s.GetLength() - 1] == '\r' || s[s.GetLength() - 1] == '\n'))
        s = s.Left(s.GetLength() - 1);
    return s;
}
}  // namespace ExpMdFunction_cpp

CExpMdFunction::CExpMdFunction() : CHSEAVectorFunction() { m_pTreeRoot = new CTreeNode("ROOT", ""); }

CExpMdFunction::CExpMdFunction(LPCTSTR lpszName, CHSEASubsystemTable* pTable, UINT nBands, CMElement* pParent)
    : CHSEAVectorFunction(lpszName, pTable, nBands, pParent, kID) {
    m_pTreeRoot = new CTreeNode("ROOT", "");
}

CExpMdFunction::~CExpMdFunction() {
    FreeBendCoefficients();
    m_pTreeRoot->InternalRelease();
}

void CExpMdFunction::FreeBendCoefficients() {
    ExpMdFunction_cpp::Coefficients().clear();
    ExpMdFunction_cpp::TableExists() = false;
}

bool CExpMdFunction::HasBendCoefficients() { return ExpMdFunction_cpp::TableExists(); }

double CExpMdFunction::GetBendCoefficient(int nBand) {
    const std::vector<double>& table = ExpMdFunction_cpp::Coefficients();
    // With 3 entries, bands 0 to 2 are looked up, while -1 and 3 give the neutral factor 1.0.
    if (!ExpMdFunction_cpp::TableExists() || nBand < 0 || nBand >= static_cast<int>(table.size())) return 1.0;
    return table[static_cast<std::size_t>(nBand)];
}

void CExpMdFunction::ReadBendCoefficients() {
    FreeBendCoefficients();
    CString strPath;
    if (!GetBendCoefficientFilePath(strPath)) return;
    ReadBendCoefficientsFrom(strPath);
}

void CExpMdFunction::ReadBendCoefficientsFrom(LPCTSTR lpszPath) {
    using namespace ExpMdFunction_cpp;
    FreeBendCoefficients();
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::typeText)) return;
    try {
        CString strLine;
        int nCount = 0;
        while (file.ReadString(strLine)) {
            strLine = StripLineEnd(strLine);
            // This test must precede the comment test below, because version lines start with '#'
            // too. "#@2.1" puts "2.1" into the tree.
            if (strLine.Left(2) == "#@") {
                CTreeNode* pNode = m_pTreeRoot->GetNode("IMPORTED FILE\\READ BEND COEFF", TRUE, TRUE, nullptr);
                if (pNode) pNode->AddChild("IMPORTED FILE VERSION", strLine.Mid(2), nullptr);
                continue;
            }
            if (strLine.IsEmpty() || strLine[0] == '#') continue;
            // Text that does not start with a number gives 0 here, which ends the search without a
            // table.
            nCount = std::atoi(strLine.GetString());
            break;
        }
        if (nCount >= 1) {
            std::vector<double>& table = Coefficients();
            table.assign(static_cast<std::size_t>(nCount), 1.0);
            // Lines belong to bands by position; the frequency is parsed but not compared. With a
            // count of 3 and only the lines "100, tab, 0.8" and "125, tab, -1", the table becomes
            // 0.8, 1.0, 1.0.
            for (int i = 0; i < nCount && file.ReadString(strLine); i++) {
                double f = 0.0, c = 0.0;
                if (std::sscanf(strLine.GetString(), "%lf\t%lf", &f, &c) == 2 && c > 0.0)
                    table[static_cast<std::size_t>(i)] = c;
            }
            // Set last, so that a read error in the loop cannot leave a half-filled table marked
            // as present.
            TableExists() = true;
        }
    } catch (CFileException& e) {
        e.Delete();
        FreeBendCoefficients();
    }
    file.Abort();
}

void CExpMdFunction::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAVectorFunction::Serialize(ar);
        ar.WriteObject(m_pTreeRoot);
        return;
    }
    const UINT nStored = ar.GetObjectSchema();
    // MFC resets the stored schema to -1 once it is read, so it is put back below for the base
    // class. A value of -1 is taken as the current schema, 2.
    const UINT nSchema = nStored == static_cast<UINT>(-1) ? 2 : nStored;
    ar.SetObjectSchema(nStored);
    CHSEAVectorFunction::Serialize(ar);
    if (nSchema >= 2) {
        if (CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CTreeNode))) {
            m_pTreeRoot->InternalRelease();
            m_pTreeRoot = static_cast<CTreeNode*>(pOb);
        }
    } else {
        CTvDataList list;
        list.Serialize(ar);
        ConvertTvDataListToTree(&list, m_pTreeRoot);
        list.ReleaseAll();
    }
}

// ---- the sibling application's registration -------------------------------------------------------

BOOL GetRegisteredExePath(LPCTSTR lpszProgID, CString& strPath) {
    CString strKey;
    strKey.Format("Software\\Classes\\%s\\DefaultIcon", lpszProgID);
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
    BYTE buffer[260] = {};
    // One byte is held back so that the zeroed buffer still ends the string when the registry
    // value lacks its own terminator.
    DWORD dwType = 0, cbData = sizeof buffer - 1;
    const LONG r = RegQueryValueEx(hKey, nullptr, nullptr, &dwType, buffer, &cbData);
    RegCloseKey(hKey);
    if (r != ERROR_SUCCESS || dwType != REG_SZ) return FALSE;
    CString strValue(reinterpret_cast<const char*>(buffer));
    CString strLower = strValue;
    strLower.MakeLower();
    const int nExe = strLower.Find(".exe");
    if (nExe >= 0) {
        // The position comes from the lower-case copy but cuts the original. A quoted
        // "C:\Apps\Tool.EXE",0 is cut after .EXE, and the trims below then remove the opening
        // quote.
        strValue = strValue.Left(nExe + 4);
    } else {
        // A path followed by an icon index: the part before the index.
        const int nComma = strValue.ReverseFind(',');
        if (nComma >= 0) strValue = strValue.Left(nComma);
    }
    strValue.Trim();
    strValue.Trim('"');
    if (strValue.IsEmpty()) return FALSE;
    strPath = strValue;
    return TRUE;
}

BOOL GetBendCoefficientFilePath(CString& strPath) {
    CString strExe;
    if (!GetRegisteredExePath(ExpMdFunction_cpp::kSiblingProgID, strExe)) return FALSE;
    // Without a slash this is -1, so Left(0) is empty and the path is the bare file name.
    const int nSlash = std::max(strExe.ReverseFind('\\'), strExe.ReverseFind('/'));
    CString strName;
    strName.LoadString(ExpMdFunction_cpp::kCoefficientFileNameID);
    strPath = strExe.Left(nSlash + 1) + strName;
    return TRUE;
}
