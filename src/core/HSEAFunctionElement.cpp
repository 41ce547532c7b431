/*
 * Keeps the frequency points of a spectrum-like element and does the work its value-carrying
 * subclasses share. The points sit in m_Frequencies, and new ones are placed by
 * FindInsertPosition, which relies on ascending order. SyncBandBlocks rebuilds a subclass's values
 * first and then lets SyncFrequencies change the points, because source blocks are looked up on
 * the old points. Loading checks stored counts before memory is reserved, and text reading records
 * its first failure for the caller to fetch. Pasting parses the fields here but hands each number
 * to a callback, so the subclass decides where it is stored.
 */
#include "core/HSEAFunctionElement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/TextFields.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/numeric/LineFit.h"
#include "platform/ui/UiTypes.h"

// The class name and schema number go into archives with the objects, so changing either affects
// files already stored.
IMPLEMENT_SERIAL(CHSEAFunctionElement, CHSEATableData, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr UINT kValueFormatId = 8187;
}

CHSEAFunctionElement::CHSEAFunctionElement() = default;

// Marks the points as present at once, even for an nCount of 0, whereas loading sets the flag from
// the stored count.
CHSEAFunctionElement::CHSEAFunctionElement(LPCTSTR lpszName, UINT nCount, CMElement* pParent, int nID)
    : CHSEATableData(lpszName, pParent, nID), m_Frequencies(nCount, 0.0), m_bHasFrequencies(true) {}

CHSEAFunctionElement::~CHSEAFunctionElement() = default;

// ---- text blocks ------------------------------------------------------------------------------

int CHSEAFunctionElement::WriteText(CStdioFile& file) {
    try {
        CString strLine;
        strLine.Format("[%s]\t%d\n", GetName().GetString(), GetID());
        file.WriteString(strLine);
        return 1;
    } catch (CFileException&) {
        return 0;
    }
}

int CHSEAFunctionElement::ReadText(CStdioFile& file) {
    // Cleared at the start of the base method, so the skipped names and error text a subclass adds
    // after calling it belong to this read alone.
    BeginReadText();
    CString strLine;
    try {
        if (!ReadTextLine(file, strLine)) {
            FailReadText("The header line of the block is missing.");
            return 0;
        }
    } catch (CFileException& e) {
        FailReadTextOnFile(e);
        return 0;
    }
    // The name runs from the first '[' to the last ']', so it may itself hold brackets: "[Wall
    // [2]]" followed by a tab and 12 gives the name "Wall [2]" and the kind 12. A ']' ahead of the
    // '[' passes the test below and gives an empty name.
    int nOpen = strLine.Find('[');
    int nClose = strLine.ReverseFind(']');
    if (strLine.IsEmpty() || nOpen < 0 || nClose < 0) {
        FailReadText("The header line of the block has no name in square brackets.");
        return 0;
    }
    SetName(nClose > nOpen ? strLine.Mid(nOpen + 1, nClose - nOpen - 1) : CString());
    // atoi skips the tab after the bracket and gives 0 when no number follows.
    int nKind = std::atoi(strLine.Mid(nClose + 1));
    if (nKind > 0) SetID(nKind);
    return 1;
}

BOOL CHSEAFunctionElement::ReadTextLine(CStdioFile& file, CString& strLine) {
    return file.ReadString(strLine);
}

void CHSEAFunctionElement::BeginReadText() {
    m_SkippedNames.clear();
    m_strReadTextError.Empty();
    m_bReadTextFileError = FALSE;
}

void CHSEAFunctionElement::FailReadText(LPCTSTR lpszWhy) {
    // The first reason wins; a later failure in the same read does not replace it.
    if (m_strReadTextError.IsEmpty()) m_strReadTextError = lpszWhy;
}

void CHSEAFunctionElement::FailReadTextOnFile(const CFileException& e) {
    FailReadText(e.ErrorText().c_str());
    // Set in any case, even when an earlier reason already holds the text.
    m_bReadTextFileError = TRUE;
}

CString CHSEAFunctionElement::GetValueFormat() {
    CString strFormat;
    // Without the resource, 17 significant digits are used, enough for a double to come back
    // unchanged. The format has to bring its own leading tab, because the writers append it
    // straight after the previous field.
    if (!strFormat.LoadString(kValueFormatId)) strFormat = "\t%.17g";
    return strFormat;
}

BOOL CHSEAFunctionElement::ParseNumber(const CString& strField, double& dValue) {
    const char* p = strField.GetString();
    char* pEnd = nullptr;
    // strtod leaves pEnd at the first character it could not use; pEnd still at the start means
    // there was no number at all. "12 " passes, "12 dB" stops at the d and is refused, and "inf"
    // falls to the isfinite test. dValue is written on success alone.
    double d = std::strtod(p, &pEnd);
    // The whole field is the number (spaces aside), and one a cell can hold: "1,5" is no 1 and
    // "-1e400" no minus infinity.
    if (pEnd == p || !std::isfinite(d)) return FALSE;
    while (*pEnd == ' ' || *pEnd == '\t' || *pEnd == '\r' || *pEnd == '\n') ++pEnd;
    if (*pEnd) return FALSE;
    dValue = d;
    return TRUE;
}

// ---- points -----------------------------------------------------------------------------------

UINT CHSEAFunctionElement::GetFrequencyCount() { return static_cast<UINT>(m_Frequencies.size()); }

// The address holds until points are inserted, removed or loaded, since the vector may then move
// its storage.
double* CHSEAFunctionElement::GetFrequencyPtr(UINT i) { return m_Frequencies.data() + i; }

// Compares without tolerance: 31.5 finds 31.5 but not 31.500001.
int CHSEAFunctionElement::FindFrequency(double f) {
    for (std::size_t i = 0; i < m_Frequencies.size(); i++)
        if (m_Frequencies[i] == f) return static_cast<int>(i);
    return -1;
}

void CHSEAFunctionElement::SyncFrequencies(COctaveManager* pBands) {
    if (!pBands) return;
    std::vector<double> toRemove, toAdd;
    if (!pBands->DiffFrequencies(m_Frequencies.data(), static_cast<int>(m_Frequencies.size()), toRemove, toAdd))
        return;
    // Removals and insertions go by value, so no index has to be corrected as the list changes.
    // When DiffFrequencies returned false, neither the points nor the flag were touched.
    for (double f : toRemove) RemoveFrequency(f);
    for (double f : toAdd) InsertFrequency(f);
    m_bHasFrequencies = true;
}

void CHSEAFunctionElement::InsertFrequencyAt(int nPosition, double f) {
    // A position equal to the count is allowed and appends.
    if (nPosition < 0 || static_cast<std::size_t>(nPosition) > m_Frequencies.size()) return;
    m_Frequencies.insert(m_Frequencies.begin() + nPosition, f);
    m_bHasFrequencies = true;
}

void CHSEAFunctionElement::InsertFrequency(double f) {
    int nPosition = FindInsertPosition(f);
    // A negative position means there is nothing to insert. NaN ends up here too on a non-empty
    // list, as all its comparisons are false.
    if (nPosition >= 0) InsertFrequencyAt(nPosition, f);
}

int CHSEAFunctionElement::RemoveFrequencyAt(int nIndex) {
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_Frequencies.size())
        m_Frequencies.erase(m_Frequencies.begin() + nIndex);
    return static_cast<int>(m_Frequencies.size());
}

int CHSEAFunctionElement::RemoveFrequency(double f) {
    int nIndex = FindFrequency(f);
    if (nIndex < 0) return static_cast<int>(m_Frequencies.size());
    return RemoveFrequencyAt(nIndex);
}

double CHSEAFunctionElement::GetSourceFrequency(int nDomain, double f) {
    if (COctaveManager* pBands = GetSystemContext().GetProjectBands()) nDomain = pBands->GetDomainType();
    double dNominal = NominalCentreFrequency(nDomain, f);
    if (m_Frequencies.empty() || FindFrequency(dNominal) >= 0) return dNominal;
    // With points 125, 250 and 500, a centre of 63 takes its values from 125. A centre that is not
    // below the first point goes to the last, so 1000 takes 500, and so does a centre lying
    // between two points.
    return dNominal < m_Frequencies.front() ? m_Frequencies.front() : m_Frequencies.back();
}

// Needs ascending points. With 100, 200 and 400, the value 50 gives 0, 300 gives 2, 500 gives 3
// and 400 gives -1. The value 200 gives 2, so one equal to an inner point is placed after it.
int CHSEAFunctionElement::FindInsertPosition(double f) {
    const std::size_t n = m_Frequencies.size();
    if (n == 0 || f < m_Frequencies.front()) return 0;
    if (f > m_Frequencies.back()) return static_cast<int>(n);
    for (std::size_t i = 0; i < n; i++)
        if (m_Frequencies[i] > f) return static_cast<int>(i);
    return -1;
}

// ---- archive ----------------------------------------------------------------------------------

void CHSEAFunctionElement::Serialize(CArchive& ar) {
    CHSEATableData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Frequencies.size());
        if (!m_Frequencies.empty())
            ar.Write(m_Frequencies.data(), static_cast<UINT>(m_Frequencies.size() * sizeof(double)));
    } else {
        DWORD nCount;
        ar >> nCount;
        // Checked before memory is reserved, so a damaged count ends in an archive exception
        // rather than a huge allocation.
        CheckStoredCount(nCount);
        // Read into a local vector and swapped in last, so an exception during reading leaves the
        // old points in place.
        std::vector<double> frequencies;
        ReadDoubleArray(ar, frequencies, nCount);
        m_Frequencies.swap(frequencies);
        m_bHasFrequencies = nCount != 0;
        ClearUndoRecords();
    }
}

void CHSEAFunctionElement::ReadDoubleArray(CArchive& ar, std::vector<double>& values, ULONGLONG n) {
    values.clear();
    if (n == 0) return;
    CheckStoredCount(n);
    // The check above caps n at 2^28, so the byte count is at most 2^31 and fits the UINT that
    // Read takes.
    const ULONGLONG nBytes = n * sizeof(double);
    if (ar.EnsureAvailable(nBytes)) {
        values.resize(static_cast<std::size_t>(n));
        if (ar.Read(values.data(), static_cast<UINT>(nBytes)) != nBytes) AfxThrowArchiveException(CArchiveException::endOfFile);
        return;
    }
    // Unknown size: grow with what is actually there.
    constexpr std::size_t nStep = 8192;
    // Each round asks for as many values as are already read, but at least 8192, so the memory
    // stays in proportion to the data present even when the count is false. For n = 20000 the
    // rounds read 8192, 8192 and 3616 values.
    while (values.size() < n) {
        std::size_t nDone = values.size();
        std::size_t nNow = static_cast<std::size_t>(std::min<ULONGLONG>(n - nDone, std::max(nDone, nStep)));
        values.resize(nDone + nNow);
        UINT nWant = static_cast<UINT>(nNow * sizeof(double));
        if (ar.Read(values.data() + nDone, nWant) != nWant) AfxThrowArchiveException(CArchiveException::endOfFile);
    }
}

void CHSEAFunctionElement::CheckStoredCount(ULONGLONG nValues) {
    if (nValues > nMaxStoredValues) AfxThrowArchiveException(CArchiveException::genericException);
}

// Reads the values before recording the position, so neither list grows when the read throws.
// Block k then owns the values from k * nBands up to (k + 1) * nBands - 1.
void CHSEAFunctionElement::ReadStoredBlock(CArchive& ar, CStoredBlocks& blocks, std::size_t nPosition, UINT nBands) {
    std::vector<double> band;
    ReadDoubleArray(ar, band, nBands);
    blocks.positions.push_back(nPosition);
    blocks.values.insert(blocks.values.end(), band.begin(), band.end());
}

// Turns blocks ordered by position into values ordered by band. With nWidth 4 and nBands 2, a
// block at position 3 holding 5 and 6 goes to indexes 3 and 7. Positions must be below nWidth,
// which the reader has to ensure; a repeated position takes the later block.
std::vector<double> CHSEAFunctionElement::LayOutStoredBlocks(const CStoredBlocks& blocks, std::size_t nWidth, UINT nBands) {
    std::vector<double> values(static_cast<std::size_t>(nBands) * nWidth, 0.0);
    for (std::size_t k = 0; k < blocks.positions.size(); k++)
        for (UINT b = 0; b < nBands; b++)
            values[static_cast<std::size_t>(b) * nWidth + blocks.positions[k]] = blocks.values[k * nBands + b];
    return values;
}

void CHSEAFunctionElement::CheckStoredNames(const CArchive& ar, ULONGLONG nRows, ULONGLONG nCols, ULONGLONG nBands) {
    // Shapes this small are laid out whatever the archive held before them (a copy of one
    // spectrum alone stores no table).
    constexpr ULONGLONG nFreeValues = ULONGLONG(1) << 16;
    // Has to come first: it bounds the product, which the multiplication below could otherwise
    // overflow. 100 rows, 100 columns and 6 bands make 60000 values and pass freely; 7 bands make
    // 70000, more than 65536, and the archive must then have supplied at least 100 names.
    CheckStoredShape(nRows, nCols, nBands);
    if (std::max<ULONGLONG>(nRows, 1) * std::max<ULONGLONG>(nCols, 1) * std::max<ULONGLONG>(nBands, 1) <= nFreeValues)
        return;
    const ULONGLONG nNames = CHSEASubsystemTable::NamesLoadedFrom(ar);
    if (nRows > nNames || nCols > nNames) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

void CHSEAFunctionElement::CheckStoredShape(ULONGLONG a, ULONGLONG b, ULONGLONG c) {
    ULONGLONG n = 1;
    for (ULONGLONG f : {a, b, c}) {
        f = std::max<ULONGLONG>(f, 1);
        // Divides the limit instead of multiplying the counts, so the test itself cannot overflow.
        // 16384 by 16384 by 1 just reaches the limit and passes; a third factor of 2 compares 2^28
        // with 2^27 and throws.
        if (f > nMaxStoredValues || n > nMaxStoredValues / f) AfxThrowArchiveException(CArchiveException::genericException);
        n *= f;
    }
}

// ---- band synchronisation ---------------------------------------------------------------------

void CHSEAFunctionElement::SyncBandBlocks(COctaveManager* pBands, std::vector<double>& values, std::size_t nWidth) {
    // The points must not have been synchronised beforehand: the difference to the band set is
    // taken from them here and again in SyncFrequencies.
    if (!pBands) return;
    const std::size_t nPoints = m_Frequencies.size();
    std::vector<double> toRemove, toAdd;
    if (pBands->DiffFrequencies(m_Frequencies.data(), static_cast<int>(nPoints), toRemove, toAdd)) {
        // Working rows: a frequency and the point whose block it carries (-1: zeros).
        struct Row {
            double f;
            long long nSource;
        };
        std::vector<Row> rows;
        rows.reserve(nPoints + toAdd.size());
        for (std::size_t i = 0; i < nPoints; i++) rows.push_back({m_Frequencies[i], static_cast<long long>(i)});
        // Runs from the back so that an erase does not shift rows still to be tested. A removed
        // point loses its row, but its block stays in values and may still be the source of a new
        // point.
        for (std::size_t i = rows.size(); i-- > 0;)
            if (std::find(toRemove.begin(), toRemove.end(), rows[i].f) != toRemove.end())
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        const int nDomain = pBands->GetDomainType();
        for (double c : toAdd) {
            // Sources are looked up on the points as they were before this synchronisation.
            Row row{c, FindFrequency(GetSourceFrequency(nDomain, c))};
            // Follows the rule of FindInsertPosition: before the first greater point, at the end
            // above the last, nowhere when equal to the last. The points are changed separately
            // below, and a different rule here would shift the blocks against them.
            auto it = std::find_if(rows.begin(), rows.end(), [c](const Row& r) { return r.f > c; });
            if (it != rows.end())
                rows.insert(it, row);
            else if (rows.empty() || c > rows.back().f)
                rows.push_back(row);
        }
        // Filled from the untouched old values, since one block may serve several points. With
        // points 100 and 200 holding blocks A and B, removing 100 and adding the centres 50 and
        // 400 gives 50, 200 and 400 with A, B and B.
        std::vector<double> rebuilt(rows.size() * nWidth, 0.0);
        for (std::size_t k = 0; k < rows.size(); k++) {
            long long s = rows[k].nSource;
            if (s < 0 || (static_cast<std::size_t>(s) + 1) * nWidth > values.size()) continue;
            std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(s) * nWidth), nWidth,
                        rebuilt.begin() + static_cast<std::ptrdiff_t>(k * nWidth));
        }
        values.swap(rebuilt);
        ClearUndoRecords();
    }
    // Named with its class so that a subclass override, which may itself call SyncBandBlocks, is
    // not entered again.
    CHSEAFunctionElement::SyncFrequencies(pBands);
    // Points and values stay in step even for points that were not ascending.
    if (values.size() != m_Frequencies.size() * nWidth) values.resize(m_Frequencies.size() * nWidth, 0.0);
}

// ---- paste ------------------------------------------------------------------------------------

namespace {
// The program's own texts for a cell without a value.
bool IsEmptyMark(const CString& strField) {
    // "---", " - " and an empty field are marks; "-5" and "- -" are not.
    const std::string& s = strField.str();
    std::size_t a = s.find_first_not_of(" ");
    if (a == std::string::npos) return true;
    std::size_t b = s.find_last_not_of(" ");
    for (std::size_t i = a; i <= b; i++)
        if (s[i] != '-') return false;
    return true;
}
} // namespace

void CHSEAFunctionElement::PasteTableText(CArchive& ar, int nPage, const POINT& ptStart,
                                          const std::function<void(int, int, double)>& store) {
    CPasteReport& report = PasteReport();
    report.nTaken = 0;
    // Counts each refused field but keeps the text of the first alone.
    const auto refuse = [&report](const CString& strField) {
        if (report.nRefused++ == 0) report.strFirstRefused = strField;
    };
    CString strLine;
    if (!ar.ReadString(strLine) || strLine.IsEmpty()) return;

    std::vector<CString> fields;
    SplitTabs(strLine, fields);
    double d;
    bool bHeading = false;
    for (const CString& f : fields)
        if (!ParseNumber(f, d) && !IsEmptyMark(f)) bHeading = true;
    // A first line of text that no values follow was meant as values: what is no number in it
    // is told.
    const std::vector<CString> firstFields = fields;
    // Kept apart from bHeading, which the comparison below may also set. A line accepted there
    // consists of numbers and marks and has nothing to refuse.
    const bool bTextHeading = bHeading;
    const auto refuseLoneHeading = [&] {
        if (!bTextHeading || report.nTaken > 0 || report.nRefused > 0) return;
        for (const CString& f : firstFields)
            if (!ParseNumber(f, d) && !IsEmptyMark(f)) refuse(f);
    };
    if (!bHeading && fields.size() > 1) {
        // The copy's own heading line: the column headings of this table from the start column.
        bool bAll = true, bAnyText = false;
        for (std::size_t k = 1; k < fields.size() && bAll; k++) {
            // Field 0 stands over the row headings, so field 1 is compared with the heading at
            // ptStart.x. This recognises headings that are numbers themselves, such as 100 and
            // 200, which would otherwise be pasted as values.
            CString strHeading = GetCellText(0, ptStart.x + static_cast<int>(k) - 1, nPage, 0);
            bAll = fields[k] == strHeading;
            // Blank headings would match a line of empty fields, so at least one must hold text.
            bAnyText = bAnyText || !strHeading.IsEmpty();
        }
        bHeading = bAll && bAnyText;
    }
    // A lone line holding "1,5" and 2 is classed as a heading because "1,5" is no number; with no
    // line after it, that field is reported as refused.
    if (bHeading && !ar.ReadString(strLine)) {
        refuseLoneHeading();
        return;
    }

    const int nRows = GetTableRowCount(0);
    const int nCols = GetTableColCount(0);
    for (int nRow = ptStart.y;;) {
        if (nRow >= nRows) break;
        SplitTabs(strLine, fields);
        int nCol = ptStart.x;
        // Field and column advance together, so a mark or a refused field still uses up its cell.
        // Fields past the last column are dropped without being counted as refused.
        for (std::size_t k = bHeading ? 1 : 0; k < fields.size() && nCol < nCols; k++, nCol++) {
            if (ParseNumber(fields[k], d)) {
                store(nRow, nCol, d);
                report.nTaken++;
            } else if (!IsEmptyMark(fields[k])) {
                refuse(fields[k]);
            }
        }
        nRow++;
        if (!ar.ReadString(strLine)) break;
    }
    refuseLoneHeading();
}

// ---- ranges -----------------------------------------------------------------------------------

void CHSEAFunctionElement::GetRangeColumns(const RECT* pRange, int nDefFirst, int nDefLast, int& nFirst, int& nLast) {
    if (!pRange) {
        nFirst = nDefFirst;
        nLast = nDefLast;
        return;
    }
    // Both ends are inclusive, and a rectangle drawn from right to left is put in order: left 5
    // and right 2 give 2 to 5.
    nFirst = std::min(pRange->left, pRange->right);
    nLast = std::max(pRange->left, pRange->right);
}

void CHSEAFunctionElement::GetRangeRows(const RECT* pRange, int nDefFirst, int nDefLast, int& nFirst, int& nLast) {
    if (!pRange) {
        nFirst = nDefFirst;
        nLast = nDefLast;
        return;
    }
    nFirst = std::min(pRange->top, pRange->bottom);
    nLast = std::max(pRange->top, pRange->bottom);
}

void CHSEAFunctionElement::WriteTableRows(CArchive& ar, BOOL bHeadings, int nPage, int nTop, int nBottom, int nLeft,
                                          int nRight) {
    CString strLine;
    for (int r = nTop; r <= nBottom; r++) {
        strLine.Empty();
        if (bHeadings) strLine.Format("%s\t", GetCellText(r, 0, nPage, 0).GetString());
        for (int c = nLeft; c <= nRight; c++) {
            // An empty cell still gets its tab, so later cells keep their column when the text is
            // pasted.
            if (c > nLeft) strLine += "\t";
            strLine += GetCellText(r, c, nPage, 0);
        }
        strLine += "\r\n";
        ar.WriteString(strLine);
    }
}

// ---- power-law fit ----------------------------------------------------------------------------

BOOL CHSEAFunctionElement::FitPowerLawCurve(const double* pFrequencies, const double* pValues, std::size_t n,
                                            std::vector<double>& fitted) {
    // The fit takes 1-based arrays.
    std::vector<double> x(1), y(1);
    // The fit is a straight line through logarithms, so points at or below 0 cannot take part.
    for (std::size_t i = 0; i < n; i++)
        if (pFrequencies[i] > 0 && pValues[i] > 0) {
            x.push_back(std::log(pFrequencies[i]));
            y.push_back(std::log(pValues[i]));
        }
    // Element 0 of the arrays is the unused slot of the 1-based form and is not counted.
    const int nPoints = static_cast<int>(x.size()) - 1;
    if (nPoints < 2) return FALSE;
    double a = 0, b = 0, dDeviation = 0;
    medfit(x.data(), y.data(), nPoints, &a, &b, &dDeviation);
    fitted.resize(n);
    // Points on value = f / 10 give b = 1 and a = -ln 10, so 200 evaluates to 20. A point whose
    // value was 0 also gets the curve's value; one at a frequency of 0 or below has no logarithm
    // and keeps its own.
    for (std::size_t i = 0; i < n; i++)
        fitted[i] = pFrequencies[i] > 0 ? std::exp(a + b * std::log(pFrequencies[i])) : pValues[i];
    return TRUE;
}

// ---- automation -------------------------------------------------------------------------------

LONG CHSEAFunctionElement::AutoGetDataCount() { return static_cast<LONG>(GetFrequencyCount()); }

double CHSEAFunctionElement::AutoGetDataIndex(LONG nIndex) {
    if (nIndex < 0 || static_cast<UINT>(nIndex) >= GetFrequencyCount()) ThrowArgumentError(kDispErrRange, 1);
    return m_Frequencies[static_cast<std::size_t>(nIndex)];
}

void CHSEAFunctionElement::AutoSetDataIndex(LONG nIndex, double dFrequency) {
    if (nIndex < 0 || static_cast<UINT>(nIndex) >= GetFrequencyCount()) ThrowArgumentError(kDispErrRange, 1);
    // Changes the point in place without moving it, so the caller has to leave the points
    // ascending for later insertions.
    m_Frequencies[static_cast<std::size_t>(nIndex)] = dFrequency;
}

LONG CHSEAFunctionElement::AutoFindDataIndex(double dFrequency) { return FindFrequency(dFrequency); }

// SetNotSupported makes DataCount read-only for automation clients.
BEGIN_DISPATCH_MAP(CHSEAFunctionElement, CHSEATableData)
    DISP_PROPERTY_EX(CHSEAFunctionElement, "DataCount", AutoGetDataCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CHSEAFunctionElement, "DataIndex", AutoGetDataIndex, AutoSetDataIndex, VT_R8, VTS_I4)
    DISP_FUNCTION(CHSEAFunctionElement, "FindDataIndex", AutoFindDataIndex, VT_I4, VTS_R8)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAFunctionElement, CHSEATableData)
    INTERFACE_PART(CHSEAFunctionElement, DIID_FuncElement, Dispatch)
    INTERFACE_PART(CHSEAFunctionElement, IID_IFuncElement, DualHSEAFunctionElement)
    INTERFACE_PART(CHSEAFunctionElement, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define FUNC_ELEMENT_DUAL(body)                                                                                \
    METHOD_PROLOGUE(CHSEAFunctionElement, DualHSEAFunctionElement)                                             \
    return DualCall(IID_IFuncElement, [&] { body; })

STDMETHODIMP CHSEAFunctionElement::XDualHSEAFunctionElement::get_DataCount(LONG* pCount) {
    FUNC_ELEMENT_DUAL(*pCount = pThis->AutoGetDataCount());
}
STDMETHODIMP CHSEAFunctionElement::XDualHSEAFunctionElement::get_DataIndex(LONG index, double* pFrequency) {
    // An index out of range throws before the assignment, so *pFrequency then stays as the client
    // left it.
    FUNC_ELEMENT_DUAL(*pFrequency = pThis->AutoGetDataIndex(index));
}
STDMETHODIMP CHSEAFunctionElement::XDualHSEAFunctionElement::put_DataIndex(LONG index, double frequency) {
    FUNC_ELEMENT_DUAL(pThis->AutoSetDataIndex(index, frequency));
}
STDMETHODIMP CHSEAFunctionElement::XDualHSEAFunctionElement::FindDataIndex(double frequency, LONG* pIndex) {
    FUNC_ELEMENT_DUAL(*pIndex = pThis->AutoFindDataIndex(frequency));
}
