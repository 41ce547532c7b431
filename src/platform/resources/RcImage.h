// BITMAP, ICON and CURSOR resources: a picture file (PNG, BMP, ICO or CUR) named by the
// resource script, relative to the script's folder.
#pragma once

#include "platform/base/String.h"

struct RcImageFile {
    CString path;  // full path of the picture file
};

// The file of the picture resource nID of type pszType ("BITMAP", "ICON", "CURSOR") in the
// current language resources; false when there is none.
bool AfxFindImageResource(const char* pszType, UINT nID, CString& path);

// Width and height of a PNG, BMP, ICO or CUR file (the first image of an icon file); false when
// the file cannot be read or is of another kind.
bool AfxReadImageSize(const char* pszPath, int& cx, int& cy);
