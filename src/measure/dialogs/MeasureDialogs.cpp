// The windows of the measurement experiment's services: the choice among several matching data
// files through the list selection dialog, and the measurement document's choice of projects
// through the check-list selection.
#include <vector>

#include "app/dialogs/DlgSelectItem.h"
#include "app/dialogs/DlgSelectItems.h"
#include "measure/ExpDoc.h"
#include "measure/DAQExperiment.h"

namespace {

int ChooseDataFile_MeasureDialogs(const std::vector<CString>& paths) {
    CDlgSelectItems dialog;
    for (std::size_t i = 0; i < paths.size(); i++) dialog.AddItem(paths[i], reinterpret_cast<void*>(i + 1));
    if (dialog.DoModal() != IDOK) return -1;
    const auto nChosen = reinterpret_cast<std::size_t>(dialog.GetResultData());
    return nChosen == 0 ? -1 : static_cast<int>(nChosen - 1);
}

// The projects of the measurement window, none checked, titled with the string; IDOK with the
// checked indexes.
INT_PTR SelectProjects_MeasureDialogs(UINT nTitleID, const std::vector<CString>& names, std::vector<int>& chosen) {
    CDlgSelectItem dialog;
    dialog.m_strCaption = LoadText(nTitleID);
    for (std::size_t i = 0; i < names.size(); i++) dialog.m_Items.Add(names[i], 0, reinterpret_cast<void*>(i + 1));
    if (dialog.DoModal() != IDOK) return IDCANCEL;
    std::vector<void*> data;
    dialog.m_Items.GetCheckedData(data);
    chosen.clear();
    for (void* p : data) chosen.push_back(static_cast<int>(reinterpret_cast<std::size_t>(p) - 1));
    return IDOK;
}

const bool g_bMeasureDialogsInstalled = [] {
    CDAQExperiment::Hooks().pChooseDataFile = &ChooseDataFile_MeasureDialogs;
    CExpDoc::Hooks().pSelectItems = &SelectProjects_MeasureDialogs;
    return true;
}();

} // namespace
