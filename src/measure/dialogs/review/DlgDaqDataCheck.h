// CDlgDaqDataCheck: the modeless window of the measured-data checks (template 5298). It runs the
// checks (CDaqDataCheck) on one measured project chosen from the measurement window's projects and
// shows the findings in two grids: per repeat (data set) the overload, double-hit, sensor-range,
// uneven-hit and DC-shift findings, per excitation the responses above the driving point. A
// click on a row shows the repeat in the measurement views and writes the uneven-hit and DC-shift
// details to the output pane. One window at most exists; the class keeps it.
//
// CDlgExpDataCheckOption: the modal dialog of the three thresholds, in percent (template 5278).
#pragma once

#include <memory>

#include "measure/DaqDataCheck.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CMTDAQProject;

class CDlgDaqDataCheck : public CDialog {
public:
    enum { IDD = 5298, IDC_PROJECT = 4841, IDC_REPEATS = 4781, IDC_SOURCES = 4601, IDC_THRESHOLDS = 4540 };
    // Posted to itself: check the shown project again.
    enum : UINT { kMsgRecheck = WM_APP + 0x65 };

    // Creates and shows the window for the project list with the parent; null (and the open
    // window kept) when one is open already.
    static CDlgDaqDataCheck* Open(CMTDAQProject* pProjects, CWnd* pParent);
    static CDlgDaqDataCheck* GetInstance();
    // Destroys the open window, which deletes the dialog and clears the instance; nothing when
    // none is open. CloseFor closes it only when it shows that project list.
    static void Close();
    static void CloseFor(const CMTDAQProject* pProjects);

    // Checks the project again with the current thresholds and refills the grids; nothing
    // before a project was checked.
    void Refresh();
    // Checks the project at that position of the combo box and shows its findings; nothing for
    // a position outside the list.
    void SelectProject(int nIndex);
    // An element of the measurement is about to be released: the findings, which may name it,
    // are dropped at once and the project is checked again once the removal is over.
    void ElementRemoved();

    CDaqDataCheck* GetCheck() const { return m_pCheck.get(); }
    const CMTDAQProject* GetProjects() const { return m_pProjects; }
    CMSFlexGrid& GetRepeatGrid() { return m_RepeatGrid; }
    CMSFlexGrid& GetSourceGrid() { return m_SourceGrid; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // What a click on data row r of either grid does (also the grids' click handlers).
    void ClickRepeat(long nRow);
    void ClickSource(long nRow);

protected:
    CDlgDaqDataCheck(CMTDAQProject* pProjects, CWnd* pParent);
    ~CDlgDaqDataCheck() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnSelectProject();
    afx_msg void OnThresholds();
    afx_msg void OnRepeatClick();
    afx_msg void OnSourceClick();
    afx_msg LRESULT OnRecheck(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void FillGrids();
    // Has the views of the parent view's document show the element (hint 0).
    void ShowInViews(CMElement* pElement);

    CMTDAQProject* m_pProjects;
    CWnd* m_pParentWnd;
    std::unique_ptr<CDaqDataCheck> m_pCheck;
    BOOL m_bRecheckPosted = FALSE;
    CMSFlexGrid m_RepeatGrid;
    CMSFlexGrid m_SourceGrid;
};

class CDlgExpDataCheckOption : public CDialog {
public:
    enum { IDD = 5278, IDC_INPUT_RANGE = 4783, IDC_UNEVEN_HIT = 4566, IDC_OVERLOAD = 4567 };

    explicit CDlgExpDataCheckOption(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Saves the three thresholds; the dialog closes only when they were written.
    void OnOK() override;

    // Percent values of input range, uneven hit and overload.
    float m_fInputRange = 0;
    float m_fUnevenHit = 0;
    float m_fOverload = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
