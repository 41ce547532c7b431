// The IE experiment property sheet (template 5306): a DAQ experiment over up to four subsystems
// measured together. Mode 0 sets up a new experiment of an IE experiment set (subsystems, their
// sensor groups from the database or custom groups edited on the grid, masses/volumes; the ID and
// serial number follow from the choice), mode 1 edits the info texts and masses/volumes of an
// experiment, mode 2 shows it. The grid shows the acquisition channels a page of eight at a time,
// as the experiment property sheet does, so every channel of the acquisition can be shown and
// checked.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/controls/ToolBarForDlg.h"
#include "measure/dialogs/sheets/DlgExpProperty.h"
#include "platform/base/Time.h"

class CHSEAExpSet;
class CHSEASubsystemTable;

class CDlgIEProperty : public CDialog, public IChangeValues, public CExpInfoFields, public CSheetRegistry<CDlgIEProperty> {
public:
    enum { IDD = 5306, kSlots = 4 };
    static constexpr UINT IDS_SAME_SUBSYSTEM = 7426, IDS_SAME_GROUP = 7342, IDS_SAME_SENSOR = 7343,
                          IDS_SAME_CHANNEL = 7354, IDS_NO_PICTURE = 8094;
    static constexpr int kSubsystemCombo[kSlots] = {4649, 4650, 4651, 4652};
    static constexpr int kGroupCombo[kSlots] = {4627, 4628, 4653, 4654};
    static constexpr int kMassVolume[kSlots] = {4625, 4626, 4629, 4630};
    static constexpr int kFromModel[kSlots] = {4737, 4738, 4739, 4740};
    static constexpr int kMemberCount[kSlots] = {4631, 4632, 4655, 4683};

    using CModal = CModalSheet<CDlgIEProperty>;

    // The checks of OK in mode 0 over the active slots (in slot order): the same subsystem twice
    // (7426), the same database group twice (7342, group indexes below 0 are custom groups), a
    // sensor ID twice over the groups (7343), an acquisition channel twice over the groups
    // (7354, over a table of nMaxChannels flags; a channel outside it counts as taken). 0 when
    // all pass.
    static UINT CheckSlots(const std::vector<CString>& names, const std::vector<int>& groupIndexes,
                           const std::vector<const CSensorGroup*>& groups, int nMaxChannels);
    // "IE" and "%03d" of each name's index in the subsystem table, stopping at the first name the
    // table lacks; "%s-%d" with the set number when nSetNumber is not negative.
    static CString MakeExpID(const CHSEASubsystemTable& projectTable, const std::vector<CString>& names, int nSetNumber);

    explicit CDlgIEProperty(CWnd* pParent = nullptr);
    ~CDlgIEProperty() override;

    void SetContext(int nMode, CHSEAProject* pProject, CDAQExperiment* pExperiment, int bMassVolumeEditable,
                    CHSEAExpSet* pSet);

    int IsChanged() override;
    void ApplyChanges() override;

    CMSFlexGrid& GetGrid() { return m_Grid; }
    CSensorGroup* GetCustomGroup(int i) const { return m_CustomGroups[static_cast<std::size_t>(i)].get(); }

    // Results of mode 0 after OK, and the text fields (the info texts in CExpInfoFields).
    int m_nSubsystemCount = 0;
    std::array<int, kSlots> m_nResultGroupNumber = {-1, -1, -1, -1};
    std::array<CSensorGroup*, kSlots> m_pResultGroup = {};
    CTime m_CreationTime;
    std::array<CString, kSlots> m_strSubsystem;
    std::array<int, kSlots> m_nGroup = {-1, -1, -1, -1};
    std::array<float, kSlots> m_fMassVolume = {};
    std::array<CString, kSlots> m_strCount;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSubsystemChosen(UINT nID);
    afx_msg void OnGroupChosen(UINT nID);
    afx_msg void OnFromModel(UINT nID);
    afx_msg void OnPageChosen();
    afx_msg void OnEditGroup();
    afx_msg void OnShiftDown() { ShiftGroup(-1); }
    afx_msg void OnShiftUp() { ShiftGroup(1); }
    afx_msg void OnUpdateEditGroup(CCmdUI* pCmdUI);
    afx_msg void OnUpdateShift(CCmdUI* pCmdUI);
    afx_msg void OnPictures();
    afx_msg void OnDblClickGrid();
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    BOOL IsActive(int i);
    int SlotOfCurrentRow();
    void UpdateEnableChain();
    void LoadMassVolume(int i);
    void LoadGroupCombo(int i);
    // The selected database group of the slot, else its custom group (null when none).
    CSensorGroup* SlotGroup(int i);
    void FillRow(int i);
    void RebuildGrid();
    void UpdateIdentity();
    void ShiftGroup(int nOffset);

    CComboBox m_PageCombo;
    CMSFlexGrid m_Grid;
    std::array<CComboBox, kSlots> m_SubsystemCombo;
    std::array<CComboBox, kSlots> m_GroupCombo;
    CToolBarForDlg m_ToolBar;
    std::array<std::unique_ptr<CSensorGroup>, kSlots> m_CustomGroups;
    std::array<float, kSlots> m_fLoaded = {};
    int m_nMode = 0;
    CHSEAProject* m_pProject = nullptr;
    CDAQExperiment* m_pExperiment = nullptr;
    int m_bMassVolumeEditable = 0;
    CHSEAExpSet* m_pSet = nullptr;
    CSensorProject* m_pSensors = nullptr;
    BOOL m_bReady = FALSE;
};
