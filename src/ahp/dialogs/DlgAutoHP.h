// The run dialog of the automatic hybrid process, one per model. So far only its registration
// by model in the application's window registry, which closes it with the model.
#pragma once

#include "platform/ui/Dialog.h"

class CHSEAModelData;

class CDlgAutoHP : public CDialog {
public:
    CDlgAutoHP() = default;

    static CDlgAutoHP* FindForModel(const CHSEAModelData* pModel);
    // Registers a dialog (made with new) for the model; a previous one is destroyed.
    static void RegisterForModel(const CHSEAModelData* pModel, CDlgAutoHP* pDialog);
    // Deletes the model's dialog (window and object) and removes the registration.
    static void DestroyForModel(const CHSEAModelData* pModel);
};
