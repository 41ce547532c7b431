// The input-power sets of the SPL error table (template 20527): for a Hybrid SEA model the user
// picks a target subsystem and input-power data sets. OK makes sure that every checked set has a
// solved result of the model (solving missing ones, and re-solving existing ones in the bands the
// user chooses when asked to), then hands the target and the parallel lists of sets and results
// to the opener.
#pragma once

#include <vector>

#include "core/MElement.h"
#include "platform/ui/Dialog.h"

class CDocument;
class CHSEAGeneralData;
class CHSEAModelData;
class CHSEAProject;
class CHSEAResultData;

class CDlgSelectSPLErrIP : public CDialog {
public:
    enum { IDD = 20527, IDC_MODEL = 4566, IDC_TARGET = 4841, IDC_SELECT_ALL = 4431, IDC_DATA_SETS = 4641 };

    // The project is the document's (a project document), else the application's current one;
    // the document (may be null) is told of every result provided.
    explicit CDlgSelectSPLErrIP(CDocument* pDocument, CWnd* pParent = nullptr);

    CString m_strTarget;    // after IDOK: the chosen target subsystem
    CString m_strModel;     // set by the opener: the Hybrid SEA model's name
    int m_bSelectAll = 1;
    // After IDOK: the checked sets from the top and their results, position by position (not
    // counted; the elements belong to the project).
    CMElementList m_SetList;
    CMElementList m_ResultList;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The project's first result of the model whose name begins with the name the project gives
    // the result of a set of that name; null when there is none.
    CHSEAResultData* FindResultForSet(LPCTSTR lpszSetName, CHSEAModelData* pModel);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillDataSetList();
    void FillTargetCombo();
    // Fills both lists from the checked rows, solving a result for each set without one; with
    // bRecalc the found results are solved again in the bands pFlags marks (all bands without
    // flags). FALSE, after message 7559, when a solve failed; the lists then hold the rows done.
    BOOL ProvideResults(CHSEAModelData* pModel, BOOL bRecalc, const std::vector<int>* pFlags);
    BOOL RecalcResult(CHSEAGeneralData* pSet, CHSEAResultData* pResult, const std::vector<int>* pFlags);
    afx_msg void OnSelectAll();
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument;
    CHSEAProject* m_pProject;
};
