// CDlgDaqImpactPoint (template 5357): tags the DAQ experiments of a structural source with the
// impact point (1 Top, 2 Right, 3 Bottom, 4 Left) at which they were excited. The tags are
// written into the experiments as the user changes them; OK and Cancel only close.
#pragma once

#include <vector>

#include "measure/StLpSelection.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CDAQExperiment;

class CDlgDaqImpactPoint : public CDialog {
public:
    enum {
        IDD = 5357,
        IDC_GROUP = 4841,
        IDC_IMPACT_POINT = 4842,
        IDC_SOURCE = 4843,
        IDC_EXPERIMENTS = 4437,
        IDC_ALL = 4431,
        IDC_CLEAR = 1048,
    };

    explicit CDlgDaqImpactPoint(IStLpProject* pProject, CWnd* pParent = nullptr);

    // The experiments listed, in list order.
    const std::vector<CDAQExperiment*>& GetListed() const { return m_listed; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGroupChanged();
    afx_msg void OnImpactPointChanged();
    afx_msg void OnSourceChanged();
    afx_msg void OnExperimentsChanged() { WriteTags(); }
    afx_msg void OnAll();
    afx_msg void OnClear();
    DECLARE_MESSAGE_MAP()

private:
    void FillExperiments();
    void WriteTags();

    CStLpSelection m_engine;
    CCheckListBox m_Experiments;
    std::vector<CDAQExperiment*> m_listed;
    int m_nGroup = -1;
    int m_nImpactPoint = -1;  // list index: impact point - 1
    CString m_strSource;
};
