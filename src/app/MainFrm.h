// The main window: an MDI frame with the status bar and its progress indicator, five tool bars
// (one with the combo box that chooses a network diagram), the docking output bar with the
// "Command Log" and "Output" panes, the menu that follows the language and whether a project
// is open, the help and language commands, and the messages by which long operations report
// progress (1205-1209) and automation asks the program to close (5120).
#pragma once

#include <array>
#include <memory>

#include "app/MainProgress.h"
#include "app/OutputWnd.h"
#include "app/ProgressStatusBar.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MDIFrameWnd.h"

class CPtrList;
class CDocument;
class CHSEAProject;

// The messages other parts send to the main frame (the progress messages are in MainProgress.h).
constexpr UINT kMsgCloseRequest = 5120;   // wParam nonzero: ask whether to save
constexpr UINT kMsgLanguageChanged = 1747;
constexpr UINT kMsgNetworkDialog = 5210;
// The private diagnostic message: sent with exactly these parameters, the main frame first writes
// the registers of locked objects (DumpLockedObjects) to kLockedObjectsDumpFile in the system's
// temporary folder; the message then goes on as any other.
constexpr UINT kMsgDumpLockedObjects = 0xBF3A;
constexpr WPARAM kDumpLockedObjectsWParam = 0x4B454C56;
constexpr LPARAM kDumpLockedObjectsLParam = 0x4C4F434B;
inline constexpr char kLockedObjectsDumpFile[] = "__kelvor2_dump_locked_objects.dat";

// Commands of the main frame.
constexpr UINT kCmdToggleOutputBar = 2130;
constexpr UINT kCmdCustomizeToolBars = 2136;
constexpr UINT kCmdOpenModelView = 2134;
constexpr UINT kCmdSelectNetwork = 2135;
constexpr UINT kCmdNetworkCombo = 2671;
constexpr UINT kCmdToggleToolBarFirst = 2680;   // 2680 + index of the tool bar definition
constexpr UINT kCmdToggleToolBarLast = 2684;
constexpr UINT kCmdLanguageEnglish = 44561;
constexpr UINT kCmdLanguageJapanese = 44562;
constexpr UINT kNetworkComboId = 4610;
// What Help > Manual tells: the manual's file is missing (%s where it was looked for).
constexpr UINT kMsgManualNotInstalled = 9359;
// What a help topic tells when the help file is missing (%s where it was looked for) or no
// program opens it (%s the file).
constexpr UINT kMsgHelpNotInstalled = 9870;
constexpr UINT kMsgNoHelpViewer = 9871;

// The main frame's resources: menus without and with a project, the tool-bar images.
constexpr UINT kMainFrameResource = 100;
constexpr UINT kProjectMenuResource = 101;
constexpr UINT kToolBarImages = 608;
constexpr UINT kToolBarImages2 = 609;

class CMainFrame : public CMDIFrameWnd, public CMainProgressSink {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // One of the five default tool bars.
    struct ToolBarDef {
        UINT nID;
        UINT nTitleID;             // string id of the title
        const UINT* pButtons;      // command ids, 0 = separator
        int nButtons;
        UINT nDockBarID;           // AFX_IDW_DOCKBAR_*
        UINT nNextToID;            // the bar whose row it joins (0: none)
        BOOL bVisible;
    };
    enum { nToolBars = 5 };
    static const ToolBarDef& GetToolBarDef(int nIndex);

    CMainFrame();
    ~CMainFrame() override;

    // ---- progress (messages 1205-1209); nothing before the status bar exists -----------------
    void SetProgressRange(int nLower, int nUpper);
    void BeginProgress();
    void EndProgress();
    void SetProgressText(LPCTSTR lpszText);
    void StepProgress();

    // ---- idle update of sheets ------------------------------------------------------------------
    // A registry of sheets opened per object (the windows add theirs): each idle update of the
    // main frame also sends WM_IDLEUPDATECMDUI to every sheet the source appends to the list.
    using IdleSheetSource = int (*)(CPtrList& list);
    static void AddIdleSheetSource(IdleSheetSource pSource);
    // Sends WM_IDLEUPDATECMDUI (wParam TRUE) to every window of the registered sources.
    static void UpdateIdleSheets();

    // ---- bars --------------------------------------------------------------------------------
    CProgressStatusBar& GetStatusBar() { return m_wndStatusBar; }
    COutputWnd& GetOutputBar() { return m_wndOutput; }
    CToolBar* GetToolBar(int nIndex);
    // Shows or hides the tool bar of definition nIndex.
    void ShowToolBar(int nIndex, BOOL bShow);
    // The buttons the user chose (the customisation sheet, command 2136): a button of a bar is
    // shown or hidden (the network combo box goes with its button); FALSE for a command the bar
    // does not hold.
    BOOL IsToolBarButtonShown(int nIndex, UINT nCommand);
    BOOL ShowToolBarButton(int nIndex, UINT nCommand, BOOL bShow);
    // The default bars: every button shown, each bar shown or hidden and docked as defined.
    void ResetToolBars();
    // The hidden buttons of the bars in the settings store, under the bar layout's name.
    void SaveToolBarButtons();
    void LoadToolBarButtons();
    // The settings store's bar layout and buttons and the frame's place, as the frame writes them
    // when it closes.
    void SaveToolBarState();
    // The frame's place in the settings store: maximised, or its rectangle when it stood normal.
    void SaveFramePlacement();
    // Puts the frame where it stood when it was closed normal (not maximised) and on this screen;
    // FALSE (nothing moved) when it was maximised, nothing was stored or the place is off screen.
    BOOL RestoreFramePlacement();
    // Restores the output bar when it is hidden and shows its pane (0 "Command Log", 1 "Output").
    void ShowOutputPane(int nPane);
    CComboBox* GetNetworkCombo() const { return m_pNetworkCombo; }
    // Empties the network combo box and lists the project's networks in project order.
    void FillNetworkCombo();
    // The network diagram window of the named network; null when there is no project, no
    // such network, or no window can show it.
    CWnd* OpenNetworkByName(LPCTSTR lpszName);

    // ---- help --------------------------------------------------------------------------------
    // Opens the help file (topics are not addressed: the desktop's viewer shows the file).
    // FALSE, after a message that says why, when the file is missing or no program opens it.
    BOOL ShowHelpTopic(UINT nTopic);
    void WinHelp(DWORD_PTR dwData, UINT nCmd);
    // The manual beside the help file: "<help folder>/KELVOR_Application.pdf".
    static CString GetManualPath();

    // The modeless network chooser (command 2135), made by the windows layer: the window and its
    // selected network name. The factory gets the frame as parent and the project.
    class INetworkChooser {
    public:
        virtual ~INetworkChooser() = default;
        virtual CWnd* GetChooserWindow() = 0;
        virtual CString GetSelectedNetwork() = 0;
    };
    using NetworkChooserFactory = INetworkChooser* (*)(CMainFrame* pParent, CHSEAProject* pProject);
    static NetworkChooserFactory SetNetworkChooserFactory(NetworkChooserFactory pFactory);
    INetworkChooser* GetNetworkChooser() const { return m_pNetworkChooser; }

    // The project document (the first document of the "KELVOR" template); null when none.
    static CDocument* GetMainDocument();

    // ---- CMainProgressSink: the main frame's own messages -------------------------------------
    void SetRange(int nLower, int nUpper) override;
    void Begin() override;
    void End() override;
    void SetText(LPCTSTR lpszText) override;
    void Step() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL CreateToolBars();
    void DockToolBar(int nIndex);
    // Puts the network combo box on its button's place, shown with the button.
    void PlaceNetworkCombo();
    void ReloadMenu();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg LRESULT OnIdleUpdateSheets(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelp();
    afx_msg void OnOpenModelView();
    afx_msg void OnToggleOutputBar();
    afx_msg void OnUpdateToggleOutputBar(CCmdUI* pCmdUI);
    afx_msg void OnCustomizeToolBars();
    afx_msg void OnToggleToolBar(UINT nID);
    afx_msg void OnUpdateToggleToolBar(CCmdUI* pCmdUI);
    afx_msg void OnNetworkSelected();
    afx_msg void OnLanguageEnglish();
    afx_msg void OnLanguageJapanese();
    afx_msg void OnUpdateLanguageEnglish(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLanguageJapanese(CCmdUI* pCmdUI);
    afx_msg LRESULT OnNetworkDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSelectNetwork();
    afx_msg void OnUpdateSelectNetwork(CCmdUI* pCmdUI);
    afx_msg LRESULT OnToolBarWndNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressRange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressBegin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressStep(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVersionChecked(WPARAM wParam, LPARAM lParam);

    CProgressStatusBar m_wndStatusBar;
    COutputWnd m_wndOutput;
    std::array<std::unique_ptr<CToolBar>, nToolBars> m_toolBars;
    CComboBox m_wndNetworkCombo;
    CComboBox* m_pNetworkCombo = nullptr;
    INetworkChooser* m_pNetworkChooser = nullptr;  // the modeless network chooser while it is open
    std::unique_ptr<CMenu> m_pMenu;       // the menu loaded after a language change

    DECLARE_MESSAGE_MAP()
};
