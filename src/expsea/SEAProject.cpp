/*
 * Implements the container of one measured project's SEA results: it owns the band set, the run
 * log and, as children, the parameter elements, which it finds by kind or by name. Bands and log
 * are taken in first, because the elements copy plain pointers to them. Calculate reaches the run
 * through a replaceable function pointer. Outside readers go through an adapter object created on
 * first request, and a finder installed at start-up leads from a measured project to that adapter.
 */
#include "expsea/SEAProject.h"

#include <utility>
#include <vector>

#include "core/LogFile.h"
#include "core/MOctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/SEABandAveEnergy.h"
#include "expsea/SEACoherence.h"
#include "expsea/SEAImpedance.h"
#include "expsea/SEALossFactor.h"
#include "expsea/SEAModalDensity.h"
#include "expsea/SEATensileMod.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAInputPower.h"
#include "expsea/SEANarrowEnergy.h"
#include "expsea/SEAResponse.h"
#include "measure/ExpProject.h"
#include "measure/ExpPv2Check.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEAProject, CSEAParamElement, VERSIONABLE_SCHEMA | CSEAProject::kSchema)

namespace SEAProject_cpp {

// What the experiment's result spectra read of the SEA results.
class CResultsAccess : public IExpSEAResults {
public:
    explicit CResultsAccess(CSEAProject* pProject) : m_pProject(pProject) {}
    IExpSEAParam* GetParam(int nKind) override { return m_pProject->FindParam(nKind); }
    IExpSEAResponse* GetResponse() override { return m_pProject->GetResponse(); }
    double GetBandCentre(int nBand) override { return m_pProject->GetBandCentre(nBand); }
    double GetVelocityRatio(int p, int nBand) override {
        CSEAEnergy* pEnergy = m_pProject->GetEnergy();
        return pEnergy ? pEnergy->GetResponseRatio(p, nBand) : 0.0;
    }
    CExpPv2Check* FindPv2Check(int s) override { return m_pProject->FindPv2Check(s); }
    // The per-local-point responses of the energies' last fill: local point j of (a, b) and the
    // band response of the pair, which is their average.
    double GetLPEnergy(int a, int b, int j, int nBand) override {
        CSEAEnergy* pEnergy = m_pProject->GetEnergy();
        return pEnergy ? pEnergy->GetLPResponse(a, b, j, nBand) : 0.0;
    }
    double GetLPEnergyAverage(int a, int b, int nBand) override {
        CSEAEnergy* pEnergy = m_pProject->GetEnergy();
        return pEnergy ? pEnergy->GetPairResponse(a, b, nBand) : 0.0;
    }
    // Kind 1, per excitation j of slot 0: the response of slot 1 averaged over its local points,
    // and the speaker level.
    double GetFirstLPSeries(int j, int nBand) override {
        CSEAEnergy* pEnergy = m_pProject->GetEnergy();
        return pEnergy ? pEnergy->GetExcitationResponse(j, nBand) : 0.0;
    }
    double GetSecondLPSeries(int j, int nBand) override {
        CSEAEnergy* pEnergy = m_pProject->GetEnergy();
        return pEnergy ? pEnergy->GetSpeakerLevel(j, nBand) : 0.0;
    }
    // The project's measured energy ratio of the pair at the band (the pair's switch honoured); 0
    // where the experimental data hold none.
    bool GetMeasuredEnergyRatio(const char* pszFirst, const char* pszSecond, int nBand, double& dValue) override {
        dValue = 0.0;
        auto* pData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
        if (!pData || nBand < 0) return false;
        // The call is given room for the bands from 0 upward, so reaching band 3 takes an array of
        // 4, of which only the last is used.
        std::vector<double> values(static_cast<size_t>(nBand) + 1, 0.0);
        // The values stay 0 where the data hold none.
        pData->GetEnergyRatio(pszFirst, pszSecond, values.data(), nBand + 1, FALSE, 0);
        dValue = values[static_cast<size_t>(nBand)];
        return true;
    }

private:
    CSEAProject* m_pProject;
};

// The experiments reach the SEA results of their measured project from the start.
const bool g_bFinderInstalled = [] {
    IExpSEAResults::GetFinder() = [](CMElement* pProject) -> IExpSEAResults* {
        auto* pExpProject = dynamic_cast<CExpProject*>(pProject);
        CSEAProject* pResults = pExpProject ? pExpProject->GetSEAProject() : nullptr;
        return pResults ? pResults->GetResultsAccess() : nullptr;
    };
    return true;
}();

}  // namespace SEAProject_cpp

namespace SEAProject_cpp {
BOOL RunCalculation(CSEAProject* pResults, BOOL bMakeLog, LPCTSTR lpszLogPath) {
    return pResults->RunCalculation(bMakeLog, lpszLogPath);
}
}  // namespace SEAProject_cpp

CSEAProject::CHooks& CSEAProject::Hooks() {
    // A local static is built on the first call, so the hooks are ready even for code that runs
    // during static initialisation. The default routes Calculate back to RunCalculation of the
    // same object.
    static CHooks hooks{&SEAProject_cpp::RunCalculation, nullptr};
    return hooks;
}

CSEAProject::CSEAProject() = default;

// The int argument is ignored; name and kind are fixed.
CSEAProject::CSEAProject(CMElement* pParent, int) : CSEAParamElement("SEA Results", pParent, kKind) {}

CSEAProject::~CSEAProject() {
    // The children refer to the band set and the log: they go first.
    RemoveAllChildren();
}

// The assignment destroys the earlier band set before SetBands stores the new pointer. Elements
// hold copies of that pointer, so they have to be created or set up again after this call. A
// refused range still leaves the new set owned here.
BOOL CSEAProject::TakeBands(std::unique_ptr<CMOctaveManager> pBands, int nFirst, int nLast) {
    m_pOwnedBands = std::move(pBands);
    return SetBands(m_pOwnedBands.get(), nFirst, nLast);
}

void CSEAProject::SetRunLog(std::unique_ptr<CLogFile> pLog) {
    m_pOwnedLog = std::move(pLog);
    SetLog(m_pOwnedLog.get());
}

BOOL CSEAProject::Calculate(BOOL bMakeLog, LPCTSTR lpszLogPath) {
    return Hooks().pCalculate ? Hooks().pCalculate(this, bMakeLog, lpszLogPath) : FALSE;
}

// ---- the parameter elements ---------------------------------------------------------------------------

CSEAParamElement* CSEAProject::FindParam(int nKind) {
    CMElement* p = nKind == kKind ? nullptr : FindByID(nKind);
    return dynamic_cast<CSEAParamElement*>(p);
}

template <class T> T* CSEAProject::Find(int nKind) { return dynamic_cast<T*>(FindByID(nKind)); }

CSEAInputPower* CSEAProject::GetInputPower() {
    // Takes the first element of the kind from a collected list, where the other getters rely on
    // FindByID.
    CMElementList list;
    CollectByID(kKindSEAInputPower, list);
    return list.GetCount() > 0 ? dynamic_cast<CSEAInputPower*>(list.GetAt(0)) : nullptr;
}

CSEAEnergy* CSEAProject::GetEnergy() { return Find<CSEAEnergy>(kKindSEAEnergy); }
CSEALossFactor* CSEAProject::GetLossFactor() { return Find<CSEALossFactor>(kKindSEALossFactor); }
CSEACoherence* CSEAProject::GetCoherence() { return Find<CSEACoherence>(kKindSEACoherence); }
CSEAModalDensity* CSEAProject::GetModalDensity() { return Find<CSEAModalDensity>(kKindSEAModalDensity); }
CSEAImpedance* CSEAProject::GetImpedance() { return Find<CSEAImpedance>(kKindSEAImpedance); }
CSEATensileMod* CSEAProject::GetTensileMod() { return Find<CSEATensileMod>(kKindSEATensileMod); }
CSEAResponse* CSEAProject::GetResponse() { return Find<CSEAResponse>(kKindSEAResponse); }
CSEANarrowEnergy* CSEAProject::GetNarrowEnergy() { return Find<CSEANarrowEnergy>(kKindSEANarrowEnergy); }
CSEABandAveEnergy* CSEAProject::GetBandAveEnergy() { return Find<CSEABandAveEnergy>(kKindSEABandAveEnergy); }

// Finds by subsystem name, while GetEnergy finds by kind; a namesake of another class fails the
// cast and gives null.
CSEAEnergy* CSEAProject::GetEnergyOfSubsystem(int i) {
    CExpProject* pExpProject = GetExpProject();
    if (!pExpProject) return nullptr;
    return dynamic_cast<CSEAEnergy*>(FindByName(pExpProject->GetSubsystemName(i), -1, TRUE));
}

// Looks through the direct children only and returns the first check whose source name equals the
// name of subsystem i, so checks are tied to names and not to slot numbers.
CExpPv2Check* CSEAProject::FindPv2Check(int i) {
    CExpProject* pExpProject = GetExpProject();
    if (!pExpProject) return nullptr;
    const CString strName = pExpProject->GetSubsystemName(i);
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetID() == kKindExpPv2Check)
            if (auto* p = dynamic_cast<CExpPv2Check*>(GetChild(k)); p && p->GetSourceName() == strName) return p;
    return nullptr;
}

// Created once and then returned again; callers must not delete it or keep it beyond the life of
// the results.
IExpSEAResults* CSEAProject::GetResultsAccess() {
    if (!m_pAccess) m_pAccess = std::make_unique<SEAProject_cpp::CResultsAccess>(this);
    return m_pAccess.get();
}

// ---- archive --------------------------------------------------------------------------------------------

void CSEAProject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // CMElement is called directly, passing over CSEAParamElement::Serialize, so this object's
        // own band range and tables are not part of the record.
        CMElement::Serialize(ar);
        SerializeChildren(ar);
        return;
    }
    // Read before anything else, because in MFC the schema may be asked for only once per object
    // and loading nested objects changes it.
    const UINT nSchema = ar.GetObjectSchema();
    CMElement::Serialize(ar);
    // A record of another schema keeps its base part but loads without children.
    if (nSchema == kSchema) SerializeChildren(ar);
}
