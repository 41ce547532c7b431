/*
 * Holds pictures as tree elements, each owning one bitmap that it loads, draws and serializes,
 * while windows are opened and closed through hooks shared by all pictures.
 */
#include "measure/MeasurePictures.h"

#include <algorithm>

#include "core/DIBitmap.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CPicturesFolder, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CPictureElement, CMElement, VERSIONABLE_SCHEMA | 1)

CString FileTitleOf(LPCTSTR lpszPath) {
    CString s(lpszPath ? lpszPath : "");
    // The later of both separator kinds counts, so "a\b/c.d.png" gives "c.d".
    const int nSep = std::max(s.ReverseFind('/'), s.ReverseFind('\\'));
    if (nSep >= 0) s = s.Mid(nSep + 1);
    const int nDot = s.ReverseFind('.');
    // A dot at position 0 is no extension: ".png" stays whole.
    if (nDot > 0) s = s.Left(nDot);
    return s;
}

CPicturesFolder::CPicturesFolder() = default;

CPicturesFolder::CPicturesFolder(CMElement* pProject) : CMElement("Pictures", pProject, kKind) {}

CPictureElement* CPicturesFolder::AddPicture(LPCTSTR lpszPath) {
    if (!lpszPath) return nullptr;
    auto* p = new CPictureElement(FileTitleOf(lpszPath), this);
    AddChild(p);
    // The result is not passed on: the element stays in the folder and is returned even when the
    // file cannot be loaded.
    p->Load(lpszPath);
    return p;
}

void CPicturesFolder::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}

CPictureElement::CHooks& CPictureElement::Hooks() {
    static CHooks hooks;
    return hooks;
}

CPictureElement::CPictureElement() : m_pBitmap(new CDIBitmap) {}

CPictureElement::CPictureElement(LPCTSTR lpszName, CMElement* pParent)
    : CMElement(lpszName, pParent, kKind), m_pBitmap(new CDIBitmap) {}

CPictureElement::~CPictureElement() {
    // Called while the bitmap still exists, so a window showing this picture can be closed before
    // its data go.
    if (Hooks().pCloseFor) Hooks().pCloseFor(this);
    delete m_pBitmap;
}

BOOL CPictureElement::Load(LPCTSTR lpszPath) {
    return lpszPath && m_pBitmap->LoadFile(lpszPath) != 0;
}

void CPictureElement::Draw(CDC* pDC) {
    if (pDC) m_pBitmap->Draw(pDC, nullptr);
}

BOOL CPictureElement::ShowWindow() {
    // Without an open hook the answer is FALSE.
    return Hooks().pOpenFor ? Hooks().pOpenFor(this) : FALSE;
}

void CPictureElement::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    m_pBitmap->Serialize(ar);
}
