// CDlgCompearExpSpl (dialog 5286, modal): one acoustic cavity of the experimental SEA data and
// any number of source subsystems (the project's networks) for the comparison of the real and
// the experimental sound pressure level. CompareFor runs the whole command.
#pragma once

#include <memory>

#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CHSEADaqData;
class CHSEAProject;
class CMultiVectorFunction;

class CDlgCompearExpSpl : public CDialog {
public:
    enum { IDD = 5286, IDC_TARGET = 4365, IDC_SOURCES = 4210 };
    // Why the comparison made nothing: no source ticked, the target no cavity of the imported
    // model, a missing IE energy (%s the subsystem), a missing ER (%s the source, %s the cavity).
    enum { IDS_NO_SOURCE = 9350, IDS_NOT_A_CAVITY = 9351, IDS_NO_IE_ENERGY = 9352, IDS_NO_ENERGY_RATIO = 9353 };

    CDlgCompearExpSpl(CHSEAProject* pProject, CWnd* pParent);
    ~CDlgCompearExpSpl() override;

    // The data tree's command: without experimental data message 7257 and null; otherwise the
    // dialog, and on OK the data set's comparison of the target with the ticked sources, which
    // is announced with hint 2002. Null on Cancel, or when the data set makes no result, which a
    // message explains.
    static CMultiVectorFunction* CompareFor(CHSEAProject* pProject, CWnd* pParent);

    CHSEADaqData* GetData() const { return m_pData; }
    const CString& GetTarget() const { return m_strTarget; }
    CHSEASubsystemTable& GetSources() { return *m_pSources; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Takes the ticked sources and closes; with none ticked it says so and stays open.
    void OnOK() override;
    afx_msg void OnSelectTarget();
    DECLARE_MESSAGE_MAP()

private:
    CHSEAProject* m_pProject;
    CHSEADaqData* m_pData = nullptr;
    CString m_strTarget;
    std::unique_ptr<CHSEASubsystemTable> m_pSources;
    CComboBox m_Target;
    CCheckListBox m_Sources;
};
