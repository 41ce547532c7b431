// The user of the command sweep: answers every dialog, question and choice a command brings up,
// first declining (Cancel, No, the close box), then in a second pass accepting (OK, Yes, the file
// name or folder the dialog proposes); closes the windows a command left open and tells which
// of them would not close. A dialog that comes back again and again within one command, or
// nests too deep, is declined so that no command can keep the sweep in a loop of dialogs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiHost.h"

class CWnd;

class CSweepHost : public CUiHost {
public:
    enum class EPass { Decline, Accept };

    // Files and folders chosen in the accepting pass are made in folder.
    explicit CSweepHost(std::string folder);
    ~CSweepHost() override;
    CSweepHost(const CSweepHost&) = delete;
    CSweepHost& operator=(const CSweepHost&) = delete;

    void SetPass(EPass pass) { m_pass = pass; }
    EPass Pass() const { return m_pass; }

    // Forgets the windows made and the dialogs counted before a command.
    void BeginCommand();
    // Closes the top-level windows the command made that are still shown (Cancel, or the close
    // box); gives a description of each that stayed on screen (it is destroyed then).
    std::vector<std::string> CloseNewWindows();
    // Whether a modal dialog of the command is still running.
    int ModalDepth() const { return m_depth; }
    int DialogsShown() const { return m_nDialogs; }

    void WindowCreated(CWnd* pWnd) override;
    void RunModalLoop(CWnd* pWnd) override;
    int MessageBox(CWnd* pOwner, const CString& strText, const CString& strCaption, UINT nType) override;
    INT_PTR FileDialog(CFileDialogRequest& req) override;
    BOOL BrowseForFolder(CFolderRequest& req) override;
    BOOL ChooseColor(CWnd* pOwner, COLORREF& clr, DWORD dwFlags) override;
    BOOL ChooseFont(CWnd* pOwner, LOGFONT& lf, COLORREF& clr, DWORD dwFlags) override;
    UINT TrackPopupMenu(CMenu* pMenu, UINT nFlags, int x, int y, CWnd* pOwner) override;
    BOOL SetClipboardText(const CString& strText) override;
    BOOL GetClipboardText(CString& strText) override;
    BOOL SetClipboardImage(const std::vector<DWORD>& pixels, int cx, int cy) override;
    BOOL GetClipboardImage(std::vector<DWORD>& pixels, int& cx, int& cy) override;
    BOOL HasScreen() override { return TRUE; }

private:
    // Whether this request declines: in the declining pass, and for a request seen too often in
    // the current command.
    bool Declines(const std::string& key);
    std::string NewPath(const std::string& name);

    CUiHost* m_pPrevious;
    std::string m_folder;
    EPass m_pass = EPass::Decline;
    int m_depth = 0;
    int m_nDialogs = 0;
    int m_nPaths = 0;
    std::map<std::string, int> m_seen;
    std::vector<HWND> m_created;
    CString m_clip;
    std::vector<DWORD> m_clipImage;
    int m_clipCx = 0, m_clipCy = 0;
};
