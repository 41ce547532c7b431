// The project document's velocity-data consistency checks: the second check, the majority vote,
// the automatic sequence and the VDC result table.
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "update/AutoVDConsistency.h"
#include "update/VDC2.h"
#include "update/VDCOutput.h"

// Each routine takes the measurement data with GetDAQData(FALSE) and gives up with 0 or FALSE when
// there is no project or no data. RunVDC2 and RunAutoVDConsistency work in two stages, calculate
// and then apply; both must return exactly 1 before the document is marked modified. RunAVDCS
// hands back the result of its own sequence, while ShowVDCReport changes no flag and just passes
// text to theApp.Output.
int COrvaneDoc::RunVDC2() {
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pExpData) return 0;
    CVDC2 check(theApp.GetLogFolder());
    tagVDC2INPUT input;
    input.pBands = m_pProject->GetOctaveManager();
    pExpData->CollectByClass(RUNTIME_CLASS(CHSEAExp), input.list);
    check.SetInput(&input);
    if (check.Run() != 1 || check.Apply() != 1) return 0;
    SetModifiedFlag();
    return 1;
}

int COrvaneDoc::RunAutoVDConsistency() {
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pExpData) return 0;
    CMElementList found;
    pExpData->CollectByClass(RUNTIME_CLASS(CDAQExperiment), found);
    std::vector<CDAQExperiment*> list;
    for (int i = 0; i < found.GetCount(); i++)
        list.push_back(static_cast<CDAQExperiment*>(found.GetAt(i)));
    found.RemoveAll();
    CAutoVDConsistency consistency(theApp.GetLogFolder());
    consistency.SetExperiments(list);
    consistency.FilterExperiments();
    if (consistency.Run() != 1 || consistency.ApplyAll() != 1) return 0;
    SetModifiedFlag();
    return 1;
}

int COrvaneDoc::RunAVDCS() {
    if (!m_pProject || !m_pProject->GetDAQData(FALSE)) return 0;
    // The data test above is only a gate: the temporary CAVDCS receives neither the data nor this
    // document.
    return CAVDCS().Run();
}

BOOL COrvaneDoc::ShowVDCReport() {
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pExpData) return FALSE;
    CVDCOutput output(pExpData);
    output.Run();
    CString strText = output.GetText();
    // The error line stands only when an experiment could not be read.
    if (!output.GetUnreadList().empty()) {
        // Added after the result text, not in place of it; two unread entries give this line and
        // then one line for each.
        strText += "\r\n\r\n[error] The file does not exist, or failed to read data.\r\n";
        for (const CString& strEntry : output.GetUnreadList())
            strText += strEntry + "\r\n";
    }
    theApp.Output(strText);
    return TRUE;
}
