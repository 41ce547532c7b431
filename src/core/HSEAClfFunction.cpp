#include "core/HSEAClfFunction.h"

#include <algorithm>
#include <cstdlib>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/SubsystemNames.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/TextFields.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/ui/UiTypes.h"

IMPLEMENT_SERIAL(CHSEAClfFunction, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)

CHSEAClfFunction::CHSEAClfFunction() { m_nTableDataType = typeClf; }

CHSEAClfFunction::CHSEAClfFunction(LPCTSTR lpszName, LPCTSTR lpszSource, LPCTSTR lpszReceiver, UINT nBands,
                                   CMElement* pParent, int nID)
    : CHSEAFunctionElement(lpszName, nBands, pParent, nID), m_Values(2 * static_cast<std::size_t>(nBands), 0.0) {
    m_nTableDataType = typeClf;
    m_strNames[0] = lpszSource;
    m_strNames[1] = lpszReceiver;
}

CHSEAClfFunction::~CHSEAClfFunction() = default;

double* CHSEAClfFunction::GetClfValuePtr(int nBand, int nDirection) {
    return m_Values.data() + static_cast<std::ptrdiff_t>(nDirection) * static_cast<std::ptrdiff_t>(m_Frequencies.size()) +
           nBand;
}

double* CHSEAClfFunction::Cell(int nBand, int nDirection) {
    if (nBand < 0 || static_cast<std::size_t>(nBand) >= m_Frequencies.size() || (nDirection != 0 && nDirection != 1) ||
        m_Values.size() != 2 * m_Frequencies.size())
        return nullptr;
    return GetClfValuePtr(nBand, nDirection);
}

CString& CHSEAClfFunction::GetPairSubsystemName(int nIndex) { return m_strNames[nIndex == 1 ? 1 : 0]; }

int CHSEAClfFunction::GetSubsystemIndex(LPCTSTR lpszName) {
    if (m_strNames[0] == lpszName) return 0;
    if (m_strNames[1] == lpszName) return 1;
    return -1;
}

BOOL CHSEAClfFunction::FitPowerLaw() {
    BOOL bFitted = FALSE;
    const std::size_t nBands = m_Frequencies.size();
    for (int d = 0; d < 2; d++) {
        if (m_Values.size() != 2 * nBands) break;
        std::vector<double> fitted;
        if (!FitPowerLawCurve(m_Frequencies.data(), GetClfValuePtr(0, d), nBands, fitted)) continue;
        for (std::size_t b = 0; b < nBands; b++) SetCellValue(0, static_cast<int>(b), d, fitted[b], TRUE, TRUE);
        bFitted = TRUE;
    }
    return bFitted;
}

// ---- table interface --------------------------------------------------------------------------

void CHSEAClfFunction::GetCellSubsystems(int, int, int, CHSEASubsystemTable* pTable) {
    if (!pTable) return;
    pTable->Add(m_strNames[0]);
    pTable->Add(m_strNames[1]);
}

void CHSEAClfFunction::SetCellValue(int, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog) {
    double* pCell = Cell(nRow, nColumn);
    if (!pCell || *pCell == dValue) return;
    if (bLog) LogValueChange(m_Frequencies[static_cast<std::size_t>(nRow)], m_strNames[nColumn], "", *pCell, dValue);
    if (bRecordUndo) AddUndoRecord(0, nRow, nColumn, *pCell);
    *pCell = dValue;
}

void CHSEAClfFunction::WriteTableText(CArchive& ar, BOOL bHeadings, int, const RECT* pRange) {
    int nLeft, nRight, nTop, nBottom;
    GetRangeColumns(pRange, 1, 2, nLeft, nRight);
    GetRangeRows(pRange, 1, static_cast<int>(GetFrequencyCount()), nTop, nBottom);
    CString strLine;
    if (bHeadings) {
        strLine = "Frequency [Hz]";
        if (nLeft <= 1 && 1 <= nRight)
            strLine.AppendFormat("\tCLF[%s->%s]", m_strNames[0].GetString(), m_strNames[1].GetString());
        if (nLeft <= 2 && 2 <= nRight)
            strLine.AppendFormat("\tCLF[%s->%s]", m_strNames[1].GetString(), m_strNames[0].GetString());
        strLine += "\r\n";
        ar.WriteString(strLine);
    }
    WriteTableRows(ar, bHeadings, 0, nTop, nBottom, nLeft, nRight);
}

void CHSEAClfFunction::ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) {
    PasteTableText(ar, nPage, ptStart, [this](int nRow, int nCol, double d) { SetCellValue(0, nRow - 1, nCol - 1, d, TRUE, TRUE); });
}

CString CHSEAClfFunction::GetPageText(int) { return CString(); }

CString CHSEAClfFunction::GetCellText(int nRow, int nColumn, int, int nPrecision) {
    if (nRow < 0 || nColumn < 0 || nColumn > 2) return CString();
    CString strText;
    if (nRow == 0) {
        if (nColumn == 0) return GetName();
        int d = nColumn - 1;
        strText.Format("[%s] -> [%s]", m_strNames[d].GetString(), m_strNames[1 - d].GetString());
        return strText;
    }
    if (static_cast<std::size_t>(nRow - 1) >= m_Frequencies.size()) return CString();
    if (nColumn == 0) return CGfxUtil::FormatFrequency(m_Frequencies[static_cast<std::size_t>(nRow - 1)]);
    double* pCell = Cell(nRow - 1, nColumn - 1);
    if (!pCell) return CString();
    if (!(*pCell > 0.0)) return "---";
    CGfxUtil::FormatExponent(strText, *pCell, nPrecision);
    return strText;
}

int CHSEAClfFunction::GetTableRowCount(int) { return static_cast<int>(GetFrequencyCount()) + 1; }

int CHSEAClfFunction::GetTableColCount(int) { return 3; }

int CHSEAClfFunction::GetPageCount() { return 1; }

// ---- text blocks ------------------------------------------------------------------------------

int CHSEAClfFunction::WriteText(CStdioFile& file) {
    if (!CHSEAFunctionElement::WriteText(file)) return 0;
    try {
        const CString strFormat = GetValueFormat();
        for (int d = 0; d < 2; d++) {
            CString strLine;
            strLine.Format("%s\t%s", m_strNames[d].GetString(), m_strNames[1 - d].GetString());
            for (UINT b = 0; b < GetFrequencyCount(); b++) {
                double* p = Cell(static_cast<int>(b), d);
                strLine.AppendFormat(strFormat, p ? *p : 0.0);
            }
            strLine += "\n";
            file.WriteString(strLine);
        }
        return 1;
    } catch (CFileException&) {
        return 0;
    }
}

int CHSEAClfFunction::ReadText(CStdioFile& file) {
    if (!CHSEAFunctionElement::ReadText(file)) return 0;
    try {
        if (m_Values.size() != 2 * m_Frequencies.size()) m_Values.assign(2 * m_Frequencies.size(), 0.0);
        CString strLine;
        std::vector<CString> fields;
        for (int d = 0; d < 2; d++) {
            if (!ReadTextLine(file, strLine) || strLine.IsEmpty()) {
                FailReadText(d == 0 ? "The first value line of the block is missing." : "The second value line of the block is missing.");
                return 0;
            }
            SplitTabs(strLine, fields);
            m_strNames[d] = fields[0];
            for (UINT b = 0; b < GetFrequencyCount(); b++)
                *Cell(static_cast<int>(b), d) = b + 2 < fields.size() ? std::atof(fields[b + 2]) : 0.0;
        }
        return 1;
    } catch (CFileException& e) {
        FailReadTextOnFile(e);
        return 0;
    }
}

void CHSEAClfFunction::SyncFrequencies(COctaveManager* pBands) {
    // Synchronised band by band: a block holds both directions of one band.
    const std::size_t nBands = m_Frequencies.size();
    std::vector<double> blocks(2 * nBands, 0.0);
    if (m_Values.size() == 2 * nBands)
        for (std::size_t b = 0; b < nBands; b++) {
            blocks[2 * b] = m_Values[b];
            blocks[2 * b + 1] = m_Values[nBands + b];
        }
    SyncBandBlocks(pBands, blocks, 2);
    const std::size_t nNew = m_Frequencies.size();
    m_Values.assign(2 * nNew, 0.0);
    for (std::size_t b = 0; b < nNew; b++) {
        m_Values[b] = blocks[2 * b];
        m_Values[nNew + b] = blocks[2 * b + 1];
    }
}

// ---- archive ----------------------------------------------------------------------------------

void CHSEAClfFunction::Serialize(CArchive& ar) {
    CHSEAFunctionElement::Serialize(ar);
    const std::size_t nBands = m_Frequencies.size();
    if (ar.IsStoring()) {
        ar << m_strNames[0] << m_strNames[1];
        for (std::size_t b = 0; b < nBands; b++) {
            double* p0 = Cell(static_cast<int>(b), 0);
            double* p1 = Cell(static_cast<int>(b), 1);
            ar << (p0 ? *p0 : 0.0) << (p1 ? *p1 : 0.0);
        }
    } else {
        ar >> m_strNames[0] >> m_strNames[1];
        std::vector<double> pairs;
        ReadDoubleArray(ar, pairs, 2 * static_cast<ULONGLONG>(nBands));
        m_Values.assign(2 * nBands, 0.0);
        for (std::size_t b = 0; b < nBands; b++) {
            m_Values[b] = pairs[2 * b];
            m_Values[nBands + b] = pairs[2 * b + 1];
        }
    }
}

// ---- automation -------------------------------------------------------------------------------

CString CHSEAClfFunction::AutoGetSubsystem(LONG nIndex) {
    if (nIndex != 0 && nIndex != 1) ThrowArgumentError(kDispErrRange, 1);
    return m_strNames[nIndex];
}

void CHSEAClfFunction::AutoSetSubsystem(LONG nIndex, LPCTSTR lpszName) {
    if (nIndex != 0 && nIndex != 1) ThrowArgumentError(kDispErrRange, 1);
    if (!GetSystemContext().IsProjectSubsystem(lpszName)) ThrowArgumentError(kDispErrBadValue, 2);
    m_strNames[nIndex] = lpszName;
}

double CHSEAClfFunction::AutoGetValue(LONG nBand, LONG nDirection) {
    if (nBand < 0 || static_cast<UINT>(nBand) >= GetFrequencyCount()) ThrowArgumentError(kDispErrRange, 1);
    if (nDirection != 0 && nDirection != 1) ThrowArgumentError(kDispErrRange, 2);
    double* p = Cell(nBand, nDirection);
    return p ? *p : 0.0;
}

void CHSEAClfFunction::AutoSetValue(LONG nBand, LONG nDirection, double dValue) {
    if (nBand < 0 || static_cast<UINT>(nBand) >= GetFrequencyCount()) ThrowArgumentError(kDispErrRange, 1);
    if (nDirection != 0 && nDirection != 1) ThrowArgumentError(kDispErrRange, 2);
    if (double* p = Cell(nBand, nDirection)) *p = dValue;
}

// A project subsystem named with or without its wave sign.
LONG CHSEAClfFunction::AutoGetSubsystemIndex(LPCTSTR lpszName) {
    return ProjectSubsystemIndex(lpszName, 1, [this](LPCTSTR n) { return GetSubsystemIndex(n); });
}

BEGIN_DISPATCH_MAP(CHSEAClfFunction, CHSEAFunctionElement)
    DISP_PROPERTY_PARAM(CHSEAClfFunction, "Subsystem", AutoGetSubsystem, AutoSetSubsystem, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CHSEAClfFunction, "Value", AutoGetValue, AutoSetValue, VT_R8, VTS_I4 VTS_I4)
    DISP_FUNCTION(CHSEAClfFunction, "SubsystemIndex", AutoGetSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CHSEAClfFunction, "GetSubsystemIndex", AutoGetSubsystemIndex, VT_I4, VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAClfFunction, CHSEAFunctionElement)
    INTERFACE_PART(CHSEAClfFunction, DIID_ClfFunc, Dispatch)
    INTERFACE_PART(CHSEAClfFunction, IID_IClfFunc, DualHSEAClfFunction)
    INTERFACE_PART(CHSEAClfFunction, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define CLF_DUAL(body)                                                                                         \
    METHOD_PROLOGUE(CHSEAClfFunction, DualHSEAClfFunction)                                                     \
    return DualCall(IID_IClfFunc, [&] { body; })

STDMETHODIMP CHSEAClfFunction::XDualHSEAClfFunction::get_Subsystem(LONG index, BSTR* pName) {
    CLF_DUAL(*pName = AfxAllocBstr(pThis->AutoGetSubsystem(index)));
}
STDMETHODIMP CHSEAClfFunction::XDualHSEAClfFunction::put_Subsystem(LONG index, BSTR name) {
    CLF_DUAL(pThis->AutoSetSubsystem(index, BstrToString(name)));
}
STDMETHODIMP CHSEAClfFunction::XDualHSEAClfFunction::get_Value(LONG band, LONG direction, double* pValue) {
    CLF_DUAL(*pValue = pThis->AutoGetValue(band, direction));
}
STDMETHODIMP CHSEAClfFunction::XDualHSEAClfFunction::put_Value(LONG band, LONG direction, double value) {
    CLF_DUAL(pThis->AutoSetValue(band, direction, value));
}
STDMETHODIMP CHSEAClfFunction::XDualHSEAClfFunction::GetSubsystemIndex(BSTR name, LONG* pIndex) {
    CLF_DUAL(*pIndex = pThis->AutoGetSubsystemIndex(BstrToString(name)));
}
