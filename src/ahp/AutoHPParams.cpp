// The parameter record of a run: AHP_PARAMS_<now>.txt in the log folder, the settings as sheet
// keys and their values, one per line (tab-separated, CR LF), so that its key lines pasted into a
// worksheet give the AHP_PARAMS sheet back.
#include <memory>

#include "ahp/AHPLogs.h"
#include "ahp/AHPVersion.h"
#include "ahp/AutoHP.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/base/Time.h"
#include "solver/ModClf.h"
#include "solver/SEAModelData.h"

namespace {

constexpr UINT IDS_EXE_TIME_FORMAT = 8144;

// A subsystem as the sheet names it: a run holds its names with their wave signs, the sheet
// (and its import) takes the names of the project's subsystem table. A name the table does not
// hold with or without its sign is written as it is.
CString ParamsSheetName(const CString& strName) {
    CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems();
    if (!pTable || pTable->Index(strName, 0) >= 0) return strName;
    const CString strBare = CGfxUtil::WithoutWaveSuffix(strName);
    return pTable->Index(strBare, 0) >= 0 ? strBare : strName;
}

void WriteParamsGroups(CDbgFile* pFile, LPCTSTR lpszKey,
                       const std::vector<std::unique_ptr<CHSEASubsystemTable>>& groups, const CAutoHP& ahp) {
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (int i = 0; groups[g] && i < groups[g]->GetCount(); ++i) {
            const CString& strName = groups[g]->GetName(i);
            CDbgFile::Write(pFile, "%s\t%d\t%s\t%g\n", lpszKey, static_cast<int>(g),
                            ParamsSheetName(strName).GetString(), ahp.GetTargetValue(strName));
        }
}

}  // namespace

double CAutoHP::GetTargetValue(LPCTSTR lpszSubsystem) const {
    const auto it = m_mapTargetValue.find(CString(lpszSubsystem ? lpszSubsystem : ""));
    return it == m_mapTargetValue.end() ? 0.0 : it->second;
}

void CAutoHP::WriteAHPParams() {
    const CString strPath = GetAHPLogPath("AHP_PARAMS", m_strStamp);
    if (strPath.IsEmpty()) return;
    CDbgFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText)) return;
    ISystemContext& context = GetSystemContext();
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    auto centre = [pBands](int nBand) {
        return pBands && nBand >= 0 && nBand < pBands->GetCount() ? pBands->GetFrequency(nBand) : 0.0;
    };

    CDbgFile::Write(&file, "PROJECT_FILE_NAME=%s\n", context.GetProjectPathName().GetString());
    CString strTime;
    if (const long long nTime = context.GetProgramFileTime(); nTime != 0) {
        CString strFormat;
        strFormat.LoadString(IDS_EXE_TIME_FORMAT);
        strTime = CTime(nTime).Format(strFormat);
    }
    CDbgFile::Write(&file, "AHP_FC_VERSION=%s;EXE_NAME=%s;EXE_FILE_VERSION=%s;EXE_PRODUCT_VERSION=%s;EXE_DATE_TIME=%s\n",
                    GetAHPFCVersion().GetString(), context.GetProgramFileName().GetString(),
                    context.GetProgramVersion().GetString(), context.GetProductVersion().GetString(), strTime.GetString());
    for (UINT nBand : FREQ) CDbgFile::Write(&file, "%s\t%g\n", "FREQ", centre(static_cast<int>(nBand)));
    for (int i = 0; i < TARGET_SUBSYSTEM.GetCount(); ++i)
        CDbgFile::Write(&file, "%s\t%s\n", "TARGET_SUBSYSTEM", ParamsSheetName(TARGET_SUBSYSTEM.GetName(i)).GetString());
    CDbgFile::Write(&file, "%s\t%d\n", "TARGET_REPEAT_COUNT", TARGET_REPEAT_COUNT);
    CDbgFile::Write(&file, "%s\t%d\n", "ST_REPEAT_COUNT", ST_REPEAT_COUNT);
    CDbgFile::Write(&file, "%s\t%d\n", "AC_REPEAT_COUNT", AC_REPEAT_COUNT);
    CDbgFile::Write(&file, "%s\t%g\n", "AC_FREQ", centre(AC_FREQ));
    CDbgFile::Write(&file, "%s\t%d\n", "PROCESS_OPTION", PROCESS_OPTION);
    CDbgFile::Write(&file, "%s\t%d\n", "AS2_CLF_CORRECTION", AS2_CLF_CORRECTION ? 1 : 0);
    CDbgFile::Write(&file, "%s\t%d\n", "SLAVE_MODE", SLAVE_MODE ? 1 : 0);
    CDbgFile::Write(&file, "%s\t%g\n", "TARGET_ERROR", TARGET_ERROR);
    WriteParamsGroups(&file, "ST_SRC_GROUP", ST_SRC_GROUP, *this);
    WriteParamsGroups(&file, "AC_SRC_GROUP", AC_SRC_GROUP, *this);
    const CModClfList* pMods = m_pModel ? m_pModel->GetModClfList() : nullptr;
    if (SLAVE_MODE && pMods && pMods->GetCount() > 0) {
        CDbgFile::Write(&file, "\n%s\n", "#Mod CLFs");
        for (int i = 0; i < pMods->GetCount(); ++i) {
            const CModClf* p = pMods->GetAt(i);
            if (p->m_nKey2 != 0 && p->m_nKey2 != 1) continue;
            CDbgFile::Write(&file, p->m_nKey2 == 0 ? "DCLF:\t%s\t%s\n" : "GCLF:\t%s\t%s\n", p->m_strNames[0].GetString(),
                            p->m_strNames[1].GetString());
        }
    }
    file.Close();
}
