/*
 * Keeps the working tables of one band of the process. A stored error table derives its file path
 * from the subsystem name and band when it is built, and every later read or write goes to that
 * path. The other tables live in memory: a byte grid addressed by row and subsystem name, two key
 * lists that join a pair of names into one text, a holder that releases its path data, and a list
 * comparing first and latest CLF values. A lookup that finds nothing returns a neutral value, not
 * an error.
 */
#include "update/AHPTables.h"

#include <cstring>

#include "core/DbgFile.h"
#include "core/GfxCalc.h"
#include "core/SystemContext.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "solver/HSEADominantPathData.h"

// ---- CAHPErrTbl -------------------------------------------------------------------------------

CString EncodeFileNamePart(LPCTSTR lpszText) {
    // The percent sign is not among the kept characters, so it is encoded too and an encoded text
    // cannot be confused with a plain one: "a b" gives "a%20b", while "a%20b" gives "a%2520b". The
    // byte is taken as unsigned because a negative char would index before the start of the digit
    // table.
    static const char kHex[] = "0123456789ABCDEF";
    CString strResult;
    for (const char* p = lpszText ? lpszText : ""; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            strResult += static_cast<char>(c);
        } else {
            strResult += '%';
            strResult += kHex[c >> 4];
            strResult += kHex[c & 15];
        }
    }
    return strResult;
}

CAHPErrTbl::CAHPErrTbl(LPCTSTR lpszSubsystem, int nBand)
    : CMultiVectorFunction("", new CHSEASubsystemTable, 1, nullptr, 0) {
    // The name comes from an imported model: it is encoded, so that it stays one folder and one
    // file under the log folder and two names never share a file.
    const CString strName = EncodeFileNamePart(lpszSubsystem);
    // Without a temporary-files folder there is no file: reads and writes fail.
    const CString strTemp = GetSystemContext().GetTempFilesFolder();
    if (strTemp.IsEmpty()) return;
    const CString strFolder = PathJoin(PathJoin(strTemp, "AHP"), strName);
    CreateFolderTree(strFolder);
    CString strFile;
    strFile.Format("%s_%d", strName.GetString(), nBand);
    // The name is set last, so an empty name is the sign of a table without a file, which Write
    // and Read test first. Subsystem "Door L" at band 3 gives the folder AHP/Door%20L and in it
    // the file Door%20L_3.
    SetName(PathJoin(strFolder, strFile));
}

CAHPErrTbl::~CAHPErrTbl() = default;

int CAHPErrTbl::Write(CString* pFailure) {
    const CString strPath = GetName();
    if (strPath.IsEmpty()) return 0;
    try {
        CStdioFile file;
        CFileException error;
        if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error)) {
            error.m_strFileName = strPath;
            if (pFailure) *pFailure = error.what();
            return 0;
        }
        CHSEASubsystemTable* pTable = GetSubsystemTable();
        for (int i = 0; pTable && i < pTable->GetCount(); ++i) {
            CString strLine;
            strLine.Format("%s\n", pTable->GetName(i).GetString());
            file.WriteString(strLine);
        }
        // Read takes the first empty line as the end of the names, so this line has to stand
        // between them and the value block.
        file.WriteString("\n");
        const int nResult = WriteText(file);
        file.Close();
        return nResult;
    } catch (CFileException& e) {
        if (pFailure) *pFailure = e.what();
        return 0;
    }
}

int CAHPErrTbl::Read() {
    const CString strPath = GetName();
    if (strPath.IsEmpty()) return 0;
    int nResult = 0;
    try {
        CStdioFile file;
        // A file that does not open leaves the names and values in memory as they were; past this
        // point the old names are gone.
        if (!file.Open(strPath, CFile::modeRead | CFile::typeText)) return 0;
        CHSEASubsystemTable* pTable = GetSubsystemTable();
        pTable->RemoveAll();
        CString strLine;
        bool bBlank = false;
        while (file.ReadString(strLine)) {
            if (strLine.IsEmpty()) {
                bBlank = true;
                break;
            }
            pTable->Add(strLine);
        }
        if (bBlank) {
            // The table is handed back after its names have changed and before the values are
            // read, so that the value block meets the new set of subsystems.
            SetSubsystemTable(pTable);
            nResult = ReadText(file);
        }
    } catch (CFileException&) {
        nResult = 0;
    }
    // The block's header names the element: the element name stays the file's path.
    SetName(strPath);
    return nResult;
}

// Values are copied by position, so the names must keep the order of the given table. If
// GetValueAt leaves d untouched, 0 is stored.
int CAHPErrTbl::SaveFrom(const CSSTbl1D& table, CString* pFailure) {
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    pTable->RemoveAll();
    for (int i = 0; i < table.GetCount(); ++i) pTable->Add(table.GetName(i));
    SetSubsystemTable(pTable);
    for (int i = 0; i < table.GetCount(); ++i) {
        double d = 0.0;
        table.GetValueAt(i, d);
        *GetValuePtr(0, i) = d;
    }
    return Write(pFailure);
}

// Works in two passes, because the value row can only be addressed once the names of every layer
// are in the table. Values are placed by name: a name found in two layers ends with the value of
// the later one. Null layers are skipped in both passes.
int CAHPErrTbl::SaveFromLayers(const std::vector<CSSTbl1D*>& layers) {
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    pTable->RemoveAll();
    for (const CSSTbl1D* p : layers)
        for (int i = 0; p && i < p->GetCount(); ++i) pTable->Add(p->GetName(i));
    SetSubsystemTable(pTable);
    for (const CSSTbl1D* p : layers) {
        for (int i = 0; p && i < p->GetCount(); ++i) {
            double d = 0.0;
            p->GetValueAt(i, d);
            const int s = GetSubsystemIndex(p->GetName(i));
            if (s >= 0) *GetValuePtr(0, s) = d;
        }
    }
    return Write();
}

// Reading replaces this object's own names and values. The match is by name, so the order of the
// given table need not be that of the file.
void CAHPErrTbl::LoadInto(CSSTbl1D& table) {
    const bool bRead = Read() != 0;
    for (int i = 0; i < table.GetCount(); ++i) {
        const int s = bRead ? GetSubsystemIndex(table.GetName(i)) : -1;
        table.SetValueAt(i, s >= 0 ? *GetValuePtr(0, s) : 0.0);
    }
}

// ---- CAHPSSStatus -----------------------------------------------------------------------------

void FreePointerRows(int& nRows, int& nLength, std::vector<std::vector<BYTE>>& rows) {
    rows.clear();
    // Clearing a vector keeps its capacity; this asks for the memory back as well.
    rows.shrink_to_fit();
    nRows = 0;
    nLength = 0;
}

CAHPSSStatus::~CAHPSSStatus() {
    FreePointerRows(m_nRows, m_nColumns, m_Rows);
    m_pTable = nullptr;
}

// The rows are copied, but the subsystem table is shared with the other object and must outlive
// both.
CAHPSSStatus& CAHPSSStatus::operator=(const CAHPSSStatus& other) {
    if (this == &other) return *this;
    FreePointerRows(m_nRows, m_nColumns, m_Rows);
    m_pTable = other.m_pTable;
    m_nRows = other.m_nRows;
    m_nColumns = other.m_nColumns;
    m_Rows = other.m_Rows;
    m_nCurrentRow = other.m_nCurrentRow;
    return *this;
}

// A null or empty table leaves the earlier grid untouched, whereas a row count below 1 or a lack
// of memory leaves a grid without rows. The new rows are built aside and moved in, so the counts
// change only when the memory is there. The current row number is not reset.
int CAHPSSStatus::Create(int nRows, CHSEASubsystemTable* pTable) {
    if (!pTable || pTable->GetCount() == 0) return 0;
    m_Rows.clear();
    m_nRows = m_nColumns = 0;
    if (nRows <= 0) return 0;
    try {
        std::vector<std::vector<BYTE>> rows(static_cast<std::size_t>(nRows),
                                            std::vector<BYTE>(static_cast<std::size_t>(pTable->GetCount()), 255));
        m_Rows = std::move(rows);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_pTable = pTable;
    m_nRows = nRows;
    m_nColumns = pTable->GetCount();
    return 1;
}

void CAHPSSStatus::Fill(BYTE nValue) {
    for (auto& row : m_Rows) std::fill(row.begin(), row.end(), nValue);
}

int CAHPSSStatus::FillRowAt(int nRow, BYTE nValue) {
    if (nRow >= 0 && nRow < m_nRows) std::fill(m_Rows[static_cast<std::size_t>(nRow)].begin(), m_Rows[static_cast<std::size_t>(nRow)].end(), nValue);
    // The column count comes back even when the row is out of range and nothing was filled.
    return m_nColumns;
}

BYTE* CAHPSSStatus::Cell(int nRow, LPCTSTR lpszName) {
    return const_cast<BYTE*>(static_cast<const CAHPSSStatus*>(this)->Cell(nRow, lpszName));
}

const BYTE* CAHPSSStatus::Cell(int nRow, LPCTSTR lpszName) const {
    if (!m_pTable || !lpszName || nRow < 0 || nRow >= m_nRows) return nullptr;
    const int i = m_pTable->Find(lpszName);
    // The column count is fixed by Create. A name added to the shared table afterwards has an
    // index beyond the row and gets no cell.
    if (i < 0 || i >= m_nColumns) return nullptr;
    return &m_Rows[static_cast<std::size_t>(nRow)][static_cast<std::size_t>(i)];
}

int CAHPSSStatus::SetStatusAt(int nRow, LPCTSTR lpszName, BYTE nValue) {
    BYTE* p = Cell(nRow, lpszName);
    if (!p) return 0;
    *p = nValue;
    return 1;
}

BYTE CAHPSSStatus::GetStatusAt(int nRow, LPCTSTR lpszName) const {
    const BYTE* p = Cell(nRow, lpszName);
    // A missing cell reads as 0, unlike an existing cell that was never set, which reads as 255.
    return p ? *p : 0;
}

int CAHPSSStatus::IncrementStatus(LPCTSTR lpszName) {
    BYTE* p = Cell(m_nCurrentRow, lpszName);
    if (!p) return -1;
    // Stops at 255 instead of wrapping to 0, so a cell without a status keeps that mark. A result
    // of -1 means there is no such cell.
    if (*p != 255) ++*p;
    return *p;
}

int CAHPSSStatus::DecrementStatus(LPCTSTR lpszName) {
    BYTE* p = Cell(m_nCurrentRow, lpszName);
    if (!p) return -1;
    // Stops at 0, since wrapping would give 255, the mark for no status.
    if (*p != 0) --*p;
    return *p;
}

int CAHPSSStatus::MoveRowToLast(int nRow) {
    if (nRow >= 0 && nRow < m_nRows) {
        // The row is moved out before the erase shifts the later ones up: moving row 1 of 0, 1, 2,
        // 3 gives 0, 2, 3, 1. The current row number stays, so it may then mean another row.
        std::vector<BYTE> row = std::move(m_Rows[static_cast<std::size_t>(nRow)]);
        m_Rows.erase(m_Rows.begin() + nRow);
        m_Rows.push_back(std::move(row));
    }
    return 1;
}

// ---- CAHPExcludedClf, CAHPIdcOkFlag ----------------------------------------------------------

namespace {

CString PairKey(LPCTSTR lpszSource, LPCTSTR lpszTarget) {
    CString s;
    s.Format("%s->%s", lpszSource ? lpszSource : "", lpszTarget ? lpszTarget : "");
    return s;
}

CString NumberedPairKey(LPCTSTR lpszSource, LPCTSTR lpszTarget, int nNumber) {
    CString s;
    s.Format("%s->%s(%d)", lpszSource ? lpszSource : "", lpszTarget ? lpszTarget : "", nNumber);
    return s;
}

}  // namespace

int CAHPExcludedClf::Add(LPCTSTR lpszSource, LPCTSTR lpszTarget) {
    const CString strKey = PairKey(lpszSource, lpszTarget);
    if (m_Keys.Find(strKey) >= 0) return 0;
    m_Keys.Add(strKey);
    return 1;
}

int CAHPExcludedClf::IsExcluded(LPCTSTR lpszSource, LPCTSTR lpszTarget) const {
    return m_Keys.Find(PairKey(lpszSource, lpszTarget)) >= 0 ? 1 : 0;
}

int CAHPIdcOkFlag::Add(LPCTSTR lpszSource, LPCTSTR lpszTarget, int nNumber, int nValue) {
    const CString strKey = NumberedPairKey(lpszSource, lpszTarget, nNumber);
    // Keys and values are parallel lists joined by index, so a repeated key must add to neither.
    // The first value stays.
    if (m_Keys.Find(strKey) >= 0) return 0;
    m_Keys.Add(strKey);
    m_Values.push_back(nValue);
    return 1;
}

int CAHPIdcOkFlag::Get(LPCTSTR lpszSource, LPCTSTR lpszTarget, int nNumber) const {
    const int i = m_Keys.Find(NumberedPairKey(lpszSource, lpszTarget, nNumber));
    return i >= 0 && i < static_cast<int>(m_Values.size()) ? m_Values[static_cast<std::size_t>(i)] : 0;
}

// ---- CAHPDpData -------------------------------------------------------------------------------

CAHPDpData::~CAHPDpData() { SetDominantPathData(nullptr); }

void CAHPDpData::SetDominantPathData(CHSEADominantPathData* pData) {
    // The holder takes over the caller's reference and releases the one it had. Setting the same
    // pointer again must not release it, as the holder goes on using it.
    if (m_pData && m_pData != pData) m_pData->ExternalRelease();
    m_pData = pData;
}

// ---- CClfUpDownList ---------------------------------------------------------------------------

tagClfInfo* CClfUpDownList::Find(LPCTSTR lpszSource, LPCTSTR lpszTarget) {
    const char* a = lpszSource ? lpszSource : "";
    const char* b = lpszTarget ? lpszTarget : "";
    // The entries sit in a std::list, so a returned pointer stays valid when more entries are
    // appended.
    for (tagClfInfo& e : m_Entries)
        if (std::strcmp(e.Source, a) == 0 && std::strcmp(e.Target, b) == 0) return &e;
    return nullptr;
}

tagClfInfo* CClfUpDownList::Set(LPCTSTR lpszSource, LPCTSTR lpszTarget, double dOld, double dNew) {
    if (tagClfInfo* p = Find(lpszSource, lpszTarget)) {
        // The old value given here is ignored. Setting 0.01 to 0.02 and then 0.02 to 0.005 leaves
        // 0.01 and 0.005, so the CLF counts as down over the whole run.
        p->NewValue = dNew;
        return p;
    }
    m_Entries.push_back({CString(lpszSource ? lpszSource : ""), CString(lpszTarget ? lpszTarget : ""), dOld, dNew});
    return nullptr;
}

int CClfUpDownList::IsDown(LPCTSTR lpszSource, LPCTSTR lpszTarget) {
    const tagClfInfo* p = Find(lpszSource, lpszTarget);
    // Compares the latest value with the first one, not with the step before. Equal values are
    // neither down nor up.
    return p && p->NewValue - p->OldValue < 0 ? 1 : 0;
}

int CClfUpDownList::IsUp(LPCTSTR lpszSource, LPCTSTR lpszTarget) {
    const tagClfInfo* p = Find(lpszSource, lpszTarget);
    return p && p->NewValue - p->OldValue > 0 ? 1 : 0;
}

int CClfUpDownList::GetValues(LPCTSTR lpszSource, LPCTSTR lpszTarget, double& dOld, double& dNew) {
    if (const tagClfInfo* p = Find(lpszSource, lpszTarget)) {
        dOld = p->OldValue;
        dNew = p->NewValue;
        return 1;
    }
    dOld = dNew = CGfxCalc::NoValue;
    return 0;
}

void CClfUpDownList::Dump(CFile* pFile) {
    // A null pointer or another kind of file fails the cast, and nothing is written.
    auto* pTrace = dynamic_cast<CDbgFile*>(pFile);
    if (!pTrace) return;
    for (const tagClfInfo& e : m_Entries)
        CDbgFile::WriteLine(pTrace, "%s\t%s\t%e\t%e", e.Source.GetString(), e.Target.GetString(), e.OldValue, e.NewValue);
}
