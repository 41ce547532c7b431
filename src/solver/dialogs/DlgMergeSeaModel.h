// The model merge dialog (template 5267): the user picks a target and a source Hybrid SEA model
// among the candidates and the bands of the source to copy; after IDOK the opener merges them.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CMElementList;

class CDlgMergeSeaModel : public CDialog {
public:
    enum { IDD = 5267, IDC_TARGET = 4741, IDC_SOURCE = 4742, IDC_BANDS = 4743 };

    explicit CDlgMergeSeaModel(CWnd* pParent = nullptr);

    // The elements offered (not owned; only Hybrid SEA models are listed). Set before DoModal.
    void SetCandidates(CMElementList* pList) { m_pCandidates = pList; }
    // After IDOK: the two names and the chosen band indexes in row order.
    const CString& GetTargetName() const { return m_strTarget; }
    const CString& GetSourceName() const { return m_strSource; }
    const std::vector<int>& GetBands() const { return m_Bands; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void FillTargetCombo();
    void FillSourceCombo();
    void FillBandList();
    void UpdateOkButton();
    afx_msg void OnSelendokTarget();
    afx_msg void OnSelendokSource();
    afx_msg void OnClickBands(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CMElementList* m_pCandidates = nullptr;
    CString m_strTarget;
    CString m_strSource;
    std::vector<int> m_Bands;
};
