// The spectra of one subsystem: CHSEADlfFunction, the damping loss factor of a subsystem (kinds
// 42 total and 43 intrinsic), which can be smoothed by a power-law fit, and
// CHSEAInputPowerFunction, the power fed into a subsystem. Both show values that are not above 0
// as "---" and write the subsystem's name before their values in the data sets' text files.
#pragma once

#include "core/HSEAFunction.h"

class CHSEADlfFunction : public CHSEAFunction {
    DECLARE_SERIAL(CHSEADlfFunction)
public:
    CHSEADlfFunction();
    CHSEADlfFunction(LPCTSTR lpszName, LPCTSTR lpszSubsystem, UINT nCount, CMElement* pParent, int nID);
    ~CHSEADlfFunction() override;

    const CString& GetSubsystemName() const { return m_strSubsystem; }
    void SetSubsystemName(LPCTSTR lpszName) { m_strSubsystem = lpszName; }

    // Replaces the spectrum by the power law fitted to it by least absolute deviation in
    // log-log coordinates; each changed point is logged and can be undone. Points whose value
    // or frequency is not above 0 take no part in the fit; with fewer than two others nothing
    // changes (FALSE).
    BOOL FitPowerLaw();

    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    // Header line, then the subsystem's name and the values on one line.
    int WriteText(CStdioFile& file) override;
    int ReadText(CStdioFile& file) override;
    // The plain spectrum part, then the subsystem's name.
    void Serialize(CArchive& ar) override;

protected:
    CString m_strSubsystem;
};

class CHSEAInputPowerFunction : public CHSEAFunction {
    DECLARE_SERIAL(CHSEAInputPowerFunction)
public:
    CHSEAInputPowerFunction();
    CHSEAInputPowerFunction(LPCTSTR lpszName, LPCTSTR lpszSubsystem, UINT nCount, CMElement* pParent, int nID);
    ~CHSEAInputPowerFunction() override;

    const CString& GetSubsystemName() const { return m_strSubsystem; }
    // Replaces the name without a check (the automation property Subsystem).
    void SetSubsystemName(LPCTSTR lpszName) { m_strSubsystem = lpszName; }

    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int WriteText(CStdioFile& file) override;
    int ReadText(CStdioFile& file) override;
    void Serialize(CArchive& ar) override;

protected:
    // Automation, through IDispatch only: the property Subsystem.
    CString AutoGetSubsystem();
    void AutoSetSubsystem(LPCTSTR lpszName);
    DECLARE_DISPATCH_MAP()

    CString m_strSubsystem;
};
