// CDlgSelectCopyDatas (dialog 5073): the tables that the data tree copies together, in the order
// they are copied. The user moves entries up and down and removes any but the first; the list
// is changed in place (the elements stay the caller's).
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CListBox;
class CMElement;

class CDlgSelectCopyDatas : public CDialog {
public:
    enum { IDD = 5073, IDC_LIST = 4201, IDC_UP = 4044, IDC_DOWN = 4029, IDC_REMOVE = 4028 };

    CDlgSelectCopyDatas(std::vector<CMElement*>& elements, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

protected:
    CListBox* List() const;
    void Fill();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnRemove();
    DECLARE_MESSAGE_MAP()

    std::vector<CMElement*>& m_Elements;
};
