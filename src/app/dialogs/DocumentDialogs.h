// The dialogs of the windows that the project document's commands and operations open:
// InstallDocumentDialogs puts them into the document's window hooks; it runs when the windows
// library is loaded, and the program calls it once more at start-up.
#pragma once

void InstallDocumentDialogs();
