/*
 * Finds runtime classes by name, clones objects by a round trip through a temporary archive file,
 * and adds references to COM interfaces.
 */
#include "core/ObjectUtil.h"

#include <cstdio>

#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/com/Unknown.h"

CRuntimeClass* FindRuntimeClass(LPCSTR lpszClassName) { return CRuntimeClass::FromName(lpszClassName); }

CObject* CloneObjectThroughArchive(CObject* pObject) {
    if (!pObject) return nullptr;
    CString strPath = CreateTempFile("kelvor2");
    if (strPath.IsEmpty()) return nullptr;
    CObject* pCopy = nullptr;
    try {
        {
            // The inner scope ends the exclusive write access before the file is reopened for
            // reading.
            CFile file(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
            CArchive ar(&file, CArchive::store, 4096);
            ar.WriteObject(pObject);
            ar.Close();
            file.Close();
        }
        CFile file(strPath, CFile::modeRead);
        CArchive ar(&file, CArchive::load, 4096);
        // No class is requested, so an object of any serializable class is accepted.
        pCopy = ar.ReadObject(nullptr);
        ar.Close();
    } catch (CException&) {
        pCopy = nullptr;
    }
    // The reading archive and file have left scope by now, so the file is closed before it is
    // deleted.
    std::remove(strPath);
    return pCopy;
}

long SafeAddRef(IUnknown* pUnknown) { return pUnknown ? static_cast<long>(pUnknown->AddRef()) : -1; }
