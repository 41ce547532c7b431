// Tree-item files (".hti"): one element with its subtree, written as an archive object with its
// class tag.
#pragma once

#include "platform/base/String.h"

class CMElement;

// Writes the element; the file is replaced only once the whole archive is written, so a failed
// save leaves the file that was there. 1, or 0 after an archive or file error.
BOOL SaveTreeItemFile(LPCTSTR lpszPath, CMElement* pElement);
// The experiment set read from the file (holding one reference for the caller), or null. A
// missing file gives null quietly; a file that holds anything else, or cannot be read, is
// reported by name.
CMElement* LoadTreeItemFile(LPCTSTR lpszPath);
