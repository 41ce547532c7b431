// The sensor-to-point assignment dialog (template 5348): one grid row per subsystem and one
// column per local point, edited row by row through the sensor selection dialog; the whole
// assignment is copied to and pasted from the clipboard as text. OK gives every input
// subsystem that has sensors but no network diagram one.
#pragma once

#include "app/SXButton.h"
#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ToolTipCtrl.h"

class CHSEADaqData;
class CHSEAProject;
class CSensorAssignment;

class CDlgAssignSensors : public CDialog {
public:
    enum {
        IDD = 5348,
        IDC_PASTE = 57637,
        IDC_COPY = 57634,
        IDC_GRID = 4781,
        IDC_LIST_INPUT = 4305, // list modes 0..2: input, structural, acoustic subsystems
        IDC_SIDE_ALL = 4308,   // side filter 0..1
        IDC_EDIT = 1048,
    };
    // The local points shown.
    static constexpr int kLocalPoints = 60;

    // The project is the application's current project, its input subsystems taken now.
    explicit CDlgAssignSensors(CWnd* pParent = nullptr);
    void SetDaqData(CHSEADaqData* pData);

    CMSFlexGrid& GetGrid() { return m_Grid; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nListMode = 0;
    int m_nSideFilter = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnRefresh();
    afx_msg void OnEditRow();
    afx_msg void OnCopy();
    afx_msg void OnPaste();
    void OnGridDblClick() { OnEditRow(); }
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void FillGrid();
    void FillRow(long nRow, const CString& strSubsystem);
    BOOL PassesSide(const CString& strName) const;
    void MarkModified();

    CSXButton m_btnPaste;
    CSXButton m_btnCopy;
    CMSFlexGrid m_Grid;
    CToolTipCtrl m_ToolTip;
    CHSEADaqData* m_pData = nullptr;
    CSensorAssignment* m_pAssign = nullptr;
    CHSEAProject* m_pProject;
    CHSEASubsystemTable m_InputSubsystems;
};
