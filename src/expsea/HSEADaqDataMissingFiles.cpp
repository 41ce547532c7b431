// The listing of the measurement runs whose measured data files cannot be found in the
// experimental data folder.
#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/UiHost.h"

namespace HSEADaqDataMissingFiles_cpp {

constexpr UINT IDS_MISSING_HEADING = 7408;
constexpr UINT IDS_MISSING_NOTICE = 7409;

// Appends the line of every run at or below the element whose data file matches no file of the
// folder tree; a run's own children are not walked.
void ListMissing(CMElement* pElement, const CString& strFolder, CString& strReport, int& nMissing) {
    if (auto* pRun = dynamic_cast<CDAQExperiment*>(pElement)) {
        // A run that was never given a file name looks for the files its default pattern names.
        CString strName = pRun->GetDAQFileName();
        if (strName.IsEmpty()) strName = pRun->GetDefaultDAQFilePattern();
        CStringList found;
        if (!strFolder.IsEmpty() && CGfxUtil::FindFiles(strFolder, strName, found, -1)) return;
        // The run also finds a file of its default name with the ID cut short.
        const CString strShort = strName == pRun->GetDefaultDAQFilePattern() ? pRun->GetShortIDDAQFilePattern() : CString();
        if (!strFolder.IsEmpty() && !strShort.IsEmpty() && CGfxUtil::FindFiles(strFolder, strShort, found, -1)) return;
        strName.Remove('*');
        CString strLine;
        strLine.Format("%s-%s\t#%d\t%s\r\n", pRun->GetExpID().GetString(), pRun->GetExpName().GetString(),
                       pRun->GetSerialNumber(), strName.GetString());
        strReport += strLine;
        ++nMissing;
        return;
    }
    for (int i = 0; i < pElement->GetChildCount(); i++)
        if (CMElement* pChild = pElement->GetChild(i)) ListMissing(pChild, strFolder, strReport, nMissing);
}

}  // namespace HSEADaqDataMissingFiles_cpp

int CHSEADaqData::ListMissingDataFiles(CMElement* pElement) {
    using namespace HSEADaqDataMissingFiles_cpp;
    if (!pElement) return -1;
    CString strNotice;
    strNotice.LoadString(IDS_MISSING_NOTICE);
    if (AfxMessageBox(strNotice, MB_OK | MB_ICONINFORMATION) != IDOK) return -1;
    CWaitCursor wait;
    ISystemContext& context = GetSystemContext();
    context.ClearOutput();
    CString strReport;
    strReport.LoadString(IDS_MISSING_HEADING);
    int nMissing = 0;
    ListMissing(pElement, context.GetExpDataFolder(-1), strReport, nMissing);
    context.Output(strReport);
    return nMissing;
}
