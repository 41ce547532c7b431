/*
 * Finds the pictures of a subsystem purely by file name: nothing but the pattern of name, tilde
 * and number ties a file to its subsystem. CDlgDaqPicture keeps the matching names in m_Files,
 * which adding and deleting update together with the folder, and FillListBox copies them to the
 * list box. Selecting a name loads a scaled preview that OnPaint draws into the frame.
 * CDlgCheckExpPics uses the same lookup, on picture dialogs that never get a window, to find the
 * names that have no file.
 */
#include "measure/dialogs/sheets/DlgDaqPicture.h"

#include <cerrno>

#include <dirent.h>
#include <unistd.h>

#include "app/DlgNewProject.h"
#include "app/OrvaneApp.h"
#include "core/DIBitmap.h"
#include "measure/MeasurePictures.h"
#include "platform/base/FileCopy.h"
#include "platform/base/Path.h"
#include "platform/base/Shell.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DC.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"

namespace DlgDaqPicture_cpp {

constexpr UINT IDS_PICTURES_FOLDER = 7499; // the folder's name (data)
constexpr UINT IDS_CANNOT_CREATE_FOLDER = 7272;
constexpr UINT IDS_CANNOT_COPY = 8581;     // "%s": the source path
constexpr UINT IDS_NAME_REFUSED = 8582;    // "%s": the subsystem name
constexpr UINT IDS_DELETE_PICTURE = 1014;
constexpr const char* kPictureFilter = "Picture (*.jpg, *.jpeg, *.bmp)|*.jpg;*.jpeg;*.bmp|All Files (*.*)|*.*||";

void ShowFormatted(UINT nID, LPCTSTR lpszArg) { AfxMessageBox(FormatText(nID, lpszArg), MB_OK | MB_ICONEXCLAMATION); }

} // namespace DlgDaqPicture_cpp

// The aspect ratios decide which side fills the frame. In a 100 x 100 frame, a 400 x 200 picture
// has the ratio 2 > 1 and becomes 100 x 50, while a 200 x 400 one has 0.5 and becomes 50 x 100.
// The division truncates, so a very flat or narrow picture can come out with a side of 0, as it
// does for any size that is not positive.
CSize FitPictureToFrame(int cx, int cy, int nFrameWidth, int nFrameHeight) {
    if (cx <= 0 || cy <= 0 || nFrameWidth <= 0 || nFrameHeight <= 0) return CSize(0, 0);
    const double a = static_cast<double>(cx) / cy;
    const double dFrame = static_cast<double>(nFrameWidth) / nFrameHeight;
    if (a > dFrame) return CSize(nFrameWidth, static_cast<int>(nFrameWidth / a));
    return CSize(static_cast<int>(a * nFrameHeight), nFrameHeight);
}

// ---- CDlgDaqPicture -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDaqPicture, CDialog)
    ON_BN_CLICKED(IDC_ADD, &CDlgDaqPicture::OnAdd)
    ON_BN_CLICKED(IDC_DELETE, &CDlgDaqPicture::OnDelete)
    ON_BN_CLICKED(IDC_OPEN, &CDlgDaqPicture::OnOpen)
    ON_LBN_SELCHANGE(IDC_LIST, &CDlgDaqPicture::OnSelchangeList)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgDaqPicture::CDlgDaqPicture(LPCTSTR lpszName, CWnd* pParent)
    : CDialog(IDD, pParent), m_strName(lpszName ? lpszName : ""), m_strFolder(GetPicturesFolder()) {}

CDlgDaqPicture::~CDlgDaqPicture() {
    if (m_pPreview) m_pPreview->ExternalRelease();
}

CString CDlgDaqPicture::GetPicturesFolder() {
    CString strName;
    strName.LoadString(DlgDaqPicture_cpp::IDS_PICTURES_FOLDER);
    return PathJoin(PathWithoutTrailingSeparator(GetAppExpDataFolder()), strName);
}

// The name becomes the start of a file name in the pictures folder; with a separator or ".." the
// joined path could lead to another folder. A null pointer counts as an empty name and is refused.
BOOL CDlgDaqPicture::IsUsableName(LPCTSTR lpszName) {
    const CString strName = lpszName ? lpszName : "";
    return !strName.IsEmpty() && strName.Find('/') < 0 && strName.Find('\\') < 0 && strName.Find("..") < 0;
}

void CDlgDaqPicture::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CDlgDaqPicture::OnInitDialog() {
    CDialog::OnInitDialog();
    CString strCaption, strTemplate;
    GetWindowText(strTemplate);
    // The caption set in the template is kept as the start: with "Pictures" there and the name
    // PLATE the title reads "Pictures - [PLATE]".
    strCaption.Format("%s - [%s]", strTemplate.GetString(), m_strName.GetString());
    SetWindowText(strCaption);
    if (CWnd* pFrame = GetDlgItem(IDC_FRAME)) {
        pFrame->GetWindowRect(&m_rcFrame);
        // Painting and invalidating work in client coordinates, so the frame's screen rectangle is
        // converted once here. Until then it is empty, and ShowPreview gets a fitted size of 0 x
        // 0.
        ScreenToClient(&m_rcFrame);
        if (m_rcFrame.Height() > 0) m_dFrameAspect = static_cast<double>(m_rcFrame.Width()) / m_rcFrame.Height();
    }
    LoadFileList();
    FillListBox();
    return TRUE;
}

BOOL CDlgDaqPicture::LoadFileList() {
    using namespace DlgDaqPicture_cpp;
    // Cleared before the checks, so that each early return leaves an empty list and not the names
    // of an earlier call.
    m_Files.clear();
    if (!IsUsableName(m_strName)) {
        ShowFormatted(IDS_NAME_REFUSED, m_strName);
        return FALSE;
    }
    if (!FileExists(m_strFolder) && !CreateFolder(m_strFolder, FALSE)) return FALSE;
    DIR* pDir = ::opendir(m_strFolder);
    if (!pDir) return FALSE;
    // The tilde belongs to the pattern, so "PLATE~1.jpg" is found for PLATE but "PLATE2~1.jpg" is
    // not.
    const CString strPattern = m_strName + "~*.*";
    while (const dirent* pEntry = ::readdir(pDir)) {
        // Skips only the directory entries "." and "..". A longer name that begins with a dot goes
        // on to the pattern test.
        if (pEntry->d_name[0] == '.' && (!pEntry->d_name[1] || (pEntry->d_name[1] == '.' && !pEntry->d_name[2]))) continue;
        if (WildcardMatch(pEntry->d_name, strPattern)) m_Files.emplace_back(pEntry->d_name);
    }
    ::closedir(pDir);
    return !m_Files.empty();
}

void CDlgDaqPicture::FillListBox() {
    if (!m_List.GetSafeHwnd()) return;
    m_List.ResetContent();
    for (const CString& strFile : m_Files) m_List.AddString(strFile);
}

// The folder must exist already, which LoadFileList sees to when the dialog starts. The numbers
// are tried from 1 upwards, so gaps are filled: with PLATE~1.jpg and PLATE~3.jpg present, the next
// .jpg becomes PLATE~2.jpg. The extension is part of the name tried, so a .bmp added then becomes
// PLATE~1.bmp.
BOOL CDlgDaqPicture::AddPicture(LPCTSTR lpszPath) {
    using namespace DlgDaqPicture_cpp;
    if (!IsUsableName(m_strName)) {
        ShowFormatted(IDS_NAME_REFUSED, m_strName);
        return FALSE;
    }
    CString strExt;
    SplitPath(lpszPath, nullptr, nullptr, nullptr, &strExt);
    for (int n = 1;; n++) {
        CString strFile;
        strFile.Format("%s~%d%s", m_strName.GetString(), n, strExt.GetString());
        // Only a number taken already is skipped; any other failure ends the add.
        const int nError = CopyToNewFile(lpszPath, PathJoin(m_strFolder, strFile));
        if (nError == EEXIST) continue;
        if (nError != 0) {
            ShowFormatted(IDS_CANNOT_COPY, lpszPath);
            return FALSE;
        }
        m_Files.push_back(strFile);
        return TRUE;
    }
}

void CDlgDaqPicture::DeletePicture(LPCTSTR lpszFileName) {
    // Copied before the erase, because the pointer passed in may belong to the very entry of
    // m_Files that is removed.
    const CString strFile = lpszFileName;
    std::erase(m_Files, strFile);
    ::unlink(PathJoin(m_strFolder, strFile));
}

// The new picture is loaded and checked completely before the old one is released, so a file that
// cannot be loaded leaves the present preview as it is.
BOOL CDlgDaqPicture::ShowPreview(LPCTSTR lpszFileName) {
    CWaitCursor wait;
    auto* pPicture = new CPictureElement(lpszFileName, nullptr);
    if (!pPicture->Load(PathJoin(m_strFolder, lpszFileName)) || pPicture->GetBitmap()->IsEmpty()) {
        pPicture->ExternalRelease();
        return FALSE;
    }
    CDIBitmap* pBitmap = pPicture->GetBitmap();
    // A bitmap stored from the top row down has a negative height; the fit needs the amount, so
    // -600 counts as 600.
    const int nHeight = pBitmap->GetHeight() < 0 ? -pBitmap->GetHeight() : pBitmap->GetHeight();
    const CSize size = FitPictureToFrame(pBitmap->GetWidth(), nHeight, m_rcFrame.Width(), m_rcFrame.Height());
    // A side of 0 comes from an empty frame or from truncation in the fit; the bitmap then keeps
    // its own size.
    if (size.cx > 0 && size.cy > 0) pBitmap->Resize(size.cx, size.cy);
    if (m_pPreview) m_pPreview->ExternalRelease();
    m_pPreview = pPicture;
    m_PreviewSize = size;
    if (GetSafeHwnd()) {
        InvalidateRect(&m_rcFrame, TRUE);
        // Paints at once, while the wait cursor is still shown, and not when the message queue
        // gets to it.
        UpdateWindow();
    }
    return TRUE;
}

void CDlgDaqPicture::OnPaint() {
    // Constructed before the test for a preview: its BeginPaint and EndPaint validate the window,
    // and without them Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_pPreview) return;
    const POINT at = {m_rcFrame.left, m_rcFrame.top};
    m_pPreview->GetBitmap()->Draw(&dc, &at);
}

void CDlgDaqPicture::OnAdd() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                    DlgDaqPicture_cpp::kPictureFilter, this);
    if (dlg.DoModal() != IDOK) return;
    // The first file that fails ends the loop. The files copied before it stay, and the list box
    // is filled in either case to show them.
    for (POSITION pos = dlg.GetStartPosition(); pos;)
        if (!AddPicture(dlg.GetNextPathName(pos))) break;
    FillListBox();
}

void CDlgDaqPicture::OnDelete() {
    const int i = m_List.GetCurSel();
    if (i < 0) return;
    CString strFile;
    // The file is identified by the text of the row and not by using the row as an index into
    // m_Files, so the order the list box keeps does not matter.
    m_List.GetText(i, strFile);
    if (AfxMessageBox(DlgDaqPicture_cpp::IDS_DELETE_PICTURE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    DeletePicture(strFile);
    FillListBox();
}

void CDlgDaqPicture::OnOpen() {
    const int i = m_List.GetCurSel();
    if (i < 0) return;
    CString strFile;
    m_List.GetText(i, strFile);
    const CString strPath = PathJoin(m_strFolder, strFile);
    if (!AfxShellOpen(strPath)) DlgDaqPicture_cpp::ShowFormatted(IDS_NO_PICTURE_VIEWER, strPath);
}

void CDlgDaqPicture::OnSelchangeList() {
    const int i = m_List.GetCurSel();
    if (i < 0) return;
    CString strFile;
    m_List.GetText(i, strFile);
    ShowPreview(strFile);
}

// ---- CDlgCheckExpPics -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgCheckExpPics, CDialog)
    ON_BN_CLICKED(IDC_OPEN, &CDlgCheckExpPics::OnOpen)
    ON_LBN_DBLCLK(IDC_LIST, &CDlgCheckExpPics::OnDblclkList)
END_MESSAGE_MAP()

CDlgCheckExpPics::CDlgCheckExpPics(const std::vector<CString>& names, CWnd* pParent)
    : CDialog(IDD, pParent), m_Names(names) {}

void CDlgCheckExpPics::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CDlgCheckExpPics::OnInitDialog() {
    CDialog::OnInitDialog();
    FillList();
    return TRUE;
}

// Each name gets a temporary picture dialog, used only for its file search. LoadFileList also
// fails for a refused name or an unreadable folder, so such names are listed too.
void CDlgCheckExpPics::FillList() {
    m_List.ResetContent();
    for (const CString& strName : m_Names) {
        CDlgDaqPicture pictures(strName, this);
        if (!pictures.LoadFileList()) m_List.AddString(strName);
    }
    // This can already happen within OnInitDialog; the modal loop then ends with IDOK without the
    // user having to close an empty list.
    if (m_List.GetCount() == 0) EndDialog(IDOK);
}

void CDlgCheckExpPics::OpenSelected() {
    const int i = m_List.GetCurSel();
    if (i < 0) return;
    CString strName;
    m_List.GetText(i, strName);
    CDlgDaqPicture dlg(strName, this);
    dlg.DoModal();
    // Looks at the folder again, so a name that got its first picture drops out of the list, and
    // one whose pictures were all deleted stays.
    FillList();
}
