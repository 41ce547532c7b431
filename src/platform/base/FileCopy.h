// Copying a file into a new file.
#pragma once

// Copies the file into a target that must not exist yet. 0 on success; otherwise the error
// number (EEXIST when the target exists), and no target is left behind.
int CopyToNewFile(const char* pszSource, const char* pszTarget);
