// The mark that a program has a project open: a small text file beside the project file
// ("<file>.lock") naming the program's process and host, held by an advisory lock for as long
// as the project is open. A second program that finds the mark held is told which process has
// the project; a mark whose process is gone (its lock went with it) is taken over. The mark
// belongs to the file itself: a project named through a symbolic link, or a folder of one, is
// marked beside the file the link leads to.
#pragma once

#include <memory>

#include "platform/base/String.h"

class CProjectLock {
public:
    ~CProjectLock();  // removes the mark when no other document of this process shares it
    CProjectLock(const CProjectLock&) = delete;
    CProjectLock& operator=(const CProjectLock&) = delete;

    // Who holds a mark: the process id and host it names (empty when it could not be read).
    // strNotAFile is the mark's path when something other than a plain file of its own stands
    // there (a folder, a symbolic link, a device, a file with other names): no mark is taken
    // over it, and the project must not be opened unmarked.
    struct CHolder {
        CString strPid;
        CString strHost;
        CString strNotAFile;
    };

    // Marks the project file as open by this process. Null when another live process holds
    // the mark (bHeld set, holder named), when the mark's path holds something other than a
    // plain file (holder.strNotAFile names it; bHeld clear), and also when no mark can be made
    // (a folder that takes no file: nobody can save there either; bHeld clear).
    static std::unique_ptr<CProjectLock> Take(const CString& strProjectPath, bool& bHeld, CHolder& holder);
    // The path of the mark of a project file: beside the file the path leads to.
    static CString MarkPath(const CString& strProjectPath);
    // The file a project path leads to: symbolic links of the path and of its folders resolved;
    // a file not yet made is named in its resolved folder. The path as given when nothing of
    // it resolves.
    static CString ResolvedPath(const CString& strProjectPath);

    // The resolved path of the project file this mark is of.
    const CString& GetProjectPath() const { return m_strProject; }

    struct CMark;

private:
    explicit CProjectLock(std::shared_ptr<CMark> pMark);
    // Documents of this process that open one file share its mark.
    std::shared_ptr<CMark> m_pMark;
    CString m_strProject;
};
