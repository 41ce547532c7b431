// The windows of the measurement experiment's services: the choice among several matching data
// files through the list selection dialog.
#include <vector>

#include "app/dialogs/DlgSelectItems.h"
#include "measure/DAQExperiment.h"

namespace {

int ChooseDataFile_MeasureDialogs(const std::vector<CString>& paths) {
    CDlgSelectItems dialog;
    for (std::size_t i = 0; i < paths.size(); i++) dialog.AddItem(paths[i], reinterpret_cast<void*>(i + 1));
    if (dialog.DoModal() != IDOK) return -1;
    const auto nChosen = reinterpret_cast<std::size_t>(dialog.GetResultData());
    return nChosen == 0 ? -1 : static_cast<int>(nChosen - 1);
}

const bool g_bMeasureDialogsInstalled = [] {
    CDAQExperiment::Hooks().pChooseDataFile = &ChooseDataFile_MeasureDialogs;
    return true;
}();

} // namespace
