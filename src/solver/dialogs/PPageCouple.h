// The couple page of the Hybrid SEA model settings sheet (template 5289): the model's couples
// of main and sub input-power subsystems, band by band. The page edits a working copy; Apply and
// OK write it to the model and collect, in the recalculation list, the (band, main subsystem) of
// every couple that was removed or added, so that the sheet's opener solves those results again.
#pragma once

#include "platform/ui/ListCtrl.h"
#include "platform/ui/PropertySheet.h"
#include "solver/CoupleRecalc.h"
#include "solver/HSEAModelData.h"

class CPPageCouple : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageCouple)
public:
    enum { IDD = 5289 };
    enum { IDC_BAND = 4591, IDC_COUPLES = 4437, IDC_ADD = 4537, IDC_EDIT = 4820, IDC_DELETE = 4538 };
    enum { IDC_DELETE_ALL = 4634, IDC_COPY_FROM_MODEL = 57634 };
    using CRecalcList = CCoupleRecalcList;

    CPPageCouple();

    // The rows: the working couples of the selected band, sorted.
    void FillList();

    CHSEAModelData* m_pModel = nullptr;
    CListCtrl m_List;
    int m_nBand = -1;               // the selected band
    CCoupleInfoList m_Couples;      // the working copy
    CRecalcList m_RecalcList;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Apply and OK: the changes into the recalculation list, the working copy into the model.
    void OnOK() override;

protected:
    afx_msg void OnSelendokBand();
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    afx_msg void OnCopyFromModel();
    // The Hybrid SEA model whose couples are copied; null when the user chose none.
    virtual CHSEAModelData* PickSourceModel();
    // The selected row's couple in the selected band; FALSE without one.
    BOOL GetSelectedCouple(CString& strMain, CString& strSub) const;
    DECLARE_MESSAGE_MAP()
};
