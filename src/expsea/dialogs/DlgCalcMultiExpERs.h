// CDlgCalcMultiExpERs (dialog 20516, modal): the input subsystems for the multi-experiment
// energy-ratio calculation of the project. OK needs at least two checked names (message 7666
// otherwise, and the dialog stays); the caller then reads GetChosen.
#pragma once

#include <memory>

#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CHSEADaqData;
class CHSEAProject;

class CDlgCalcMultiExpERs : public CDialog {
public:
    enum { IDD = 20516, IDC_LIST = 4210 };
    enum : UINT { IDS_TOO_FEW = 7666 };

    CDlgCalcMultiExpERs(CHSEAProject* pProject, CWnd* pParent);
    ~CDlgCalcMultiExpERs() override;

    // The checked names in list order (filled on OK).
    CHSEASubsystemTable& GetChosen() { return *m_pChosen; }
    CCheckListBox& GetList() { return m_List; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CHSEAProject* m_pProject;
    CHSEADaqData* m_pData = nullptr;
    CCheckListBox m_List;
    std::unique_ptr<CHSEASubsystemTable> m_pChosen;
};
