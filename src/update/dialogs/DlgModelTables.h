// The modeless table dialogs of a Hybrid SEA model, one of each a model: the global CLF table
// (template 5235), the error table (5222) and the CLF dip table (5277). So far they show only
// their frame; the model opens and closes them through the application's window registry (the
// loop table, solver/dialogs/DlgLoopTable.h, is made there the same way).
#pragma once

#include "platform/ui/Dialog.h"

class CHSEAModelData;
class CMElement;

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

class CDlgGClfTable : public CDlgModelTable {
public:
    enum { IDD = 5235 };
    CDlgGClfTable(CHSEAModelData* pModel, CWnd* pParent) : CDlgModelTable(IDD, pModel, pParent) {}
};

class CDlgErrTable : public CDlgModelTable {
public:
    enum { IDD = 5222 };
    CDlgErrTable(CHSEAModelData* pModel, CWnd* pParent) : CDlgModelTable(IDD, pModel, pParent) {}
    // The data shown; handed over before the window is created.
    void SetData(CMElement* pData) { m_pData = pData; }
    CMElement* GetData() const { return m_pData; }

private:
    CMElement* m_pData = nullptr;  // not owned
};

class CDlgClfDipTable : public CDlgModelTable {
public:
    enum { IDD = 5277 };
    CDlgClfDipTable(CHSEAModelData* pModel, CWnd* pParent) : CDlgModelTable(IDD, pModel, pParent) {}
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
