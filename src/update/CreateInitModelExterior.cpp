// The exterior model of the initial-model toolbox: a copy of a Hybrid SEA model whose acoustic
// input subsystems are coupled as the measurement says. The CLFs between the acoustic inputs are
// estimated from the measured ERs and written as direct CLFs where the analytical model connects
// the pair (within the damping the subsystem has left) and as global CLFs elsewhere.
#include <algorithm>
#include <memory>
#include <vector>

#include "update/CreateInitModelCodes.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
#include "update/CreateInitModel.h"
#include "update/GClfGenerator.h"

namespace CreateInitModelExterior_cpp {

using initmodel::kHintReset;
// A global CLF below this counts as not set: AddExteriorClfPair writes its estimate over it, while
// one at or above it stays as it is.
constexpr double kSmallestGlobalClf = 1.1e-20;
const char kExteriorSuffix[] = " (+ Exterior model)";
const char kExteriorSetName[] = "Exterior Model CLFs [%s]";
const char kExteriorStatus[] = "Calc Exterior CLFs...[%s]";
const char kExteriorOption[] = "AddExteriorClfs";

}  // namespace CreateInitModelExterior_cpp

using namespace CreateInitModelExterior_cpp;

// Works in a fixed order, because SetAcousticModifiers and AddExteriorClfs take the model from
// m_pCreatedModel and not from a parameter, so that member must point to the copy first. Returns
// null when there is no model or project, when the duplicate fails or when the copy refuses the
// log; only the last case resets m_pCreatedModel.
CHSEAModelData* CCreateInitModel::CreateExteriorModel(CHSEAModelData* pModel) {
    if (!pModel || !m_pProject) return nullptr;
    auto* pCopy = dynamic_cast<CHSEAModelData*>(pModel->Duplicate(m_pProject));
    if (!pCopy) return nullptr;
    // A serial number of its own, so that results looked up by serial number belong either to
    // the source model or to the exterior model, never to both.
    pCopy->RenewSerialNumber();
    pCopy->SetElementName(pModel->GetName() + kExteriorSuffix);
    pCopy->m_bExteriorModel = TRUE;
    m_pProject->AddChild(pCopy);
    pCopy->SetConnectionInfo(GetSystemContext().GetProjectSubsystems());
    pCopy->GetCoupleList().ClearCouples();
    m_pCreatedModel = pCopy;
    SetAcousticModifiers();
    m_1WResults.clear();
    Calc1WResults(pCopy, FALSE, TRUE);
    std::vector<CHSEAResultData*> results;
    GetResultsOfModel(pCopy, results);
    {
        // The braces end the generator's life before GenerateGlobalClfs works on the same model.
        CGClfGenerator generator(pCopy);
        generator.ApplyDirectModifierMarkers();
    }
    GenerateGlobalClfs(pCopy, results, TRUE, TRUE);
    auto* pLog = new CUpdateLog(pCopy);
    AddExteriorClfs(pLog);
    // An empty log counts as success too, and the copy then keeps the CLFs it already has. The log
    // is released here when it is empty or refused; after a successful ApplyUpdateLog this method
    // no longer touches it.
    if (pLog->GetUpdateCount() == 0 || pCopy->ApplyUpdateLog(pLog)) {
        if (pLog->GetUpdateCount() == 0) pLog->ExternalRelease();
        for (CHSEAResultData* pResult : results) pResult->Update(FALSE);
        return pCopy;
    }
    // The copy took none of the exterior CLFs: it goes; its 1 W results stay in the project.
    pLog->ExternalRelease();
    // The hint goes out first, while the copy is still a child of the project.
    Notify(pCopy, kHintReset);
    m_pProject->RemoveChild(pCopy, TRUE);
    m_pCreatedModel = nullptr;
    return nullptr;
}

// Rebuilds the modifier list from nothing, so no record copied from the source model remains. A
// connected pair gets one record ending in 0; an unconnected pair gets two ending in 1, one for
// each direction. With three inputs of which only two are connected to each other, the list ends
// up with 1 + 2 + 2 = 5 records.
void CCreateInitModel::SetAcousticModifiers() {
    CModClfList* pList = m_pCreatedModel ? m_pCreatedModel->GetModClfList() : nullptr;
    if (!pList) return;
    pList->RemoveAll();
    ISystemContext& context = GetSystemContext();
    CHSEASubsystemTable inputs;
    context.GetAcousticInputSubsystems(inputs);
    for (int i = 0; i < inputs.GetCount(); i++) {
        for (int j = i + 1; j < inputs.GetCount(); j++) {
            const CString a = inputs.GetName(i), b = inputs.GetName(j);
            if (context.IsConnected(a, b)) {
                pList->Add(std::make_unique<CModClf>(a, b, "", -1, 0));
            } else {
                pList->Add(std::make_unique<CModClf>(a, b, "", -1, 1));
                pList->Add(std::make_unique<CModClf>(b, a, "", -1, 1));
            }
        }
    }
}

// Estimates first and writes afterwards: one data set collects the CLFs of all inputs, then each
// input turns its share into log entries. Without measured data the first loop does not run and
// the data set gets no estimates.
int CCreateInitModel::AddExteriorClfs(CUpdateLog* pLog) {
    ISystemContext& context = GetSystemContext();
    CHSEASubsystemTable inputs;
    context.GetAcousticInputSubsystems(inputs);
    CString strName;
    strName.Format(kExteriorSetName, m_pCreatedModel ? m_pCreatedModel->GetName().GetString() : "");
    auto* pData = new CHSEAGeneralData(strName, m_pProject, kIdTargetClfs,
                                       m_pExpData ? m_pExpData->GetOctaveManager() : nullptr);
    // The name as given, not the numbered name of a new data set of the project.
    pData->SetElementName(strName);
    const int n = inputs.GetCount();
    context.SetMainProgressRange(0, n);
    context.BeginMainProgress();
    for (int i = 0; i < n && m_pExpData; i++) {
        const CString a = inputs.GetName(i);
        CString strStatus;
        strStatus.Format(kExteriorStatus, a.GetString());
        context.SetMainProgressText(strStatus);
        // All other inputs go into one call, so that the CLFs out of this subsystem are estimated
        // together and not pair by pair.
        CHSEASubsystemTable others;
        for (int j = 0; j < n; j++)
            if (j != i) others.Add(inputs.GetName(j));
        m_pExpData->CalcMultiClfs(a, &others, pData, FALSE, FALSE);
        context.StepMainProgress();
    }
    context.EndMainProgress();
    // Starts only after the estimation loop, because each subsystem searches all functions of
    // pData, whichever input they were written for.
    for (int i = 0; i < n; i++) AddExteriorClfsOfSubsystem(inputs.GetName(i), inputs, pData, pLog);
    int nKeep = 0;
    // The data set goes into the project only if the option can be read and is positive. In every
    // other case it was just a working store and is released.
    if (context.ReadRegistryOption(kExteriorOption, nKeep) && nKeep > 0) {
        m_pProject->AddChild(pData);
    } else {
        pData->InternalRelease();
    }
    return 1;
}

// Gathers the three band arrays that AddExteriorClfPair needs: T is the total DLF, S1 the sum of
// the estimated direct CLFs and S2 the sum of the model's own direct CLFs where no estimate
// exists. A pair of two inputs is met twice, once from each member, and that is how both
// directions get written.
void CCreateInitModel::AddExteriorClfsOfSubsystem(LPCTSTR lpszName, const CHSEASubsystemTable& inputs,
                                                  CHSEAGeneralData* pData, CUpdateLog* pLog) {
    const int n = pData->GetBandCount();
    if (n <= 0 || !m_pCreatedModel) return;
    const CString ac = Canonical(lpszName);
    std::vector<double> T(static_cast<std::size_t>(n), 0.0), S1(T), S2(T);
    m_pCreatedModel->GetTotalDlfs(ac, T.data(), n);
    SumConnectedClfs(ac, pData, S1.data(), S2.data(), n);
    for (int k = 0; k < pData->GetChildCount(); k++) {
        auto* pClf = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(k));
        if (!pClf) continue;
        const int nSide = pClf->GetSubsystemIndex(ac);
        if (nSide < 0) continue;
        AddExteriorClfPair(inputs, pLog, pClf, nSide, T.data(), S1.data(), S2.data(), n);
    }
}

// Adds to the caller's arrays, which must start at zero. Each neighbour counts in one sum at most,
// and the estimate goes before the model: a neighbour estimated at 0.01 and another known only to
// the model at 0.004 give S1 = 0.01 and S2 = 0.004.
void CCreateInitModel::SumConnectedClfs(LPCTSTR lpszName, CHSEAGeneralData* pData, double* pS1, double* pS2, int n) {
    CHSEASubsystemTable connected;
    GetSystemContext().GetConnectedSubsystems(lpszName, connected);
    std::vector<double> values(static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < connected.GetCount(); j++) {
        const CString bc = Canonical(connected.GetName(j));
        if (pData->GetDirectClfs(lpszName, bc, values.data(), n)) {
            for (int i = 0; i < n; i++) pS1[i] += values[i];
        } else if (m_pCreatedModel->GetDirectClfs(lpszName, bc, values.data(), n)) {
            for (int i = 0; i < n; i++) pS2[i] += values[i];
        }
    }
}

void CCreateInitModel::AddExteriorClfPair(const CHSEASubsystemTable& inputs, CUpdateLog* pLog,
                                          CHSEAClfFunction* pClf, int nSide, const double* pTdlf, const double* pS1,
                                          const double* pS2, int n) {
    const CString x = pClf->GetPairSubsystemName(nSide), y = pClf->GetPairSubsystemName(1 - nSide);
    const BOOL bConnected = GetSystemContext().IsConnected(x, y);
    const int nPoints = std::min(n, static_cast<int>(pClf->GetFrequencyCount()));
    for (int i = 0; i < nPoints; i++) {
        const double c = *pClf->GetClfValuePtr(i, nSide);
        // A band without a measured ER, direct or mirrored, is skipped even if the data set holds
        // a value for it.
        if (!(GetExpEnergyRatio(x, y, i) > 0.0)) continue;
        double g = 0.0;
        if (bConnected) {
            // What the total DLF leaves for the estimated CLFs once the neighbours without an
            // estimate have taken theirs.
            const double D = pTdlf[i] - pS2[i];
            double t = c;
            // Shrinks all estimates of the subsystem by one factor, so that their sum stays 1 %
            // under D. With D = 0.02, S1 = 0.04 and c = 0.01 the direct part is 0.00495, and the
            // remaining 0.00505 becomes global.
            if (!(D > pS1[i])) t = D * c * 0.99 / pS1[i];
            // Damping already used up leaves no direct part: the global part is at most the
            // estimate, never more.
            if (!(t > 0.0)) t = 0.0;
            g = c - t;
            if (t > 0.0) pLog->AddUpdate(x, y, UPDATE_DIRECT_CLF, i, t);
            // Reached with a negative estimate: t is then 0 and g equals c, so the band gets
            // neither a direct nor a global entry.
            if (g < 0.0) continue;
        } else {
            // No direct path exists here, so the whole estimate becomes global, or zero if x is
            // not among the inputs.
            g = inputs.Index(x) >= 0 ? c : 0.0;
        }
        if (m_pCreatedModel->GetGlobalClf(x, y, i, -1, nullptr) >= kSmallestGlobalClf) continue;
        pLog->AddUpdate(x, y, UPDATE_GLOBAL_CLF, i, g);
    }
}
