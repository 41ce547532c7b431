// The choice of the SEA experiments of one target subsystem for which DAQ experiments are made
// (template 5339): the partners that have an experiment with the target, checked where the pair
// still needs work. Mode 0 lists the partners the imported model connects to the target, mode 1
// every other subsystem of the experimental data's channel database.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CHSEADaqData;
class CHSEAExp;
class COrvaneDoc;

class CDlgMultiExpPair : public CDialog {
public:
    enum { IDD = 5339 };
    enum { IDC_PAIR_LIST = 4437, IDC_TARGET = 4555, IDC_SHOW_ALL = 4684, IDC_CHECK_ALL = 4431 };

    explicit CDlgMultiExpPair(CWnd* pParent = nullptr);

    void SetModelData(COrvaneDoc* pDoc) { m_pDoc = pDoc; }
    void SetTargetName(LPCTSTR lpszTarget) { m_strTarget = lpszTarget; }
    void SetListMode(int nMode) { m_nListMode = nMode; }
    void SetDaqData(CHSEADaqData* pData) { m_pData = pData; }
    void SetShowAll(BOOL bShowAll) { m_bShowAll = bShowAll; }
    // The experiments of the checked rows after OK, in row order.
    void GetSelectedPairs(std::vector<CHSEAExp*>& list) const { list = m_Chosen; }

    BOOL CheckTarget();
    void FillConnectedPairs();
    void FillMeasuredPairs();
    BOOL IsPairApplicable(LPCTSTR lpszTarget, LPCTSTR lpszPartner, CHSEAExp* pExp) const;
    BOOL IsPairUnmeasured(LPCTSTR lpszTarget, LPCTSTR lpszPartner, CHSEAExp* pExp) const;

    BOOL OnInitDialog() override;

protected:
    BOOL InChannelDB(LPCTSTR lpszName) const;
    void InsertRow(LPCTSTR lpszName, CHSEAExp* pExp, BOOL bChecked);
    void FillByMode();
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnShowAll();
    afx_msg void OnCheckAll();
    DECLARE_MESSAGE_MAP()

    COrvaneDoc* m_pDoc = nullptr;
    CHSEADaqData* m_pData = nullptr;
    CString m_strTarget;
    int m_nListMode = -1;
    BOOL m_bShowAll = FALSE;
    std::vector<CHSEAExp*> m_Chosen;
};
