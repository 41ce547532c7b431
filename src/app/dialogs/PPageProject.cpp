/*
 * Edits the application's folders and the measurement folders of the current project in two lists.
 * The sheet fills the members beforehand, OnInitDialog shows them, and StoreToApplication later
 * hands them on. The two lists keep their edits differently: a double click in the folder type
 * list changes the member and the row together, while browsing for a measurement folder changes
 * only the row, which OnApply reads back into the vector.
 */
#include "app/dialogs/PPageProject.h"

#include "app/BrowseDir.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr const char* kSelectFolder = "Select Folder:";
// The order has to match the enumeration from kProjectFiles to kTemporalFiles, because one index
// serves for the label, the list row and m_strFolders.
constexpr const char* kFolderTypes[CPPageProject::kFolderCount] = {"Project files", "Log files", "Exp. data files",
                                                                   "Work files", "Temporal files"};

// The folder without trailing separators; the root keeps its one.
CString WithoutTrailingSeparators(CString strFolder) {
    // The length test ends the loop at one character: "D:\Work\\" loses both separators at its end
    // and becomes "D:\Work", while "/" stays.
    while (strFolder.GetLength() > 1 && (strFolder.Right(1) == "\\" || strFolder.Right(1) == "/"))
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    return strFolder;
}

// Starting at -1 searches from the first row; the result is -1 when no row is selected, which both
// callers test.
int SelectedRow(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

}  // namespace

IMPLEMENT_DYNCREATE(CPPageProject, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageProject, CPropertyPage)
    ON_NOTIFY(NM_DBLCLK, CPPageProject::IDC_FOLDER_TYPES, &CPPageProject::OnDblClkFolderTypes)
    ON_BN_CLICKED(CPPageProject::IDC_BROWSE, &CPPageProject::OnBrowseExpDataFolder)
END_MESSAGE_MAP()

CPPageProject::CPPageProject() : CPropertyPage(IDD) {}

void CPPageProject::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_EXP_FOLDERS, m_ExpFolderList);
    DDX_Control(pDX, IDC_BROWSE, m_BrowseButton);
    DDX_Control(pDX, IDC_FOLDER_TYPES, m_FolderTypeList);
    DDX_Text(pDX, IDC_PROJECT_NAME, m_strProjectName);
    DDX_Text(pDX, IDC_MODE, m_strFolderMode);
}

BOOL CPPageProject::OnInitDialog() {
    // The base class goes first because its data exchange binds the list and button members to
    // their windows; the calls below need those windows.
    CPropertyPage::OnInitDialog();
    m_FolderTypeList.SetExtendedStyle(m_FolderTypeList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_FolderTypeList.InsertColumn(0, "File Type", LVCFMT_LEFT, 150);
    m_FolderTypeList.InsertColumn(1, "Folder Location", LVCFMT_LEFT, 500);
    for (int i = 0; i < kFolderCount; i++) {
        m_FolderTypeList.InsertItem(i, kFolderTypes[i]);
        m_FolderTypeList.SetItemText(i, 1, m_strFolders[i]);
    }

    m_ExpFolderList.SetExtendedStyle(m_ExpFolderList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Column 0 shows the index and column 1 the path; OnApply and the browse command rely on the
    // path being in column 1.
    m_ExpFolderList.InsertColumn(0, "", LVCFMT_LEFT, 20);
    m_ExpFolderList.InsertColumn(1, "Folder Location", LVCFMT_LEFT, 500);
    for (int i = 0; i < static_cast<int>(m_ExpDataFolders.size()); i++) {
        CString strIndex;
        strIndex.Format("%d", i);
        m_ExpFolderList.InsertItem(i, strIndex);
        m_ExpFolderList.SetItemText(i, 1, m_ExpDataFolders[static_cast<std::size_t>(i)]);
    }

    m_BrowseButton.SetIcon(IDI_BROWSE_FOLDER, 16, 16);
    CHSEAProject* pProject = GetCurrentProject();
    // This is the same condition by which the sheet sets the mode to "Slave", so the button is
    // enabled in that mode and disabled otherwise.
    m_BrowseButton.EnableWindow(pProject && pProject->HasExpDataFolders());
    return TRUE;
}

void CPPageProject::OnDblClkFolderTypes(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    // Without a current project the sheet leaves the mode empty, and the double click then does
    // nothing either.
    if (m_strFolderMode != "Master") return;
    const int nRow = SelectedRow(m_FolderTypeList);
    if (nRow < 0 || nRow >= kFolderCount) return;
    // The other folder types start browsing at the project folder as the page now holds it, even
    // if that choice has not been applied yet. The project folder itself starts without an initial
    // folder.
    const CString strInitial = nRow == kProjectFiles ? CString() : m_strFolders[kProjectFiles];
    CString strFolder;
    if (!CBrowseDir::BrowseForFolder(strFolder, kSelectFolder, this, nullptr, strInitial) || strFolder.IsEmpty()) return;
    // The member has to change along with the row, since OnApply does not read this list back.
    m_strFolders[nRow] = WithoutTrailingSeparators(strFolder);
    m_FolderTypeList.SetItemText(nRow, 1, m_strFolders[nRow]);
}

void CPPageProject::OnBrowseExpDataFolder() {
    const int nRow = SelectedRow(m_ExpFolderList);
    if (nRow < 0) return;
    CString strFolder;
    if (!CBrowseDir::BrowseForFolder(strFolder, kSelectFolder, this, nullptr, m_ExpFolderList.GetItemText(nRow, 1)) ||
        strFolder.IsEmpty())
        return;
    m_ExpFolderList.SetItemText(nRow, 1, strFolder);
}

BOOL CPPageProject::OnApply() {
    if (!UpdateData(TRUE)) return FALSE;
    for (int i = 0; i < m_ExpFolderList.GetItemCount(); i++) {
        // The vector only grows. Rows were inserted in index order, so row 2 goes back to entry 2
        // and on to the project's folder 2.
        if (i >= static_cast<int>(m_ExpDataFolders.size())) m_ExpDataFolders.resize(static_cast<std::size_t>(i) + 1);
        m_ExpDataFolders[static_cast<std::size_t>(i)] = m_ExpFolderList.GetItemText(i, 1);
    }
    return CPropertyPage::OnApply();
}

// Works from the members alone, because it runs after the sheet has closed and the controls are
// gone. It also serves a page that was never opened, whose members still hold what the sheet put
// there.
void CPPageProject::StoreToApplication() {
    theApp.SetProjectName(m_strProjectName);
    theApp.SetProjectDir(m_strFolders[kProjectFiles]);
    theApp.SetLogFilesFolder(m_strFolders[kLogFiles]);
    theApp.SetExpDataFolder(m_strFolders[kExpDataFiles]);
    theApp.SetWorkFilesFolder(m_strFolders[kWorkFiles]);
    theApp.SetTemporalFilesFolder(m_strFolders[kTemporalFiles]);
    if (CHSEAProject* pProject = GetCurrentProject())
        for (int i = 0; i < static_cast<int>(m_ExpDataFolders.size()); i++)
            pProject->SetExpDataFolder(i, m_ExpDataFolders[static_cast<std::size_t>(i)]);
}
