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
