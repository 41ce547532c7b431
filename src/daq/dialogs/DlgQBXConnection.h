// The box list (template 5361): the ordered acquisition boxes of the application's interface,
// with commands that add (and connect) a box, remove one, move one up or down, reconnect all and
// show the terminal-unit status. Every change goes to the interface at once. Also the question
// asked before the boxes are initialised again (5310) and the wait box shown while boxes connect
// (5362).
#pragma once

#include "app/SXButton.h"
#include "platform/daqbox/BoxServer.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CQBXDAQInterface;

class CMultiQBXInterface;

class CDlgQBXConnection : public CDialog {
public:
    enum {
        IDD = 5361,
        IDC_BOXES = 4437,
        IDC_MOVE_UP = 4535,
        IDC_MOVE_DOWN = 4536,
        IDC_ADD = 1048,
        IDC_REMOVE = 1049,
        IDC_STATUS = 1050,
        IDC_RECONNECT = 1051,
        IDI_MOVE_UP = 6077,
        IDI_MOVE_DOWN = 6080,
    };

    CDlgQBXConnection(CMultiQBXInterface* pInterface, CWnd* pParent = nullptr);

    // The server class a new box is made with: the hardware box's when its server is installed
    // on this machine, else the simulated box's.
    static CLSID GetNewBoxClass();

    BOOL OnInitDialog() override;
    void FillList();
    // The address column of a box: its address, and for a simulated box its name too.
    static CString BoxListText(const CQBXDAQInterface& box);
    CListCtrl& GetList() { return m_List; }

protected:
    int FirstSelected() const;
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnStatus();
    afx_msg void OnReconnect();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    DECLARE_MESSAGE_MAP()

    CMultiQBXInterface* m_pInterface;
    CListCtrl m_List;
    CSXButton m_MoveUp;
    CSXButton m_MoveDown;
};

// OK or Cancel before the boxes are initialised again.
class CDlgConfirmInitHardware : public CDialog {
public:
    enum { IDD = 5310 };
    explicit CDlgConfirmInitHardware(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
};

// The wait box shown, modeless, while boxes connect; centred on the main window (on the screen
// without one).
class CDlgConnectWaiting : public CDialog {
public:
    enum { IDD = 5362 };
    explicit CDlgConnectWaiting(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
    // Creates and shows the box; FALSE when it cannot be made.
    BOOL Show();
    BOOL OnInitDialog() override;
};
