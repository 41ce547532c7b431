// The loop table of a Hybrid SEA model (template 5275), a modeless window the model keeps one of
// (through the application's window registry): for one result of the model, chosen by its first
// source, and one target subsystem, a grid with a column per band and a row per rank of the
// dominant paths into the target, each cell naming the subsystem where that path loops back.
// The table can be copied to the clipboard as text.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CHSEAModelData;
class CHSEAResultData;

class CDlgLoopTable : public CDialog {
public:
    enum { IDD = 5275, IDC_SOURCE = 4778, IDC_TARGET = 4780, IDC_GRID = 4601, IDR_CONTEXT_MENU = 611 };
    enum { kMaxRanks = 20 };
    // The row of a table where no path loops (%s the target).
    enum : UINT { IDS_NO_LOOPS = 9692 };

    CDlgLoopTable(CHSEAModelData* pModel, CWnd* pParent);
    // Creates the window from the template and shows it.
    BOOL CreateTable();

    CHSEAModelData* GetModel() const { return m_pModel; }
    CHSEAResultData* GetCurrentResult() const { return m_pResult; }
    CMSFlexGrid& GetGrid() { return m_Grid; }
    // The table's selection as text ("Loop Table:", "Source:", "Target:" lines, the selected
    // columns' headings, then the selected rows); FALSE without a result or target.
    BOOL WriteSelection(CString& strText);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL CollectSourceResults();
    void FillSourceCombo();
    void FillTargetCombo();
    void BuildGrid();
    // Writes the looping node of each rank and band; TRUE when at least one path loops.
    BOOL FillLoops();
    void PlaceGrid(int cx, int cy);
    CString GetSelectedTarget() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelendokSource();
    afx_msg void OnSelendokTarget();
    afx_msg void OnEditCopy();
    afx_msg void OnClose();
    void OnGridKeyDown(short* pKeyCode, short nShift);
    void OnGridDblClick();
    void OnGridMouseDown(short nButton, short nShift, LONG x, LONG y);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CHSEAModelData* m_pModel;  // not owned
    CWnd* m_pParent;
    int m_nBands;
    std::vector<CHSEAResultData*> m_Results;  // not owned; one per distinct first source
    CHSEAResultData* m_pResult = nullptr;
    CMSFlexGrid m_Grid;
};
