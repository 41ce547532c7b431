// The merge page of the options sheet (template 5098): the five options that merging data sets
// into Hybrid SEA models uses: keep CLF reciprocity, allow merging global CLFs, copy
// symmetrically, and the CLF and DLF constraints. Its button 4405 stores them and saves them as
// the user's defaults.
#pragma once

#include "platform/ui/PropertySheet.h"

class CPSheetHSEAOptions;

class CPPageMerge : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageMerge)
public:
    enum { IDD = 5098 };
    enum { IDC_KEEP_RECIPROCITY = 4067, IDC_ALLOW_GLOBAL = 4411, IDC_CLF_FIRST = 4254, IDC_CLF_SECOND = 4255 };
    enum { IDC_DLF_FIRST = 4260, IDC_DLF_SECOND = 4261, IDC_SYMMETRIC = 4523, IDC_SAVE_DEFAULTS = 4405 };

    CPPageMerge();

    // The five values from the options of the sheet.
    void LoadOptions();
    // The five values into the options through their logging setters: reciprocity, global CLFs,
    // symmetric copy, CLF constraint, DLF constraint.
    void StoreOptions();

    int m_bAllowMergeGlobalClfs = 0;
    int m_bKeepClfReciprocity = 0;
    int m_nClfConstraint = -1;   // 0 "3 Waves", 1 "F-F Wave"
    int m_nDlfConstraint = -1;
    int m_bSymmetricCopy = 0;
    CPSheetHSEAOptions* m_pSheet = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnSaveDefaults();
    afx_msg void OnChanged();
    DECLARE_MESSAGE_MAP()
};
