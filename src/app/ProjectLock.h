// The mark that a program has a project open: a small text file beside the project file
// ("<file>.lock") naming the program's process and host, held by an advisory lock for as long
// as the project is open. A second program that finds the mark held is told which process has
// the project; a mark whose process is gone (its lock went with it) is taken over.
#pragma once

#include <memory>

#include "platform/base/String.h"

class CProjectLock {
public:
    ~CProjectLock();  // removes the mark when no other document of this process shares it
    CProjectLock(const CProjectLock&) = delete;
    CProjectLock& operator=(const CProjectLock&) = delete;

    // Who holds a mark: the process id and host it names (empty when it could not be read).
    struct CHolder {
        CString strPid;
        CString strHost;
    };

    // Marks the project file as open by this process. Null when another live process holds
    // the mark (bHeld set, holder named), and also when no mark can be made (a folder that
    // takes no file: nobody can save there either; bHeld clear).
    static std::unique_ptr<CProjectLock> Take(const CString& strProjectPath, bool& bHeld, CHolder& holder);
    // The path of the mark of a project file.
    static CString MarkPath(const CString& strProjectPath);

    const CString& GetProjectPath() const { return m_strProject; }

    struct CMark;

private:
    explicit CProjectLock(std::shared_ptr<CMark> pMark);
    // Documents of this process that open one file share its mark.
    std::shared_ptr<CMark> m_pMark;
    CString m_strProject;
};
