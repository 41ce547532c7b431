// The editor of the project's input and target subsystems (template 5084): the structural input
// groups [Front], [Rear] and [Center], the acoustic inputs and the ordered targets, the first of
// which is the main target. Names are added through the modeless subsystem picker; the mirror
// option adds, removes and moves the left/right partner of a name ("-L", "-R") with it. The
// dialog edits copies; OK writes them into the project.
#pragma once

#include <memory>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"

class CDlgSelectSubsystem;
class CHSEAProject;

class CDlgSelectSrc : public CDialog {
public:
    enum {
        IDD = 5084,
        IDC_GROUPS = 1044,
        IDC_ACOUSTIC = 4641,
        IDC_TARGETS = 4437,
        IDC_ADD_STRUCTURE = 4537,
        IDC_REMOVE_STRUCTURE = 4538,
        IDC_ADD_ACOUSTIC = 4539,
        IDC_REMOVE_ACOUSTIC = 4540,
        IDC_ADD_TARGET = 4541,
        IDC_REMOVE_TARGET = 4542,
        IDC_MIRROR = 4684,
        IDC_GROUP_SPIN = 4733,
        IDC_TARGET_SPIN = 4734,
    };

    CDlgSelectSrc(CHSEAProject* pProject, CWnd* pParent = nullptr);
    ~CDlgSelectSrc() override;

    // The copies being edited.
    const CHSEASubsystemTable* GetStructureGroup(int n) const;
    const CHSEASubsystemTable* GetAcousticGroup() const;
    const CHSEASubsystemTable& GetTargets() const { return m_Targets; }
    CDlgSelectSubsystem* GetPicker() const { return m_pPicker; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    afx_msg void OnAddStructure();
    afx_msg void OnRemoveStructure();
    afx_msg void OnAddAcoustic();
    afx_msg void OnRemoveAcoustic();
    afx_msg void OnAddTarget();
    afx_msg void OnRemoveTarget();
    afx_msg void OnMirror();
    afx_msg void OnDeltaposGroup(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDeltaposTarget(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnPickerMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeletePicker(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    void FillGroupTree();
    void AddGroupItems(int n, LPCTSTR lpszLabel);
    void FillAcousticList();
    void FillTargetList();
    void OpenPicker(UINT nCommand, const CHSEASubsystemTable& candidates);
    void ClosePicker();
    void GetStructureCandidates(CHSEASubsystemTable& table);
    void GetAcousticCandidates(CHSEASubsystemTable& table);
    void GetTargetCandidates(CHSEASubsystemTable& table);
    void RemoveRightSideNames(CHSEASubsystemTable& table);
    void AddStructureInput(const CString& strName);
    void AddAcousticInput(const CString& strName);
    void AddTarget(const CString& strName);
    // Appends the name (and under the mirror flag its partner) unless the table holds the name.
    BOOL AddWithPartner(CHSEASubsystemTable& table, const CString& strName);
    void RemoveWithPartner(CHSEASubsystemTable& table, const CString& strName);
    void MoveGroupItem(int nDelta);
    void MoveName(const CString& strName, int nFrom, int nTo);
    void MoveTarget(int nDelta);
    void SwapTargets(int k, int j);
    int GetSelectedTargetRow() const;
    void EnableOK();

    struct ReleaseTable {
        void operator()(CHSEASubsystemTable* p) const;
    };
    using Table = std::unique_ptr<CHSEASubsystemTable, ReleaseTable>;

    CHSEAProject* m_pProject;
    std::vector<Table> m_Structure;
    std::vector<Table> m_Acoustic;
    CHSEASubsystemTable m_Targets;
    int m_bMirror = 1;
    CDlgSelectSubsystem* m_pPicker = nullptr;    // owned
    CDlgSelectSubsystem* m_pClosing = nullptr;   // owned, deleted once its close message is over
};
