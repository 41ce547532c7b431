// CModelWindows: the open windows that belong to a model (its table windows, the run dialog of
// the automatic hybrid process, the experimental CLF check), one of each kind a model. The
// application keeps them so that models own no windows: a model being destroyed has its windows
// closed through the system context. The windows register how each kind is made.
#pragma once

#include "core/SystemContext.h"

class CMElement;
class CObject;
class CWnd;

class CModelWindows {
public:
    // Makes and creates the window of a kind for the model (pData for the error table); null
    // when it cannot be made.
    using Factory = CWnd* (*)(CObject* pModel, CWnd* pParent, CMElement* pData);
    // Installs how a kind is made (null: none); returns the previous one.
    static Factory SetFactory(EModelWindow nKind, Factory pFactory);

    // The model's window of the kind; null when none is open.
    static CWnd* Find(const CObject* pModel, EModelWindow nKind);
    // Registers a window (made with new) as the model's; its previous one is closed.
    static void Register(const CObject* pModel, EModelWindow nKind, CWnd* pWnd);
    // Shows the model's window of the kind, made when none is open; FALSE when it cannot be made.
    static BOOL Show(CObject* pModel, EModelWindow nKind, CWnd* pParent, CMElement* pData);
    // Destroys and deletes the model's window of the kind; FALSE when none was open.
    static BOOL Close(const CObject* pModel, EModelWindow nKind);
    // Closes every window of the model.
    static void CloseAll(const CObject* pModel);
    // Forgets the window without destroying or deleting it, when it is the model's window of
    // the kind (a window that ends itself); FALSE when it was not registered.
    static BOOL Forget(const CObject* pModel, EModelWindow nKind, const CWnd* pWnd);
    // Sends a message to the model's window of the kind and waits for it, from any thread (the
    // window's own thread handles it); 0 when none is open.
    static LRESULT Send(const CObject* pModel, EModelWindow nKind, UINT message, WPARAM wParam);
};
