// The pictures of a measured project: the "Pictures" folder and its picture elements, each
// owning one bitmap stored with the project in the .daq file.
#pragma once

#include "core/MElement.h"

class CDC;
class CDIBitmap;
class CPictureElement;

class CPicturesFolder : public CMElement {
    DECLARE_SERIAL(CPicturesFolder)
public:
    enum { kKind = 17 };
    CPicturesFolder();
    explicit CPicturesFolder(CMElement* pProject);
    // Null for a null path; otherwise a new picture named with the file title, added last, then
    // loaded (an unreadable file leaves it empty).
    CPictureElement* AddPicture(LPCTSTR lpszPath);
    void Serialize(CArchive& ar) override;
};

class CPictureElement : public CMElement {
    DECLARE_SERIAL(CPictureElement)
public:
    enum { kKind = 18 };
    // The picture window of the windows layer: open for an element (FALSE when one is open
    // already) and close.
    struct CHooks {
        BOOL (*pOpenFor)(CPictureElement* pElement) = nullptr;
        void (*pCloseFor)(CPictureElement* pElement) = nullptr;
    };
    static CHooks& Hooks();

    CPictureElement();
    CPictureElement(LPCTSTR lpszName, CMElement* pParent);
    ~CPictureElement() override;

    BOOL Load(LPCTSTR lpszPath);
    virtual void Draw(CDC* pDC);
    // Opens the picture window; FALSE when it is open already or no window layer is installed.
    BOOL ShowWindow();
    CDIBitmap* GetBitmap() const { return m_pBitmap; }

    void Serialize(CArchive& ar) override;

private:
    CDIBitmap* m_pBitmap = nullptr;
};

// The file name without folder and extension.
CString FileTitleOf(LPCTSTR lpszPath);
