/*
 * Works out new direct and global CLFs for the subsystems coupled to one target at one band and
 * hands the changes to an update log. SetTarget has to come before BuildRows, which fills m_Rows;
 * Calculate then goes through the checked rows and mostly leads to SetDclf and SetGclf, which
 * apply the limits. Both scale the base CLFs of a row, not its earlier new values. Rows are
 * linked, as changing a plate can rebalance the cavity behind it. BuildUpdateLog finally turns
 * each factor other than 1 into an entry.
 */
#include "update/MHPClfTable.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "update/MHPProcess.h"
#include "update/SafeUpdate.h"

namespace {

constexpr double kClfTableLargest = 3.4028234663852886e38;

double ClfTablePositive(double d) { return d > 0 ? d : 0.0; }

CString ClfTableBase(const CString& strName) { return CGfxUtil::WithoutWaveSuffix(strName); }

}  // namespace

// A positive error lowers the CLF and a negative one raises it; a share below 1 strengthens
// either, and a negative share means no weighting. With 3 dB the factor is 0.50, or 0.25 at share
// 0.5; with -3 dB it is 2.0, or 4.0 at share 0.5.
double MhpCorrectionFactor(double dError, double dShare) {
    const double r = std::pow(10.0, -0.1 * dError);
    if (dShare < 0) return r;
    if (dError > 0) return r * dShare;
    if (dError < 0) return r / dShare;
    return r;
}

void CMHPClfTable::SetTarget(LPCTSTR lpszTarget) {
    m_strTarget = ClfTableBase(CString(lpszTarget ? lpszTarget : ""));
    m_strSignedTarget = m_strTarget;
    // The call is given the signed name itself, so later model queries use that name as the call
    // leaves it, while m_strTarget stays the plain name for comparing and for finding records.
    m_nTargetType = GetSystemContext().GetSubsystemType(m_strSignedTarget, TRUE);
}

// Null without a process, so callers have to test the result.
CMHPTrClf* CMHPClfTable::FindTrClf(const tagMHPCLF& row) const {
    return m_pProcess ? m_pProcess->FindTrClf(row.strName, m_strTarget) : nullptr;
}

// ---- the rows -------------------------------------------------------------------------------------

void CMHPClfTable::BuildRows() {
    m_Rows.clear();
    if (!m_pModel) return;
    CHSEASubsystemTable coupled;
    m_pModel->GetConnectedSubsystems(m_strTarget, &coupled, m_nBand, 255);
    const CString strSource = ClfTableBase(m_strSource);
    // An empty source counts as present, which keeps a nameless row out. Names are compared
    // without wave suffix, so a source already coupled under another wave type is not added twice.
    BOOL bHasSource = strSource.IsEmpty();
    for (int i = 0; i < coupled.GetCount() && !bHasSource; ++i) bHasSource = ClfTableBase(coupled.GetName(i)) == strSource;
    if (!bHasSource) coupled.Add(strSource);
    ISystemContext& context = GetSystemContext();
    for (int i = 0; i < coupled.GetCount(); ++i) {
        tagMHPCLF row;
        row.strName = ClfTableBase(coupled.GetName(i));
        row.strSignedName = row.strName;
        row.nType = context.GetSubsystemType(row.strSignedName, TRUE);
        row.nModifiable = m_pProcess ? m_pProcess->IsModifiableClf(row.strName, m_strTarget) : 1;
        row.dTdlf = m_pModel->GetTotalDlf(row.strSignedName, m_nBand);
        row.dIdlf = m_pModel->GetIntrinsicDlf(row.strSignedName, m_nBand);
        m_Rows.push_back(row);
    }
    CSafeUpdate safe;
    safe.SetShowMessages(0);
    safe.SetFreqIndex(m_nBand);
    safe.SetModelData(m_pModel);
    safe.SetResultData(m_pResult);
    for (tagMHPCLF& row : m_Rows) row.dMax = safe.GetMaxClf(row.strSignedName, m_strSignedTarget);
    MhpCalcInflowShares(m_strSignedTarget, m_pResult, m_nBand, m_Rows);
}

void CMHPClfTable::SetDclf(int nRow, double f) {
    tagMHPCLF& row = m_Rows.at(static_cast<std::size_t>(nRow));
    // This tests the factor, not the resulting CLF. It also stops the zero or negative factors
    // that the transmission balance can give; the row then keeps its earlier new value.
    if (f <= kSmallestClf) {
        ShowText("Invalid DCLF modification (<1E-20)");
        return;
    }
    if (row.dDClf <= 0) return;
    // An increase may use only the internal DLF above 1 % of the total DLF.
    double dNew = std::min(f * row.dDClf, row.dDClf + std::max(row.dIdlf - 0.01 * row.dTdlf, 0.0));
    // Room below the maximum beside the base global CLF; with none left, this limit is skipped.
    // Example: DCLF 0.010, internal DLF 0.015, total DLF 0.5 and factor 3 ask for 0.030, the
    // internal DLF allows 0.020, and a maximum of 0.018 less a global 0.003 leaves 0.015, so the
    // stored factor is 1.5.
    const double c = row.dMax - std::max(row.dGClf, 0.0);
    if (c > 0 && dNew >= c) dNew = c;
    row.dNewDClf = dNew;
    row.dDClfFactor = dNew / row.dDClf;
}

void CMHPClfTable::SetGclf(int nRow, double f) {
    tagMHPCLF& row = m_Rows.at(static_cast<std::size_t>(nRow));
    if (row.dGClf <= 0) return;
    double dNew = std::max(f * row.dGClf, kSmallestClf);
    // The global CLF gets only what the new direct CLF leaves, so a command that changes both has
    // to set the direct one first. With maximum 0.010 and new direct 0.007, at most 0.003 remains.
    // A maximum of 0 sets no limit.
    if (row.dMax > 0 && row.dMax - row.dNewDClf <= dNew) {
        // No room left below the maximum: the global CLF stays as it is.
        if (row.dMax - row.dNewDClf <= 0) return;
        dNew = row.dMax - row.dNewDClf;
    }
    row.dNewGClf = dNew;
    row.dGClfFactor = dNew / row.dGClf;
}

void CMHPClfTable::SetDclfFactor(int nRow, double f, std::vector<int>* pChanged) {
    const tagMHPCLF& row = m_Rows.at(static_cast<std::size_t>(nRow));
    // The plate goes first because the partner factor is computed from its new DCLF. Only the
    // first connected cavity row is then adjusted, through SetDclf, so the change goes no further.
    SetDclf(nRow, f);
    if (m_nTargetType != kCavityType || row.nType > 5) return;
    // A plate into a cavity: the partner cavity behind the plate keeps its transmission CLF.
    for (std::size_t p = 0; p < m_Rows.size(); ++p) {
        if (m_Rows[p].nType != kCavityType || !GetSystemContext().IsConnected(row.strName, m_Rows[p].strName)) continue;
        const double x = CalcPartnerFactor(static_cast<int>(p));
        if (x != 1.0) {
            SetDclf(static_cast<int>(p), x);
            if (pChanged) pChanged->push_back(static_cast<int>(p));
        }
        break;
    }
}

// Takes the transmission CLF T as the sum of plate paths P, direct part and global part G, and
// returns the factor that makes the direct part T - P - G. With T 0.010, P 0.004, G 0.001 and DCLF
// 0.0025 it is 2. A result of 1 also means that nothing can be balanced.
double CMHPClfTable::CalcPartnerFactor(int nPartner) {
    const tagMHPCLF& p = m_Rows.at(static_cast<std::size_t>(nPartner));
    double T = 0.0;
    if (p.nType > 5)
        if (CMHPTrClf* pRecord = FindTrClf(p)) T = pRecord->GetClf(pRecord->MhpGetSubsystemIndex(p.strName));
    if (T <= 0) return 1.0;
    const double P = CalcPlatePaths(nPartner);
    if (P <= 0) {
        CString strText;
        strText.Format(IDS_NO_PLATE_PATHS, p.strName.GetString(), m_strTarget.GetString());
        ShowText(strText);
        return 1.0;
    }
    // Without a direct CLF of the partner there is nothing to scale.
    if (p.dDClf <= 0) return 1.0;
    const double G = m_pResult ? ClfTablePositive(m_pResult->GetGlobalClf(p.strSignedName, m_strSignedTarget, m_nBand, -1, nullptr)) : 0.0;
    return (T - P - G) / p.dDClf;
}

// Each plate adds its new DCLF into the target times the ratio of the CLF from this row into the
// plate to the plate's total DLF: 0.03 * 0.002 / 0.02 = 0.003. A plate without a row adds nothing.
// The sum changes as soon as a plate row does.
double CMHPClfTable::CalcPlatePaths(int nRow) {
    const tagMHPCLF& row = m_Rows.at(static_cast<std::size_t>(nRow));
    CHSEASubsystemTable plates;
    if (!m_pModel || !GetSystemContext().GetMassLawPlates(row.strName, m_strTarget, plates)) return 0.0;
    double dSum = 0.0;
    for (int i = 0; i < plates.GetCount(); ++i) {
        const CString strPlate = ClfTableBase(plates.GetName(i));
        const CString strFlexural = strPlate + "-F";
        const double a = m_pModel->GetDirectClf(row.strSignedName, strFlexural, m_nBand);
        const double b = m_pModel->GetTotalDlf(strFlexural, m_nBand);
        const double dRatio = b > 0 && a / b > 0 ? a / b : 0.0;
        for (const tagMHPCLF& plate : m_Rows)
            if (plate.strName == strPlate) {
                dSum += plate.dNewDClf * dRatio;
                break;
            }
    }
    return dSum;
}

void CMHPClfTable::ModifyTransmission(int nRow, double dError, int nMode) {
    tagMHPCLF& row = m_Rows.at(static_cast<std::size_t>(nRow));
    CMHPTrClf* pRecord = row.nModifiable && row.nType > 5 ? FindTrClf(row) : nullptr;
    if (!pRecord) return;
    const int i = pRecord->MhpGetSubsystemIndex(row.strName);
    const double T = pRecord->GetClf(i);
    if (T <= 0 || row.dDClf <= 0) return;
    // The floor of 0.5 lets one call ask for no less than half the transmission CLF: 6 dB
    // unweighted would give 0.25 but counts as 0.5.
    const double k = std::max(MhpCorrectionFactor(dError, nMode == kByError ? -1.0 : row.dDirectShare + row.dGlobalShare), 0.5);
    const double G = m_pResult ? ClfTablePositive(m_pResult->GetGlobalClf(row.strSignedName, m_strSignedTarget, m_nBand, -1, nullptr)) : 0.0;
    const double P = CalcPlatePaths(nRow);
    SetDclfFactor(nRow, (k * T - P - G) / row.dDClf);
    // Written into the spectrum after the next application.
    pRecord->SetValue(i, P + m_Rows[static_cast<std::size_t>(nRow)].dNewDClf + G);
}

// ---- the commands ---------------------------------------------------------------------------------

BOOL CMHPClfTable::Calculate(int nMode, int nChoice, double dError, double dRatio, BOOL bZeroGclfFloor,
                             const std::vector<BOOL>& checked) {
    // A global CLF of 0 would be passed over by the later tests for a value above 0. This raises
    // the base value itself, so Reset afterwards returns to the floor, not to 0.
    if (nChoice == kGlobalOnly && bZeroGclfFloor)
        for (std::size_t r = 0; r < m_Rows.size() && r < checked.size(); ++r)
            if (checked[r] && m_Rows[r].nModifiable) m_Rows[r].dGClf = std::max(m_Rows[r].dGClf, kSmallestClf);
    if (nMode == kByWeightedError || nMode == kByError) {
        ApplyByError(dError, nMode, nChoice, checked);
        return TRUE;
    }
    if (nMode == kByMaxClf) return ApplyByRatio(dRatio, nChoice, checked);
    return TRUE;
}

void CMHPClfTable::ApplyByError(double dError, int nMode, int nChoice, const std::vector<BOOL>& checked) {
    const BOOL bWeighted = nMode == kByWeightedError;
    for (std::size_t r = 0; r < m_Rows.size() && r < checked.size(); ++r) {
        if (!checked[r]) continue;
        const int n = static_cast<int>(r);
        const tagMHPCLF& row = m_Rows[r];
        switch (nChoice) {
        case kDirectAndGlobal:
            if (row.nModifiable) {
                // One factor from the combined share serves both CLFs, so they keep their
                // proportion unless a limit applies.
                const double f = MhpCorrectionFactor(dError, bWeighted ? row.dDirectShare + row.dGlobalShare : -1.0);
                if (row.dDirectShare > 0) SetDclfFactor(n, f);
                if (row.dGClf > 0 && row.dGlobalShare >= 0) SetGclf(n, f);
            }
            break;
        case kDirectOnly:
            if (row.nModifiable && row.dDirectShare > 0)
                SetDclfFactor(n, MhpCorrectionFactor(dError, bWeighted ? row.dDirectShare : -1.0));
            break;
        case kGlobalOnly:
            if (row.nModifiable && row.dGClf > 0 && row.dGlobalShare >= 0)
                SetGclf(n, MhpCorrectionFactor(dError, bWeighted ? row.dGlobalShare : -1.0));
            break;
        case kTransmission: ModifyTransmission(n, dError, nMode); break;
        default: break;
        }
    }
}

BOOL CMHPClfTable::ApplyByRatio(double dRatio, int nChoice, const std::vector<BOOL>& checked) {
    // Written as a negation so that a ratio that is no number is refused too.
    if (!(dRatio > 0 && dRatio < 1)) {
        CString strText;
        strText.Format("Invalid Value:%g", dRatio);
        ShowText(strText);
        return FALSE;
    }
    for (std::size_t r = 0; r < m_Rows.size() && r < checked.size(); ++r) {
        tagMHPCLF& row = m_Rows[r];
        if (!checked[r] || !row.nModifiable || !(row.dMax > 0)) continue;
        const int n = static_cast<int>(r);
        // A CLF of 0 gives no factor: such a row is left alone.
        switch (nChoice) {
        case kDirectAndGlobal:
            if (row.dGClf + row.dDClf > 0) {
                // Scales both so that their sum becomes the wanted part of the maximum: maximum
                // 0.02, ratio 0.5 and a sum of 0.005 give k = 2. The setters may still limit the
                // result.
                const double k = row.dMax * dRatio / (row.dGClf + row.dDClf);
                SetDclfFactor(n, k);
                SetGclf(n, k);
            }
            break;
        case kDirectOnly:
            if (row.dDClf > 0) {
                // Set straight from the maximum, so neither the internal DLF limit nor the partner
                // cavity step of SetDclfFactor takes part here.
                row.dNewDClf = row.dMax * dRatio;
                row.dDClfFactor = row.dNewDClf / row.dDClf;
            }
            break;
        case kGlobalOnly:
            if (row.dGClf > 0) {
                row.dNewGClf = row.dMax * dRatio;
                row.dGClfFactor = row.dNewGClf / row.dGClf;
            }
            break;
        default: break;
        }
    }
    return TRUE;
}

void CMHPClfTable::Reset() {
    for (tagMHPCLF& row : m_Rows) {
        row.dNewDClf = row.dDClf;
        row.dNewGClf = row.dGClf;
        row.dDClfFactor = row.dGClfFactor = 1.0;
        // ModifyTransmission also changes the transmission records, so going back to the base CLFs
        // includes loading these again.
        if (CMHPTrClf* pRecord = FindTrClf(row)) pRecord->Load();
    }
}

double CMHPClfTable::EstimateError() {
    std::vector<double> errors;
    double dMin = kClfTableLargest, dMax = -kClfTableLargest;
    MhpCalcTargetErrors(m_strTarget, m_nBand, m_dOffset, m_Inputs, errors, dMin, dMax);
    if (dMax < dMin) return CGfxCalc::NoValue;  // no input has an error
    // Half the spread, given the sign of the extreme that is larger in size. When the extremes
    // differ, the result is their midpoint moved by the tolerance towards that extreme: 1 and 5
    // with tolerance 0.5 give 3.5, and -5 and -1 give -3.5.
    double c = (dMax - dMin) / 2;
    if (std::fabs(dMin) > std::fabs(dMax)) c = -c;
    return c > 0 ? dMax - c + m_dTolerance : dMin - c - m_dTolerance;
}

BOOL CMHPClfTable::BuildUpdateLog(CUpdateLog& log) const {
    log.RemoveAllUpdates();
    for (const tagMHPCLF& row : m_Rows) {
        const double factors[2] = {row.dDClfFactor, row.dGClfFactor};
        const double values[2] = {row.dNewDClf, row.dNewGClf};
        for (int k = 0; k < 2; ++k) {
            // An exact comparison works because Reset assigns exactly 1.0. A row can give two
            // entries, one per kind of CLF, each carrying the new value and not the factor.
            if (factors[k] == 1.0) continue;
            auto u = std::make_unique<UPDATE>();
            u->Name1 = row.strSignedName;
            u->Name2 = m_strSignedTarget;
            u->Name3 = m_strSource;
            u->Type = k == 0 ? UPDATE_DIRECT_CLF : UPDATE_GLOBAL_CLF;
            u->Band = m_nBand;
            u->NewValue = values[k];
            log.AddUpdate(std::move(u));
        }
    }
    return log.GetUpdateCount() > 0;
}

void CMHPClfTable::ShowText(const CString& strText) { AfxMessageBox(strText); }
