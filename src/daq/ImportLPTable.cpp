// The local-point table and the sensor list workbook.
#include "daq/ImportLPTable.h"

#include <cstdlib>
#include <exception>

#include "automation/ExcelWrapper.h"
#include "core/TreeNode.h"
#include "daq/DaqIds.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/com/OleException.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/ui/UiHost.h"

namespace ImportLPTable_cpp {

// Default title of both importers; it stands until a "#@" line or cell supplies another one.
constexpr UINT IDS_UNKNOWN_TITLE = 7602;

// The leading decimal number of a text (an optional sign first); 0 without digits.
int LeadingNumber(const CString& s) {
    CString t = s;
    t.TrimLeft();
    const char* p = t;
    long long n = 0;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // The cap keeps the running value at a billion, so the next multiplication by ten cannot
        // overflow and the result still fits an int. Reading stops at the first character that is
        // no digit, so "12a" gives 12 and "LP" gives 0.
        if (n > 1000000000LL) n = 1000000000LL;
    }
    return static_cast<int>(negative ? -n : n);
}

CString Trimmed(const CString& s) {
    CString t = s;
    t.Trim();
    return t;
}

} // namespace ImportLPTable_cpp

// ---- the local-point table ----------------------------------------------------------------------

CImportLPTable::CImportLPTable(CHSEADaqData* pDaqData, std::vector<CDAQExperiment*> experiments)
    : m_pDaqData(pDaqData), m_experiments(std::move(experiments)) {}

CImportLPTable::~CImportLPTable() = default;

// An ID of "0123456789" with the name "Run 3" gives "01234567 - Run 3". The first cell of a table
// row has to match this text exactly once it is trimmed, so a change of the format here makes
// existing tables unreadable.
CString CImportLPTable::ExperimentKey(const CDAQExperiment& exp) {
    CString s;
    s.Format("%s - %s", static_cast<LPCTSTR>(exp.GetExpID().Left(8)), static_cast<LPCTSTR>(exp.GetExpName()));
    return s;
}

std::vector<CString> CImportLPTable::SplitFields(const CString& strLine) {
    std::vector<CString> fields;
    CString strField;
    for (int i = 0; i < strLine.GetLength(); ++i) {
        char c = strLine[i];
        if (c == '\t' || c == '\n') {
            fields.push_back(strField);
            strField.Empty();
        } else {
            strField += c;
        }
    }
    // The text after the last separator is a field too, so even an empty line yields one field,
    // and "a", two tabs and "b" yield three with an empty one in the middle.
    fields.push_back(strField);
    return fields;
}

int CImportLPTable::ReadFile(LPCTSTR lpszPath, CString& strTitle) {
    strTitle.LoadString(ImportLPTable_cpp::IDS_UNKNOWN_TITLE);
    // Cleared before the file is opened, so a file that cannot be opened leaves no lines of an
    // earlier one and MakeRows then fails.
    m_lines.clear();
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return 1;
    try {
        CString strLine;
        while (file.ReadString(strLine)) {
            // This also cuts empty cells at the end of a line, so a row can have fewer fields than
            // the header. MakeEntries therefore checks the row's length before it reads response
            // cells.
            strLine.TrimRight();
            if (strLine.IsEmpty()) continue;
            if (strLine.Left(2) == "#@") {
                strTitle = strLine.Mid(2);
                continue;
            }
            m_lines.push_back(strLine);
        }
    } catch (CException&) {
        // What was read stays; a damaged table then fails its checks.
    }
    return 1;
}

bool CImportLPTable::MakeKeys() {
    if (!m_pDaqData) return false;
    m_keys.clear();
    // When two experiments give the same key, the later one in the list replaces the earlier one.
    for (CDAQExperiment* p : m_experiments)
        if (p) m_keys[ExperimentKey(*p)] = p;
    return true;
}

// The lines are used up here, so another Import needs another ReadFile first.
bool CImportLPTable::MakeRows() {
    if (m_lines.empty()) return false;
    m_rows.clear();
    for (const CString& s : m_lines) m_rows.push_back(SplitFields(s));
    m_lines.clear();
    return true;
}

// Finds the widths of the two point blocks from the header row, which directly follows the marker
// row. Columns 0 to 3 hold the key, source, response and excitation point, and the point columns
// start at 4. With headings LP#1 to LP#3 and then LP#1 to LP#2, the last point column is 8 and its
// number gives N2 = 2; column 8 - 2 = 6 reads LP#3, which gives N1 = 3.
bool CImportLPTable::ReadHeader() {
    CString strMarker;
    strMarker.LoadString(IDS_LP_TABLE_MARKER);
    std::size_t i = 0;
    while (i < m_rows.size() && !(m_rows[i].size() > 0 && m_rows[i][0] == strMarker)) ++i;
    if (i + 1 >= m_rows.size()) return false;
    const std::vector<CString>& header = m_rows[i + 1];
    if (header.size() <= 4 || header[0] != "Exp ID") return false;
    int nLast = -1;
    // Searching from the right passes over further columns behind the last point column.
    for (int k = static_cast<int>(header.size()) - 1; k > 3; --k)
        if (header[static_cast<std::size_t>(k)].Find("LP#") >= 0) {
            nLast = k;
            break;
        }
    if (nLast < 0) return false;
    int n2 = ImportLPTable_cpp::LeadingNumber(header[static_cast<std::size_t>(nLast)].Mid(3));
    // The source subsystem's last column lies N2 places before: it must be a point column.
    if (n2 <= 0 || nLast - n2 < 4) return false;
    const CString& strFirst = header[static_cast<std::size_t>(nLast - n2)];
    if (strFirst.Find("LP#") < 0) return false;
    int n1 = ImportLPTable_cpp::LeadingNumber(strFirst.Mid(3));
    if (n1 <= 0) return false;
    // The members are set only after every check has passed, so a rejected header leaves the
    // earlier counts as they were.
    m_nN1 = n1;
    m_nN2 = n2;
    return true;
}

// Drops each row whose first cell is no known key, which normally includes the marker and header
// rows. It therefore has to run after ReadHeader, which needs those two.
bool CImportLPTable::KeepKnownRows() {
    if (m_rows.empty() || m_keys.empty()) return false;
    // Going backwards keeps the indexes of the rows still to be checked valid after an erase.
    for (std::size_t i = m_rows.size(); i-- > 0;) {
        if (m_rows[i].empty() || !m_keys.count(ImportLPTable_cpp::Trimmed(m_rows[i][0])))
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

bool CImportLPTable::MakeEntries() {
    if (m_rows.empty() || m_keys.empty() || m_nN1 <= 0) return false;
    const std::size_t n1 = static_cast<std::size_t>(m_nN1), n2 = static_cast<std::size_t>(m_nN2);
    for (const std::vector<CString>& row : m_rows) {
        // A row needs at least one cell behind the N1 source cells. This check is also what lets
        // the k1 loop below index the row without testing its length.
        if (row.size() <= n1 + 4) continue;
        CString strKey = ImportLPTable_cpp::Trimmed(row[0]);
        auto it = m_keys.find(strKey);
        CDAQExperiment* pExp = it == m_keys.end() ? nullptr : it->second;
        const CString& strSource = row[1];
        const CString& strResponse = row[2];
        // The table counts excitation points from 1, the entry from 0. A cell without a number
        // gives -1 and makes the row invalid.
        int nPoint = ImportLPTable_cpp::LeadingNumber(row[3]) - 1;
        // The number of points a row uses ends at its first empty cell. With N1 = 3 and the cells
        // "o", "x" and an empty one, k1 is 2 and the source flags become 1 and 0.
        std::size_t k1 = 0;
        while (k1 < n1 && !row[4 + k1].IsEmpty()) ++k1;
        std::size_t k2 = 0;
        while (k2 < n2 && 4 + n1 + k2 < row.size() && !row[4 + n1 + k2].IsEmpty()) ++k2;

        auto isSubsystem = [pExp](const CString& s) {
            for (int k = 0; k < pExp->GetSubsystemCount(); ++k)
                if (pExp->GetSubsystemName(k) == s) return true;
            return false;
        };
        // The test of pExp has to come first, because isSubsystem dereferences it. The excitation
        // point must also be one of the k1 source points the row lists.
        bool bValid = pExp && !strSource.IsEmpty() && !strResponse.IsEmpty() && nPoint >= 0 &&
                      static_cast<std::size_t>(nPoint) < k1 && k2 > 0 && isSubsystem(strSource) && isSubsystem(strResponse);
        if (!bValid) {
            CString strAsk;
            strAsk.Format(IDS_LP_TABLE_BAD_ROW, static_cast<LPCTSTR>(row[0]), static_cast<LPCTSTR>(strSource),
                          static_cast<LPCTSTR>(strResponse), static_cast<LPCTSTR>(row[3]));
            // Yes skips just this row and goes on with the next one.
            if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
            continue;
        }
        CExpLPTbl* pEntry = nullptr;
        // A repeated row for the same experiment, source, response and point does not add an entry
        // but overwrites the flags of the first one. The entry keeps its first lengths, which is
        // why the loops below are also bounded by the vectors' sizes.
        for (const auto& p : m_table)
            if (p->pExperiment == pExp && p->strSource == strSource && p->strResponse == strResponse && p->nPoint == nPoint) {
                pEntry = p.get();
                break;
            }
        if (!pEntry) {
            auto p = std::make_unique<CExpLPTbl>();
            p->pExperiment = pExp;
            p->strKey = row[0];
            p->strSource = strSource;
            p->strResponse = strResponse;
            p->nPoint = nPoint;
            p->source.assign(k1, 1);
            p->response.assign(k2, 1);
            pEntry = p.get();
            m_table.push_back(std::move(p));
        }
        // Only the exact cell text "o" switches a point on; other text counts as a listed point
        // that is switched off.
        for (std::size_t i = 0; i < k1 && i < pEntry->source.size(); ++i) pEntry->source[i] = row[4 + i] == "o" ? 1 : 0;
        for (std::size_t i = 0; i < k2 && i < pEntry->response.size(); ++i)
            pEntry->response[i] = row[4 + n1 + i] == "o" ? 1 : 0;
    }
    m_rows.clear();
    m_keys.clear();
    return true;
}

int CImportLPTable::Import() {
    // The order matters: each step works on what the one before left, and the first failure skips
    // the rest.
    if (!MakeKeys() || !MakeRows() || !ReadHeader() || !KeepKnownRows() || !MakeEntries()) return 0;
    return 1;
}

int CImportLPTable::WriteOptions() const {
    int nWritten = 0;
    for (const auto& p : m_table) {
        CDAQOptions* pOptions = p->pExperiment ? p->pExperiment->GetOptions() : nullptr;
        if (!pOptions) continue;
        CCalcLPOption& lp = pOptions->CalcLPOptions;
        int s = p->pExperiment->GetSubsystemIndex(p->strSource);
        int r = p->pExperiment->GetSubsystemIndex(p->strResponse);
        int nSubs = lp.GetSubsystemCount(), nPoints = lp.GetLocalPointCount();
        // An entry whose subsystems or excitation point lie outside the matrix is skipped whole,
        // before a switch is touched.
        if (s < 0 || r < 0 || s >= nSubs || r >= nSubs || p->nPoint >= nPoints) continue;
        bool bWhole = true;
        for (std::size_t i = 0; i < p->source.size(); ++i) {
            // The source's own points are stored with the source as the responding subsystem too,
            // and the response's points below with r in that place. If five flags meet a matrix of
            // three points, the first three are written and the entry is not counted.
            if (static_cast<int>(i) < nPoints) lp.SetCalcLP(s, p->nPoint, s, static_cast<int>(i), p->source[i]);
            else bWhole = false;
        }
        for (std::size_t i = 0; i < p->response.size(); ++i) {
            if (static_cast<int>(i) < nPoints) lp.SetCalcLP(s, p->nPoint, r, static_cast<int>(i), p->response[i]);
            else bWhole = false;
        }
        if (bWhole) ++nWritten;
    }
    return nWritten;
}

BOOL ImportLocalPointTable(CHSEADaqData& data, LPCTSTR lpszPath) {
    std::vector<CDAQExperiment*> runs;
    // Kind 1 is gathered first, so where runs share a key, one of kind 0 takes the place of one of
    // kind 1 in MakeKeys.
    for (int nKind : {1, 0}) {
        std::vector<CHSEAExp*> experiments;
        data.GetExperiments(experiments, nKind, TRUE);
        for (CHSEAExp* pExp : experiments)
            for (int i = 0; i < pExp->GetChildCount(); ++i)
                if (auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i)); pRun && CHSEAExp::HoldsData(pRun))
                    runs.push_back(pRun);
    }
    CImportLPTable table(&data, std::move(runs));
    CString strTitle;
    // The result tells nothing, since it is 1 even without a file; a failed read shows in Import
    // below.
    table.ReadFile(lpszPath, strTitle);
    if (!table.Import()) return FALSE;
    table.WriteOptions();
    // An existing version node gets the new title, so a repeated import does not add a second one
    // beside it.
    if (CTreeNode* pRoot = data.GetTreeNode())
        if (CTreeNode* pNode = pRoot->GetNode("IMPORTED FILE\\IMPORT LOCAL POINT TABLE", FALSE, TRUE, nullptr)) {
            if (CTreeNode* pVersion = pNode->GetNode("IMPORTED FILE VERSION", FALSE, FALSE, nullptr))
                pVersion->SetValue(strTitle);
            else
                pNode->AddChild("IMPORTED FILE VERSION", strTitle, nullptr);
        }
    return TRUE;
}

// ---- the sensor list workbook -------------------------------------------------------------------

CImportSensorListFromExcel::CImportSensorListFromExcel() = default;
CImportSensorListFromExcel::~CImportSensorListFromExcel() = default;

const char* CImportSensorListFromExcel::SheetName(int nSheet) {
    static const char* const kNames[kSheets] = {"Accel", "Mic", "Hammer"};
    return nSheet >= 0 && nSheet < kSheets ? kNames[nSheet] : "";
}

int CImportSensorListFromExcel::Import(LPCTSTR lpszPath) {
    m_strError.Empty();
    CExcelWrapper excel;
    if (!excel.CreateApplication(FALSE)) return 0;
    // A missing or damaged workbook: the engine's reason names the file and the cause.
    if (!excel.OpenWorkbook(lpszPath, m_strError)) {
        excel.Quit();
        return 0;
    }
    try {
        return ReadSheets(excel);
    } catch (const CException& e) {
        // A text cell the layer refuses (a NUL in it) ends the reading; the rows before it stay.
        m_strError = CExcelWrapper::RefusalText(lpszPath, e);
        // ReadSheets quits the application itself when it reaches its end; this call covers the
        // case where an exception left it early.
        excel.Quit();
        return 0;
    }
}

int CImportSensorListFromExcel::ReadSheets(CExcelWrapper& excel) {
    m_strTitle.LoadString(ImportLPTable_cpp::IDS_UNKNOWN_TITLE);
    // Only a COleException is turned into an empty cell here. Another CException passes on to
    // Import, which stores its reason.
    auto cell = [&excel](int n, int nRow, int nCol) {
        try {
            return excel.GetSheetCellText(n, nRow, nCol);
        } catch (const COleException&) {
            return CString(); // an error value reads as an empty cell
        }
    };
    // Position k is the index into arr, so this order must match the header's enum: kUnit (5)
    // reads column 7 and kLimit (6) reads column 6.
    static const int kColumns[8] = {1, 2, 3, 4, 5, 7, 6, 10};
    int nFound = 0;
    for (int nSheet = 0; nSheet < kSheets; ++nSheet) {
        int n = excel.FindSheet(SheetName(nSheet));
        if (n < 1) continue;
        ++nFound;
        // The rows start right below one heading row, or at row 5 when the first cell holds a "#@"
        // title. If several sheets have a title, the last one read stays.
        int nRow = 2;
        CString strFirst = cell(n, 1, 1);
        if (strFirst.Left(2) == "#@") {
            m_strTitle = strFirst.Mid(2);
            nRow = 5;
        }
        // Column 4, the serial number, decides where the list ends: the first row without one
        // stops the sheet, even if more rows follow.
        for (; !cell(n, nRow, 4).IsEmpty(); ++nRow)
            for (int k = 0; k < 8; ++k) m_rows[nSheet].arr[k].push_back(cell(n, nRow, kColumns[k]));
    }
    excel.CloseWorkbook(FALSE, nullptr);
    excel.Quit();
    return nFound == kSheets ? 1 : 0;
}
