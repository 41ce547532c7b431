/*
 * Holds, copies, compares and archives a fixed-size record of names and flags. Copying, comparison
 * and both directions of Serialize each go through the fields by hand, so a new field has to be
 * added to all four.
 */
#include "model/HSEANeutralFileName.h"

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEANeutralFileName, CObject, VERSIONABLE_SCHEMA | 1)

CHSEANeutralFileName::CHSEANeutralFileName() = default;

// The members start out empty and are then filled by the assignment, which keeps the field list in
// one place.
CHSEANeutralFileName::CHSEANeutralFileName(const CHSEANeutralFileName& other) : CObject() { *this = other; }

CHSEANeutralFileName& CHSEANeutralFileName::operator=(const CHSEANeutralFileName& other) {
    m_strPathName = other.m_strPathName;
    m_strFirst = other.m_strFirst;
    m_strSecond = other.m_strSecond;
    m_bFlags = other.m_bFlags;
    return *this;
}

CHSEANeutralFileName::~CHSEANeutralFileName() = default;

// The range test must come first: -1 cast to size_t would become a huge index.
BOOL CHSEANeutralFileName::GetFlag(int nIndex) const { return IsIndex(nIndex) && m_bFlags[static_cast<std::size_t>(nIndex)]; }

void CHSEANeutralFileName::SetFlag(int nIndex, BOOL bValue) {
    if (IsIndex(nIndex)) m_bFlags[static_cast<std::size_t>(nIndex)] = bValue != FALSE;
}

// Returned by value, since an index out of range has no element to refer to.
CString CHSEANeutralFileName::GetSecondName(int nIndex) const {
    return IsIndex(nIndex) ? m_strSecond[static_cast<std::size_t>(nIndex)] : CString();
}

void CHSEANeutralFileName::SetSecondName(int nIndex, LPCTSTR lpszName) {
    if (IsIndex(nIndex)) m_strSecond[static_cast<std::size_t>(nIndex)] = lpszName;
}

CString CHSEANeutralFileName::GetFirstName(int nIndex) const {
    return IsIndex(nIndex) ? m_strFirst[static_cast<std::size_t>(nIndex)] : CString();
}

void CHSEANeutralFileName::SetFirstName(int nIndex, LPCTSTR lpszName) {
    if (IsIndex(nIndex)) m_strFirst[static_cast<std::size_t>(nIndex)] = lpszName;
}

void CHSEANeutralFileName::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strPathName;
        for (const CString& s : m_strFirst) ar << s;
        for (const CString& s : m_strSecond) ar << s;
        // No counts are written, so a record is always 1 + 8 + 8 + 8 = 25 values; changing nNames
        // would misalign the reading of older archives.
        for (bool b : m_bFlags) ar << static_cast<DWORD>(b ? 1 : 0);
        return;
    }
    ar >> m_strPathName;
    for (CString& s : m_strFirst) ar >> s;
    for (CString& s : m_strSecond) ar >> s;
    for (bool& b : m_bFlags) {
        DWORD dw = 0;
        ar >> dw;
        // A stored 2 loads as true and is written back as 1.
        b = dw != 0;
    }
}

bool CHSEANeutralFileName::operator==(const CHSEANeutralFileName& other) const {
    // Names are compared position by position: the same names in another order are unequal.
    return m_strPathName == other.m_strPathName && m_strFirst == other.m_strFirst && m_strSecond == other.m_strSecond &&
           m_bFlags == other.m_bFlags;
}
