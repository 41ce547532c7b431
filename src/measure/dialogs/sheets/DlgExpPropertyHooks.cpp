// Where the experiment property sheets and the picture dialogs are
// reached from: the measurement document's properties (2071) and pictures (2579) commands, the project document's pictures
// command (2579, with the subsystem the document's picker chose), and the main frame's idle
// update of the sheets registered per object.
#include <memory>
#include <vector>

#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/SubsystemTable.h"
#include "daq/dialogs/ExpDataTools.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "measure/dialogs/sheets/DlgExpProperty.h"
#include "measure/dialogs/sheets/DlgIEProperty.h"

namespace DlgExpPropertyHooks_cpp {

// The sheet of the measurement document's properties command: edit mode with masses/volumes
// editable, the experiment's kind choosing the sheet.
template <class TModal>
class CPropertySheet : public CExpDoc::IExpSheet {
public:
    template <class TSetUp>
    explicit CPropertySheet(TSetUp setUp) : m_Modal(nullptr) {
        setUp(m_Modal.GetDialog());
    }
    INT_PTR DoModal() override { return m_Modal.GetDialog().DoModal(); }
    BOOL HasChanges() override { return m_Modal.GetDialog().IsChanged() ? TRUE : FALSE; }
    void Apply() override { m_Modal.GetDialog().ApplyChanges(); }
    CString GetInfoText() override { return m_Modal.GetDialog().m_strComment; }

private:
    TModal m_Modal;
};

std::unique_ptr<CExpDoc::IExpSheet> CreatePropertySheet(CExpDoc*, CDAQExperiment* pExperiment, BOOL bIE) {
    CHSEAProject* pProject = theApp.GetCurrentProject();
    if (bIE)
        return std::make_unique<CPropertySheet<CDlgIEProperty::CModal>>(
            [&](CDlgIEProperty& dlg) { dlg.SetContext(1, pProject, pExperiment, 1, nullptr); });
    return std::make_unique<CPropertySheet<CDlgExpProperty::CModal>>(
        [&](CDlgExpProperty& dlg) { dlg.SetContext(pExperiment, pProject, 1, 1); });
}

void ShowPicturesOf(CExpDoc*, const CHSEASubsystemTable& names) {
    std::vector<CString> list;
    for (int i = 0; i < names.GetCount(); i++) list.push_back(names.GetAt(i));
    ShowSubsystemPictures(theApp.GetCurrentProject(), list, nullptr);
}

BOOL RunDaqPicture(UINT, COrvaneDoc*, CHSEADaqData*, LPCTSTR lpszSubsystem) {
    if (!lpszSubsystem || !*lpszSubsystem) return FALSE;
    CDlgDaqPicture dlg(lpszSubsystem, nullptr);
    dlg.DoModal();
    return TRUE;
}

const bool g_bExpPropertyHooksInstalled = [] {
    CExpDoc::CHooks& hooks = CExpDoc::Hooks();
    if (!hooks.pCreatePropertySheet) hooks.pCreatePropertySheet = &CreatePropertySheet;
    if (!hooks.pShowSubsystemPictures) hooks.pShowSubsystemPictures = &ShowPicturesOf;
    AddExpDataTool({COrvaneDoc::kCmdDaqPicture}, &RunDaqPicture);
    CMainFrame::AddIdleSheetSource(&CDlgExpProperty::GetAll);
    CMainFrame::AddIdleSheetSource(&CDlgIEProperty::GetAll);
    return true;
}();

} // namespace DlgExpPropertyHooks_cpp
