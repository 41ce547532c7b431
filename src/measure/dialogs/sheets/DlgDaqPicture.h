// The pictures of a measured subsystem: image files in the pictures folder of the experimental
// data, named after the subsystem with a tilde and a number ("PLATE~1.jpg"). CDlgDaqPicture
// (template 5309) lists, adds, deletes, previews and opens the pictures of one subsystem name;
// CDlgCheckExpPics (template 5333) lists the names of a set that have no picture yet and opens
// the picture dialog for each on request. Both run modally.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CPictureElement;

class CDlgDaqPicture : public CDialog {
public:
    enum { IDD = 5309, IDC_LIST = 4437, IDC_FRAME = 43109, IDC_ADD = 4537, IDC_DELETE = 4620, IDC_OPEN = 4820 };
    // What Open tells when no program opens the picture (%s its path).
    enum : UINT { IDS_NO_PICTURE_VIEWER = 9872 };

    CDlgDaqPicture(LPCTSTR lpszName, CWnd* pParent);
    ~CDlgDaqPicture() override;

    // The pictures folder: the experimental data folder with the pictures folder's name.
    static CString GetPicturesFolder();
    // FALSE for a name that cannot become part of a file name (empty, a separator or "..").
    static BOOL IsUsableName(LPCTSTR lpszName);

    // Empties the file list and lists the pictures of the name, making the folder when it is
    // missing (message 7272 when it cannot be made). FALSE when there is none, the folder cannot
    // be made or the name is refused.
    BOOL LoadFileList();
    void FillListBox();
    // Copies the file as the picture with the lowest free number; only a number taken already is
    // skipped. FALSE after a message when the name is refused or the copy fails otherwise.
    BOOL AddPicture(LPCTSTR lpszPath);
    // Removes the picture from the list and deletes its file.
    void DeletePicture(LPCTSTR lpszFileName);
    // Loads the picture and fits it into the frame; FALSE when it cannot be loaded.
    BOOL ShowPreview(LPCTSTR lpszFileName);

    const std::vector<CString>& GetFileList() const { return m_Files; }
    const CString& GetFolder() const { return m_strFolder; }
    // The preview's size after the fit (0 x 0 without a preview).
    CSize GetPreviewSize() const { return m_PreviewSize; }
    CRect GetFrameRect() const { return m_rcFrame; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnOpen();
    afx_msg void OnSelchangeList();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strName;
    CString m_strFolder;
    std::vector<CString> m_Files;
    CListBox m_List;
    CRect m_rcFrame;
    double m_dFrameAspect = 1.0;
    CPictureElement* m_pPreview = nullptr; // one reference, released with the dialog
    CSize m_PreviewSize;
};

// The size of a picture of cx x cy fitted into a frame of the given size, keeping its aspect
// ratio: a picture wider than the frame fills its width, any other its height.
CSize FitPictureToFrame(int cx, int cy, int nFrameWidth, int nFrameHeight);

class CDlgCheckExpPics : public CDialog {
public:
    enum { IDD = 5333, IDC_LIST = 4641, IDC_OPEN = 4537 };

    CDlgCheckExpPics(const std::vector<CString>& names, CWnd* pParent);

    // Lists the names without picture; ends the dialog with OK when there is none.
    void FillList();
    // Runs the picture dialog of the selected name, then lists again.
    void OpenSelected();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnOpen() { OpenSelected(); }
    afx_msg void OnDblclkList() { OpenSelected(); }
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> m_Names;
    CListBox m_List;
};
