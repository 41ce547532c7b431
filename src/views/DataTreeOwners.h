// The data tree's hooks whose owners are the project root and the project document (copies,
// data-set files, imports of Excel or text data, new general data) and the data-set dialogs of
// the windows. InstallDataTreeOwners fills them; the program calls it at start-up.
#pragma once

void InstallDataTreeOwners();
