// CDaqRepeatEstList: the list of the repeat estimates of the excitations being measured
// (template 5331, modeless, at most one in the process). One row per project of the
// measurement document: the response subsystem of the project's repeat-estimate window and an
// icon telling whether the estimate converged. A double click (or command 4678) shows the row's
// window. The acquisition asks it whether every excitation is done.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CDlgDaqRepeatEst;
class CExpDoc;

class CDaqRepeatEstList : public CDialog {
public:
    enum { IDD = 5331, IDC_LIST = 4641, IDC_STATUS = 4346, IDC_RECOMPUTE = 4642, IDC_SHOW = 4678 };

    // Creates the window for the document when none exists and returns it; null when one
    // exists.
    static CDaqRepeatEstList* Open(CExpDoc* pDoc, CWnd* pParent);
    // The one window, or null.
    static CDaqRepeatEstList* Get();
    // Destroys the window when it exists.
    static void Close();

    // Entry i becomes the repeat window of project i's excitation for acquisition index k
    // (made hidden when missing); the rows are refilled and the status names entry 0's
    // excitation.
    void Refresh(int k);
    // Entry i holds the window; a replaced window hands over its position and visibility.
    void SetWindow(int i, CDlgDaqRepeatEst* pWindow);
    void Recompute(int i);
    void RecomputeAll();
    // Entry i (null out of range or when its excitation is gone).
    CDlgDaqRepeatEst* GetWindow(int i);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    void FillList();
    void ShowSelected();
    CListCtrl& GetList() { return m_List; }
    CExpDoc* GetDocument() const { return m_pDoc; }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CDaqRepeatEstList(CExpDoc* pDoc, CWnd* pParent);
    ~CDaqRepeatEstList() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnShowSelected();
    afx_msg void OnRecomputeAll();
    afx_msg LRESULT OnHideEstimate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Whether the window is still the repeat window of an excitation of the document.
    BOOL IsLive(const CDlgDaqRepeatEst* pWindow) const;

    CExpDoc* m_pDoc;
    CWnd* m_pParentWnd;
    CListCtrl m_List;
    CImageList m_Images;
    std::vector<CDlgDaqRepeatEst*> m_entries;
};
