// The base of the modeless table dialogs of a Hybrid SEA model: made over the model and a parent
// window, created from its template as the parent's child.
#pragma once

#include "platform/ui/Dialog.h"

class CHSEAModelData;

class CDlgModelTable : public CDialog {
public:
    CDlgModelTable(UINT nIDTemplate, CHSEAModelData* pModel, CWnd* pParent)
        : CDialog(nIDTemplate, pParent), m_pModel(pModel), m_pParent(pParent) {}
    CHSEAModelData* GetModel() const { return m_pModel; }
    // Creates the window from the template as a child of the parent given at construction.
    BOOL CreateTable() { return Create(GetTemplateID(), m_pParent); }

protected:
    CHSEAModelData* m_pModel;  // not owned
    CWnd* m_pParent;
};
