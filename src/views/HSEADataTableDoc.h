// CHSEADataTableDoc: the document of a data table window ("DataTable" template). It shows one
// table element of the project (owned by the project), page by page: the window's title is the
// element's name, " - " and its parent's name; the grid reads the project's options for its
// number format and cell widths; a paste is announced to the window that opened the table.
// Commands: the project options, undo of the element's last edit and the power-law fit of a CLF
// or DLF spectrum of a general data set.
#pragma once

#include "app/ProjectWindowDoc.h"
#include "platform/ui/Document.h"

class CHSEATableData;
class CCmdUI;
class CWnd;

class CHSEADataTableDoc : public CDocument, public IProjectWindowDoc {
    DECLARE_DYNCREATE(CHSEADataTableDoc)
public:
    // Titles longer than this are cut and end in "~".
    static constexpr int kMaxTitle = 80;

    CHSEADataTableDoc();
    ~CHSEADataTableDoc() override;

    virtual void SetOptions(CHSEAOptions* pOptions) override { m_pOptions = pOptions; }
    virtual CHSEAOptions* GetOptions() const { return m_pOptions; }
    virtual void SetNotifyWnd(CWnd* pWnd) override { m_pNotifyWnd = pWnd; }
    virtual CWnd* GetNotifyWnd() const { return m_pNotifyWnd; }
    virtual COrvaneDoc* GetProjectDoc() const { return m_pProjectDoc; }
    virtual void SetProjectDoc(COrvaneDoc* pDoc) override { m_pProjectDoc = pDoc; }
    virtual int GetPage() const { return m_nPage; }
    virtual void SetPage(int nPage) { m_nPage = nPage; }
    virtual CHSEATableData* GetTableData() const { return m_pTableData; }
    // Keeps the element when it is not null and titles the window after it; then every view
    // refills (hint 0), also for null.
    virtual void SetTableData(CHSEATableData* pTable);

    // ---- IProjectWindowDoc --------------------------------------------------------------------
    // The table element (other objects are not taken).
    void SetElement(CObject* pElement) override;
    void SetDisplayMode(int nMode) override { m_nDisplayMode = nMode; }
    int GetDisplayMode() const { return m_nDisplayMode; }

    // The title for an element name and its parent's name (empty: none).
    static CString MakeTitle(const CString& strName, const CString& strParent, bool bParent);

    // The table is the project's: nothing to save here. A changed value changes the project,
    // which is saved (or asked about on close) with it.
    BOOL IsModified() override { return FALSE; }
    // Save and Save As save the project (the project document answers them).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void ProjectChanged() const;
    void OnCloseDocument() override;

    // The power-law fit of the element (command 2133): FALSE, after a message, when the
    // spectrum has too few positive values to fit.
    BOOL FitPowerLaw();
    BOOL CanFitPowerLaw() const;

protected:
    afx_msg void OnOptions();
    afx_msg void OnEditUndo();
    afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
    afx_msg void OnPowerLawFit();
    afx_msg void OnUpdatePowerLawFit(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    CHSEATableData* m_pTableData = nullptr;  // not owned
    int m_nPage = 0;
    COrvaneDoc* m_pProjectDoc = nullptr;
    CWnd* m_pNotifyWnd = nullptr;
    CHSEAOptions* m_pOptions = nullptr;
    int m_nDisplayMode = 0;
};
