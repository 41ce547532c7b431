// The scripted UI host for tests. A test installs one (it installs itself for its lifetime) and
// registers what happens when a modal dialog, message box, file dialog, folder browser, colour or
// font chooser or popup menu comes up; it can then read what was shown. A request nobody
// answered fails the test with a message that names it; so does an answer never used.
//
//   CScriptedHost host;
//   host.OnDialog(IDD_SAMPLE, [&](CWnd& dlg) {
//       host.SetText(dlg, IDC_VALUE, "12");
//       host.Click(dlg, IDOK);
//   });
//   host.AnswerMessageBox("replace", IDYES);
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiHost.h"

class CWnd;

class CScriptedHost : public CUiHost {
public:
    CScriptedHost();
    ~CScriptedHost() override;
    CScriptedHost(const CScriptedHost&) = delete;
    CScriptedHost& operator=(const CScriptedHost&) = delete;

    // ---- answers (each answers one request, in order of registration) -----------------------
    using DialogScript = std::function<void(CWnd& dlg)>;
    // nKey is the dialog's template id, or 0 for whichever modal window comes next. The script
    // runs while the window is modal and must end it (a button, EndDialog ...).
    void OnDialog(UINT nKey, DialogScript script);
    // The next time a busy loop lets input reach a window whose template id is nKey
    // (ProcessInputFor), the script acts on that window as the person would (a Cancel click ...).
    void OnInputPoll(UINT nKey, DialogScript script);
    // A message box whose text contains textPart (empty: any text) gets nResult.
    void AnswerMessageBox(int nResult) { AnswerMessageBox(CString(), nResult); }
    void AnswerMessageBox(const CString& textPart, int nResult);
    // The same, and whileShown runs while that box is up (what happens elsewhere meanwhile).
    void AnswerMessageBox(const CString& textPart, int nResult, std::function<void()> whileShown);
    // The next file dialog: IDOK with these paths and (when > 0) this filter index, or cancel.
    void AnswerFileDialog(std::vector<CString> paths, int nFilterIndex = 0);
    void CancelFileDialog();
    void AnswerFolder(const CString& folder);
    void CancelFolder();
    void AnswerColor(COLORREF clr);
    void AnswerFont(const LOGFONT& lf, COLORREF clr = 0);
    // The next popup menu chooses nCmd (0: dismissed).
    void AnswerPopupMenu(UINT nCmd);

    // ---- what was shown ----------------------------------------------------------------------
    struct MessageBoxShown {
        CString text;
        CString caption;
        UINT type;
        int result;
    };
    std::vector<MessageBoxShown> MessageBoxes() const;
    std::vector<CFileDialogRequest> FileDialogs() const;
    std::vector<CFolderRequest> Folders() const;
    std::vector<UINT> DialogsShown() const;   // template ids (0 for other modal windows)
    int Beeps() const;
    int WaitCursorChanges() const;
    BOOL IsWaitCursorShown() const;
    std::vector<UINT> PopupMenusShown() const; // item counts of the menus tracked
    // The clipboard the host keeps.
    CString Clipboard() const;
    void SetClipboard(const CString& text);
    void ClearClipboard();
    void FailClipboard(bool bFail);
    // The picture on the clipboard (empty when it holds none).
    std::vector<DWORD> ClipboardImage(int& cx, int& cy) const;

    // ---- acting on windows as a user does (also outside scripts, on modeless windows) --------
    // Each fails the test when the control is missing, hidden or disabled.
    static void SetText(CWnd& parent, int nID, const char* text);
    static void Click(CWnd& parent, int nID);
    static void SetCheck(CWnd& parent, int nID, int nCheck);
    static void Select(CWnd& parent, int nID, int nIndex);
    static void SelectText(CWnd& parent, int nID, const char* text);
    static void PressKey(CWnd& target, UINT nVirtKey);

    // ---- CUiHost -----------------------------------------------------------------------------
    void RunModalLoop(CWnd* pWnd) override;
    void ProcessInputFor(CWnd* pWnd) override;
    int MessageBox(CWnd* pOwner, const CString& strText, const CString& strCaption, UINT nType) override;
    INT_PTR FileDialog(CFileDialogRequest& req) override;
    BOOL BrowseForFolder(CFolderRequest& req) override;
    BOOL ChooseColor(CWnd* pOwner, COLORREF& clr, DWORD dwFlags) override;
    BOOL ChooseFont(CWnd* pOwner, LOGFONT& lf, COLORREF& clr, DWORD dwFlags) override;
    UINT TrackPopupMenu(CMenu* pMenu, UINT nFlags, int x, int y, CWnd* pOwner) override;
    void SetWaitCursor(BOOL bWait) override;
    BOOL OpenClipboard() override;
    BOOL SetClipboardText(const CString& strText) override;
    BOOL GetClipboardText(CString& strText) override;
    BOOL SetClipboardImage(const std::vector<DWORD>& pixels, int cx, int cy) override;
    BOOL GetClipboardImage(std::vector<DWORD>& pixels, int& cx, int& cy) override;
    void MessageBeep(UINT nType) override;

private:
    struct DialogAnswer {
        UINT key;
        DialogScript script;
    };
    struct BoxAnswer {
        CString part;
        int result;
        std::function<void()> whileShown;
    };
    struct FileAnswer {
        bool ok;
        std::vector<CString> paths;
        int filterIndex;
    };
    struct FolderAnswer {
        bool ok;
        CString folder;
    };

    mutable std::recursive_mutex m_lock;
    CUiHost* m_pPrevious = nullptr;
    std::deque<DialogAnswer> m_dialogs;
    std::deque<DialogAnswer> m_polls;
    std::deque<BoxAnswer> m_boxes;
    std::deque<FileAnswer> m_files;
    std::deque<FolderAnswer> m_folders;
    std::deque<COLORREF> m_colors;
    std::deque<std::pair<LOGFONT, COLORREF>> m_fonts;
    std::deque<UINT> m_menus;
    std::vector<MessageBoxShown> m_shownBoxes;
    std::vector<CFileDialogRequest> m_shownFiles;
    std::vector<CFolderRequest> m_shownFolders;
    std::vector<UINT> m_shownDialogs;
    std::vector<UINT> m_shownMenus;
    std::vector<DWORD> m_clipImage;
    int m_clipCx = 0, m_clipCy = 0;
    int m_beeps = 0;
    int m_waitChanges = 0;
    BOOL m_wait = FALSE;
    CString m_clip;
    bool m_hasClip = false;
    bool m_clipFails = false;
};
