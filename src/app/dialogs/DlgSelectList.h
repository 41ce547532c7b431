// Choosing one string of a list (template 5276). OK without a chosen row does nothing; Cancel
// leaves the result empty.
#pragma once

#include "platform/base/Collections.h"
#include "platform/ui/Dialog.h"

class CDlgSelectList : public CDialog {
public:
    enum { IDD = 5276, IDC_LIST = 4437 };

    explicit CDlgSelectList(CWnd* pParent = nullptr);

    // Replaces the dialog's strings by a copy of the list.
    void SetList(const CStringList& list);

    CString m_strResult;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    CStringList m_List;
};
