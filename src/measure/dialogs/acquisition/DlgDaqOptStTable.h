// The case table of the loading-point selection. CDlgDaqOptStTable (template 5358, one window at
// a time) lists for a source the stored cases whose summed deviation from the measured target
// energy stays below a limit in each of two band ranges; CDlgDaqOptStLimit (template 5359) edits
// the ranges and limits. The table changes nothing in the project.
#pragma once

#include <memory>

#include "measure/StLpSelection.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FlexGrid.h"

class CDlgDaqOptStLimit : public CDialog {
public:
    enum { IDD = 5359, IDC_LIMIT1 = 4566, IDC_LIMIT2 = 4567, IDC_FIRST1 = 4841, IDC_LAST1 = 4842, IDC_FIRST2 = 4843, IDC_LAST2 = 4844 };
    // The band texts of the lists come from the band set (not owned).
    explicit CDlgDaqOptStLimit(const COctaveManager* pBands, CWnd* pParent = nullptr);

    int m_nLimit1 = 0;
    int m_nLimit2 = 0;
    int m_nBand[4] = {0, 0, 0, 0};  // first and last of range 1, first and last of range 2

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    const COctaveManager* m_pBands;
};

class CDlgDaqOptStTable : public CDialog {
public:
    enum { IDD = 5358, IDC_SOURCE = 4841, IDC_GRID = 4781, IDC_LIMITS = 1048 };
    enum { kColumns = 72, kFixedColumns = 2, kHeaderRows = 2, kFirstLpColumn = 12 };

    // The window, made and shown when none is open; the project is shared with the window.
    static CDlgDaqOptStTable* Open(std::shared_ptr<IStLpProject> pProject, CWnd* pParent = nullptr);
    static CDlgDaqOptStTable* GetInstance();
    // Closes the open window (the project document goes).
    static void CloseInstance();

    CMSFlexGrid& GetGrid() { return m_Grid; }
    // Range r (0, 1): first and last band; limit r in dB.
    int GetFirstBand(int r) const { return m_nFirst[r]; }
    int GetLastBand(int r) const { return m_nLast[r]; }
    double GetLimit(int r) const { return m_dLimit[r]; }
    // Sets the ranges (each put in order) and the limits, rewrites the headings and refills.
    void SetLimits(int nFirst1, int nLast1, int nFirst2, int nLast2, double dLimit1, double dLimit2);

protected:
    explicit CDlgDaqOptStTable(std::shared_ptr<IStLpProject> pProject);
    ~CDlgDaqOptStTable() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override { DestroyWindow(); }
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override;
    afx_msg void OnSourceChanged();
    afx_msg void OnLimits();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void LayOutGrid();
    void WriteHeadings();
    void FillGrid();

    std::shared_ptr<IStLpProject> m_pProject;
    CStLpSelection m_engine;
    CMSFlexGrid m_Grid;
    int m_nFirst[2] = {0, 0};
    int m_nLast[2] = {10, 8};
    double m_dLimit[2] = {100.0, 80.0};
};
