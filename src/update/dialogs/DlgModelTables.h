// The modeless table dialogs of a Hybrid SEA model, one of each a model: the global CLF table
// (template 5235, DlgGClfTable.h), the error table (5222, DlgErrTable.h) and the CLF dip table
// (5277, DlgClfDipTable.h). The model opens and closes them through the application's window
// registry (the loop table, solver/dialogs/DlgLoopTable.h, is made there the same way); the
// experimental CLF check (DlgExpClfCheck.h) is kept there too.
#pragma once

#include "update/dialogs/DlgClfDipTable.h"
#include "update/dialogs/DlgErrTable.h"
#include "update/dialogs/DlgExpClfCheck.h"
#include "update/dialogs/DlgGClfTable.h"
