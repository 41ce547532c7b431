/*
 * Holds a spectrum as m_Values, parallel to the inherited m_Frequencies, and serves it to tables,
 * text files, archives and automation. The number of frequencies decides how many points are shown
 * or stored; a point without a value counts as 0 or gets a placeholder text. Table edits, pasted
 * text and the power-law fit all pass through SetCellValue, which logs and records undo, whereas
 * automation writes straight into m_Values. Table rows count from 1 below a heading row, but
 * SetCellValue takes the point index from 0. A separate map ties single spectra to owner
 * addresses.
 */
#include "core/HSEAFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "core/TextFields.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/ui/UiTypes.h"

IMPLEMENT_SERIAL(CHSEAFunction, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)

CHSEAFunction::CHSEAFunction() { m_nTableDataType = typeSpectrum; }

CHSEAFunction::CHSEAFunction(LPCTSTR lpszName, UINT nCount, CMElement* pParent, int nID)
    : CHSEAFunctionElement(lpszName, nCount, pParent, nID), m_Values(nCount, 0.0) {
    m_nTableDataType = typeSpectrum;
}

CHSEAFunction::~CHSEAFunction() = default;

double* CHSEAFunction::GetValuePtr(int i) { return m_Values.data() + i; }

// A pointer handed out here stops being valid once the vector is resized or swapped, as
// ReadNamedText and Serialize do.
double* CHSEAFunction::GetValueArray() { return m_Values.empty() ? nullptr : m_Values.data(); }

// ---- table interface --------------------------------------------------------------------------

void CHSEAFunction::GetCellSubsystems(int, int, int, CHSEASubsystemTable* pTable) {
    if (pTable) pTable->Add(GetName());
}

// Page and column are ignored, since there is only one value per row. A row without both a
// frequency and a value is dropped silently, so pasting beyond the last point does no harm to the
// spectrum.
void CHSEAFunction::SetCellValue(int, int nRow, int, double dValue, BOOL bRecordUndo, BOOL bLog) {
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= m_Values.size() ||
        static_cast<std::size_t>(nRow) >= m_Frequencies.size())
        return;
    double& dCell = m_Values[static_cast<std::size_t>(nRow)];
    // An unchanged value leaves neither a log entry nor an undo record.
    if (dCell == dValue) return;
    // dCell refers to the stored value itself, so the log and the undo record must take the old
    // value before the assignment below overwrites it.
    if (bLog) LogValueChange(m_Frequencies[static_cast<std::size_t>(nRow)], "", "", dCell, dValue);
    if (bRecordUndo) AddUndoRecord(0, nRow, 0, dCell);
    dCell = dValue;
}

BOOL CHSEAFunction::FitPowerLaw() {
    // Only points that have both a frequency and a value enter the fit; with 5 frequencies and 4
    // values, n is 4 and the fifth point is left alone.
    const std::size_t n = std::min(m_Frequencies.size(), m_Values.size());
    std::vector<double> fitted;
    if (!FitPowerLawCurve(m_Frequencies.data(), m_Values.data(), n, fitted)) return FALSE;
    for (std::size_t i = 0; i < n; i++) SetCellValue(0, static_cast<int>(i), 0, fitted[i], TRUE, TRUE);
    return TRUE;
}

void CHSEAFunction::WriteTableText(CArchive& ar, BOOL bHeadings, int, const RECT* pRange) {
    int nFirst, nLast;
    // Row 0 is the heading, so data rows run from 1 to the frequency count.
    GetRangeRows(pRange, 1, static_cast<int>(GetFrequencyCount()), nFirst, nLast);
    CString strLine;
    if (bHeadings) {
        strLine.Format("Frequency [Hz]\t%s\r\n", GetName().GetString());
        ar.WriteString(strLine);
    }
    for (int nRow = nFirst; nRow <= nLast; nRow++) {
        // GetCellText is virtual, so a derived class's cell texts, such as "---" for values not
        // above 0, reach the exported text too.
        if (bHeadings)
            strLine.Format("%s\t%s\r\n", GetCellText(nRow, 0, 0, 0).GetString(), GetCellText(nRow, 1, 0, 0).GetString());
        else
            strLine.Format("%s\r\n", GetCellText(nRow, 1, 0, 0).GetString());
        ar.WriteString(strLine);
    }
}

void CHSEAFunction::ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) {
    // The paste reports table rows, in which the first point is row 1; subtracting 1 gives the
    // index SetCellValue expects.
    PasteTableText(ar, nPage, ptStart, [this](int nRow, int, double d) { SetCellValue(0, nRow - 1, 0, d, TRUE, TRUE); });
}

CString CHSEAFunction::GetPageText(int) { return CString(); }

CString CHSEAFunction::FormatValue(double dValue, int nPrecision) {
    CString strText;
    // Zero is settled before the kind is looked at, so it reads "0" for every kind.
    if (dValue == 0.0) return "0";
    int nKind = GetID();
    // These two kinds use plain number format and have two special values: HUGE_VAL shows as "---"
    // and NoValue as an empty cell. Other kinds use exponent format.
    if (nKind == 53 || nKind == 54) {
        if (dValue == HUGE_VAL) return "---";
        // A level of a subsystem without energy has no value.
        if (dValue == CGfxCalc::NoValue) return CString();
        CGfxUtil::FormatNumber(strText, dValue, nPrecision);
    } else {
        CGfxUtil::FormatExponent(strText, dValue, nPrecision);
    }
    return strText;
}

CString CHSEAFunction::GetCellText(int nRow, int nColumn, int, int nPrecision) {
    if (nRow < 0 || nColumn < 0) return CString();
    if (nRow == 0) return nColumn == 0 ? GetName() : CString("Spectrum");
    std::size_t i = static_cast<std::size_t>(nRow - 1);
    if (i >= m_Frequencies.size()) return CString();
    if (nColumn == 0) return CGfxUtil::FormatFrequency(m_Frequencies[i]);
    if (i >= m_Values.size()) return CString();
    return FormatValue(m_Values[i], nPrecision);
}

CString CHSEAFunction::GetPositiveCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    // The row limit is the frequency count plus 1, which is what makes the unchecked
    // m_Frequencies[i] below valid. An override of GetTableRowCount must not return more.
    if (nRow < 0 || nColumn < 0 || nPage < 0 || nRow >= GetTableRowCount(nPage) || nColumn >= GetTableColCount(nPage) ||
        nPage >= GetPageCount())
        return CString();
    if (nRow == 0) return nColumn == 0 ? GetName() : CString("Spectrum");
    std::size_t i = static_cast<std::size_t>(nRow - 1);
    if (nColumn == 0) return CGfxUtil::FormatFrequency(m_Frequencies[i]);
    // Written as a negated comparison so that NaN also shows as "---", like zero, negative and
    // missing values.
    if (i >= m_Values.size() || !(m_Values[i] > 0)) return "---";
    CString strText;
    CGfxUtil::FormatExponent(strText, m_Values[i], nPrecision);
    return strText;
}

// Needs at least one name, because pNames[0] is read unconditionally. Returns 1 on success and 0
// when the base part or the file write fails.
int CHSEAFunction::WriteNamedText(CStdioFile& file, const CString* pNames, int nNames) {
    if (!CHSEAFunctionElement::WriteText(file)) return 0;
    try {
        const CString strFormat = GetValueFormat();
        CString strLine = pNames[0];
        for (int i = 1; i < nNames; i++) strLine.AppendFormat("\t%s", pNames[i].GetString());
        // One value is written per frequency, with 0 filling in for missing ones. No separator is
        // added here, so the format itself has to supply the tab on which ReadNamedText splits.
        for (std::size_t i = 0; i < m_Frequencies.size(); i++)
            strLine.AppendFormat(strFormat, i < m_Values.size() ? m_Values[i] : 0.0);
        strLine += "\n";
        file.WriteString(strLine);
        return 1;
    } catch (CFileException&) {
        return 0;
    }
}

int CHSEAFunction::ReadNamedText(CStdioFile& file, CString* pNames, int nNames) {
    if (!CHSEAFunctionElement::ReadText(file)) return 0;
    try {
        CString strLine;
        if (!ReadTextLine(file, strLine) || strLine.IsEmpty()) {
            FailReadText("The value line of the block is missing.");
            return 0;
        }
        std::vector<CString> fields;
        SplitTabs(strLine, fields);
        for (int i = 0; i < nNames; i++)
            pNames[i] = static_cast<std::size_t>(i) < fields.size() ? fields[static_cast<std::size_t>(i)] : CString();
        // The line is fitted to the frequency count: surplus fields are ignored and missing ones
        // become 0. With one name and three frequencies, "A\t1\t2" gives the name A and the values
        // 1, 2 and 0, because the third value would be field 3 of a line that has only fields 0 to
        // 2.
        m_Values.resize(m_Frequencies.size(), 0.0);
        for (std::size_t b = 0; b < m_Frequencies.size(); b++) {
            std::size_t k = b + static_cast<std::size_t>(nNames);
            m_Values[b] = k < fields.size() ? std::atof(fields[k]) : 0.0;
        }
        return 1;
    } catch (CFileException& e) {
        FailReadTextOnFile(e);
        return 0;
    }
}

int CHSEAFunction::GetTableRowCount(int) { return static_cast<int>(GetFrequencyCount()) + 1; }

int CHSEAFunction::GetTableColCount(int) { return 2; }

int CHSEAFunction::GetPageCount() { return 1; }

// ---- bands and archive ------------------------------------------------------------------------

void CHSEAFunction::SyncFrequencies(COctaveManager* pBands) { SyncBandBlocks(pBands, m_Values, 1); }

void CHSEAFunction::Serialize(CArchive& ar) {
    CHSEAFunctionElement::Serialize(ar);
    if (ar.IsStoring()) {
        // No separate count is written with the values, so a copy is padded or cut to the
        // frequency count, the same number the loading branch asks for. Three frequencies give 24
        // bytes, however many values are held.
        std::vector<double> values = m_Values;
        values.resize(m_Frequencies.size(), 0.0);
        if (!values.empty()) ar.Write(values.data(), static_cast<UINT>(values.size() * sizeof(double)));
    } else {
        // Reading into a local vector keeps the old values in place if the read throws.
        std::vector<double> values;
        ReadDoubleArray(ar, values, m_Frequencies.size());
        m_Values.swap(values);
    }
}

// ---- keyed spectra ----------------------------------------------------------------------------

namespace {
// Keys are compared as addresses and never dereferenced. An owner must free its key before it goes
// away, or a later object at the same address would find the old spectrum.
std::unordered_map<const void*, CHSEAFunction*>& KeyedFunctions() {
    static std::unordered_map<const void*, CHSEAFunction*> map(10);
    return map;
}
} // namespace

CHSEAFunction* CreateKeyedFunction(const void* pKey, LPCTSTR lpszName, UINT nCount, CMElement* pParent, int nID) {
    auto& map = KeyedFunctions();
    // Tested before the allocation, so a duplicate key neither creates an object nor replaces the
    // registered one.
    if (map.count(pKey)) return nullptr;
    auto* pFunction = new CHSEAFunction(lpszName, nCount, pParent, nID);
    map[pKey] = pFunction;
    return pFunction;
}

CHSEAFunction* FindKeyedFunction(const void* pKey) {
    auto& map = KeyedFunctions();
    auto it = map.find(pKey);
    return it == map.end() ? nullptr : it->second;
}

void DeleteKeyedFunction(const void* pKey) {
    auto& map = KeyedFunctions();
    auto it = map.find(pKey);
    if (it == map.end()) return;
    CHSEAFunction* pFunction = it->second;
    // The entry goes first, so that the map no longer hands out the pointer while the object is
    // being released.
    map.erase(it);
    pFunction->ExternalRelease();
}

// ---- automation -------------------------------------------------------------------------------

double CHSEAFunction::AutoGetValue(LONG nIndex) {
    // The negative test must precede the casts, which would turn -1 into a huge unsigned index.
    if (nIndex < 0 || static_cast<UINT>(nIndex) >= GetFrequencyCount() || static_cast<std::size_t>(nIndex) >= m_Values.size())
        ThrowArgumentError(kDispErrRange, 1);
    return m_Values[static_cast<std::size_t>(nIndex)];
}

void CHSEAFunction::AutoSetValue(LONG nIndex, double dValue) {
    if (nIndex < 0 || static_cast<UINT>(nIndex) >= GetFrequencyCount() || static_cast<std::size_t>(nIndex) >= m_Values.size())
        ThrowArgumentError(kDispErrRange, 1);
    m_Values[static_cast<std::size_t>(nIndex)] = dValue;
}

BEGIN_DISPATCH_MAP(CHSEAFunction, CHSEAFunctionElement)
    DISP_PROPERTY_PARAM(CHSEAFunction, "Value", AutoGetValue, AutoSetValue, VT_R8, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAFunction, CHSEAFunctionElement)
    INTERFACE_PART(CHSEAFunction, DIID_Func, Dispatch)
    INTERFACE_PART(CHSEAFunction, IID_IFunc, DualHSEAFunction)
    INTERFACE_PART(CHSEAFunction, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

STDMETHODIMP CHSEAFunction::XDualHSEAFunction::get_Value(LONG index, double* pValue) {
    // METHOD_PROLOGUE supplies pThis, the object that contains this nested interface part. The
    // work runs inside DualCall because a range error is thrown as an exception, while a COM
    // caller expects an HRESULT.
    METHOD_PROLOGUE(CHSEAFunction, DualHSEAFunction)
    return DualCall(IID_IFunc, [&] { *pValue = pThis->AutoGetValue(index); });
}
STDMETHODIMP CHSEAFunction::XDualHSEAFunction::put_Value(LONG index, double value) {
    METHOD_PROLOGUE(CHSEAFunction, DualHSEAFunction)
    return DualCall(IID_IFunc, [&] { pThis->AutoSetValue(index, value); });
}
