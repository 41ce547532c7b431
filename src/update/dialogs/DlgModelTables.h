// The modeless table dialogs of a Hybrid SEA model, one of each a model: the global CLF table
// (template 5235), the error table (5222, DlgErrTable.h) and the CLF dip table (5277,
// DlgClfDipTable.h). The
// model opens and closes them through the application's window registry (the loop table,
// solver/dialogs/DlgLoopTable.h, is made there the same way).
#pragma once

#include "platform/ui/Dialog.h"
#include "update/dialogs/DlgClfDipTable.h"
#include "update/dialogs/DlgErrTable.h"
#include "update/dialogs/DlgModelTable.h"

class CHSEAModelData;
class CMElement;

class CDlgGClfTable : public CDlgModelTable {
public:
    enum { IDD = 5235 };
    CDlgGClfTable(CHSEAModelData* pModel, CWnd* pParent) : CDlgModelTable(IDD, pModel, pParent) {}
};

// The experimental CLF check dialog of a model, one per model.
class CDlgExpClfCheck : public CDialog {
public:
    // The model's dialog; null when none is open.
    static CDlgExpClfCheck* FindForModel(const CHSEAModelData* pModel);
    // Destroys and deletes the model's dialog; nothing when there is none.
    static void CloseForModel(const CHSEAModelData* pModel);
    // Registers a dialog (made with new) as the model's; the model's previous one is closed.
    static void RegisterForModel(const CHSEAModelData* pModel, CDlgExpClfCheck* pDialog);

    CDlgExpClfCheck() = default;
};
