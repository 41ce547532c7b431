#include "expsea/TreeItemFile.h"

#include "core/MElement.h"
#include "core/SystemContext.h"
#include "expsea/HSEAExpSet.h"
#include "platform/base/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/File.h"

namespace TreeItemFile_cpp {
constexpr UINT kArchiveBuffer = 4096;
constexpr UINT kMsgUnreadableFile = 8042;  // the file %s cannot be read
}  // namespace TreeItemFile_cpp

BOOL SaveTreeItemFile(LPCTSTR lpszPath, CMElement* pElement) {
    if (!lpszPath || !pElement) return FALSE;
    try {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, TreeItemFile_cpp::kArchiveBuffer);
            ar.m_strFileName = lpszPath;
            ar.WriteObject(pElement);
            ar.Close();
        }
        return WriteFileAtomically(lpszPath, file.GetData(), static_cast<std::size_t>(file.GetLength())) ? TRUE : FALSE;
    } catch (CArchiveException&) {
    } catch (CFileException&) {
    }
    return FALSE;
}

CMElement* LoadTreeItemFile(LPCTSTR lpszPath) {
    if (!lpszPath) return nullptr;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return nullptr;
    CString strWhy;
    try {
        CArchive ar(&file, CArchive::load, TreeItemFile_cpp::kArchiveBuffer);
        ar.m_strFileName = lpszPath;
        // Only an experiment set is made from the file: the archive refuses any other class
        // before it is created, so a file cannot bring in a project root (which would make
        // itself the current project) or an element that nothing would own.
        CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CHSEAExpSet));
        ar.Close();
        if (pOb) return static_cast<CMElement*>(pOb);
    } catch (CArchiveException& e) {
        strWhy = e.ErrorText().c_str();
    } catch (CFileException& e) {
        strWhy = e.ErrorText().c_str();
    }
    // The file is there but holds no element: say which file and why.
    CString strMessage;
    strMessage.Format(TreeItemFile_cpp::kMsgUnreadableFile, lpszPath);
    if (!strWhy.IsEmpty()) strMessage += "\n" + strWhy;
    GetSystemContext().ShowMessage(TreeItemFile_cpp::kMsgUnreadableFile, strMessage);
    return nullptr;
}
