// The channel database's text and workbook forms and the error report of their runs.
#include "daq/QtuChIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>

#include "automation/ExcelWrapper.h"
#include "core/SubsystemTable.h"
#include "daq/DaqIds.h"
#include "daq/SensorIds.h"
#include "daq/SensorProject.h"
#include "platform/base/File.h"
#include "platform/workbook/Workbook.h"

namespace QtuChIO_cpp {

// The file begins with a zip package's local header.
bool IsZipPackage(const CString& strPath) {
    // A missing file or one shorter than four bytes fails the read and gives false. Import then
    // passes such an ".xlsx" path to RunText, which reports a missing file as kErrOpen.
    std::ifstream file(strPath.GetString(), std::ios::binary);
    char magic[4] = {};
    return file.read(magic, 4) && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

constexpr UINT IDS_UNKNOWN_VERSION = 7602;

// Indexed by error kind, so the order must follow the kErr values. GetReport adds a header as it
// stands, which is why each one brings its own CR LF.
const char* const kHeaders[CQtuChIO::kErrKinds] = {
    "### FAILED TO OPEN FILE ###\r\n[File Name]\r\n",
    "### FAILED TO OPEN FILE ###\r\n[File Name]\r\n",
    "### FAILED TO READ FILE ###\r\n[File Name]\r\n",
    "### DATA IS MISSING ###\r\n[Line#]\t[Line Text]\r\n",
    "### SUBSYSTEM NOT FOUND ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\n",
    "### QTU SN NOT FOUND ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\n",
    "### INVALID QTU CH ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\n",
    "### SENSOR NOT FOUND ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\n",
    "### BUNDLE SETTING NOT FOUND ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\n",
    "### FAILED TO CREATE EXCEL OBJECT ###\r\n",
    "### FAILED TO GET WORKBOOKS ###\r\n",
    "### FAILED TO OPEN FILE ###\r\n[File Name]\r\n",
    "### FAILED TO GET WORKSHEETS ###\r\n[File Name]\r\n",
    "### WORKSHEET NOT FOUND ###\r\n[File Name]\t[SHEET NAME]\r\n",
};

// Export writes this line and RunText skips it by exact comparison. It does not start with "#", so
// the comment test there would not catch it.
const char kColumnHeader[] = "[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor]";

// The leading decimal digits as a number (an optional sign first); 0 without digits.
int LeadingInt(const CString& s) {
    // Blanks are not skipped: "7" and "7b" give 7, but " 7" gives 0. The field tests therefore
    // clean the text first.
    const char* p = s;
    long long n = 0;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // Clamping after each digit keeps the next multiplication far from overflow: "99999999999"
        // ends at 2147483647.
        if (n > 2147483647LL) n = 2147483647LL;
    }
    return static_cast<int>(negative ? -n : n);
}

// Trimmed at both ends, then cut at the first CR or LF.
void CleanField(CString& s) {
    // Trimming first means line breaks in front do not cut the field to nothing: "\r\n12\r\nnote"
    // becomes "12".
    s.Trim();
    int n = s.FindOneOf("\r\n");
    if (n >= 0) s = s.Left(n);
}

// The name under which a unit's bundle is found. TestSerial and Finish both build it here, so they
// must start from the same number.
CString BundleID(int nSerial) {
    CString s;
    s.Format(IDS_SENSOR_BUNDLE_ID, nSerial);
    return s;
}

CString CellText(const CWorksheet& sheet, int nRow, int nCol) {
    // A cell that does not exist reads as an empty text, which the field tests then judge like any
    // other value.
    const CWorkbookCell* p = sheet.FindCell(nRow, nCol);
    if (!p) return CString();
    switch (p->kind) {
        case ECellKind::Text:
        case ECellKind::Error: return CString(p->text.c_str());
        case ECellKind::Boolean: return CString(p->number != 0 ? "TRUE" : "FALSE");
        case ECellKind::Number: {
            char buf[64];
            // No trailing zeros are written: a cell holding the number 2 gives "2", the same as a
            // text cell, so TestChannel accepts both.
            std::snprintf(buf, sizeof buf, "%.15g", p->number);
            return CString(buf);
        }
        default: return CString();
    }
}

} // namespace QtuChIO_cpp

// ---- the error report ---------------------------------------------------------------------------

void CQtuChIO::CErrRep::Add(int nKind, std::vector<CString> texts) {
    auto p = std::make_unique<CErrItem>();
    p->m_nKind = nKind;
    p->m_arrTexts = std::move(texts);
    m_items.push_back(std::move(p));
}

void CQtuChIO::CErrRep::GetReport(CString& strReport) const {
    if (m_items.empty()) {
        strReport = "### NO ERROR ###\r\n";
        return;
    }
    strReport.Empty();
    // One pass over all items per kind groups them while each group keeps the order of adding.
    // Items of kinds 7, 3, 7 come out as kind 3 with one item, then kind 7 with two. A kind
    // outside 0 to kErrKinds - 1 is not printed.
    for (int nKind = 0; nKind < kErrKinds; ++nKind) {
        bool bAny = false;
        for (const auto& p : m_items) {
            if (p->m_nKind != nKind) continue;
            if (!bAny) strReport += QtuChIO_cpp::kHeaders[nKind];
            bAny = true;
            // An item without texts contributes just its kind's header.
            if (p->m_arrTexts.empty()) continue;
            for (std::size_t i = 0; i < p->m_arrTexts.size(); ++i) {
                if (i) strReport += "\t";
                strReport += p->m_arrTexts[i];
            }
            strReport += "\r\n";
        }
        if (bAny) strReport += "\r\n";
    }
}

// ---- import -------------------------------------------------------------------------------------

// One import run: reads into a database of its own, then hands the records over.
class CQtuChIO::CImport {
public:
    // The version starts as a resource text, so Import has something to hand back when the file
    // cannot be opened or a text file has no "#@" line.
    CImport(CParams& params, CErrRep& rep) : m_params(params), m_rep(rep) {
        m_strVersion.LoadString(QtuChIO_cpp::IDS_UNKNOWN_VERSION);
    }

    BOOL RunText();
    BOOL RunWorkbook();
    const CString& GetVersion() const { return m_strVersion; }

private:
    // The field tests; each cleans its field first.
    bool TestSubsystem(CString& s) {
        QtuChIO_cpp::CleanField(s);
        // Import does not insist on a subsystem table; without one every record that gets this far
        // is rejected.
        return m_params.m_pSubsystems && m_params.m_pSubsystems->Index(s) >= 0;
    }
    // Always passes: the serial becomes its normal text and its unit gets a bundle.
    bool TestSerial(CString& s) {
        QtuChIO_cpp::CleanField(s);
        int n = QtuChIO_cpp::LeadingInt(s);
        // From here on the field holds the normal text, not the file's. Finish reads the number
        // back with LeadingInt, so the format has to begin with the number for both to reach the
        // same bundle.
        s.Format(IDS_QBX_UNIT_TEXT, n);
        CString strBundle = QtuChIO_cpp::BundleID(n);
        // This changes the project's sensor database at once: the bundle stays even when the
        // record is rejected by a later test or the run ends early.
        if (!m_params.m_pSensors->FindBundle(strBundle)) m_params.m_pSensors->AddBundle(strBundle);
        return true;
    }
    bool TestChannel(CString& s) {
        QtuChIO_cpp::CleanField(s);
        int n = QtuChIO_cpp::LeadingInt(s);
        // Files number channels from 1, records from 0. Letting only 1 and 2 pass means Append
        // stores 0 or 1 and its subtraction cannot wrap the byte.
        return n == 1 || n == 2;
    }
    bool TestSensor(CString& s) {
        QtuChIO_cpp::CleanField(s);
        // Unlike a bundle, an unknown sensor is not created; it has to be in the sensor database
        // before the import.
        return m_params.m_pSensors->FindSensor(s) != nullptr;
    }
    void Append(const CString& strSubsystem, const CString& strSerial, const CString& strChannel,
                const CString& strSensor) {
        auto* p = new CQtuChDB::CItem;
        p->m_strSubsystem = strSubsystem;
        p->m_strQtuSerial = strSerial;
        p->m_nChannel = static_cast<BYTE>(QtuChIO_cpp::LeadingInt(strChannel) - 1);
        p->m_strSensor = strSensor;
        m_db.GetItemList()->Add(p);
    }
    // Replaces the project's records with those read, sorts them and refills the bundles.
    BOOL Finish();

    CParams& m_params;
    CErrRep& m_rep;
    CString m_strVersion;
    CQtuChDB m_db;
    std::vector<CString> m_serials; // units listed by a workbook, whose bundles are refilled
};

BOOL CQtuChIO::CImport::RunText() {
    CStdioFile file;
    if (!file.Open(m_params.m_strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) {
        m_rep.Add(kErrOpen, {m_params.m_strPath});
        return FALSE;
    }
    CString strLine;
    // Comment and blank lines count too, so a reported number is the line's position in the file,
    // starting at 1.
    int nLine = 0;
    try {
        while (file.ReadString(strLine)) {
            ++nLine;
            // Tested before the plain "#", which would otherwise swallow the version line. If
            // there are several, the last one counts.
            if (strLine.Left(2) == "#@") {
                m_strVersion = strLine.Mid(2);
                continue;
            }
            if (strLine.Left(1) == "#") continue;
            strLine.Trim();
            if (strLine.IsEmpty() || strLine == QtuChIO_cpp::kColumnHeader) continue;
            std::vector<CString> fields;
            int iStart = 0;
            // Tokenize sets iStart negative once no field is left, which ends the loop. Fields
            // after the fourth are ignored.
            for (CString tok = strLine.Tokenize("\t", iStart); iStart >= 0; tok = strLine.Tokenize("\t", iStart))
                fields.push_back(tok);
            if (fields.size() < 4) {
                CString strNumber;
                strNumber.Format("%d", nLine);
                m_rep.Add(kErrMissing, {strNumber, strLine});
                continue;
            }
            // The tests stop at the first failure, so a line yields at most one error, and
            // TestSerial adds a bundle only when the subsystem is known.
            if (!TestSubsystem(fields[0])) {
                m_rep.Add(kErrSubsystem, {fields[0]});
            } else if (!TestSerial(fields[1])) {
                m_rep.Add(kErrSerial, {fields[1]});
            } else if (!TestChannel(fields[2])) {
                m_rep.Add(kErrChannel, {fields[2]});
            } else if (!TestSensor(fields[3])) {
                m_rep.Add(kErrSensor, {fields[3]});
            } else {
                Append(fields[0], fields[1], fields[2], fields[3]);
            }
        }
    } catch (CException&) {
        // Returning here skips Finish, so the records read so far are dropped together with m_db.
        m_rep.Add(kErrRead, {m_params.m_strPath});
        return FALSE;
    }
    // Rejected lines do not stop the hand-over: the accepted records still replace the project's,
    // and the reported errors only turn the result into FALSE.
    return Finish();
}

BOOL CQtuChIO::CImport::RunWorkbook() {
    std::shared_ptr<CWorkbook> book;
    CString strCause;
    try {
        book = CWorkbook::Load(m_params.m_strPath);
    } catch (const std::exception& e) {
        // A missing, unreadable or damaged workbook: the engine's reason says which and why.
        strCause = e.what();
    }
    // book stays null when Load throws, so this one test covers every failed load; strCause then
    // follows the path in the report.
    if (!book) {
        m_rep.Add(kErrWorkbook, {m_params.m_strPath, strCause});
        return FALSE;
    }
    CString strSheet;
    strSheet.LoadString(IDS_QTU_CH_SHEET);
    int nSheet = book->FindSheet(strSheet);
    // Sheet numbers start at 1, so anything lower means the name was not found.
    if (nSheet < 1) {
        m_rep.Add(kErrWorksheet, {m_params.m_strPath, strSheet});
        return FALSE;
    }
    const CWorksheet& sheet = *book->GetSheet(nSheet);
    // The note on the top-left cell carries the settings as key=value lines. Without the note both
    // values come out empty and the run stops at the range test.
    const CWorkbookComment* pNote = sheet.FindComment(1, 1);
    CString strNote = pNote ? CString(pNote->text.c_str()) : CString();
    m_strVersion = NoteValue(strNote, "FILE_VERSION");
    CString strRange = NoteValue(strNote, "EXPORT_RANGE");
    strRange.Trim();
    CCellRect range;
    if (strRange.IsEmpty() || !ParseRectReference(static_cast<const char*>(strRange), range)) {
        // Without a data range nothing can be read: said so, and the project keeps its records.
        m_rep.Add(kErrRead, {m_params.m_strPath});
        return FALSE;
    }

    // The text of a record's cell (the top-left value of its merge area) and the row below it.
    // A text holding a NUL would be read cut short: the first such cell is kept for the report.
    CString strRefusedCell;
    // Returns the merge area through area, so the caller finds the next cell at area.bottom + 1. A
    // serial merged over columns 2 and 3 is read in both columns, although its value sits in the
    // top-left cell alone.
    auto readCell = [&](int nRow, int nCol, CCellRect& area) {
        const CCellRect* pMerge = sheet.FindMerge(nRow, nCol);
        area = pMerge ? *pMerge : CCellRect{nRow, nCol, nRow, nCol};
        const CWorkbookCell* pCell = sheet.FindCell(area.top, area.left);
        if (pCell && CExcelWrapper::HoldsNul(*pCell) && strRefusedCell.IsEmpty())
            strRefusedCell = CExcelWrapper::NulCellText(sheet, area.top, area.left);
        return QtuChIO_cpp::CellText(sheet, area.top, area.left);
    };
    auto crossedOut = [&](const CCellRect& area) {
        const CWorkbookStyle& st = sheet.GetStyle(area.top, area.left);
        // A diagonal direction counts only together with a line style.
        bool bDiagonal = (st.diagonalUp || st.diagonalDown) && st.diagonal.line != EBorderLine::None;
        return bDiagonal || st.strike;
    };

    // Each column is a stack of records read downwards: serial, channel, sensor, subsystem. With
    // single cells from row 3 these are rows 3 to 6 and the next record starts at row 7; a serial
    // merged over rows 3 and 4 moves everything after it down by one.
    for (int nCol = range.left; nCol <= range.right; ++nCol) {
        int nRow = range.top;
        while (nRow <= range.bottom) {
            CCellRect area;
            CString strSerial = readCell(nRow, nCol, area);
            // area.bottom + 1 is worked out before the call overwrites area, so each read steps on
            // from the previous cell.
            CString strChannel = readCell(area.bottom + 1, nCol, area);
            // Kept because the next two reads overwrite area, while the crossing-out is judged on
            // the channel's cell.
            CCellRect channelArea = area;
            CString strSensor = readCell(area.bottom + 1, nCol, area);
            CString strSubsystem = readCell(area.bottom + 1, nCol, area);
            // Set before the continue below, so that a crossed-out record still moves the loop on.
            nRow = area.bottom + 1;
            // Comes before the crossing-out test, so an unreadable cell in a crossed-out record
            // refuses the workbook too.
            if (!strRefusedCell.IsEmpty()) {
                // The workbook is refused, naming the cell: the project keeps its records.
                m_rep.Add(kErrRead, {m_params.m_strPath, strRefusedCell});
                return FALSE;
            }
            if (crossedOut(channelArea)) continue;
            // Works on the texts as they are when it is called, so a reported serial is already in
            // its normal form. The four parts form one text whose tabs line up with the header's
            // columns.
            auto record = [&] {
                CString s;
                s.Format("%s\t%s\t%s\t%s", static_cast<LPCTSTR>(strSubsystem), static_cast<LPCTSTR>(strSerial),
                         static_cast<LPCTSTR>(strChannel), static_cast<LPCTSTR>(strSensor));
                return s;
            };
            // Runs before the other tests, so the unit is listed in m_serials and its bundle
            // emptied by Finish even when the channel, sensor or subsystem is rejected.
            TestSerial(strSerial);
            m_serials.push_back(strSerial);
            if (!TestChannel(strChannel)) {
                m_rep.Add(kErrChannel, {record()});
            } else if (!TestSensor(strSensor)) {
                m_rep.Add(kErrSensor, {record()});
            } else if (!TestSubsystem(strSubsystem)) {
                m_rep.Add(kErrSubsystem, {record()});
            } else {
                Append(strSubsystem, strSerial, strChannel, strSensor);
            }
        }
    }
    return Finish();
}

BOOL CQtuChIO::CImport::Finish() {
    CQtuChDB::CItemList* pTarget = m_params.m_pChDB->GetItemList();
    // Deletes the old records: pointers borrowed from this list before the import must not be used
    // afterwards.
    pTarget->RemoveAll();
    CQtuChDB::CItemList* pRead = m_db.GetItemList();
    // Records are copied because the run's own list still deletes its records when m_db goes.
    for (int i = 0; i < pRead->GetCount(); ++i) pTarget->Add(new CQtuChDB::CItem(*pRead->GetAt(i)));
    m_params.m_pChDB->Sort();

    CSensorProject& sensors = *m_params.m_pSensors;
    // Only RunWorkbook fills m_serials. After a text file the bundles keep their sensors, and just
    // the positions named by records change. A serial listed twice finds its bundle already empty.
    for (const CString& strSerial : m_serials) {
        if (CSensorBundle* pBundle = sensors.FindBundle(QtuChIO_cpp::BundleID(QtuChIO_cpp::LeadingInt(strSerial))))
            while (pBundle->GetSensorCount() > 0) pBundle->RemoveSensor(pBundle->GetSensorCount() - 1);
    }
    bool bFailed = false;
    for (int i = 0; i < pTarget->GetCount(); ++i) {
        const CQtuChDB::CItem& item = *pTarget->GetAt(i);
        CSensorBundle* pBundle = sensors.FindBundle(QtuChIO_cpp::BundleID(QtuChIO_cpp::LeadingInt(item.m_strQtuSerial)));
        if (!pBundle) {
            CString strChannel;
            // Shown counted from 1, as in the files.
            strChannel.Format("%d", static_cast<int>(item.m_nChannel) + 1);
            m_rep.Add(kErrBundle, {item.m_strSubsystem, item.m_strQtuSerial, strChannel, item.m_strSensor});
            bFailed = true;
            continue;
        }
        // A sensor's position in its bundle is its channel, so the three cases below turn on how c
        // compares with the present count.
        int n = pBundle->GetSensorCount();
        int c = item.m_nChannel;
        if (c < n) {
            // Replaces the position's sensor, keeping the order of the others.
            std::vector<CString> ids;
            // The bundle is rebuilt because AddSensor can only append. With sensors A, B and
            // channel 1, a record for C gives A, C.
            for (int k = 0; k < n; ++k) ids.push_back(k == c ? item.m_strSensor : pBundle->GetSensorID(k));
            while (pBundle->GetSensorCount() > 0) pBundle->RemoveSensor(pBundle->GetSensorCount() - 1);
            for (const CString& id : ids) pBundle->AddSensor(id);
        } else {
            // With n 0 and c 1 a filler takes position 0 so that the sensor lands at 1. A later
            // record for channel 0 of the same unit, possible under another subsystem, replaces
            // the filler.
            if (c > n) pBundle->AddSensor("");
            pBundle->AddSensor(item.m_strSensor);
        }
    }
    return !bFailed && m_rep.GetCount() == 0;
}

// ---- the runs -----------------------------------------------------------------------------------

CQtuChIO::CQtuChIO() : m_pErrRep(std::make_unique<CErrRep>()) {}
CQtuChIO::~CQtuChIO() = default;

CString CQtuChIO::NoteValue(const CString& strNote, const char* pszKey) {
    int n = strNote.Find(pszKey);
    if (n < 0) return CString();
    n += static_cast<int>(std::strlen(pszKey));
    if (strNote.Mid(n, 1) != "=") return CString();
    ++n;
    int nEnd = strNote.Find('\n', n);
    CString s = nEnd < 0 ? strNote.Mid(n) : strNote.Mid(n, nEnd - n);
    // Notes may end their lines in CR LF. For "A=1\r\nB=2" and key "A", n is 2 and nEnd is 4, so
    // the cut gives "1\r" and this leaves "1".
    s.TrimRight("\r");
    return s;
}

BOOL CQtuChIO::Import(CString& strVersion) {
    // Cleared before the parameter test, so a run refused for missing parameters returns FALSE
    // with an empty report.
    m_pErrRep->RemoveAll();
    if (!m_pParams || !m_pParams->m_pChDB || !m_pParams->m_pSensors) return FALSE;
    CString strLower = m_pParams->m_strPath;
    strLower.MakeLower();
    // ".xls" is a workbook; ".xlsx" only when the file is one (a zip package), else it is text.
    bool bWorkbook = strLower.Right(4) == ".xls" ||
                     (strLower.Right(5) == ".xlsx" && QtuChIO_cpp::IsZipPackage(m_pParams->m_strPath));
    CImport import(*m_pParams, *m_pErrRep);
    BOOL bResult = bWorkbook ? import.RunWorkbook() : import.RunText();
    // Filled in after a failed run as well; it is then whatever version text the run had reached.
    strVersion = import.GetVersion();
    return bResult;
}

BOOL CQtuChIO::Export(const char* pszTitle) {
    m_pErrRep->RemoveAll();
    if (!m_pParams || !m_pParams->m_pChDB) return FALSE;
    CStdioFile file;
    if (!file.Open(m_pParams->m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText)) {
        m_pErrRep->Add(kErrCreate, {m_pParams->m_strPath});
        return FALSE;
    }
    try {
        CString s;
        // The title goes where RunText looks for the version, so importing this file returns it in
        // strVersion. The next two lines start with "#" and are skipped there.
        s.Format("#@%s\n", pszTitle ? pszTitle : "");
        file.WriteString(s);
        s.Format("# %s\n", static_cast<LPCTSTR>(m_pParams->m_strPath));
        file.WriteString(s);
        file.WriteString("#\n");
        file.WriteString(CString(QtuChIO_cpp::kColumnHeader) + "\n");
        const CQtuChDB::CItemList* pList = m_pParams->m_pChDB->GetItemList();
        for (int i = 0; i < pList->GetCount(); ++i) {
            const CQtuChDB::CItem& item = *pList->GetAt(i);
            // Adds the 1 that Append takes off, so channel 0 is written as 1 and reads back as 0.
            s.Format("%s\t%s\t%d\t%s\n", static_cast<LPCTSTR>(item.m_strSubsystem), static_cast<LPCTSTR>(item.m_strQtuSerial),
                     static_cast<int>(item.m_nChannel) + 1, static_cast<LPCTSTR>(item.m_strSensor));
            file.WriteString(s);
        }
        // Closed inside the try, so an exception thrown while closing is reported as well.
        file.Close();
    } catch (CException&) {
        m_pErrRep->Add(kErrCreate, {m_pParams->m_strPath});
        return FALSE;
    }
    return m_pErrRep->GetCount() == 0;
}
