// CProjectHistory: one generation of a project: the program that wrote it (the element's name
// and kind: 0 QYX, 1 QVRPP, 2 QVR, 3 this program, -1 unknown), its version, the project file's
// path and its creation and modification times. Older generations are its children, so saving
// a project under a new name puts a new entry on top of the chain.
#pragma once

#include "core/MElement.h"

class CTime;
class CTvDataList;

class CProjectHistory : public CMElement {
    DECLARE_SERIAL(CProjectHistory)
public:
    enum { attrPathName = 30, attrAppVersion = 39, attrCreationDate = 257, attrModifiedDate = 258,
           attrQVRModelName = 259 };
    enum { kindQYX = 0, kindQVRPP = 1, kindQVR = 2, kindThisProgram = 3, kindUnknown = -1 };

    CProjectHistory();  // for loading: no name, kind -1
    CProjectHistory(LPCTSTR lpszAppName, int nKind, CMElement* pParent);
    // The entry, and its older generations, read from another application's history object
    // through automation. A null pointer gives an empty entry.
    explicit CProjectHistory(IDispatch* pHistory, CMElement* pParent = nullptr);
    ~CProjectHistory() override;

    void SetAppName(LPCTSTR lpszName) { SetName(lpszName); }
    CString GetAppName() const { return GetName(); }
    void SetAppVersion(LPCTSTR lpszVersion) { SetText(attrAppVersion, lpszVersion); }
    CString GetAppVersion() const { return GetText(attrAppVersion); }
    void SetPathName(LPCTSTR lpszPath) { SetText(attrPathName, lpszPath); }
    CString GetPathName() const { return GetText(attrPathName); }
    // The file name and extension of the path.
    CString GetFileName() const;
    void SetCreationDate(const CTime& time);
    CTime GetCreationDate() const;
    void SetModifiedDate(const CTime& time);
    CTime GetModifiedDate() const;
    void SetQVRModelName(LPCTSTR lpszName) { SetText(attrQVRModelName, lpszName); }
    CString GetQVRModelName() const { return GetText(attrQVRModelName); }

    // The kind of a program from its name, as old histories name them.
    static int KindFromAppName(const CString& strAppName);

    // Schema 2: the attributes, the element part, the older generations. Schemas 0 and 1 hold a
    // list of generation records that become children.
    void Serialize(CArchive& ar) override;

protected:
    CString AutoGetPathName() { return GetPathName(); }
    CString AutoGetFileName() { return GetFileName(); }
    DATE AutoGetCreationDate();
    DATE AutoGetModifiedDate();
    CString AutoGetAppName() { return GetAppName(); }
    CString AutoGetAppVersion() { return GetAppVersion(); }
    CString AutoGetQVRModelName() { return GetQVRModelName(); }
    DECLARE_DISPATCH_MAP()

private:
    void SetText(int nID, LPCTSTR lpszValue);
    CString GetText(int nID) const;
    void SetLong(int nID, long nValue);
    long GetLong(int nID) const;
    void ReadFromDispatch(IDispatch* pHistory, int nDepth);

    CTvDataList* m_pAttributes;  // one reference
};
