// The loop table of a Hybrid SEA model (template 5275), a modeless dialog the model keeps one
// of. So far only its frame.
#pragma once

#include "update/dialogs/DlgModelTables.h"

class CDlgLoopTable : public CDlgModelTable {
public:
    enum { IDD = 5275 };
    CDlgLoopTable(CHSEAModelData* pModel, CWnd* pParent) : CDlgModelTable(IDD, pModel, pParent) {}
};
