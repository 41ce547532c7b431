// The CLF modification settings dialog (template 5323): edits the dialog's own copy of a CLF
// modifier list, adding direct or global records for a pair chosen from two combo boxes and
// removing the selected rows. CModal runs it modally under key 0; the modeless variant is kept
// per key (a model) in a process-wide map.
#pragma once

#include <memory>

#include "platform/ui/Dialog.h"
#include "update/dialogs/ModalInMap.h"

class CHSEAProject;
class CModClf;
class CModClfList;

class CDlgModClfSetting : public CDialog {
public:
    enum { IDD = 5323 };
    enum {
        IDC_PAIR_LIST = 4437,
        IDC_SOURCE = 4778,
        IDC_TARGET = 4780,
        IDC_DIRECT = 4861,
        IDC_GLOBAL = 4862,
        IDC_ADD = 4537,
        IDC_REMOVE = 4538,
    };
    // The message a modeless dialog sends its owner on OK: WPARAM the dialog, LPARAM 0.
    static constexpr UINT kMsgModClfSettingDone = 5323;

    // The modal dialog entered in the map under key 0 while the wrapper lives.
    class CModal : public CModalInMap<CDlgModClfSetting, const void*> {
    public:
        explicit CModal(CWnd* pParent);
    };

    ~CDlgModClfSetting() override;

    void SetProject(CHSEAProject* pProject) { m_pProject = pProject; }
    CModClfList* GetModClfList() { return m_pList.get(); }

    // The modeless variant: null when the key already has a dialog.
    static CDlgModClfSetting* OpenModClfSettingDlg(const void* pKey, CWnd* pParent);
    static CDlgModClfSetting* FindModClfSettingDlg(const void* pKey);
    // Deletes the key's dialog: 1, or 0 when none was registered.
    static int CloseModClfSettingDlg(const void* pKey);

    void FillList();
    void UpdateTypeChecks();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CDlgModClfSetting(BOOL bModal, CWnd* pParent);
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnSelectionConfirmed();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    BOOL m_bModal;
    CHSEAProject* m_pProject = nullptr;
    std::unique_ptr<CModClfList> m_pList;
};
