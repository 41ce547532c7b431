// The update model type of an SEA model (template 5325): three radio buttons for the types 0, 1
// and 2, which the user may change only when the opener allows it. An opener that must have an
// answer (a new project) clears the cancel flag: Cancel, Escape and the close box then do
// nothing.
#pragma once

#include "platform/ui/Dialog.h"

class CSEAModelData;

class CDlgModelTypeView : public CDialog {
public:
    enum { IDD = 5325, IDC_TYPE_0 = 4867, IDC_TYPE_1 = 4868, IDC_TYPE_2 = 4869 };

    explicit CDlgModelTypeView(BOOL bEditable, CWnd* pParent = nullptr);

    int m_nModelType = 2;       // radio group 4867: 0, 1 or 2
    BOOL m_bEditable;           // the radio buttons are enabled
    BOOL m_bCancelAllowed = TRUE;

    // The flag file in the program's folder that lets the data tree's command change a model's
    // type.
    static const char* const kEditFlagFile;  // "edit_model_type.flg"
    static BOOL IsEditingAllowed();
    // The data tree's command: shows the model's type, editable when the flag file exists, and
    // stores the chosen type after OK only then. TRUE when the type was stored.
    static BOOL ShowForModel(CSEAModelData* pModel, CWnd* pParent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// What the project asks when a new analytical model needs its type: the dialog editable and
// without Cancel, preset with nType. IDOK with the choice in nType.
int ChooseNewModelType(int& nType, CWnd* pParent = nullptr);
