// The new-experiment property sheet (template 5321): the subsystems whose sensors new DAQ
// experiments measure, their sensor groups (from the default setting, the subsystem sensor table
// or the previous experiment), the four info texts and the terminal-unit status. OK checks the
// sensor assignment (measure/NewExpSetup.h) and the pictures of the subsystems. A modeless sheet
// is registered under a key (an SEA experiment or the project) and tells its parent with message
// 5321: wParam 1 after OK, 2 after Cancel or the close box, lParam the key; it destroys itself
// right after. From the data-management dialog the sheet runs modally over an existing experiment.
#pragma once

#include <functional>
#include <memory>

#include "measure/NewExpSetup.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CHSEAProject;
class CMElement;

class CDlgExpProperty2 : public CDialog {
public:
    enum { IDD = 5321, IDC_LIST = 4641, IDC_QTU_STATUS = 2637, IDC_SENSOR_TABLE = 2638 };
    static constexpr UINT kMsgResult = 5321;
    static constexpr WPARAM kResultOK = 1, kResultCancel = 2;
    static constexpr UINT IDS_TITLE_LOSS = 7566, IDS_TITLE_ER = 7567, IDS_TITLE_ERS = 7568, IDS_COPY_PREVIOUS = 7570;

    using CSetup = CNewExpSetup;
    using CItem = CNewExpItem;
    using CDlgData = CNewExpData;

    class CModal {
    public:
        explicit CModal(CWnd* pParent);
        ~CModal();
        CModal(const CModal&) = delete;
        CModal& operator=(const CModal&) = delete;
        CDlgExpProperty2& GetDialog() { return *m_pDialog; }

    private:
        CDlgExpProperty2* m_pDialog;
    };

    // A modeless sheet registered under the key, not yet a window; null when the key has one.
    static CDlgExpProperty2* OpenFor(const void* pKey, CWnd* pParent);
    static CDlgExpProperty2* FindFor(const void* pKey);
    // Deletes the key's sheet (its window too); TRUE when there was one.
    static BOOL CloseFor(const void* pKey);
    // Removes the sheet's first key and deletes it; FALSE when it is not registered.
    static BOOL Unregister(CDlgExpProperty2* pSheet);

    // What the owner does when a sheet over just-created experiments was cancelled: every run
    // made for the sheet is taken out of its parent, announced (the views drop what shows it)
    // and released, so none of them stays in the project; a run the sheet continued stays.
    static void RemoveNewExperiments(CSetup& setup, const std::function<void(CMElement*)>& announce);

    ~CDlgExpProperty2() override;

    CSetup& GetSetup() { return *m_pSetup; }
    CDlgData& GetDlgData() { return *m_pData; }
    // The window from template 5321 with the parent given to OpenFor.
    BOOL Create();
    int IsModal() const { return m_bModal; }
    const void* GetKey() const { return m_pKey; }
    CListCtrl& GetList() { return m_List; }

    CString m_strDate, m_strComment, m_strExpID, m_strSerial, m_strExciter, m_strOperator, m_strLocator;

protected:
    CDlgExpProperty2(CWnd* pParent, int bModal);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnChangeText();
    afx_msg void OnCopyPrevious();
    afx_msg void OnPictures();
    afx_msg void OnQtuStatus();
    afx_msg void OnSensorTable();
    afx_msg LRESULT OnSensorTableResult(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CHSEAProject* Project() const;
    void InitHeader();
    BOOL LoadBoxInventory();
    void DisableAll();
    void FillList();
    void FillTexts();
    void CheckPictures();
    // Hides a modeless sheet, tells the parent and destroys the window.
    void FinishModeless(WPARAM wResult);

    CWnd* m_pParentWnd;
    int m_bModal;
    const void* m_pKey = nullptr;
    std::unique_ptr<CSetup> m_pSetup;
    std::unique_ptr<CDlgData> m_pData;
    CListCtrl m_List;
};
