// CDlgReplaceAsea (template 5354): asks whether a newly imported analytical model replaces the
// project's one when their subsystems differ. Choosing "replace" lists the subsystems only the
// new model has and those only the old one has; choosing "keep" empties the lists. OK is enabled
// once a choice is made, so that OK never passes as a replacement that did not happen.
#pragma once

#include "platform/ui/Dialog.h"

class CHSEASubsystemTable;

class CDlgReplaceAsea : public CDialog {
public:
    enum { IDD = 5354 };
    enum { choiceNone = -1, choiceReplace = 0, choiceKeep = 1 };

    // No choice, no tables.
    explicit CDlgReplaceAsea(CWnd* pParent = nullptr);

    // The names only the new model has and those only the old one has (not owned; they outlive
    // the dialog). Call before DoModal.
    void SetSubsystemTables(const CHSEASubsystemTable* pAdded, const CHSEASubsystemTable* pRemoved);

    // After IDOK: choiceReplace or choiceKeep.
    int m_nChoice = choiceNone;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnReplace();
    afx_msg void OnKeep();
    void FillLists(bool bWithNames);
    DECLARE_MESSAGE_MAP()

    const CHSEASubsystemTable* m_pAdded = nullptr;
    const CHSEASubsystemTable* m_pRemoved = nullptr;
};
