// CHSEANeutralFileName: the record of file names that a legacy "Model Information" document
// keeps: a path and two lists of eight names with eight flags. Projects carry it through their
// archive and copies; nothing fills or reads its lists.
#pragma once

#include <array>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;

class CHSEANeutralFileName : public CObject {
    DECLARE_SERIAL(CHSEANeutralFileName)
public:
    enum { nNames = 8 };

    CHSEANeutralFileName();  // every text empty, every flag false
    CHSEANeutralFileName(const CHSEANeutralFileName& other);
    CHSEANeutralFileName& operator=(const CHSEANeutralFileName& other);
    ~CHSEANeutralFileName() override;

    // Indexes run from 0 to 7: an index outside reads as false or empty and writes nothing.
    virtual BOOL GetFlag(int nIndex) const;
    virtual void SetFlag(int nIndex, BOOL bValue);
    virtual CString GetSecondName(int nIndex) const;
    virtual void SetSecondName(int nIndex, LPCTSTR lpszName);
    virtual CString GetFirstName(int nIndex) const;
    virtual void SetFirstName(int nIndex, LPCTSTR lpszName);
    virtual const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR lpszPath) { m_strPathName = lpszPath; }

    // The path, the eight first names, the eight second names, the eight flags as 32-bit words
    // (any nonzero word reads as true).
    void Serialize(CArchive& ar) override;

    bool operator==(const CHSEANeutralFileName& other) const;

private:
    static bool IsIndex(int nIndex) { return nIndex >= 0 && nIndex < nNames; }

    CString m_strPathName;
    std::array<CString, nNames> m_strFirst;
    std::array<CString, nNames> m_strSecond;
    std::array<bool, nNames> m_bFlags{};
};
