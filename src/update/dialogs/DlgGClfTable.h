// The global CLF table of a Hybrid SEA model (template 5235), a modeless window the model keeps
// one of: every measured subsystem pair in each direction beside the model's global CLF of the
// pair. Per band a row shows the measured energy ratio (Er) and velocity ratio (Vr), marks ('H'
// a global CLF above the 1e-20 marker, 'a'/'A' what equation a says of an indirect pair), the
// global CLF, the mode count of the first subsystem in the analytical model, the pair's modal
// energy error in the result of the first subsystem and the ratio of calculated to measured
// energy ratio that the global-CLF generator gives. Directly connected pairs are rows of kind
// "DC", the others "IDC"; indirect pairs without a global CLF follow at the end.
#pragma once

#include <vector>

#include "expsea/HSEADaqData.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "update/dialogs/DlgModelTable.h"

class CHSEAClfFunction;
class CGClfGenerator;

class CDlgGClfTable : public CDlgModelTable {
public:
    enum { IDD = 5235, IDC_GRID = 4601, IDR_CONTEXT_MENU = 611, kGridTop = 0 };
    // The row of a table without pairs.
    enum : UINT { IDS_NO_PAIRS = 9690 };
    using CPairList = std::vector<CHSEADaqData::CVelocityRatio>;

    CDlgGClfTable(CHSEAModelData* pModel, CWnd* pParent);

    CMSFlexGrid& GetGrid() { return m_Grid; }
    // The copied text: the title line with the model's name, both header rows, then the
    // selected rows, each over the three name columns and the selected columns.
    CString WriteSelection();
    void CopyToClipboard();

    BOOL OnInitDialog() override;

protected:
    // The measured pairs, directly connected (DC) and not (IDC); FALSE when there are none to
    // be had.
    virtual BOOL CollectPairs(CPairList& dc, CPairList& idc);
    void DoDataExchange(CDataExchange* pDX) override;
    void FillTable();
    void FillRows();
    void AddRows(CPairList& pairs, CHSEAClfFunction* pFunction, BOOL bIndirect);
    void WriteRow(const CHSEADaqData::CVelocityRatio& pair, CHSEAClfFunction* pFunction, BOOL bIndirect, int d);
    void SetCell(long nRow, long nColumn, const CString& strText, COLORREF clrFore = 0);
    CString RowText(long nRow, long nFirstCol, long nLastCol);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnEditCopy();
    void OnGridKeyDown(short* pKeyCode, short nShift);
    void OnGridMouseDown(short nButton, short nShift, LONG x, LONG y);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CMSFlexGrid m_Grid;
    CHSEADaqData* m_pDaq = nullptr;  // the project's experimental data (not owned)
    int m_nBands = 0;
    long m_nLastRow = 1;
    CGClfGenerator* m_pDcGenerator = nullptr;   // without the model, while the table fills
    CGClfGenerator* m_pIdcGenerator = nullptr;  // with the model, while the table fills
};
