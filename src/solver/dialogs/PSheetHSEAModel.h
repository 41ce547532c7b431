// The settings sheet of a Hybrid SEA model: its environment and copy options (CPPageHSEAModel),
// which of its results recalculate automatically (CPPageAutoRecalc), its input-power couples
// (CPPageCouple) and, to read only, its CLF modifiers (CPPageModifier). Pages write to the model
// on Apply and OK only. Mode 1 shows only the couple and modifier pages, without Cancel.
#pragma once

#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/PropertySheet.h"
#include "solver/dialogs/PPageCouple.h"

class CHSEAModelData;

class CPPageHSEAModel : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageHSEAModel)
public:
    enum { IDD = 5229 };
    enum { IDC_CREATED = 4346, IDC_AHP_VERSION = 4357, IDC_MERGED = 4641, IDC_RECIPROCITY = 4841 };
    enum { IDC_SYMMETRIC = 4842, IDC_ENVIRONMENT = 4305 };

    CPPageHSEAModel();

    CHSEAModelData* m_pModel = nullptr;
    CString m_strCreated;
    CString m_strAhpVersion = "N/A";
    int m_nEnvironment = -1;
    int m_nReciprocity = -1;
    int m_nSymmetricCopy = -1;

    // The creation time ("%m/%d/%Y %H:%M:%S", local; string 1085 for a time in 1970), the
    // merged data sets, the copy options, the AHP settings version and the environment.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Apply and OK: environment, reciprocity and symmetric copy into the model.
    void OnOK() override;
};

class CPPageAutoRecalc : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageAutoRecalc)
public:
    enum { IDD = 5230, IDC_ALL = 4431, IDC_RESULTS = 4641 };

    CPPageAutoRecalc();

    CHSEAModelData* m_pModel = nullptr;
    CCheckListBox m_List;

    void DoDataExchange(CDataExchange* pDX) override;
    // Lists the model's results with their automatic-recalculation flags, each time.
    BOOL OnSetActive() override;
    // Apply and OK: each check into the flag of the result of that name.
    void OnOK() override;

protected:
    afx_msg void OnAll();
    afx_msg void OnListChanged();
    DECLARE_MESSAGE_MAP()
};

class CPPageModifier : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageModifier)
public:
    enum { IDD = 20517, IDC_MODIFIERS = 4437 };

    CPPageModifier();

    // The rows: each modifier's two names and "D" (direct) or "G" (global); with a column, sorted
    // by that column's text (bytes), else in list order.
    void ShowModifiers(int nSortColumn = -1);

    CHSEAModelData* m_pModel = nullptr;
    CListCtrl m_List;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CPSheetHSEAModel : public CPropertySheet {
    DECLARE_DYNAMIC(CPSheetHSEAModel)
public:
    CPSheetHSEAModel(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    CPSheetHSEAModel(LPCTSTR lpszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    // Gives the model to every page; before the sheet is shown.
    void SetModel(CHSEAModelData* pModel);
    // Mode 1 takes the model and recalculation pages off the sheet.
    void SetMode(int nMode);
    int GetMode() const { return m_nMode; }
    // What OK and Apply found to recalculate.
    const CPPageCouple::CRecalcList& GetRecalcList() const { return m_PageCouple.m_RecalcList; }

    // The settings of a model as the data tree opens them: the sheet (caption 7382; mode 2 for a
    // model of update type 2, else 0) and, after OK, the results of the model solved again for
    // the couples that changed. IDOK or IDCANCEL.
    static INT_PTR EditModel(CHSEAModelData* pModel, CWnd* pParentWnd);

    BOOL OnInitDialog() override;

    CPPageHSEAModel m_PageModel;
    CPPageAutoRecalc m_PageAutoRecalc;
    CPPageCouple m_PageCouple;
    CPPageModifier m_PageModifier;

private:
    void AddPages();

    CHSEAModelData* m_pModel = nullptr;
    int m_nMode = 0;
};
