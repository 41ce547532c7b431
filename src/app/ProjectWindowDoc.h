// What the project document hands the document of a window it opens (data tables, networks, 3D
// model windows, text pads, containers, sensors). The window documents live above the
// application and implement this beside CDocument, so that the project document fills in their
// links without knowing their classes; each takes what it shows and ignores the rest.
#pragma once

#include "platform/base/Types.h"

struct AFX_CMDHANDLERINFO;
class CHSEAOptions;
class CObject;
class COleClientItem;
class COrvaneDoc;
class CWnd;

class IProjectWindowDoc {
public:
    // The project document the window belongs to.
    virtual void SetProjectDoc(COrvaneDoc* pDoc) = 0;
    // What the window shows: the table element, the network, the text pad or container element,
    // the imported model, the experimental data. Not owned.
    virtual void SetElement(CObject* pElement) {}
    // The data table window's display mode and the project's options.
    virtual void SetDisplayMode(int nMode) {}
    virtual void SetOptions(CHSEAOptions* pOptions) {}
    // The window that opened a data table and is told when a paste changed it.
    virtual void SetNotifyWnd(CWnd* pWnd) {}
    // A container window shows the item that was just inserted into its document.
    virtual void ShowNewItem(COleClientItem* pItem) {}

protected:
    ~IProjectWindowDoc() = default;
};

// A window that shows a part of the project and has no file of its own (a data table, a 3D
// model window) passes the project's Save and Save As, with their menu updates, to the project
// document, whose own routing (the run gate with it) answers them: saving from the main menu
// saves the project whatever window is active. Without a project document nobody answers them.
bool IsProjectSaveCommand(UINT nID);
BOOL RouteToProjectDoc(COrvaneDoc* pProjectDoc, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
