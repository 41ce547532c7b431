// The project document's import and export of the channel database.
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/TreeNode.h"
#include "daq/QtuChIO.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Time.h"

namespace OrvaneDocChannels_cpp {

// The run's parameters over the project's experimental data; false without it.
bool MakeParams(CHSEAProject* pProject, LPCTSTR lpszPath, CQtuChIO::CParams& params, CHSEADaqData*& pExpData) {
    pExpData = pProject ? pProject->GetDAQData(TRUE) : nullptr;
    if (!pExpData) return false;
    params.m_strPath = lpszPath;
    params.m_pChDB = pExpData->GetQtuChDB();
    params.m_pSensors = pExpData->GetSensorProject();
    params.m_pSubsystems = &pProject->GetSubsystemTable();
    return params.m_pChDB && params.m_pSensors;
}

// Whether the run got as far as reading the file: no item says that it could not be opened.
bool WasRead(const CQtuChIO::CErrRep& rep) {
    for (int i = 0; i < rep.GetCount(); ++i) {
        int nKind = rep.GetAt(i).m_nKind;
        if (nKind < CQtuChIO::kErrMissing || nKind > CQtuChIO::kErrBundle) return false;
    }
    return true;
}

} // namespace OrvaneDocChannels_cpp

BOOL COrvaneDoc::ImportQtuChannelSettings(LPCTSTR lpszPath) {
    CQtuChIO::CParams params;
    CHSEADaqData* pExpData = nullptr;
    if (!OrvaneDocChannels_cpp::MakeParams(m_pProject, lpszPath, params, pExpData)) return FALSE;
    CQtuChIO io;
    io.SetParams(&params);
    CString strVersion;
    BOOL bResult = io.Import(strVersion);
    if (bResult) {
        if (auto* pAccessor = dynamic_cast<ITreeNodeAccessor*>(static_cast<CMElement*>(pExpData)))
            if (CTreeNode* pRoot = pAccessor->GetTreeNode())
                if (CTreeNode* pNode = pRoot->GetNode("IMPORTED FILE\\QTU CHANNEL SETTING", FALSE, TRUE, nullptr)) {
                    pNode->RemoveAllChildren();
                    pNode->AddChild("IMPORTED FILE VERSION", strVersion, nullptr);
                }
    }
    // The records are replaced whenever the file was read, also when some lines were refused.
    if (OrvaneDocChannels_cpp::WasRead(*io.GetErrRep())) SetModifiedFlag(TRUE);
    CString strReport;
    io.GetErrRep()->GetReport(strReport);
    ShowOutputText(strReport);
    return bResult;
}

BOOL COrvaneDoc::ExportQtuChannelSettings(LPCTSTR lpszPath) {
    CQtuChIO::CParams params;
    CHSEADaqData* pExpData = nullptr;
    if (!OrvaneDocChannels_cpp::MakeParams(m_pProject, lpszPath, params, pExpData)) return FALSE;
    CQtuChIO io;
    io.SetParams(&params);
    CString strTitle;
    strTitle.Format("%s %s [QTU Ch-Setting]", CTime::GetCurrentTime().Format("%m/%d/%Y %H:%M").GetString(),
                    GetAppVersionText().GetString());
    BOOL bResult = io.Export(strTitle);
    CString strReport;
    io.GetErrRep()->GetReport(strReport);
    ShowOutputText(strReport);
    return bResult;
}
