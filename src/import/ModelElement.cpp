/*
 * Gives model elements their fallback behaviour for the neutral file and holds the archive helpers
 * that the model classes share when they load.
 */
#include "import/ModelElement.h"

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CModelElement, CHSEATableData, VERSIONABLE_SCHEMA | 1)

CModelElement::CModelElement() = default;

CModelElement::CModelElement(LPCTSTR lpszName, CMElement* pParent, int nID) : CHSEATableData(lpszName, pParent, nID) {}

CModelElement::~CModelElement() = default;

BOOL CModelElement::ReadNeutralBlock(CHSEAStringList& /*lines*/) { return FALSE; }

BOOL CModelElement::WriteBack(CHSEAStringList& /*lines*/) { return TRUE; }

void CModelElement::Serialize(CArchive& ar) { CHSEATableData::Serialize(ar); }

UINT ModelObjectSchema(CArchive& ar) {
    UINT nSchema = ar.GetObjectSchema();
    // GetObjectSchema resets the stored schema to -1 as it hands it out.
    ar.SetObjectSchema(nSchema);
    return nSchema;
}

CObject* ReadOwnedObject(CArchive& ar, const CRuntimeClass* pClass) {
    // A newly read object adds to the map and a back reference does not, so an unchanged count
    // tells them apart.
    DWORD nBefore = ar.GetMapCount();
    CObject* pOb = ar.ReadObject(pClass);
    // A null or a back reference would leave an item without owner or with two.
    if (!pOb || ar.GetMapCount() == nBefore) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return pOb;
}

DWORD ReadCheckedCount(CArchive& ar, UINT nItemSize) {
    DWORD n = 0;
    ar >> n;
    // Widened before the product: 0x40000000 items of 4 bytes would wrap to 0 in 32 bits.
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * nItemSize);
    return n;
}

void SerializeArchiveFlag(CArchive& ar, bool& b) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(b ? 1 : 0);
        return;
    }
    DWORD n = 0;
    ar >> n;
    b = n != 0;
}
