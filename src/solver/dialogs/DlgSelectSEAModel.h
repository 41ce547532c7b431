// The Hybrid SEA model picker (template 5228): lists the Hybrid SEA models among the direct
// children of an element, in child order, and gives the chosen one. The caption gets the
// opener's suffix ("Select Hybrid SEA Model - <suffix>").
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CHSEAModelData;
class CMElement;

class CDlgSelectSEAModel : public CDialog {
public:
    enum { IDD = 5228, IDC_MODELS = 4641 };

    CDlgSelectSEAModel(CMElement* pParentElement, LPCTSTR lpszCaptionSuffix, CWnd* pParent = nullptr);

    // After IDOK: the chosen model; null when the selection is outside the list.
    CHSEAModelData* GetSelectedModel() const;
    int GetSelectedIndex() const { return m_nSelected; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void FillModelList();
    afx_msg void OnSelchangeModel();
    afx_msg void OnDblclkModel();
    DECLARE_MESSAGE_MAP()

    CMElement* m_pParentElement;  // not owned
    CString m_strCaptionSuffix;
    int m_nSelected = -1;
    std::vector<CHSEAModelData*> m_Models;  // parallel to the list's lines; not owned
};
