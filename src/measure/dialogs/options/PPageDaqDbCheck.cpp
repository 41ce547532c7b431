/*
 * Edits a copy of the database check settings that Load takes from the experimental SEA data, and
 * writes them back in ApplySettings. Choosing another file in OnBrowse reads a new mapping through
 * the checker, and OnMapping opens that mapping in a dialog. OnApply and the inline Apply both end
 * in ApplySettings, the latter only when IsModified finds a difference.
 */
#include "measure/dialogs/options/PPageDaqDbCheck.h"

#include "app/ExpDataCheckerSession.h"
#include "automation/TvCOMWrapper.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "measure/dialogs/sheets/DlgExpDatabaseMapping.h"
#include "platform/base/Exception.h"
#include "platform/base/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNCREATE(CPPageDaqDbCheck, CDAQOptionPage)

BEGIN_MESSAGE_MAP(CPPageDaqDbCheck, CDAQOptionPage)
    ON_BN_CLICKED(CPPageDaqDbCheck::IDC_BROWSE, &CPPageDaqDbCheck::OnBrowse)
    ON_BN_CLICKED(CPPageDaqDbCheck::IDC_MAPPING, &CPPageDaqDbCheck::OnMapping)
END_MESSAGE_MAP()

void CPPageDaqDbCheck::Load(CHSEADaqData* pData) {
    m_pData = pData;
    m_mapping.clear();
    // Without data the mapping ends up empty, while the check flag and the path keep the values
    // they had.
    if (!pData) return;
    m_bCheck = pData->GetCheckFlag();
    m_strPath = pData->GetDatabasePath();
    const CTvArray<int>& mapping = pData->GetDatabaseMapping();
    for (INT_PTR i = 0; i < mapping.GetSize(); i++) m_mapping.push_back(mapping[i]);
}

void CPPageDaqDbCheck::DoDataExchange(CDataExchange* pDX) {
    CDAQOptionPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BROWSE, m_btnBrowse);
    DDX_Check(pDX, IDC_CHECK, m_bCheck);
    DDX_Text(pDX, IDC_PATH, m_strPath);
}

BOOL CPPageDaqDbCheck::OnInitDialog() {
    CDAQOptionPage::OnInitDialog();
    m_btnBrowse.SetIcon(IDI_BROWSE, 16, 16);
    if (Mode() == 1) {
        EnableControl(IDC_CHECK, FALSE);
        EnableControl(IDC_BROWSE, FALSE);
    }
    return TRUE;
}

BOOL CPPageDaqDbCheck::IsModified() {
    if (!m_pData) return FALSE;
    if (m_bCheck != m_pData->GetCheckFlag() || m_strPath != m_pData->GetDatabasePath()) return TRUE;
    const CTvArray<int>& mapping = m_pData->GetDatabaseMapping();
    // The sizes are compared first, so the loop below can index both arrays with one counter.
    if (static_cast<std::size_t>(mapping.GetSize()) != m_mapping.size()) return TRUE;
    for (std::size_t i = 0; i < m_mapping.size(); i++)
        if (mapping[static_cast<INT_PTR>(i)] != m_mapping[i]) return TRUE;
    return FALSE;
}

int CPPageDaqDbCheck::ApplySettings() {
    // The file is tested before anything is written, so a refusal leaves the stored settings
    // untouched. With the check off the path is stored untested.
    if (m_bCheck && !PathFileExists(m_strPath)) {
        CString strText;
        strText.Format(LoadText(IDS_NO_FILE), m_strPath.GetString());
        AfxMessageBox(strText, MB_OK);
        m_bCheck = 0;
        // Only this box is updated, as a full exchange would rewrite the other controls too. The
        // handle is tested because the settings can be applied while the page has no window.
        if (GetSafeHwnd()) CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
        return 0;
    }
    // Having no data to store into counts as success, not as a refusal.
    if (!m_pData) return 1;
    m_pData->SetCheckFlag(m_bCheck);
    m_pData->SetDatabasePath(m_strPath);
    CTvArray<int>& mapping = m_pData->GetDatabaseMapping();
    // The target array must have its new size before its elements are assigned.
    mapping.SetSize(static_cast<INT_PTR>(m_mapping.size()));
    for (std::size_t i = 0; i < m_mapping.size(); i++) mapping[static_cast<INT_PTR>(i)] = m_mapping[i];
    return 1;
}

// A refusal ends here with FALSE and the base class is not called.
BOOL CPPageDaqDbCheck::OnApply() {
    if (!ApplySettings()) return FALSE;
    return CDAQOptionPage::OnApply();
}

BOOL CPPageDaqDbCheck::ReadMapping(LPCTSTR lpszPath) {
    CWaitCursor wait;
    try {
        CExpDataCheckerSession checker(lpszPath);
        // The indexes are gathered in a local vector and moved to the member only after the last
        // lookup, so an exception on the way leaves the old mapping complete. Without a subsystem
        // table the result is an empty mapping and still TRUE.
        std::vector<int> mapping;
        if (CHSEASubsystemTable* pNames = GetSystemContext().GetProjectSubsystems())
            for (int i = 0; i < pNames->GetCount(); i++)
                mapping.push_back(static_cast<int>(checker->SearchCommonNameIndex(pNames->GetName(i))));
        m_mapping = std::move(mapping);
        return TRUE;
    } catch (CUserException&) {
        // The checker's failure to start or to open the file was shown already.
    } catch (CException& e) {
        // This handler has to follow the one for CUserException, which derives from CException and
        // would otherwise be caught and reported here.
        AfxMessageBox(e.ErrorText().c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    return FALSE;
}

void CPPageDaqDbCheck::OnBrowse() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, LoadText(IDS_FILTER), this);
    dlg.m_ofn.lpstrTitle = "Select Experimental Database File";
    if (dlg.DoModal() != IDOK) return;
    if (!UpdateData(TRUE)) return;
    const CString strPath = dlg.GetPathName();
    // Choosing the current file again keeps the mapping, with any edits made in the mapping
    // dialog. For another file the mapping is read first, and a failure returns before the path
    // changes, so the two stay matched.
    if (strPath != m_strPath && !ReadMapping(strPath)) return;
    m_strPath = strPath;
    UpdateData(FALSE);
}

void CPPageDaqDbCheck::OnMapping() {
    if (!UpdateData(TRUE)) return;
    CDlgExpDatabaseMapping dlg(this);
    dlg.m_strDatabasePath = m_strPath;
    dlg.m_mapping = m_mapping;
    dlg.DoModal();
    m_mapping = dlg.m_mapping;
}
