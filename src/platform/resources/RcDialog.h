// DIALOG and DIALOGEX resources: a dialog template (style, caption, font, size in dialog units)
// and its controls, in template order, with the styles the resource compiler gives them.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/String.h"

struct RcDialogItem {
    CString className;     // "Button", "Edit", "Static", "ComboBox", "ListBox", "ScrollBar", or as named
    CString text;          // title text
    UINT nTextID = 0;      // title given as a resource id (ICON controls), else 0
    UINT nID = 0;          // control id (IDC_STATIC is 0xFFFFFFFF)
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpID = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct RcDialogTemplate {
    bool bExtended = false;  // DIALOGEX
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpID = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    CString caption;
    CString className;
    CString menuName;
    UINT nMenuID = 0;
    bool bHasFont = false;
    WORD pointSize = 8;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 1;
    CString typeface;
    std::vector<RcDialogItem> items;
};

// The template nIDTemplate of the current language resources (DIALOGEX or DIALOG); null when
// there is none. The template stays valid while the caller holds the pointer.
std::shared_ptr<const RcDialogTemplate> AfxFindDialogTemplate(UINT nIDTemplate);
