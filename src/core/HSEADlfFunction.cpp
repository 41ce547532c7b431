/*
 * Adds a subsystem name to the plain spectrum for two kinds of curve, and hands nearly all the
 * work to CHSEAFunction. Cell texts and text blocks go through its shared helpers with one name,
 * while archives take the base part first and the name after it. The damping loss spectrum also
 * has its own power-law fit, which writes its result back through SetCellValue.
 */
#include "core/HSEADlfFunction.h"

#include "platform/base/Archive.h"
#include "platform/com/DispatchMap.h"

IMPLEMENT_SERIAL(CHSEADlfFunction, CHSEAFunction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAInputPowerFunction, CHSEAFunction, VERSIONABLE_SCHEMA | 1)

// ---- CHSEADlfFunction -------------------------------------------------------------------------

CHSEADlfFunction::CHSEADlfFunction() = default;

CHSEADlfFunction::CHSEADlfFunction(LPCTSTR lpszName, LPCTSTR lpszSubsystem, UINT nCount, CMElement* pParent, int nID)
    : CHSEAFunction(lpszName, nCount, pParent, nID), m_strSubsystem(lpszSubsystem) {}

CHSEADlfFunction::~CHSEADlfFunction() = default;

BOOL CHSEADlfFunction::FitPowerLaw() {
    std::vector<double> fitted;
    // The sizes are compared first because one count, m_Values.size(), is passed for both arrays.
    // Three values against four frequencies therefore return FALSE before a fit is tried.
    if (m_Values.size() != m_Frequencies.size() ||
        !FitPowerLawCurve(m_Frequencies.data(), m_Values.data(), m_Values.size(), fitted))
        return FALSE;
    for (std::size_t i = 0; i < fitted.size(); i++) SetCellValue(0, static_cast<int>(i), 0, fitted[i], TRUE, TRUE);
    return TRUE;
}

CString CHSEADlfFunction::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    return GetPositiveCellText(nRow, nColumn, nPage, nPrecision);
}

// One name is passed, so the values start at field 1 of the line; ReadText must pass the same
// count.
int CHSEADlfFunction::WriteText(CStdioFile& file) { return WriteNamedText(file, &m_strSubsystem, 1); }

int CHSEADlfFunction::ReadText(CStdioFile& file) { return ReadNamedText(file, &m_strSubsystem, 1); }

void CHSEADlfFunction::Serialize(CArchive& ar) {
    // Loading has to follow the storing order exactly: the base part with its values, then the
    // name.
    CHSEAFunction::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strSubsystem;
    else
        ar >> m_strSubsystem;
}

// ---- CHSEAInputPowerFunction ------------------------------------------------------------------

CHSEAInputPowerFunction::CHSEAInputPowerFunction() = default;

CHSEAInputPowerFunction::CHSEAInputPowerFunction(LPCTSTR lpszName, LPCTSTR lpszSubsystem, UINT nCount,
                                                 CMElement* pParent, int nID)
    : CHSEAFunction(lpszName, nCount, pParent, nID), m_strSubsystem(lpszSubsystem) {}

CHSEAInputPowerFunction::~CHSEAInputPowerFunction() = default;

CString CHSEAInputPowerFunction::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    return GetPositiveCellText(nRow, nColumn, nPage, nPrecision);
}

int CHSEAInputPowerFunction::WriteText(CStdioFile& file) { return WriteNamedText(file, &m_strSubsystem, 1); }

int CHSEAInputPowerFunction::ReadText(CStdioFile& file) { return ReadNamedText(file, &m_strSubsystem, 1); }

void CHSEAInputPowerFunction::Serialize(CArchive& ar) {
    CHSEAFunction::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strSubsystem;
    else
        ar >> m_strSubsystem;
}

CString CHSEAInputPowerFunction::AutoGetSubsystem() { return m_strSubsystem; }

void CHSEAInputPowerFunction::AutoSetSubsystem(LPCTSTR lpszName) { m_strSubsystem = lpszName; }

// Naming CHSEAFunction as the base map keeps its Value property reachable beside Subsystem.
BEGIN_DISPATCH_MAP(CHSEAInputPowerFunction, CHSEAFunction)
    DISP_PROPERTY_EX(CHSEAInputPowerFunction, "Subsystem", AutoGetSubsystem, AutoSetSubsystem, VT_BSTR)
END_DISPATCH_MAP()
