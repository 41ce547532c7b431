// The options of one project: the solver choice, the switches that new Hybrid SEA models take
// (constraints, reciprocity, symmetric copies), the display settings of tables, the data tree
// and graphs, the per-band process methods of the hybrid process, the error thresholds, the
// channel limit and the source-to-acoustic coupling switch.
//
// A new object takes fixed values, then the user's defaults from the registry options; a
// loaded project then takes the values stored in its file (schema 10). The options also carry
// the application's project name and five folders into and out of the project file.
#pragma once

#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/AutomationDecl.h"

class CHSEAOptions : public CCmdTarget {
    DECLARE_SERIAL(CHSEAOptions)
public:
    CHSEAOptions();
    ~CHSEAOptions() override;

    // ---- registry defaults ------------------------------------------------------------------------
    void LoadMergeDefaults();
    void LoadDisplayDefaults();
    void LoadDaqDefaults();
    // Each writes its group as the user's defaults; FALSE at the first failure.
    BOOL SaveMergeOptions();
    BOOL SaveDisplayDefaults();
    BOOL SaveDaqDefaults();

    // ---- setters that record a change in the command log ("Change option") ----------------------
    void SetClfConstraint(int nValue);
    void SetDlfConstraint(int nValue);
    void SetKeepClfReciprocity(int nValue);
    void SetAllowMergeGlobalClfs(int nValue);
    void SetSymmetricCopy(int nValue);
    void SetSrcAcCoupling(int nValue);
    void LogOptionChange(LPCTSTR lpszOption, LPCTSTR lpszOld, LPCTSTR lpszNew);

    // ---- plain accessors ----------------------------------------------------------------------------
    int GetSrcAcCoupling() const { return m_nSrcAcCoupling; }
    void GetErrThreshold(double& dLower, double& dUpper) const {
        dLower = m_dErrThreshold[0];
        dUpper = m_dErrThreshold[1];
    }
    void SetErrThreshold(double dLower, double dUpper) {
        m_dErrThreshold[0] = dLower;
        m_dErrThreshold[1] = dUpper;
    }
    double GetSolverTolerance() const { return m_dSolverTolerance; }
    void SetSolverTolerance(double dTolerance) { m_dSolverTolerance = dTolerance; }

    // ---- per-band process methods (0 to 3) -----------------------------------------------------
    // Sizes the array to nCount zero entries; nCount <= 0 takes the band count of the current
    // project's bands.
    void ResetProcessMethods(int nCount);
    // Each makes the array first when it is empty. A band outside the array reads 0 and is not
    // stored.
    int GetProcessMethod(int nBand);
    void SetProcessMethod(int nBand, int nMethod);
    int GetProcessMethodCount();

    // Stores schema 10; loads schemas 1 to 10. Loading hands the stored project name and folders
    // to the application.
    void Serialize(CArchive& ar) override;

    // ---- the options --------------------------------------------------------------------------------
    int m_nSolver = 0;                     // 0 "CGM", 1 "SVD"
    double m_dSolverTolerance = 1e-10;
    int m_nClfConstraint = 1;              // 0 "3 Waves", 1 "F-F Wave"
    int m_nDlfConstraint = 0;
    BOOL m_bKeepClfReciprocity = FALSE;
    BOOL m_bAllowMergeGlobalClfs = FALSE;  // the pair pickers offer every subsystem as receiver
    BOOL m_bSymmetricCopy = TRUE;
    int m_nDecimalPlaces = 2;              // decimal places of numbers in tables
    int m_nTableCellWidth = 10;
    int m_nIconWidth = 0;                  // data tree icons: 0 32 x 32, 1 16 x 16
    // A Hybrid SEA model marks a pair as holding a CLF in a band only from 1e-20 on while set;
    // never stored.
    int m_nIgnoreZeroClfs = 1;
    int m_nERMeasurement = 0;
    int m_nDaqMaxCh = 64;
    double m_dErrThreshold[2] = {3.0, 5.0};  // lower, upper
    int m_nSrcAcCoupling = 1;
    int m_nShowDB = 0;                      // graphs show levels in decibels

    // Labels of the values in log lines.
    static const char* const BoolLabels[2];
    static const char* const SolverLabels[2];
    static const char* const ClfConstraintLabels[2];
    static const char* const DlfConstraintLabels[2];

protected:
    // ---- automation ---------------------------------------------------------------------------------
    BOOL AutoGetSymmetricCopy() { return m_bSymmetricCopy; }
    void AutoSetSymmetricCopy(BOOL bValue) { m_bSymmetricCopy = bValue; }
    BOOL AutoGetKeepClfReciprocity() { return m_bKeepClfReciprocity; }
    void AutoSetKeepClfReciprocity(BOOL bValue) { m_bKeepClfReciprocity = bValue; }
    short AutoGetProcessMethod(LONG nBand);
    void AutoSetProcessMethod(LONG nBand, short nMethod);
    short AutoGetERMeasurement() { return static_cast<short>(m_nERMeasurement); }
    void AutoSetERMeasurement(short nValue) { m_nERMeasurement = nValue; }

    DECLARE_DISPATCH_MAP()

private:
    void SetLogged(int& nMember, int nValue, LPCTSTR lpszOption, const char* const* labels);

    std::vector<int> m_ProcessMethods;
};
