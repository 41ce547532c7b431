// The rule "every change of the project marks it modified" for automation. Every call through
// IDispatch that may change something (a method, a property put) passes one watch in the
// dispatch layer. The first such call while the project document is not modified keeps the
// project's stored form (its archive, as a save writes it); whenever the document is then asked
// whether it is modified (a save question, Quit, the Modified property), the project's stored
// form is compared with the kept one, and a difference marks the document modified. So a member
// added later falls under the rule without a word; a member that changes nothing (a reader, a
// refused call, a change back to what was there, a call on an object the project does not hold)
// marks nothing; and a property get costs nothing. A call that starts a run of the automatic
// hybrid process marks the document modified at once (the run changes the project beside the
// calls and clears the mark with its saves). The watch works on the user-interface thread, where
// every call through IDispatch runs.
#pragma once

#include "platform/base/Types.h"

class COrvaneDoc;

// Installs the watch in the dispatch layer (once; the application's construction does it).
void InstallAutomationChangeWatch();

// Marks the document modified when calls watched since it was last clean changed its project
// (COrvaneDoc::IsModified asks this before it answers). Nothing is compared while a run of the
// automatic hybrid process is under way.
void ResolveAutomationChanges(COrvaneDoc* pDoc);

// The document's modified flag was set (COrvaneDoc::SetModifiedFlag tells it). Set, the watch
// has nothing to find; cleared (a save, a client that says so), the project as it stands is the
// clean state that the calls after it are compared with.
void OnProjectModifiedFlagSet(COrvaneDoc* pDoc, BOOL bModified);
