// The post-experiment check of the measured energy ratios of directly connected subsystems.
#include "expsea/PostExpProcess.h"

#include <algorithm>

#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"

int CPostExpProcess::ListConnectedERs(const CHSEASubsystemTable& sources) {
    m_Entries.clear();
    ISystemContext& context = GetSystemContext();
    CHSEAData* pModel = context.GetAnalyticalModel();
    if (!pModel) return 0;
    for (int i = 0; i < sources.GetCount(); i++) {
        const CString strSource = sources.GetName(i);
        const CString strBare = CGfxUtil::WithoutWaveSuffix(strSource);
        if (strBare.IsEmpty()) continue;
        CHSEASubsystemTable connected;
        pModel->GetConnectedSubsystems(context.GetNameWithWaveSign(strBare), &connected, 0, 255);
        std::vector<CString> seen;
        for (int c = 0; c < connected.GetCount(); c++) {
            const CString strOther = CGfxUtil::WithoutWaveSuffix(connected.GetName(c));
            if (strOther.IsEmpty() || strOther == strBare) continue;
            if (std::find(seen.begin(), seen.end(), strOther) != seen.end()) continue;
            seen.push_back(strOther);
            CEntry entry;
            entry.strSource = strSource;
            entry.strConnected = strOther;
            entry.bHasER = HasER(strBare, strOther);
            m_Entries.push_back(entry);
        }
    }
    return GetCount();
}

BOOL CPostExpProcess::HasER(const CString& strSource, const CString& strResponse) const {
    if (!m_pData) return FALSE;
    const int n = m_pData->GetBandCount();
    if (n <= 0) return FALSE;
    std::vector<double> values(static_cast<std::size_t>(n), 0.0);
    if (!m_pData->GetExpEnergyRatio(strSource, strResponse, values.data(), n, 0, FALSE)) return FALSE;
    return std::any_of(values.begin(), values.end(), [](double v) { return v > 0.0; });
}
