// The error-estimation window of a subsystem of a network (template 5219): for a solved result
// and a band, the leading power paths into the subsystem whose inflow shares reach the
// threshold, the energy-ratio error of every node against the network's source, whether a
// measured total DLF exists, and the estimated error at the subsystem. Modeless; the network
// keeps one per subsystem and its view is told by message 5219: wParam 1 to hide it, 2 to
// destroy and remove it, 4642 to refresh it with the current result and band.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/FlexGrid.h"
#include "update/ErrEstimation.h"

class CHSEANetwork;
class CHSEAProject;
class CHSEAResultData;

class CDlgErrEstimation : public CDialog {
public:
    enum { IDD = 5219 };
    enum {
        IDC_ESTIMATED_ERROR = 4355,
        IDC_LARGEST_ERROR = 4356,
        IDC_MISSING_COUNT = 4357,
        IDC_THRESHOLD = 4566,
        IDC_CLOSE_DESTROYS = 4684,
        IDC_GRID = 4601,
        IDC_DETAILS = 4030,
        IDC_REFRESH = 4642,
        IDC_SECTION_TOP = 4331,
        IDC_SECTION_BOTTOM = 4199,
    };
    // The report to the owner and its kinds (wParam; lParam is the dialog).
    enum : UINT { WM_ERR_ESTIMATION = 5219 };
    enum : WPARAM { kHide = 1, kDestroy = 2, kRefresh = 4642 };

    CDlgErrEstimation(CHSEAProject* pProject, CHSEANetwork* pNetwork, LPCTSTR lpszSubsystem, CWnd* pOwnerView);
    ~CDlgErrEstimation() override;

    // Reads the fields, makes the paths into the subsystem from the result and fills the table
    // at the band. FALSE without a result, paths, power contribution or measured data (or when
    // the fields do not read); the table keeps its content then.
    BOOL SetResultData(CHSEAResultData* pResult, int nBand);
    // The ranks the threshold keeps at the band; -1 without a power contribution.
    int CountRanks() const;
    // The share-weighted error (dB) along the leading paths; the missing value without a power
    // contribution.
    double EstimateError() const;

    const CString& GetSubsystemName() const { return m_strSubsystem; }
    CHSEAResultData* GetResult() const { return m_pResult; }
    int GetBand() const { return m_nBand; }
    const CErrEstimation& GetEstimation() const { return m_Estimation; }
    CMSFlexGrid& GetGrid() { return m_Grid; }
    BOOL IsExpanded() const { return m_bExpanded; }

    int m_nThreshold = 80;     // percent, 1 to 99
    int m_bCloseDestroys = 0;  // Close destroys the window instead of hiding it
    CString m_strEstimatedError;
    CString m_strLargestError;
    CString m_strMissingCount;

    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnToggleDetails();
    afx_msg void OnRefresh();
    DECLARE_MESSAGE_MAP()

    void FillTable();
    void FitDetails();
    void ReportToOwner(WPARAM wParam);

    CHSEAProject* m_pProject;
    CHSEANetwork* m_pNetwork;
    CString m_strSubsystem;
    CWnd* m_pOwner;
    CHSEAResultData* m_pResult = nullptr;  // not owned
    int m_nBand = 0;
    BOOL m_bExpanded = FALSE;
    CErrEstimation m_Estimation;
    CMSFlexGrid m_Grid;
    CSize m_sizeGrid{0, 0};  // the grid's largest size, the template's
    int m_nBelowGrid = 0;    // from the grid's lower edge to the section's
};
