/*
 * Turns a model file's path into proposed result-file names, lets the user type or browse for
 * others, and stores them in the sheet's data-file set on OK. Each edit first reaches the member
 * string and then the owning sheet, which updates its OK button. The per-kind page runs on
 * parallel arrays indexed by kind, and its derived pages supply the infix, the dialog titles and
 * the setter that says which names of the set are meant. Names and flags can be set before a page
 * has a window, and OnInitDialog then brings the controls in line with them.
 */
#include "import/dialogs/ResultFilePages.h"

#include "import/dialogs/ImportAutoSEA2DataPropertySheet.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "solver/HSEAAnalyticalDataFiles.h"

namespace {

constexpr int IDC_ETA_FILE = 4178;
constexpr int IDC_ETA_BROWSE = 4187;
constexpr UINT IDI_RF_BROWSE = 6085;
constexpr UINT IDS_ETA_TITLE = 7217;
constexpr UINT IDS_TEXT_FILE_FILTER = 7544;

// The browse buttons that show the browse icon (the kinds the imported model can hold).
bool ShowsIcon(int nKind) { return (nKind >= 1 && nKind <= 4) || nKind == 6; }

// The drive, folder and base name of the model file, run together.
CString BaseOf(LPCTSTR lpszBasePath) {
    // A null path counts as empty. The extension is dropped, so "C:\m\car.xml" gives "C:\m\car",
    // to which the callers append their suffix.
    CString strDrive, strDir, strName;
    SplitPath(lpszBasePath ? lpszBasePath : "", &strDrive, &strDir, &strName, nullptr);
    return strDrive + strDir + strName;
}

// The open-file dialog of a result file: the name as the initial file, no default extension,
// the text-file filter and the title. The chosen path, or empty when cancelled.
CString BrowseFile(CWnd* pParent, const CString& strName, UINT nTitle) {
    const CString strFilter = LoadText(IDS_TEXT_FILE_FILTER);
    // The dialog structure keeps only a pointer to the title, so this string has to live until
    // DoModal returns.
    const CString strTitle = LoadText(nTitle);
    CFileDialog dlg(TRUE, nullptr, strName, OFN_EXPLORER, strFilter, pParent);
    dlg.m_ofn.lpstrTitle = strTitle;
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

// The cast makes this do nothing for a page that sits in another kind of sheet.
void UpdateOKButtonOf(CPropertyPage* pPage) {
    if (auto* pSheet = dynamic_cast<CImportAutoSEA2DataPropertySheet*>(pPage->GetSheet()))
        pSheet->UpdateOKButton();
}

}  // namespace

// ---- the Eta matrix page ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSpecifyEtaMatrixFilePage, CPropertyPage)
    ON_BN_CLICKED(IDC_ETA_BROWSE, &CSpecifyEtaMatrixFilePage::OnBrowse)
    ON_EN_CHANGE(IDC_ETA_FILE, &CSpecifyEtaMatrixFilePage::OnPathChanged)
END_MESSAGE_MAP()

CSpecifyEtaMatrixFilePage::CSpecifyEtaMatrixFilePage() : CPropertyPage(IDD) {}

// In view-only mode the name already held stays as it is.
void CSpecifyEtaMatrixFilePage::ProposeFileName(LPCTSTR lpszBasePath, CHSEAAnalyticalDataFiles* /*pFiles*/) {
    if (!m_bViewOnly)
        m_strEtaFile = BaseOf(lpszBasePath) + "_Eta.txt";
}

void CSpecifyEtaMatrixFilePage::StoreInto(CHSEAAnalyticalDataFiles& files) const { files.SetEtaFile(m_strEtaFile); }

void CSpecifyEtaMatrixFilePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ETA_FILE, m_strEtaFile);
}

BOOL CSpecifyEtaMatrixFilePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (auto* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_ETA_FILE)))
        pEdit->SetReadOnly(m_bViewOnly);
    if (CWnd* pBrowse = GetDlgItem(IDC_ETA_BROWSE))
        pBrowse->EnableWindow(!m_bViewOnly);
    return TRUE;
}

// Brings the member up to date before the sheet looks at the page for its OK button.
void CSpecifyEtaMatrixFilePage::OnPathChanged() {
    GetDlgItemText(IDC_ETA_FILE, m_strEtaFile);
    UpdateOKButtonOf(this);
}

void CSpecifyEtaMatrixFilePage::OnBrowse() {
    // Takes over the typed text first, so that the dialog opens on it and the later
    // UpdateData(FALSE) writes back current values.
    if (!UpdateData(TRUE))
        return;
    const CString strPath = BrowseFile(this, m_strEtaFile, IDS_ETA_TITLE);
    if (strPath.IsEmpty())
        return;
    m_strEtaFile = strPath;
    UpdateData(FALSE);
    UpdateOKButtonOf(this);
}

void CSpecifyEtaMatrixFilePage::OnOK() {
    // A page that was never shown has no window. Its member, perhaps a proposed name, is then
    // stored as it is.
    if (m_hWnd)
        GetDlgItemText(IDC_ETA_FILE, m_strEtaFile);
    if (auto* pSheet = dynamic_cast<CImportAutoSEA2DataPropertySheet*>(GetSheet()))
        if (CHSEAAnalyticalDataFiles* pFiles = pSheet->GetAnalyticalDataFiles())
            StoreInto(*pFiles);
    CPropertyPage::OnOK();
}

// ---- the pages with a file per kind --------------------------------------------------------------

const std::array<int, CKindFilePage::nKinds> CKindFilePage::kEditIDs = {4007, 4013, 4011, 4015, 4009, 4381, 4379, 4383};
// Same order as the edit ids and the tags: kind 1 has edit 4013, button 4012 and tag "FP".
const std::array<int, CKindFilePage::nKinds> CKindFilePage::kBrowseIDs = {4006, 4012, 4010, 4014, 4008, 4380, 4378, 4382};
const std::array<const char*, CKindFilePage::nKinds> CKindFilePage::kTags = {"BE", "FP", "SC", "DC",
                                                                             "CY", "DU", "CA", "SF"};

CKindFilePage::CKindFilePage(UINT nIDTemplate, const char* pszInfix, const std::array<UINT, nKinds>& titles)
    : CPropertyPage(nIDTemplate), m_pszInfix(pszInfix), m_nTitles(titles) {}

// A null name is stored as empty, and a kind outside 0 to 7 is ignored.
void CKindFilePage::SetFileName(int nKind, LPCTSTR lpszName) {
    if (IsKind(nKind))
        m_strFile[static_cast<std::size_t>(nKind)] = lpszName ? lpszName : "";
}

void CKindFilePage::ProposeFileNames(LPCTSTR lpszBasePath, CHSEAAnalyticalDataFiles* pFiles) {
    if (m_bViewOnly)
        return;
    const CString strBase = BaseOf(lpszBasePath);
    for (int i = 0; i < nKinds; ++i) {
        // A disabled kind keeps its earlier name, both in the page and in the set.
        if (!IsKindEnabled(i))
            continue;
        // With base "C:\m\car" and infix "MD", kind 1 gives "C:\m\car_MD_FP.txt".
        const CString strName = CString(CrtFormat("%s_%s_%s.txt", strBase.GetString(), m_pszInfix,
                                                  kTags[static_cast<std::size_t>(i)]));
        m_strFile[static_cast<std::size_t>(i)] = strName;
        // The set gets the proposal at once, without waiting for OK.
        if (pFiles)
            SetSetName(*pFiles, i, strName);
    }
}

void CKindFilePage::SetKindEnabled(int nKind, int nFlag) {
    if (!IsKind(nKind))
        return;
    // Any flag other than 1 is stored as 0.
    m_nEnabled[static_cast<std::size_t>(nKind)] = nFlag == 1 ? 1 : 0;
    // Before OnInitDialog has finished, only the flag is kept, and OnInitDialog applies it to the
    // controls. Later, the write-back loses no typed text because OnCommand copies each change
    // into its member.
    if (m_bInitialized && m_hWnd) {
        UpdateKindControls(nKind);
        UpdateData(FALSE);
    }
}

// Disabled kinds are passed over, so the answer is TRUE when none is enabled. An nLast beyond the
// last kind is cut to it.
BOOL CKindFilePage::HasNamesUpTo(int nLast) const {
    for (int i = 0; i <= nLast && i < nKinds; ++i)
        if (IsKindEnabled(i) && m_strFile[static_cast<std::size_t>(i)].IsEmpty())
            return FALSE;
    return TRUE;
}

void CKindFilePage::StoreInto(CHSEAAnalyticalDataFiles& files) const {
    for (int i = 0; i < nKinds; ++i) {
        // The flag is written for disabled kinds too, while their names in the set are left alone.
        files.SetEnabled(i, IsKindEnabled(i));
        if (IsKindEnabled(i))
            SetSetName(files, i, m_strFile[static_cast<std::size_t>(i)]);
    }
}

void CKindFilePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    for (std::size_t i = 0; i < nKinds; ++i) {
        // Only kinds with a dialog title have a browse button to attach, but the text is exchanged
        // for all eight.
        if (m_nTitles[i])
            DDX_Control(pDX, kBrowseIDs[i], m_btnBrowse[i]);
        DDX_Text(pDX, kEditIDs[i], m_strFile[i]);
    }
}

// The kind indexes the id arrays unchecked, so callers must pass 0 to 7. A control that is not in
// the template is skipped.
void CKindFilePage::UpdateKindControls(int nKind) {
    const bool bEditable = !m_bViewOnly && IsKindEnabled(nKind);
    if (auto* pEdit = static_cast<CEdit*>(GetDlgItem(kEditIDs[static_cast<std::size_t>(nKind)])))
        pEdit->SetReadOnly(!bEditable);
    if (CWnd* pBrowse = GetDlgItem(kBrowseIDs[static_cast<std::size_t>(nKind)]))
        pBrowse->EnableWindow(bEditable);
}

BOOL CKindFilePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < nKinds; ++i) {
        if (m_nTitles[static_cast<std::size_t>(i)] && ShowsIcon(i))
            m_btnBrowse[static_cast<std::size_t>(i)].SetIcon(IDI_RF_BROWSE, 16, 16);
        UpdateKindControls(i);
    }
    m_bInitialized = TRUE;
    return TRUE;
}

// The ids come from the arrays, so the commands are matched in a loop instead of a message map.
// The low word of wParam is the control id, the high word the notification code.
BOOL CKindFilePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    for (int i = 0; i < nKinds; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (nID == kBrowseIDs[k] && nCode == BN_CLICKED && m_nTitles[k]) {
            Browse(i);
            return TRUE;
        }
        if (nID == kEditIDs[k] && nCode == EN_CHANGE) {
            // Reads just the edit that changed, and does so before the sheet updates its button.
            GetDlgItemText(nID, m_strFile[k]);
            UpdateOKButtonOf(this);
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CKindFilePage::Browse(int nKind) {
    // Collects the texts of all kinds, since UpdateData(FALSE) below rewrites every edit and not
    // only the chosen one.
    if (!UpdateData(TRUE))
        return;
    const std::size_t k = static_cast<std::size_t>(nKind);
    const CString strPath = BrowseFile(this, m_strFile[k], m_nTitles[k]);
    if (strPath.IsEmpty())
        return;
    m_strFile[k] = strPath;
    UpdateData(FALSE);
    UpdateOKButtonOf(this);
}

void CKindFilePage::OnOK() {
    if (m_hWnd)
        UpdateData(TRUE);
    if (auto* pSheet = dynamic_cast<CImportAutoSEA2DataPropertySheet*>(GetSheet()))
        if (CHSEAAnalyticalDataFiles* pFiles = pSheet->GetAnalyticalDataFiles())
            StoreInto(*pFiles);
    CPropertyPage::OnOK();
}

// ---- modal density, wave number, mass/volume -----------------------------------------------------

CSpecifyModalDensityFilePage::CSpecifyModalDensityFilePage()
    : CKindFilePage(IDD, "MD", {7220, 7225, 7224, 7227, 7222, 7223, 7221, 7226}) {}

BOOL CSpecifyModalDensityFilePage::IsComplete() const {
    if (!HasNamesUpTo(nKinds - 1))
        return FALSE;
    // HasNamesUpTo also succeeds when no kind is enabled; this loop turns that case into
    // incomplete.
    for (int i = 0; i < nKinds; ++i)
        if (IsKindEnabled(i))
            return TRUE;
    return FALSE;
}

void CSpecifyModalDensityFilePage::SetSetName(CHSEAAnalyticalDataFiles& files, int nKind, LPCTSTR lpszName) const {
    files.SetModalDensityFile(nKind, lpszName);
}

// Kinds 5 to 7 have title 0, which leaves them without a browse button.
CSpecifyWaveNumberPage::CSpecifyWaveNumberPage() : CKindFilePage(IDD, "WN", {7233, 7238, 7237, 7239, 7235, 0, 0, 0}) {}

void CSpecifyWaveNumberPage::SetSetName(CHSEAAnalyticalDataFiles& files, int nKind, LPCTSTR lpszName) const {
    files.SetWaveNumberFile(nKind, lpszName);
}

CSpecifyMassVolumePage::CSpecifyMassVolumePage()
    : CKindFilePage(IDD, "MV", {7255, 7203, 7202, 7204, 7201, 7232, 7231, 0}) {}

// Called by both the proposal and the store, so the two reach the same names in the set.
void CSpecifyMassVolumePage::SetSetName(CHSEAAnalyticalDataFiles& files, int nKind, LPCTSTR lpszName) const {
    files.SetMassVolumeFile(nKind, lpszName);
}
