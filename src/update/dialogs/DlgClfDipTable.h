// The CLF dip table of a Hybrid SEA model (template 5277), a modeless window the model keeps one
// of: every directed pair of flexural and acoustic subsystems whose CLF drops in some band below
// the threshold times both neighbouring bands, with the dipping values. The threshold can be
// changed (Enter rebuilds the table) and a selection copied as text.
#pragma once

#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "update/dialogs/DlgModelTable.h"

class CHSEAMatrixFunction;
class CHSEAVectorFunction;

class CDlgClfDipTable : public CDlgModelTable {
public:
    enum { IDD = 5277, IDC_THRESHOLD = 4779, IDC_GRID = 4781, IDR_CONTEXT_MENU = 611 };
    // The row of a table without dips.
    enum : UINT { IDS_NO_DIPS = 9691 };

    CDlgClfDipTable(CHSEAModelData* pModel, CWnd* pParent);

    CString m_strThreshold = "1e-2";

    CMSFlexGrid& GetGrid() { return m_Grid; }
    // Rebuilds the grid from the threshold text.
    void Build();
    // The CLF from a to b (column indexes of the loss matrix) at the band: minus the matrix entry
    // (row b, column a) over the modal density of a; 0 without a positive modal density.
    double GetClfAt(int a, int b, int nBand) const;
    // Whether the CLF from a to b at the band lies below t times each neighbouring band's value
    // (the one neighbour twice at the first and last band); a CLF of 0 is never a dip.
    BOOL GetDipValue(int a, int b, int nBand, int nBands, double t, double& dValue) const;
    // The table text of the selection ("CLF Dip Table:", the selected columns' headings, then the
    // selected rows with their two names).
    CString WriteSelection();
    void CopyToClipboard();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void AddCell(long nColumn, int a, int b, double dValue);
    void PlaceGrid(int cx, int cy);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnEditCopy();
    void OnGridKeyDown(short* pKeyCode, short nShift);
    void OnGridDblClick();
    void OnGridMouseDown(short nButton, short nShift, LONG x, LONG y);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CHSEAMatrixFunction* m_pMatrix;     // the model's loss matrix (not owned)
    CHSEAVectorFunction* m_pDensities;  // the model's modal densities (not owned)
    CMSFlexGrid m_Grid;
};
