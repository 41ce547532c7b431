// CHSEADocCntr (kind 68): a document of another application kept in the project's tree. The
// element records the container file (".hdc") in which its window's document was last saved
// and the name of the application that serves the embedded document; it remembers the frame of
// its open container window.
//
// The program-wide container counter numbers new containers ("%s~%d") and their files; every
// construction raises it by one, and loading an element raises it to at least the stored value.
//
// Stored form (schema 1): the element part, the counter (DWORD), the path, the application name.
#pragma once

#include "core/ElementKinds.h"
#include "core/MElement.h"

class CFrameWnd;

class CHSEADocCntr : public CMElement {
    DECLARE_SERIAL(CHSEADocCntr)
public:
    static constexpr int kID = kKindDocCntr;

    CHSEADocCntr();  // for loading
    // No file and no application yet; the name may be edited.
    CHSEADocCntr(LPCTSTR lpszName, CMElement* pParent);
    // Closes the window that shows the element first.
    ~CHSEADocCntr() override;

    // The container file; empty until the window's document is first saved.
    const CString& GetPath() const { return m_strPath; }
    void SetPath(LPCTSTR lpszPath) { m_strPath = lpszPath ? lpszPath : ""; }
    // The application name of the embedded document's type.
    const CString& GetAppName() const { return m_strAppName; }
    void SetAppName(LPCTSTR lpszName) { m_strAppName = lpszName ? lpszName : ""; }

    // The frame of the open container window; null when none is open. Not stored.
    CFrameWnd* GetFrameWnd() const { return m_pFrame; }
    void SetFrameWnd(CFrameWnd* pFrame) { m_pFrame = pFrame; }

    static DWORD GetCounter();
    static void SetCounter(DWORD nValue);

    void Serialize(CArchive& ar) override;

private:
    CString m_strPath;
    CString m_strAppName;
    CFrameWnd* m_pFrame = nullptr;  // not owned
};
