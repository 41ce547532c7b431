#include "automation/AddIn.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "automation/Dispatch.h"
#include "platform/base/Shell.h"
#include "platform/display/ProcessWindows.h"
#include "platform/ui/UiHost.h"
#include "platform/xml/XmlDocument.h"

extern char** environ;

namespace {

// How long an add-in program gets to end after it was asked to.
constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr UINT kMsgStillRunning = 8545;  // the item's name

CString AttributeTrimmed(const CXmlNode& node, const char* pszName) {
    CString strValue;
    node.GetAttribute(pszName, strValue);
    strValue.TrimRight();
    return strValue;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || (!name.empty() && name[0] == '/')) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Starts argv in the folder; the child's id, or 0 when it could not start.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder, bool bSearchPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = bSearchPath ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                               : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

}  // namespace

// ---- items -----------------------------------------------------------------------------------------

CTvAddInItem::CTvAddInItem(const CString& strName, const CString& strTarget, int nKind)
    : m_strName(strName), m_strTarget(strTarget), m_nKind(nKind) {}

CTvAddInItem::CTvAddInItem(const CTvAddInItem& other)
    : m_strName(other.m_strName), m_strTarget(other.m_strTarget), m_nKind(other.m_nKind), m_strNote(other.m_strNote) {}

CTvAddInItem::~CTvAddInItem() {
    if (m_bCloseOnRelease) Stop();
    else if (m_pDriver) m_pDriver->DetachDispatch();
}

BOOL CTvAddInItem::ShowAlreadyRunning() const {
    CString strText;
    strText.Format("[%s] is already running.", static_cast<LPCTSTR>(m_strName));
    AfxMessageBox(strText, MB_OK);
    return FALSE;
}

BOOL CTvAddInItem::IsProcessRunning() { return IsProcessAlive() && FindProcessMainWindow(m_pid) != 0; }

BOOL CTvAddInItem::IsProcessAlive() {
    if (m_pid <= 0) return FALSE;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == 0) return TRUE;
    if (r < 0 && errno != ECHILD) return TRUE;
    m_pid = 0;   // ended (now reaped) or no longer ours
    return FALSE;
}

BOOL CTvAddInItem::Start(BOOL bCloseOnRelease, LPCTSTR lpszFolder) {
    m_bCloseOnRelease = bCloseOnRelease;
    if (m_nKind == kProgram) return StartProgram(lpszFolder);
    if (m_nKind == kObject) return StartObject();
    return FALSE;
}

BOOL CTvAddInItem::StartProgram(LPCTSTR lpszFolder) {
    if (IsProcessRunning()) return ShowAlreadyRunning();
    // A program that shows no window is not running as far as the item is concerned: it is
    // forgotten (it may still have work to finish) and a new one starts.
    m_pid = 0;
    if (m_strTarget.IsEmpty()) return FALSE;
    const std::string folder = lpszFolder ? lpszFolder : "";
    const std::string target = JoinPath(folder, m_strTarget.GetString());
    pid_t pid = 0;
    if (IsExecutableFile(target)) {
        pid = Spawn({target}, folder, false);
    } else if (access(target.c_str(), F_OK) == 0) {
        // A document: the desktop's program for its type opens it, started here so that its
        // process is the item's; without a known program xdg-open hands the document over, and
        // the process recorded is then only the hand-over's.
        const std::vector<std::string> command = DesktopOpenCommand(target);
        pid = command.empty() ? Spawn({"xdg-open", target}, folder, true) : Spawn(command, folder, true);
    } else {
        // No such file: the target as given, a program name looked up on the search path.
        pid = Spawn({std::string(m_strTarget.GetString())}, folder, true);
    }
    m_pid = pid;
    return pid > 0;
}

BOOL CTvAddInItem::StartObject() {
    if (m_pDriver && m_pDriver->GetDispatch()) return ShowAlreadyRunning();
    if (!m_pDriver) m_pDriver = std::make_unique<CDispatch>();
    m_pDriver->m_bAutoRelease = m_bCloseOnRelease;
    return m_pDriver->CreateDispatch(m_strTarget) && m_pDriver->GetDispatch();
}

void CTvAddInItem::Stop() {
    if (m_pDriver && m_pDriver->GetDispatch()) m_pDriver->ReleaseDispatch();
    if (!IsProcessAlive()) return;
    // The program's windows are asked to close as its user closes them, so that it can save or
    // ask about unsaved work; a program without a window is asked to end. One that is still
    // running after the wait may be asking its user, so it is left running and the user is told.
    if (RequestProcessWindowsClose(m_pid) == 0) kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!IsProcessAlive()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CString strText;
    strText.Format(kMsgStillRunning, static_cast<LPCTSTR>(m_strName));
    AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
}

// ---- groups ----------------------------------------------------------------------------------------

int CTvAddIn::AddItem(const CString& strName, const CString& strTarget, int nKind) {
    m_items.push_back(std::make_unique<CTvAddInItem>(strName, strTarget, nKind));
    return GetItemCount() - 1;
}

int FindAddInGroup(const CString& strTitle, const CTvAddInList& groups) {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i]->GetTitle() == strTitle) return static_cast<int>(i);
    return -1;
}

BOOL ReadAddInItems(const CXmlNode& groupElement, CTvAddIn& group) {
    BOOL bAny = FALSE;
    for (const CXmlNode& node : groupElement.GetChildNodes()) {
        if (!node.IsElement() || node.GetNodeName() != "Item") continue;
        bAny = TRUE;
        const CString strName = AttributeTrimmed(node, "name");
        int nKind;
        CString strTarget;
        if (node.HasAttribute("run")) {
            nKind = CTvAddInItem::kProgram;
            strTarget = AttributeTrimmed(node, "run");
        } else if (node.HasAttribute("object")) {
            nKind = CTvAddInItem::kObject;
            strTarget = AttributeTrimmed(node, "object");
        } else {
            continue;
        }
        const int nIndex = group.AddItem(strName, strTarget, nKind);
        for (const CXmlNode& child : node.GetChildNodes()) {
            if (child.IsElement() && child.GetNodeName() == "Note") {
                group.GetItem(nIndex)->SetNote(child.GetText());
                break;
            }
        }
    }
    return bAny;
}

BOOL LoadAddInFile(LPCTSTR lpszFolder, LPCTSTR lpszFileName, CTvAddInList& groups) {
    const std::string path = JoinPath(lpszFolder ? lpszFolder : "", lpszFileName ? lpszFileName : "");
    CXmlDocument doc;
    if (!doc.Load(path.c_str())) return FALSE;
    CXmlNodeArray found;
    doc.GetDocumentNode().GetElementsByTagName("Tv-AddIn", found);
    if (found.empty()) return FALSE;
    const CString strTitle = AttributeTrimmed(found.front(), "title");
    const int nGroup = FindAddInGroup(strTitle, groups);
    if (nGroup >= 0) return ReadAddInItems(found.front(), *groups[static_cast<size_t>(nGroup)]);
    auto pGroup = std::make_unique<CTvAddIn>(strTitle);
    if (!ReadAddInItems(found.front(), *pGroup)) return FALSE;
    groups.push_back(std::move(pGroup));
    return TRUE;
}

BOOL LoadAddInFolder(LPCTSTR lpszFolder, CTvAddInList& groups) {
    std::string folder = lpszFolder ? lpszFolder : "";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) names.push_back(name);
        }
        closedir(dir);
    }
    if (names.empty()) return FALSE;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) LoadAddInFile(folder.c_str(), name.c_str(), groups);
    return TRUE;
}
