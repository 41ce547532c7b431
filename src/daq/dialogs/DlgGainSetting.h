// The gain adjustment (template 5313): for every measured channel of the experiments of a
// measurement its input range ("Gain", volts) and its "Auto" switch, and one channel level for
// all channels as a percentage of the interface's upper trigger level. One row stands for one
// local point of one subsystem; experiments that measure the same subsystem at the same local
// point share the first such row, and what is set there is set on the others too.
#pragma once

#include <vector>

#include "daq/DaqMeasuredProject.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CBaseDAQInterface;

class CDlgGainSetting : public CDialog {
public:
    enum {
        IDD = 5313,
        IDC_CHANNELS = 4641,
        IDC_AUTO = 4830,
        IDC_LEVEL = 4803,
        IDC_GAIN = 4831,
        IDC_HIDDEN = 4829,
        IDC_READ = 4833,
        IDC_APPLY = 4832,
    };

    // One channel member of the experiments.
    struct GAININFO {
        int nChannel = -1;
        int nSubsystem = -1;
        int nLocalPoint = -1;
        float fGain = 0.0f;
        int bAuto = 0;
        IDaqMeasuredProject* pProject = nullptr;  // not owned
        CString strName;
        // The earlier record whose settings this one follows; -1 for the first of its name and
        // local point.
        int nLink = 0;
    };
    using GAININFOLIST = std::vector<GAININFO>;

    explicit CDlgGainSetting(CWnd* pParent = nullptr);

    // Set by the caller before DoModal (not owned; the interface may be null).
    std::vector<IDaqMeasuredProject*> m_Projects;
    CBaseDAQInterface* m_pInterface = nullptr;

    float m_fLevelPercent = 0.0f;
    float m_fGain = 0.0f;

    const GAININFOLIST& GetRecords() const { return m_Records; }
    CListCtrl& GetList() { return m_List; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void BuildRecords();
    void FillList();
    void RefreshList();
    std::vector<int> SelectedRecords() const;
    // Step 2 of applying: every record follows its link, stores its gain in its project and
    // writes it and its Auto switch to its channel.
    void WriteRecords();
    afx_msg void OnRead();
    afx_msg void OnApply();
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelendokAuto();
    afx_msg void OnChangeGain();
    DECLARE_MESSAGE_MAP()

    GAININFOLIST m_Records;
    CListCtrl m_List;
};
