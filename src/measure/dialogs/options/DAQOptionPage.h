// The protocol that the pages of the measurement options sheet share: each reads the
// experiment, its options, the document and the mode through the sheet; IsModified tells
// whether a field differs from the value it stands for, Apply writes the fields, and the
// default button (4405) writes the page's registry defaults from its fields. The default
// button leaves the experiment's options alone: only OK applies anything, so Cancel and the
// results question of the measurement document keep their meaning.
#pragma once

#include "platform/ui/PropertySheet.h"

class CDAQExperiment;
class CDAQOptions;
class CExpDoc;
class CExpProject;
class CPSheetDAQOptions;

class CDAQOptionPage : public CPropertyPage {
    DECLARE_DYNAMIC(CDAQOptionPage)
public:
    enum { IDC_SAVE_DEFAULTS = 4405, kMsgDefaultsNotSaved = 1066 };

    explicit CDAQOptionPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

    virtual BOOL IsModified() { return FALSE; }
    virtual void Apply() {}

    // The default button: the controls into the fields, then the page's registry values from
    // a copy of the options that carries the fields. Disabled on success, message 1066 on
    // failure.
    void SaveAsDefault();

    CPSheetDAQOptions* m_pDAQSheet = nullptr;

protected:
    CDAQExperiment* Experiment() const;
    CDAQOptions* Options() const;
    CExpDoc* Document() const;
    int Mode() const;
    // The measured project loaded in the experiment, or null.
    CExpProject* LoadedProject() const;

    // The fields into an options object (the copy the default button writes from).
    virtual void StoreFields(CDAQOptions& /*options*/) {}
    // The page's registry writer; FALSE on failure.
    virtual BOOL WriteDefaults(CDAQOptions& /*options*/) { return TRUE; }
    // After the writer succeeded.
    virtual void OnDefaultsSaved() {}

    void EnableControl(int nID, BOOL bEnable);
    void ShowControl(int nID, BOOL bShow);
    // The default button enabled again after a change, in mode 0.
    void EnableDefaultsOnChange();
    afx_msg void OnSaveAsDefault();
    DECLARE_MESSAGE_MAP()
};
