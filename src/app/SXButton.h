// CSXButton: a push button with an icon or bitmap, a text, an optional coloured corner mark and a
// default-button frame. With the owner-draw style it draws itself (DrawItem); a button without
// it shows the icon given to SetIcon in place of its text (the dialogs' browse buttons).
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DC.h"

#define WM_SXBUTTON_DEFAULT (WM_USER + 1)

class CSXButton : public CButton {
public:
    CSXButton() = default;
    ~CSXButton() override;

    using CButton::SetIcon;
    // Icon resource nIconID at cx by cy pixels. 0 when the resources have no such icon.
    BOOL SetIcon(UINT nIconID, int cx, int cy);
    // Bitmap resource nID scaled to cx by cy, with a disabled copy; 0 when either cannot be made.
    BOOL SetBitmap(UINT nID, int cx, int cy);
    // The same, with the mask colour shown as the button face (white in the disabled copy); a
    // host that reads no pictures gets the copies unmapped.
    BOOL SetMaskedBitmap(UINT nID, int cx, int cy, COLORREF clrMask);
    void SetColorTab(COLORREF clr);
    // Tells the owner (or the parent) with message 1025 and the button's id; the old flag.
    BOOL SetDefault(BOOL bDefault);
    int SetImageOffset(int n);
    int SetTextOffset(int n);
    CPoint SetImagePos(CPoint p);
    CPoint SetTextPos(CPoint p);
    BOOL IsDefault() const { return m_bDefault; }

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    // The focus rectangle drawn for an item rectangle: inside it by min(3, min(w, h) / 4).
    static CRect FocusRect(const CRect& rcItem);

private:
    // Takes both bitmaps as the button's images (cx by cy); FALSE, and both deleted, when
    // either is missing.
    BOOL TakeBitmaps(HBITMAP hNormal, HBITMAP hDisabled, int cx, int cy);
    void Release();
    void Repaint();

    BOOL m_bAutoLayout = TRUE;
    CPoint m_ptImage{-1, -1};
    CPoint m_ptText{-1, -1};
    int m_nImageOffset = 4;
    int m_nTextOffset = 8;
    HICON m_hIcon = nullptr;  // owned
    HBITMAP m_hBitmap = nullptr;
    HBITMAP m_hDisabled = nullptr;
    CSize m_imageSize;
    BOOL m_bColorTab = FALSE;
    COLORREF m_clrTab = 0;
    BOOL m_bDefault = FALSE;
    UINT m_nLastAction = 0;
    UINT m_nLastState = 0;
};
