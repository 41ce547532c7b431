// CDlgDaqSelectLp (template 5337): which local points of each target subsystem count as
// response points. Twelve check boxes edit the points of the chosen subsystem; for the first
// subsystem a user layout of its points in three rows (left side, right side, centre), kept in
// the experimental SEA data, may decide instead. On OK the switches of every experiment holding
// a target subsystem follow the flags, and the experiments that changed are listed for the caller.
#pragma once

#include <vector>

#include "measure/StLpCases.h"
#include "measure/TargetLpSelection.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GXGridWnd.h"

class CDAQExperiment;
class CHSEADaqData;
class CHSEASubsystemTable;

class CDlgDaqSelectLp : public CDialog {
public:
    enum {
        IDD = 5337,
        IDC_SUBSYSTEM = 4088,
        IDC_LP1 = 4684,
        IDC_LP12 = 4695,
        IDC_ALL = 4431,
        IDC_LAYOUT = 4430,
        IDC_GRID = 52501,
        IDC_MAX_LP = 4355,
        IDC_NOTE1 = 4346,
        IDC_NOTE2 = 4354,
        IDC_COLLAPSED = 4331,
        IDC_EXPANDED = 4199,
    };
    enum : UINT { IDS_BAD_LAYOUT = 7030 };
    enum { kBoxes = 12 };

    explicit CDlgDaqSelectLp(CWnd* pParent = nullptr);

    // The experimental data whose experiments and layout the dialog edits (not owned); set first.
    void SetExpData(CHSEADaqData* pExpData);
    // Copies the table; every flag is 1; the largest LP counts are computed.
    void SetSubsystems(const CHSEASubsystemTable& table);

    // After OK: the experiments whose switches changed.
    const std::vector<CDAQExperiment*>& GetChanged() const { return m_changed; }
    int GetMaxPoints(int i) const { return m_maxPoints.at(static_cast<std::size_t>(i)); }
    const TargetLpFlags& GetFlags(int i) const { return m_flags.at(static_cast<std::size_t>(i)); }
    const CTargetLpLayout& GetLayout() const { return m_layout; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSubsystemChanged();
    afx_msg void OnAll();
    afx_msg void OnLayoutSwitch();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void ShowSubsystem();
    void EnableControls();
    void LayOutGrid();
    void LoadGrid();
    BOOL StoreCurrent();

    CHSEADaqData* m_pExpData = nullptr;
    std::vector<CDAQExperiment*> m_experiments;
    std::vector<CString> m_subsystems;
    std::vector<int> m_maxPoints;
    std::vector<TargetLpFlags> m_flags;
    CTargetLpLayout m_layout;
    int m_bLayout = 0;
    int m_nCurrent = -1;
    std::vector<CDAQExperiment*> m_changed;
    CGXGridWnd m_Grid;
    int m_nGridRightMargin = 0;
    int m_nGridBottomMargin = 0;
};
