// The add-in lists and their launcher. Add-ins are announced by XML files in the add-in folder:
//
//   <Tv-AddIn title="Group">
//     <Item name="Checker" run="bin/checker"><Note>What it does</Note></Item>
//     <Item name="Server" object="Some.ProgID"/>
//   </Tv-AddIn>
//
// Files with the same title make one group. A program item starts its target directly with an
// argument list (never through a shell) in the add-in folder; a target that is not a program is
// opened with the desktop's handler. An object item creates the automation object of its ProgID.
#pragma once

#include <sys/types.h>

#include <memory>
#include <vector>

#include "platform/base/String.h"

class CDispatch;
class CXmlDocument;
class CXmlNode;

class CTvAddInItem {
public:
    static constexpr int kProgram = 0;
    static constexpr int kObject = 1;

    CTvAddInItem(const CString& strName, const CString& strTarget, int nKind);
    // A copy has the name, target, kind and note only.
    CTvAddInItem(const CTvAddInItem& other);
    CTvAddInItem& operator=(const CTvAddInItem& other) = delete;
    // With the close-on-release flag set, closes what the item started.
    ~CTvAddInItem();

    const CString& GetName() const { return m_strName; }
    const CString& GetTarget() const { return m_strTarget; }
    int GetKind() const { return m_nKind; }
    void SetKind(int nKind) { m_nKind = nKind; }
    const CString& GetNote() const { return m_strNote; }
    void SetNote(const CString& strNote) { m_strNote = strNote; }
    BOOL GetCloseOnRelease() const { return m_bCloseOnRelease; }
    // The process of the program last started, 0 when none is recorded.
    pid_t GetProcessId() const { return m_pid; }

    // Starts the item; a relative program target and the program's working folder are the
    // folder (empty: the program's own working folder). FALSE when it did not start, also after
    // the message "[%s] is already running." for an item whose program or object still runs.
    BOOL Start(BOOL bCloseOnRelease, LPCTSTR lpszFolder);
    // Releases the started object and asks the started program to close: its windows get the
    // close request (WM_DELETE_WINDOW), a program without a window SIGTERM. It waits up to 3 s;
    // a program still running then is left running (it may be saving or asking its user) and
    // the user is told with message 8545.
    void Stop();
    // Whether the program started last runs and shows a main window (FindProcessMainWindow).
    BOOL IsProcessRunning();
    // Whether the program started last has not ended (a program that ended is reaped here).
    BOOL IsProcessAlive();

private:
    BOOL StartProgram(LPCTSTR lpszFolder);
    BOOL StartObject();
    BOOL ShowAlreadyRunning() const;

    CString m_strName;
    CString m_strTarget;
    int m_nKind;
    CString m_strNote;
    std::unique_ptr<CDispatch> m_pDriver;
    BOOL m_bCloseOnRelease = TRUE;
    pid_t m_pid = 0;
};

class CTvAddIn {
public:
    CTvAddIn() = default;
    explicit CTvAddIn(const CString& strTitle) : m_strTitle(strTitle) {}
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const CString& strTitle) { m_strTitle = strTitle; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CTvAddInItem* GetItem(int nIndex) { return m_items[static_cast<size_t>(nIndex)].get(); }
    // Appends an item (equal names are allowed); its index.
    int AddItem(const CString& strName, const CString& strTarget, int nKind);

private:
    CString m_strTitle;
    std::vector<std::unique_ptr<CTvAddInItem>> m_items;
};

// The group list, in the order in which the titles were first met.
using CTvAddInList = std::vector<std::unique_ptr<CTvAddIn>>;

// Reads every "?*.xml" file of the folder (in name order); FALSE when none matches.
BOOL LoadAddInFolder(LPCTSTR lpszFolder, CTvAddInList& groups);
// Reads one file; TRUE when it contributed a group or items.
BOOL LoadAddInFile(LPCTSTR lpszFolder, LPCTSTR lpszFileName, CTvAddInList& groups);
// Appends the group element's "Item" children; TRUE when it has at least one.
BOOL ReadAddInItems(const CXmlNode& groupElement, CTvAddIn& group);
// The index of the group with exactly that title, -1 when none.
int FindAddInGroup(const CString& strTitle, const CTvAddInList& groups);
