// CDlgAddExp (dialog 5016, modeless, at most one): adds SEA experiments to one experiment set by
// a source and a response subsystem. The kind follows from the set (numbered set 92: CD, set of
// one source 23: ER, any other: IE) and never changes while the dialog is open. The dialog only
// chooses; its owner, the data tree window, performs each addition on message 5016 with
// wParam 1 by calling AddChosenExperiment. wParam 8 tells the owner that the dialog closes.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CHSEAExp;
class CHSEAExpSet;
class CHSEAProject;

class CDlgAddExp : public CDialog {
public:
    enum { IDD = 5016 };
    enum : int {
        IDC_SOURCE = 4083, IDC_RESPONSE = 4084, IDC_KIND_CD = 4552, IDC_KIND_ER = 4553, IDC_KIND_IE = 4554,
        IDC_SOURCE_LABEL = 4555, IDC_RESPONSE_LABEL = 4556, IDC_CLOSE = 8
    };
    enum : UINT { kMsgAddExp = 5016, kAdd = 1, kClosing = 8 };
    enum : UINT { IDS_SOURCE = 7261, IDS_RESPONSE = 7262, IDS_SUBSYSTEM1 = 7263, IDS_SUBSYSTEM2 = 7264 };

    // Opens the one dialog for the set, owned by pOwner (the window that receives 5016); null,
    // and nothing changes, while one is open or without project or set.
    static CDlgAddExp* Open(CWnd* pOwner, CHSEAProject* pProject, CHSEAExpSet* pSet);
    static CDlgAddExp* GetInstance();
    // Destroys the open dialog; FALSE when none was open.
    static BOOL CloseInstance();

    // The owner's addition: the experiment of the dialog's kind on (source, response) in the
    // set, found (kind 2, the same names in any order) or made and logged, and announced to the
    // views with hint 2002. Null when the subsystems are not in the model.
    CHSEAExp* AddChosenExperiment();

    // The kind by the set's element kind: 92 gives 0, 23 gives 1, any other 2.
    static int KindOfSet(const CHSEAExpSet* pSet);

    int GetKind() const { return m_nKind; }
    const CString& GetSource() const { return m_strSource; }
    const CString& GetResponse() const { return m_strResponse; }
    CHSEAExpSet* GetExpSet() const { return m_pSet; }
    CComboBox& GetSourceList() { return m_Source; }
    CComboBox& GetResponseList() { return m_Response; }

    ~CDlgAddExp() override;

protected:
    CDlgAddExp(CWnd* pOwner, CHSEAProject* pProject, CHSEAExpSet* pSet);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    afx_msg void OnKind();
    afx_msg void OnSelectSource();
    afx_msg void OnSelectResponse();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    void Setup();
    void FillSources();
    void FillResponses();
    void UpdateOk();

    CWnd* m_pOwner;
    CHSEAProject* m_pProject;
    CHSEAExpSet* m_pSet;
    int m_nKind = 2;
    CString m_strSource, m_strResponse;
    CComboBox m_Source, m_Response;
};
