// The error logs of a result: after every solve that follows an update of the model, the
// calculated modal-energy ratios between the source and every subsystem of the project are
// compared with the measured ones, band by band; the statistics are kept per band and a report
// block is appended to the project's error log file ("_err.log").
#include <vector>

#include "core/GfxCalc.h"
#include "core/LogFile.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/base/CrtFormat.h"
#include "solver/ExperimentalData.h"
#include "solver/HSEAResultData.h"
#include "solver/ResultSupport.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"
#include "solver/ErrorLog.h"

namespace {
// Marks a ratio or error that could not be determined. It is tested with ==, so it has to be
// assigned as it is and never used in arithmetic.
constexpr double kErrNoValue = CGfxCalc::NoValue;

// The name with the wave sign the project gives it.
CString SeaName(const CString& strName) {
    // The lookup works on a copy because the result comes back in the string passed to it.
    CString strSea = strName;
    GetSystemContext().GetSubsystemType(strSea, TRUE);
    return strSea;
}

// Without a project's log folder there is no error log file to append to.
CString ErrorLogPath() {
    // An empty path is the signal on which WriteErrorText gives up.
    ISystemContext& context = GetSystemContext();
    return context.GetLogFilesFolder().IsEmpty() ? CString() : context.GetErrorLogPath();
}
}  // namespace

// Fills three arrays that run parallel to pTargets, so each needs room for GetCount() values.
// Without experimental data or a table they are left untouched, and the caller must have
// initialised them.
void CHSEAResultData::CalcModalEnergyError(LPCTSTR lpszSource, CHSEASubsystemTable* pTargets, int nBand,
                                           double* pCalc, double* pExp, double* pErr) {
    IHSEAExperimentalData* pExpData = GetProjectExperimentalData();
    if (!pExpData || !pTargets)
        return;
    const CString strSource(lpszSource);
    const CString strSourceSea = SeaName(strSource);
    for (int i = 0; i < pTargets->GetCount(); ++i) {
        const CString& strTarget = pTargets->GetName(i);
        // The names are compared before the wave sign is applied. The source against itself is a
        // ratio of 0 dB, so neither lookup is needed.
        if (strTarget == strSource) {
            pCalc[i] = pExp[i] = pErr[i] = 0.0;
            continue;
        }
        const CString strTargetSea = SeaName(strTarget);
        pCalc[i] = GetCalcModalEnergyRatio(strSourceSea, strTargetSea, nBand, TRUE);
        pExp[i] = GetExpModalEnergyRatio(strSourceSea, strTargetSea, pExpData, nBand, TRUE);
        // A positive error means the calculation lies above the measurement: -12.0 dB calculated
        // against -15.0 dB measured gives +3.0 dB. If either side is missing, the error is marked
        // missing too instead of being computed from the marker.
        pErr[i] = pCalc[i] == kErrNoValue || pExp[i] == kErrNoValue ? kErrNoValue : pCalc[i] - pExp[i];
    }
}

// A null pBandMask selects every band; otherwise it needs one entry per band, and a zero skips
// that band.
void CHSEAResultData::MakeErrorLogs(CSEAModelData* pModel, const int* pBandMask) {
    CHSEASubsystemTable sources;
    GetInputSubsystems(&sources, TRUE);
    // The first input subsystem serves as the source for all bands.
    const CString strSource = sources.GetCount() > 0 ? sources.GetName(0) : CString();
    CHSEASubsystemTable targets;
    if (CHSEASubsystemTable* pProjectTable = GetSystemContext().GetProjectSubsystems())
        targets.Copy(*pProjectTable);
    const std::size_t n = static_cast<std::size_t>(targets.GetCount());
    // The arrays are shared by all bands, and start as missing in case CalcModalEnergyError
    // returns early.
    std::vector<double> calc(n, kErrNoValue), exp(n, kErrNoValue), err(n, kErrNoValue);
    // Resizing keeps the logs already stored, so repeated calls add to each selected band's list,
    // and masked bands keep theirs unchanged.
    m_ErrorLogs.resize(static_cast<std::size_t>(GetBandCount()));
    for (int b = 0; b < GetBandCount(); ++b) {
        if (pBandMask && !pBandMask[b])
            continue;
        CalcModalEnergyError(strSource, &targets, b, calc.data(), exp.data(), err.data());
        // Without an update log for the band, the error log carries update number 0.
        CUpdateLog* pUpdate = pModel ? pModel->FindUpdateLog(b) : nullptr;
        auto pLog = std::make_unique<CErrorLog>(pUpdate ? pUpdate->GetUpdateNumber() : 0, err.data(),
                                                static_cast<int>(n));
        // The plain pointer is taken before the move, which empties pLog; m_ErrorLogs owns the
        // object from then on.
        CErrorLog* pKept = pLog.get();
        m_ErrorLogs[static_cast<std::size_t>(b)].push_back(std::move(pLog));
        WriteErrorText(pKept, strSource, b, &targets, calc.data(), exp.data(), err.data());
    }
}

// Formats one band's report from the statistics in pLog and the arrays filled by
// CalcModalEnergyError, which must have the order of pTargets.
void CHSEAResultData::WriteErrorText(CErrorLog* pLog, LPCTSTR lpszSource, int nBand, CHSEASubsystemTable* pTargets,
                                     const double* pCalc, const double* pExp, const double* pErr) {
    const CString strPath = ErrorLogPath();
    if (!pLog || strPath.IsEmpty())
        return;
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    const CString strModel = pModel ? pModel->GetName() : CString();
    CString strBlock(CrtFormat(
        "\n#=================================================\n#Result    :\t%s\n#Base Model:\t%s\n#Update "
        "No.:\t%d\n#Source    :\t%s\n#Freq.[Hz] :\t%9.2f,\t%d\n#\n",
        GetName().GetString(), strModel.GetString(), pLog->GetUpdateNumber(), lpszSource,
        GetOctaveManager() ? GetOctaveManager()->GetFrequency(nBand) : 0.0, nBand));
    const double dPos = pLog->GetPositiveAverage(), dNeg = pLog->GetNegativeAverage();
    // The bracketed figures are the sum and the count, the sum being recovered as average times
    // count: an average of +2.0 dB over 3 targets shows +6.0 dB and 3. The five titles take the
    // first five arguments, so values must follow in column order.
    strBlock += CString(CrtFormat(
        "#%-22s\t%-22s\t%-8s\t%-8s\t%-8s\n%+5.1fdB(%+6.1fdB/%d),\t%+5.1fdB(%+6.1fdB/%d),\t%+5.1fdB,\t%+5.1fdB,\t%+5.1fdB\n",
        "Positive", "Negative", "Total", "Min", "Max", dPos, dPos * pLog->GetPositiveCount(),
        pLog->GetPositiveCount(), dNeg, dNeg * pLog->GetNegativeCount(), pLog->GetNegativeCount(),
        pLog->GetAveragedError(), pLog->GetMinError(), pLog->GetMaxError()));
    strBlock += CString(CrtFormat("\n#%-30s\t%s\t%s\t%s\n", "Target", "Calc(dB)", "Exp(dB)", "Err(dB)"));
    const CString strSource(lpszSource);
    // Targets lacking either value get no row, which keeps the marker out of the report; the
    // source is left out as well.
    for (int i = 0; pTargets && i < pTargets->GetCount(); ++i) {
        if (pTargets->GetName(i) == strSource || pExp[i] == kErrNoValue || pCalc[i] == kErrNoValue)
            continue;
        strBlock += CString(CrtFormat("%-30s\t%+6.1f\t%+6.1f\t%+6.1f\n", pTargets->GetName(i).GetString(), pCalc[i],
                                      pExp[i], pErr[i]));
    }
    // The file is opened only once the block is complete, and the text goes out in a single write.
    try {
        CLogFile file(strPath, nullptr);
        file.WriteString(strBlock);
    } catch (CException&) {
        // The report is lost; the statistics are kept with the result all the same.
    }
}
