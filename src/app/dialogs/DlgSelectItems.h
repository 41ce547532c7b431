// Choosing one of several named items that carry the caller's data (template 5255), for example
// one of the measurement files that match an experiment. The caller adds the candidates before
// the modal run; after OK the result holds the chosen one (at most one).
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CDlgSelectItems : public CDialog {
public:
    enum { IDD = 5255, IDC_ITEMS = 4735 };

    struct CItem {
        CString strName;
        void* pData = nullptr;
    };

    explicit CDlgSelectItems(CWnd* pParent = nullptr);

    // Appends a candidate.
    void AddItem(LPCTSTR lpszName, void* pData);
    // The chosen item's name and data; empty and null when there is none (Cancel).
    CString GetResultName() const { return m_Result.empty() ? CString() : m_Result.front().strName; }
    void* GetResultData() const { return m_Result.empty() ? nullptr : m_Result.front().pData; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnSelchangeItems();
    DECLARE_MESSAGE_MAP()

    std::vector<CItem> m_Candidates;
    std::vector<CItem> m_Result;
};
