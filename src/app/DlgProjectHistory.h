// CDlgProjectHistory (dialog 5328): the generations of a project as a tree with columns: the file
// name (with the model name for a QVR generation), the program version, the creation and
// modification times and the full path. The newest generation is the top item and the older
// ones are nested below it; each item's image is its program kind (bitmap 3017). The list fills
// the dialog's client area.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CProjectHistory;

class CDlgProjectHistory : public CDialog {
public:
    enum { IDD = 5328 };
    enum { IDC_HISTORY = 1044 };

    // The history root (may be null: the list stays empty).
    CDlgProjectHistory(CProjectHistory* pHistory, CWnd* pParent = nullptr);

    // The item label of an entry: its file name, "%s [%s]" with the QVR model name for kind 2.
    static CString ItemLabel(CProjectHistory* pEntry);

    CListCtrl& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void AddEntry(CProjectHistory* pEntry, int nLevel);
    void FitList();

    afx_msg void OnSize(UINT nType, int cx, int cy);

    CProjectHistory* m_pHistory;
    CListCtrl m_list;
    CImageList m_images;

    DECLARE_MESSAGE_MAP()
};
