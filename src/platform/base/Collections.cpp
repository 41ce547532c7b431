/*
 * Connects the collection templates to CArchive and gives the object collections their archive
 * form. The kvcoll functions forward to the archive, so the templates need only its declaration.
 * Each object collection writes a count and then its elements. On reading it checks the count
 * through ReadCount before it takes in the first element.
 */
#include "platform/base/Collections.h"

#include <limits>

#include "platform/base/Archive.h"

namespace kvcoll {

BOOL IsStoring(CArchive& ar) {
    return ar.IsStoring();
}

void WriteCount(CArchive& ar, DWORD_PTR nCount) {
    ar.WriteCount(nCount);
}

DWORD_PTR ReadCount(CArchive& ar, ULONGLONG nMinBytes, bool& bKnown) {
    DWORD_PTR n = ar.ReadCount();
    // Without this test the product could wrap: a count of 2^62 with 4 bytes each gives 0 in 64
    // bits and would pass as needing nothing.
    if (nMinBytes && n > std::numeric_limits<ULONGLONG>::max() / nMinBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    bKnown = ar.EnsureAvailable(n * nMinBytes);
    return n;
}

void WriteRaw(CArchive& ar, const void* p, ULONGLONG nBytes) {
    const BYTE* b = static_cast<const BYTE*>(p);
    while (nBytes) {
        // A step must fit a UINT, so 0x50000000 bytes go as 0x40000000 and then 0x10000000.
        UINT nStep = static_cast<UINT>(std::min<ULONGLONG>(nBytes, 0x40000000));
        ar.Write(b, nStep);
        b += nStep;
        nBytes -= nStep;
    }
}

void ReadRaw(CArchive& ar, void* p, ULONGLONG nBytes) {
    BYTE* b = static_cast<BYTE*>(p);
    while (nBytes) {
        UINT nStep = static_cast<UINT>(std::min<ULONGLONG>(nBytes, 0x40000000));
        if (ar.Read(b, nStep) != nStep)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        b += nStep;
        nBytes -= nStep;
    }
}

void WriteString(CArchive& ar, const CString& s) {
    ar << s;
}
void ReadString(CArchive& ar, CString& s) {
    ar >> s;
}
void WriteObject(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
}
CObject* ReadObject(CArchive& ar) {
    return ar.ReadObject(nullptr);
}
void ThrowNotSerializable() {
    AfxThrowNotSupportedException();
}

} // namespace kvcoll

// The classes registered as only DYNAMIC are those whose Serialize does nothing.
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)

// An object record takes at least its two-byte tag.
static constexpr ULONGLONG nMinObjectBytes = 2;

void CObArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        for (CObject* p : m_data)
            ar.WriteObject(p);
        return;
    }
    bool bKnown;
    DWORD_PTR n = kvcoll::ReadCount(ar, nMinObjectBytes, bKnown);
    // Done after the count is accepted, so a rejected count leaves the array as it was. The old
    // objects are not deleted.
    RemoveAll();
    for (; n > 0; --n)
        Add(ar.ReadObject(nullptr));
}

void CObList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CNode* p = m_pNodeHead; p; p = p->pNext)
            ar.WriteObject(p->data);
        return;
    }
    bool bKnown;
    DWORD_PTR n = kvcoll::ReadCount(ar, nMinObjectBytes, bKnown);
    // Reading appends: elements already in the list stay in front.
    for (; n > 0; --n)
        AddTail(ar.ReadObject(nullptr));
}

void CMapStringToOb::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CAssoc* head : m_table) {
            for (CAssoc* p = head; p; p = p->pNext) {
                ar << p->key;
                ar.WriteObject(p->value);
            }
        }
        return;
    }
    bool bKnown;
    // An entry takes at least 3 bytes, one for the key's length and two for the object's tag.
    DWORD_PTR n = kvcoll::ReadCount(ar, 1 + nMinObjectBytes, bKnown);
    for (; n > 0; --n) {
        CString key;
        ar >> key;
        CObject* pOb = ar.ReadObject(nullptr);
        // A key that is already present gets the new pointer.
        SetAt(key, pOb);
    }
}
