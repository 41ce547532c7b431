// A small builder of Hybrid SEA models for the tests of the updating tools: a project of plates
// and cavities joined as the test says, Hybrid SEA models over them with chosen modal densities,
// internal DLFs and CLFs per band, their global and maximum CLFs, and transmission-CLF sets
// (general data sets of data type 95 under the project). The project is answered through
// kvtest::CTestContext for the fixture's lifetime: subsystem types and wave signs (plates "-F",
// cavities "-"), connections, process methods, the project element and its bands; the messages
// shown are collected.
//
//     kvtest::CHybridFixture f({500, 630});
//     f.Plate("W1").Cavity("C").Connect("C", "W1");
//     f.Clf("C", "W1", {1e-3, 8e-4});
//     CHSEAModelData* pModel = f.Build();
//
// Values given by one number hold in every band; a vector gives one value per band. Build makes
// a model from the values given so far; later calls change the builder, not the models built.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/ASEAModelData.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "core/EnergyRatioFunction.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/MaxClfData.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
#include "support/ExpSEABuilders.h"
#include "support/TestContext.h"

namespace kvtest {

class CHybridFixture : public CTestContext {
public:
    // Per-band values: one number for every band, or one value per band.
    struct Values {
        std::vector<double> v;
        Values(double d) : v{d} {}  // NOLINT: a number stands for every band
        Values(std::initializer_list<double> list) : v(list) {}
        Values(std::vector<double> list) : v(std::move(list)) {}
        double At(int nBand) const { return v.size() == 1 ? v[0] : v.at(static_cast<std::size_t>(nBand)); }
    };

    struct Subsystem {
        std::string name;  // base name
        bool acoustic = false;
        int type = 1;      // imported-model type: below 5 a structure
        Values modalDensity = 1.0;
        Values dlf = 0.01;  // internal DLF
        std::string wave;   // the wave sign; empty: "-F" for plates, "-" for cavities
        std::string FullName() const { return name + (!wave.empty() ? wave : acoustic ? "-" : "-F"); }
    };

    // Third-octave bands at the centres.
    explicit CHybridFixture(std::vector<double> centres) : m_centres(std::move(centres)) {
        for (double f : m_centres) m_bands.AddBand(f, f / 1.122462048309373, f * 1.122462048309373);
        m_bands.SetDomainType(0);
        project = new CMElement("Project", nullptr, 0);
        onMessage = [this](UINT nID, const CString& s) {
            std::lock_guard<std::mutex> lock(m_messageLock);
            messages.emplace_back(nID, s.str());
        };
    }
    ~CHybridFixture() override { project->InternalRelease(); }

    int GetBandCount() const { return static_cast<int>(m_centres.size()); }
    double GetCentre(int nBand) const { return m_centres.at(static_cast<std::size_t>(nBand)); }
    COctaveManager& GetBands() { return m_bands; }

    // ---- the project ---------------------------------------------------------------------------
    CHybridFixture& Plate(const char* name, Values n = 1.0, Values dlf = 0.01) {
        m_subsystems.push_back({name, false, 1, std::move(n), std::move(dlf)});
        return *this;
    }
    CHybridFixture& Cavity(const char* name, Values n = 1.0, Values dlf = 0.01) {
        m_subsystems.push_back({name, true, 8, std::move(n), std::move(dlf)});
        return *this;
    }
    // A plate whose waves are of the given sign ("-F", "-E" or "-S").
    CHybridFixture& PlateField(const char* name, const char* wave, Values n = 1.0, Values dlf = 0.01) {
        m_subsystems.push_back({name, false, 1, std::move(n), std::move(dlf), wave});
        return *this;
    }
    // Joins the two subsystems in the imported model (both directions).
    CHybridFixture& Connect(const char* a, const char* b) {
        m_connections.emplace_back(a, b);
        return *this;
    }
    // The direct CLF from a to b (base names); the CLF back is set by its own call or by Couple.
    CHybridFixture& Clf(const char* a, const char* b, Values clf) {
        m_clfs.insert_or_assign({a, b}, std::move(clf));
        return *this;
    }
    // The CLF from a to b and the one back by reciprocity (n_a CLF_ab = n_b CLF_ba).
    CHybridFixture& Couple(const char* a, const char* b, Values clf) {
        const Subsystem& sa = Find(a);
        const Subsystem& sb = Find(b);
        std::vector<double> back;
        for (int k = 0; k < GetBandCount(); ++k) back.push_back(sa.modalDensity.At(k) * clf.At(k) / sb.modalDensity.At(k));
        m_clfs.insert_or_assign({a, b}, std::move(clf));
        m_clfs.insert_or_assign({b, a}, Values(back));
        return *this;
    }
    std::vector<int> processMethods;  // per band; 0 beyond the list
    std::vector<std::pair<UINT, std::string>> messages;
    CMElement* project = nullptr;

    // ---- models ---------------------------------------------------------------------------------
    // A Hybrid SEA model under the project over every subsystem (full names, in the order
    // given), its loss-factor matrix from the internal DLFs and the CLFs, its modal densities and
    // wave numbers (1 everywhere).
    CHSEAModelData* Build() {
        auto* pModel = new CHSEAModelData(nullptr, project, 1, 0, FALSE, TRUE);
        project->AddChild(pModel);
        pModel->CopyBands(&m_bands);
        return FillModel(pModel);
    }
    // The subsystem table, loss-factor matrix, modal densities and wave numbers of a model.
    template <class TModel> TModel* FillModel(TModel* pModel) {
        CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
        for (const Subsystem& s : m_subsystems) pTable->Add(s.FullName().c_str());
        const UINT nBands = static_cast<UINT>(GetBandCount());
        auto* M = new CHSEAMatrixFunction("Eta", pTable, pTable, nBands, pModel, kKindEtaMatrix);
        auto* n = new CHSEAVectorFunction("n", pTable, nBands, pModel, kKindModalDensity);
        auto* kw = new CHSEAVectorFunction("k", pTable, nBands, pModel, kKindWaveNumber);
        const int nCount = static_cast<int>(m_subsystems.size());
        for (int b = 0; b < GetBandCount(); ++b) {
            *M->GetFrequencyPtr(static_cast<UINT>(b)) = *n->GetFrequencyPtr(static_cast<UINT>(b)) =
                *kw->GetFrequencyPtr(static_cast<UINT>(b)) = m_centres[static_cast<std::size_t>(b)];
            for (int i = 0; i < nCount; ++i) {
                const Subsystem& s = m_subsystems[static_cast<std::size_t>(i)];
                const double ni = s.modalDensity.At(b);
                *n->GetValuePtr(b, i) = ni;
                *kw->GetValuePtr(b, i) = 1.0;
                double dTotal = s.dlf.At(b);
                for (int j = 0; j < nCount; ++j) {
                    auto it = m_clfs.find({s.name, m_subsystems[static_cast<std::size_t>(j)].name});
                    if (j == i || it == m_clfs.end()) continue;
                    const double clf = it->second.At(b);
                    *M->GetValuePtr(b, j, i) = -ni * clf;
                    dTotal += clf;
                }
                *M->GetValuePtr(b, i, i) = ni * dTotal;
            }
        }
        pModel->AddChild(M);
        pModel->AddChild(n);
        pModel->AddChild(kw);
        return pModel;
    }
    // The model's maximum CLF of the pair (either order keys one spectrum) from a to b.
    static void SetMaxClf(CHSEAModelData* pModel, const char* a, const char* b, const Values& max) {
        if (!pModel->GetMaxClfData()) pModel->AddChild(new CMaxClfData(pModel->GetOctaveManager(), pModel));
        std::vector<double> values;
        const int nBands = pModel->GetOctaveManager()->GetCount();
        for (int k = 0; k < nBands; ++k) values.push_back(max.At(k));
        pModel->GetMaxClfData()->SetMaxClfs(a, b, values.data(), nBands);
    }
    // A global CLF spectrum of the model (full names; directions a to b and back).
    static CHSEAClfFunction* SetGlobalClf(CHSEAModelData* pModel, const char* a, const char* b, const Values& ab,
                                          const Values& ba = 0.0) {
        CGClfData* pData = pModel->GetGClfData();
        if (!pData) {
            pData = new CGClfData(pModel, pModel->GetOctaveManager());
            pModel->AddChild(pData);
        }
        const int nBands = pModel->GetOctaveManager()->GetCount();
        auto* f = new CHSEAClfFunction("", a, b, static_cast<UINT>(nBands), pData, 36);
        CGClfData::SetClfKind(f, 0);
        pData->AddChild(f);
        for (int k = 0; k < nBands; ++k) {
            *f->GetClfValuePtr(k, 0) = ab.At(k);
            *f->GetClfValuePtr(k, 1) = ba.At(k);
        }
        return f;
    }

    // ---- transmission CLFs ----------------------------------------------------------------------
    // A transmission-CLF set (general data of data type 95) under the project.
    CHSEAGeneralData* AddTransmissionSet(const char* name = "Transmission CLFs") {
        auto* pData = new CHSEAGeneralData(name, project, 0, &m_bands);
        pData->SetDataType(95);
        project->AddChild(pData);
        return pData;
    }
    // A transmission CLF spectrum from cavity a to cavity b (names as stored: base or full) and
    // back, in the set (a new set when none is given).
    CHSEAClfFunction* AddTransmissionClf(const char* a, const char* b, const Values& ab, const Values& ba = 0.0,
                                         CHSEAGeneralData* pSet = nullptr) {
        if (!pSet) pSet = AddTransmissionSet();
        auto* f = new CHSEAClfFunction("", a, b, static_cast<UINT>(GetBandCount()), pSet, kKindClf);
        pSet->AddChild(f);
        for (int k = 0; k < GetBandCount(); ++k) {
            *f->GetFrequencyPtr(static_cast<UINT>(k)) = m_centres[static_cast<std::size_t>(k)];
            *f->GetClfValuePtr(k, 0) = ab.At(k);
            *f->GetClfValuePtr(k, 1) = ba.At(k);
        }
        return f;
    }

    // ---- measured energy ratios (experimental SEA data under the project) -----------------------
    // Experimental SEA data answering the energy ratios given here (base names, source first);
    // every other pair has none.
    class CMeasuredErData : public CHSEADaqData {
    public:
        using CHSEADaqData::CHSEADaqData;
        int GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL,
                           int) override {
            const auto it = ratios.find({Base(lpszSource), Base(lpszReceiver)});
            if (it == ratios.end()) return 0;
            for (int b = 0; b < nCount; ++b) pValues[b] = it->second.At(b);
            return 1;
        }
        std::map<std::pair<std::string, std::string>, Values> ratios;
        // The measured pairs that the analytical model does not connect, when the test lists them.
        std::optional<std::vector<std::pair<CString, CString>>> unconnectedPairs;
        void GetUnconnectedMeasuredPairs(std::vector<std::pair<CString, CString>>& pairs) override {
            if (!unconnectedPairs) return CHSEADaqData::GetUnconnectedMeasuredPairs(pairs);
            pairs = *unconnectedPairs;
        }
    };
    // The measured energy ratio from a to b; the data are made under the project on first use.
    CHybridFixture& MeasuredEnergyRatio(const char* a, const char* b, Values er) {
        if (!m_pMeasured) {
            m_pMeasured = new CMeasuredErData(project, &m_bands);
            project->AddChild(m_pMeasured);
        }
        m_pMeasured->ratios.insert_or_assign({a, b}, std::move(er));
        return *this;
    }
    CMeasuredErData* GetMeasuredData() const { return m_pMeasured; }

    // ---- checks ---------------------------------------------------------------------------------
    // The model's archive bytes (to compare before and after an operation).
    static std::vector<BYTE> Bytes(CHSEAModelData* pModel) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            pModel->Serialize(ar);
            ar.Close();
        }
        const auto nLength = static_cast<std::size_t>(file.GetLength());
        std::vector<BYTE> bytes(nLength);
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(nLength));
        return bytes;
    }
    int CountMessages(UINT nID) const {
        int n = 0;
        for (const auto& m : messages) n += m.first == nID;
        return n;
    }

    // ---- the context ----------------------------------------------------------------------------
    CMElement* GetProject() override { return project; }
    COctaveManager* GetProjectBands() override { return &m_bands; }
    int GetSubsystemType(CString& strName, BOOL bAppend) override {
        const Subsystem* p = Lookup(strName);
        if (!p) return -1;
        if (bAppend) strName = p->FullName().c_str();
        return p->type;
    }
    BOOL IsProjectSubsystem(LPCTSTR lpszName) override { return Lookup(lpszName) != nullptr; }
    CString GetNameWithWaveSign(LPCTSTR lpszName) override {
        const CString s(lpszName ? lpszName : "");
        const Subsystem* p = Lookup(s);
        if (!p || CGfxUtil::WithoutWaveSuffix(s) != s) return s;
        return CString(p->FullName().c_str());
    }
    BOOL IsConnected(LPCTSTR a, LPCTSTR b) override {
        const std::string x = Base(a), y = Base(b);
        for (const auto& [p, q] : m_connections)
            if ((p == x && q == y) || (p == y && q == x)) return TRUE;
        return FALSE;
    }
    void GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (const Subsystem& s : m_subsystems)
            if (s.name != Base(lpszName) && IsConnected(lpszName, s.name.c_str())) table.Add(s.FullName().c_str());
    }
    int GetProcessMethod(int nBand) override {
        return nBand >= 0 && nBand < static_cast<int>(processMethods.size()) ? processMethods[static_cast<std::size_t>(nBand)]
                                                                             : 0;
    }

    // ---- input subsystems ----------------------------------------------------------------------
    // The project's input subsystems (base names) when the test lists any; otherwise the context
    // in place answers.
    std::vector<std::string> inputSubsystems;
    void GetInputSubsystemList(CHSEASubsystemTable* pTable, BOOL bWithWaveSigns) override {
        if (inputSubsystems.empty()) return CTestContext::GetInputSubsystemList(pTable, bWithWaveSigns);
        pTable->RemoveAll();
        for (const std::string& s : inputSubsystems) {
            const Subsystem* p = Lookup(CString(s.c_str()));
            pTable->Add(bWithWaveSigns && p ? p->FullName().c_str() : s.c_str());
        }
    }

    // ---- networks, project table, results and measured energy ratios ---------------------------
    // The project's network names (base names).
    std::vector<std::string> networks;
    void GetNetworkNames(CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (const std::string& s : networks) table.Add(s.c_str());
    }
    // The project's subsystem table: the base names in the order given.
    CHSEASubsystemTable* GetProjectSubsystems() override {
        // Filled as subsystems are added: a table that changes drops the connection flags of
        // the models that use it.
        for (std::size_t i = static_cast<std::size_t>(m_projectTable.GetCount()); i < m_subsystems.size(); ++i)
            m_projectTable.Add(m_subsystems[i].name.c_str());
        return &m_projectTable;
    }
    // The models under the project by serial number (results find their model so).
    CHSEAData* FindSEAModel(int nSerialNumber) override {
        for (int i = 0; i < project->GetChildCount(); ++i)
            if (auto* p = dynamic_cast<CSEAModelData*>(project->GetChild(i)); p && p->GetSerialNumber() == nSerialNumber)
                return p;
        return CTestContext::FindSEAModel(nSerialNumber);
    }
    // Gives the model the project's table as its connection table: the pairs the model couples
    // (a CLF in either direction) are connected in every band.
    static void ConnectionsFromCouplings(CHSEAModelData* pModel, CHSEASubsystemTable* pProjectTable) {
        pModel->SetConnectionInfo(pProjectTable);
    }
    // A result of the model under the project with the main (source) subsystem and modal
    // energies per subsystem (full-name order of the model, one value for every band).
    CHSEAResultData* Result(CHSEAModelData* pModel, const char* main, const std::vector<double>& energies = {}) {
        auto* pResult = new CHSEAResultData(pModel, main, "R", project);
        project->AddChild(pResult);
        CHSEAVectorFunction* e = pResult->GetModalEnergy(FALSE);
        for (int b = 0; e && b < GetBandCount(); ++b)
            for (std::size_t i = 0; i < energies.size() && i < e->GetSubsystemCount(); ++i)
                *e->GetValuePtr(b, static_cast<int>(i)) = energies[i];
        return pResult;
    }
    // The same as MeasuredEnergyRatio (source first).
    CHybridFixture& MeasuredEr(const char* source, const char* target, Values er) {
        return MeasuredEnergyRatio(source, target, std::move(er));
    }
    CHSEAData* GetExperimentalData() override { return m_pMeasured ? m_pMeasured : CTestContext::GetExperimentalData(); }
    // A result named "Result" of the model under the project whose main input subsystem is the
    // source (name as given); it is not solved.
    CHSEAResultData* AddResult(CHSEAModelData* pModel, const char* source) {
        auto* pResult = new CHSEAResultData(pModel, source, "Result", project);
        project->AddChild(pResult);
        return pResult;
    }

    // ---- model updates and the measurement of the global-CLF generator ------------------------
    // The project's update of a model: the log applied (bApply) or kept, as the project does;
    // message 7384 when the model refuses it. Each update is recorded (model, recalculate).
    std::vector<std::pair<CHSEAData*, BOOL>> modelUpdates;
    BOOL UpdateModel(CHSEAData* pModel, CUpdateLog* pLog, BOOL bApply, BOOL bRecalc) override {
        if (onUpdateModel) return CTestContext::UpdateModel(pModel, pLog, bApply, bRecalc);
        auto* pSEAModel = dynamic_cast<CSEAModelData*>(pModel);
        if (!pSEAModel || !pLog) return FALSE;
        if (!bApply) {
            pSEAModel->AddUpdateLog(pLog);
        } else if (!pSEAModel->ApplyUpdateLog(pLog)) {
            ShowMessage(7384, CString());
            return FALSE;
        }
        modelUpdates.emplace_back(pModel, bRecalc);
        return TRUE;
    }
    // The project's recalculation of a model's results, as the project makes it: each result of
    // the model with AutoRecalc gets the multiple-input-power value and is updated. Each call is
    // recorded (model, value).
    std::vector<std::pair<CHSEAData*, BOOL>> resultRecalcs;
    BOOL RecalcModelResults(CHSEAData* pModel, BOOL bMultiInputPower) override {
        resultRecalcs.emplace_back(pModel, bMultiInputPower);
        BOOL bAll = TRUE;
        for (int i = 0; pModel && i < project->GetChildCount(); ++i)
            if (auto* pResult = dynamic_cast<CHSEAResultData*>(project->GetChild(i)))
                if (pResult->GetModelNumber() == static_cast<CHSEAData*>(pModel)->GetSerialNumber() &&
                    pResult->GetAutoRecalc()) {
                    pResult->SetMultiInputPowerCalc(bMultiInputPower);
                    bAll = pResult->Update(FALSE) && bAll;
                }
        return bAll;
    }
    // The measured total DLF of a subsystem and the measured CLF from a to b (base names): the
    // kind-31 matrix of the experimental data over every subsystem given (full names), made
    // anew by each call.
    CHybridFixture& MeasuredTdlf(const char* name, Values tdlf) {
        m_measuredLossFactors.insert_or_assign({name, name}, std::move(tdlf));
        return RebuildMeasuredMatrix();
    }
    CHybridFixture& MeasuredClf(const char* a, const char* b, Values clf) {
        m_measuredLossFactors.insert_or_assign({a, b}, std::move(clf));
        return RebuildMeasuredMatrix();
    }
    // A CD experiment from a to b (base names) in a general set of the experimental data, with a
    // run that holds the two masses (its energy ratios are those given by MeasuredEr).
    CHSEAExp* MeasuredExperiment(const char* a, const char* b, double massA, double massB) {
        CHSEAExp* pExp = Measured()->AddExpSet()->NewExperimentFromNames("CD", 25, a, b, "CD");
        const std::vector<double> zeros(m_centres.size(), 0.0);
        CDAQExperiment* pRun = AddRun(pExp, zeros, zeros);
        pRun->StoreMassVolume(0, massA);
        pRun->StoreMassVolume(1, massB);
        return pExp;
    }
    // The text pad "ICGCLFS" of the experimental data: one line per band (the factors alpha).
    CHybridFixture& IcGclfFactors(const std::vector<double>& alpha) {
        if (!m_padHook.installed) {
            m_padHook.previous = CHSEADaqData::Hooks().pGetTextLines;
            CHSEADaqData::Hooks().pGetTextLines = &CTextPad::Lines;
            m_padHook.installed = true;
        }
        auto* pPad = new CTextPad(Measured());
        Measured()->AddChild(pPad);
        for (double d : alpha) {
            CString s;
            s.Format("%.17g", d);
            pPad->lines.push_back(s);
        }
        return *this;
    }

    // ---- the comparison tables: measured CLFs and coherence, direct connections, the
    // analytical model -------------------------------------------------------------------------
    // Every connection of the fixture is direct.
    void GetDirectlyConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) override {
        GetConnectedSubsystems(lpszName, table);
    }
    // A measured run of an experiment of the element kind (25 a loss-factor, 72 a target-energy
    // experiment) on a and b under the measured data (made on first use).
    CDAQExperiment* MeasuredRun(int nKind, const char* a, const char* b) {
        CMeasuredErData* pMeasured = Measured();
        const int nSetKind = CHSEAExp::ExpTypeOfKind(nKind) == 0 ? CHSEADaqData::kGeneralSetID : CHSEADaqData::kExpSetID;
        auto* pSet = dynamic_cast<CHSEAExpSet*>(pMeasured->FindByID(nSetKind, 1));
        if (!pSet) {
            pSet = new CHSEAExpSet(a, pMeasured, nSetKind);
            pMeasured->AddChild(pSet);
        }
        const std::vector<double> zeros(static_cast<std::size_t>(GetBandCount()), 0.0);
        return AddRun(AddExp(pSet, nKind, a, b), zeros, zeros);
    }
    // A loss-factor experiment of a and b whose run measured the CLF a to b and back.
    CDAQExperiment* MeasuredRunClf(const char* a, const char* b, const Values& ab, const Values& ba = 0.0) {
        CDAQExperiment* pRun = MeasuredRun(25, a, b);
        CHSEAClfFunction* f = pRun->AddClf(GetBandCount());
        for (int k = 0; k < GetBandCount(); ++k) {
            *f->GetFrequencyPtr(static_cast<UINT>(k)) = m_centres[static_cast<std::size_t>(k)];
            *f->GetClfValuePtr(k, 0) = ab.At(k);
            *f->GetClfValuePtr(k, 1) = ba.At(k);
        }
        return pRun;
    }
    // ---- plates between two subsystems (mass-law plates of the imported model) -----------------
    // When set, GetMassLawPlates answers TRUE with the plates listed for the pair (base names, in
    // either order); unset, the context in place answers (no imported model).
    std::optional<std::vector<std::tuple<std::string, std::string, std::string>>> massLawPlates;
    BOOL GetMassLawPlates(LPCTSTR a, LPCTSTR b, CHSEASubsystemTable& table) override {
        if (!massLawPlates) return CTestContext::GetMassLawPlates(a, b, table);
        table.RemoveAll();
        const std::string x = Base(a), y = Base(b);
        for (const auto& [p, q, plate] : *massLawPlates)
            if ((p == x && q == y) || (p == y && q == x)) table.Add(plate.c_str());
        return TRUE;
    }
    // The model that GetAnalyticalModel answers (none by default).
    CHSEAData* analyticalModel = nullptr;
    CHSEAData* GetAnalyticalModel() override {
        return analyticalModel ? analyticalModel : CTestContext::GetAnalyticalModel();
    }

    const Subsystem& Find(const char* name) const {
        for (const Subsystem& s : m_subsystems)
            if (s.name == name) return s;
        throw std::invalid_argument(std::string("no subsystem ") + name);
    }

protected:
    // ---- the measurement of the global-CLF generator ----
    class CTextPad : public CMElement {
    public:
        explicit CTextPad(CMElement* pParent) : CMElement("ICGCLFS", pParent, 0) {}
        std::vector<CString> lines;
        static BOOL Lines(CMElement* pPad, std::vector<CString>& out) {
            auto* p = dynamic_cast<CTextPad*>(pPad);
            if (!p) return FALSE;
            out = p->lines;
            return TRUE;
        }
    };
    struct CTextPadHook {
        bool installed = false;
        BOOL (*previous)(CMElement*, std::vector<CString>&) = nullptr;
        ~CTextPadHook() {
            if (installed) CHSEADaqData::Hooks().pGetTextLines = previous;
        }
    };
    CMeasuredErData* Measured() {
        if (!m_pMeasured) {
            m_pMeasured = new CMeasuredErData(project, &m_bands);
            project->AddChild(m_pMeasured);
        }
        return m_pMeasured;
    }
    CHybridFixture& RebuildMeasuredMatrix() {
        CMeasuredErData* pData = Measured();
        CHSEASubsystemTable* pTable = pData->GetSubsystemTable();
        for (const Subsystem& sub : m_subsystems)
            if (pTable->Find(sub.FullName().c_str()) < 0) pTable->Add(sub.FullName().c_str());
        if (CMElement* pOld = pData->FindByID(kKindClfDlfMatrix, 1); pOld && pOld != pData) pData->RemoveChild(pOld, TRUE);
        const UINT nBands = static_cast<UINT>(GetBandCount());
        auto* M = new CHSEAMatrixFunction("Measured", pTable, pTable, nBands, pData, kKindClfDlfMatrix);
        for (UINT k = 0; k < nBands; ++k) *M->GetFrequencyPtr(k) = m_centres[k];
        for (const auto& [pair, values] : m_measuredLossFactors) {
            const int r = pTable->Find(Find(pair.first.c_str()).FullName().c_str());
            const int c = pTable->Find(Find(pair.second.c_str()).FullName().c_str());
            for (int k = 0; k < GetBandCount(); ++k) *M->GetValuePtr(k, r, c) = values.At(k);
        }
        pData->AddChild(M);
        return *this;
    }
    std::map<std::pair<std::string, std::string>, Values> m_measuredLossFactors;
    CTextPadHook m_padHook;

    static std::string Base(LPCTSTR lpszName) {
        return CGfxUtil::WithoutWaveSuffix(CString(lpszName ? lpszName : "")).str();
    }
    const Subsystem* Lookup(const CString& strName) const {
        const std::string s = Base(strName);
        for (const Subsystem& p : m_subsystems)
            if (p.name == s) return &p;
        return nullptr;
    }

    std::vector<double> m_centres;
    COctaveManager m_bands;
    CMeasuredErData* m_pMeasured = nullptr;  // owned by the project
    std::vector<Subsystem> m_subsystems;
    std::vector<std::pair<std::string, std::string>> m_connections;
    std::map<std::pair<std::string, std::string>, Values> m_clfs;
    std::mutex m_messageLock;
    CHSEASubsystemTable m_projectTable;
};

// ---- the project of the automatic hybrid process ---------------------------------------------------
// The project that the tests of the automatic hybrid process share, made in code. Bands 800, 1000
// and 1250 Hz. Eight subsystems: the plates P-L-F and P-R-F left and right of the symmetry plane,
// the in-plane field F-C-E of the floor on it, the walls W1-C-F (between C1 and C2) and W2-C-S (an
// in-plane field, between C2 and C3), and the cavities C1-, C2- and C3-. The imported model joins
// P-L and P-R to F-C and C1, W1-C to C1 and C2, W2-C to C2 and C3. The Hybrid SEA model couples
// these pairs (it solves flexural and acoustic fields only: F-C-E and W2-C-S keep no energy), C1
// and C2 directly as well, and C1 and C3 only through a global CLF (so the model connects them
// indirectly); the analytical model holds the same loss factors. Results of the model for the
// structural sources P-L and P-R and the acoustic source C1 are solved at 1 W. Also: the network
// names, the input and target subsystems (C3), two CLF modifiers, measured energy ratios, CLFs and
// total DLFs, and kind-95 transmission-CLF data named from string 8162 after C3 holding (C1, C3).
// The log folder and the project path lie in a private folder removed with the fixture.
class CAHPFixture : public CHybridFixture {
public:
    static constexpr int kBand800 = 0, kBand1000 = 1, kBand1250 = 2;

    CAHPFixture() : CHybridFixture({800, 1000, 1250}) {
        MakeFolder();

        Plate("P-L", 0.05, 0.01).Plate("P-R", 0.05, 0.01).PlateField("F-C", "-E", 0.08, 0.012);
        PlateField("W1-C", "-F", 0.03, 0.01).PlateField("W2-C", "-S", 0.03, 0.01);
        Cavity("C1", 0.5, 0.005).Cavity("C2", 0.4, 0.005).Cavity("C3", 0.3, 0.005);
        for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
                 {"P-L", "F-C"}, {"P-R", "F-C"}, {"P-L", "C1"}, {"P-R", "C1"}, {"W1-C", "C1"},
                 {"W1-C", "C2"}, {"W2-C", "C2"}, {"W2-C", "C3"}})
            Connect(a, b);
        Couple("P-L", "F-C", {1e-3, 9e-4, 8e-4}).Couple("P-R", "F-C", {1e-3, 9e-4, 8e-4});
        Couple("P-L", "C1", 2e-3).Couple("P-R", "C1", 2e-3).Couple("P-L", "W1-C", 5e-4);
        Couple("W1-C", "C1", 1e-3).Couple("W1-C", "C2", 1e-3).Couple("W2-C", "C2", 1e-3);
        Couple("W2-C", "C3", 1e-3).Couple("C1", "C2", 1e-4);

        analytical = new CASEAModelData(project);
        project->AddChild(analytical);
        analytical->CopyBands(&GetBands());
        FillModel(analytical);
        hybrid = Build();
        SetGlobalClf(hybrid, "C1-", "C3-", 2e-5, 1e-5);
        ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
        hybrid->GetModClfList()->Add(std::make_unique<CModClf>("P-L-F", "C1-", "", -1, 0));
        hybrid->GetModClfList()->Add(std::make_unique<CModClf>("C1-", "C3-", "", -1, 1));

        networks = {"P-L", "P-R", "F-C", "C1"};
        inputs = {"P-L", "P-R", "C1"};
        targets = {"C3"};
        resultPL = SolvedResult(hybrid, "P-L-F");
        resultPR = SolvedResult(hybrid, "P-R-F");
        resultC1 = SolvedResult(hybrid, "C1-");

        MeasuredEnergyRatio("P-L", "C1", {12.0, 11.0, 10.0}).MeasuredEnergyRatio("P-R", "C1", {12.5, 11.5, 10.5});
        MeasuredEnergyRatio("C1", "C3", {25.0, 27.0, 30.0}).MeasuredEnergyRatio("C1", "C2", {8.0, 9.0, 10.0});
        MeasuredClf("P-L", "C1", {2.2e-3, 2.1e-3, 2.0e-3}).MeasuredClf("C1", "C2", {1.2e-4, 1.1e-4, 1.0e-4});
        MeasuredTdlf("C1", {0.011, 0.010, 0.009}).MeasuredTdlf("P-L", {0.05, 0.045, 0.04});

        trClfData = AddTransmissionClfData("C3");
        trClfC1C3 = AddTransmissionClf("C1-", "C3-", {3e-5, 2e-5, 1e-5}, {2e-5, 1.5e-5, 8e-6}, trClfData);
    }
    ~CAHPFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Kind-95 data under the project named by string 8162 after the cavity (its base name).
    CHSEAGeneralData* AddTransmissionClfData(const char* cavity) {
        CString strName;
        strName.Format(8162, cavity);
        auto* pData = new CHSEAGeneralData(strName, project, kKindMultiExpClfData, &GetBands());
        pData->SetName(strName);
        project->AddChild(pData);
        return pData;
    }
    // The kind-95 data named by string 8162 after the cavity (its base name), or null.
    CHSEAData* FindTrClfDataOf(const char* cavity) {
        CString strName;
        strName.Format(8162, cavity);
        for (int i = 0; i < project->GetChildCount(); ++i)
            if (auto* p = dynamic_cast<CHSEAData*>(project->GetChild(i)); p && p->GetName() == strName) return p;
        return nullptr;
    }
    // A result of the model for the source (full name) with 1 W into it in every band, solved.
    CHSEAResultData* SolvedResult(CHSEAModelData* pModel, const char* source) {
        auto* pResult = new CHSEAResultData(pModel, source, "AHP", project);
        project->AddChild(pResult);
        CHSEAVectorFunction* pPower = pResult->GetInputPower(FALSE);
        const int i = pPower ? pPower->GetSubsystemIndex(source) : -1;
        if (i < 0) throw std::runtime_error(std::string("no input power for ") + source);
        for (int b = 0; b < GetBandCount(); ++b) *pPower->GetValuePtr(b, i) = 1.0;
        if (!pResult->SolveDirect(FALSE, nullptr)) throw std::runtime_error(std::string("no solution for ") + source);
        return pResult;
    }
    // General data under the project whose name holds "Multiple Experimantal Target Energys",
    // with one energy-ratio spectrum per ordered pair (names as given, one value per band).
    CEnergyRatioFunction* MultiExpTargetER(const char* a, const char* b, std::vector<double> values) {
        if (!multiExpTargets) {
            multiExpTargets = new CHSEAGeneralData("C3 Multiple Experimantal Target Energys", project, 0, &GetBands());
            multiExpTargets->SetName("C3 Multiple Experimantal Target Energys");
            project->AddChild(multiExpTargets);
        }
        auto* pEr = new CEnergyRatioFunction("ER", a, b, static_cast<UINT>(values.size()), multiExpTargets, 0);
        for (std::size_t i = 0; i < values.size(); ++i) *pEr->GetValuePtr(static_cast<int>(i)) = values[i];
        multiExpTargets->AddChild(pEr);
        return pEr;
    }
    CHSEAGeneralData* multiExpTargets = nullptr;

    // The files of the log folder whose names begin with the prefix.
    std::vector<std::filesystem::path> LogFiles(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    CHSEAData* GetAnalyticalModel() override { return analytical; }
    BOOL IsInputSubsystem(LPCTSTR lpszName) override { return Holds(inputs, lpszName); }
    BOOL IsTargetSubsystem(LPCTSTR lpszName) override { return Holds(targets, lpszName); }
    // The project's target table: the base names of `targets`.
    void GetTargetSubsystems(CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (const std::string& s : targets) table.Add(s.c_str());
    }
    void GetInputSubsystemList(CHSEASubsystemTable* pTable, BOOL bWithWaveSigns) override {
        if (!pTable) return;
        pTable->RemoveAll();
        for (const std::string& s : inputs)
            pTable->Add(bWithWaveSigns ? Find(s.c_str()).FullName().c_str() : s.c_str());
    }
    CString GetProgramFileName() override { return CString("kelvor2"); }
    CString GetProgramVersion() override { return CString("2.4.0 build(17)"); }
    CString GetProductVersion() override { return CString("2.4.0 build(0)"); }
    long long GetProgramFileTime() override { return 1'700'000'000; }

    std::filesystem::path folder;
    CASEAModelData* analytical = nullptr;
    CHSEAModelData* hybrid = nullptr;
    CHSEAResultData* resultPL = nullptr;
    CHSEAResultData* resultPR = nullptr;
    CHSEAResultData* resultC1 = nullptr;
    CHSEAGeneralData* trClfData = nullptr;
    CHSEAClfFunction* trClfC1C3 = nullptr;
    std::vector<std::string> inputs;   // base names
    std::vector<std::string> targets;  // base names

protected:
    // A fixture of its own bands with the private folder and nothing else built yet.
    struct EmptyProject {};
    CAHPFixture(std::vector<double> centres, EmptyProject) : CHybridFixture(std::move(centres)) { MakeFolder(); }
    void MakeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv_autohp_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        folder = pattern;
        tempFolder = CString(folder.c_str());
        projectPathName = CString((folder / "ahp_project.orv").c_str());
    }

private:
    static BOOL Holds(const std::vector<std::string>& names, LPCTSTR lpszName) {
        const std::string s = Base(lpszName);
        return std::find(names.begin(), names.end(), s) != names.end();
    }
};

// ---- the project of a run of the automatic hybrid process ------------------------------------------
// Five bands (500 to 1250 Hz) and five subsystems: the structure sources P-L-F and P-R-F, the
// wall W-F between the cavities C1- (the acoustic source) and C2- (the target). The imported
// model joins P-L and P-R to C1, P-L to W, and W to C1 and C2. Two Hybrid SEA models over the
// same loss factors: "sacs" of update model type SACS and its twin "full" of type FULL, each
// with results for the three sources solved at 1 W. Measured energy ratios from the sources,
// the target C2, and a transmission CLF from C1 to C2 (kind-95 data named after C2) over the
// one plate W.
class CAHPRunFixture : public CAHPFixture {
public:
    static constexpr int kBandCount = 5;

    CAHPRunFixture() : CAHPFixture({500, 630, 800, 1000, 1250}, EmptyProject{}) {
        Plate("P-L", 0.05, 0.01).Plate("P-R", 0.05, 0.01).Plate("W", 0.03, 0.01);
        Cavity("C1", 0.5, 0.005).Cavity("C2", 0.4, 0.005);
        for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
                 {"P-L", "C1"}, {"P-R", "C1"}, {"P-L", "W"}, {"W", "C1"}, {"W", "C2"}})
            Connect(a, b);
        Couple("P-L", "C1", {2e-3, 1.9e-3, 1.8e-3, 1.7e-3, 1.6e-3}).Couple("P-R", "C1", 2e-3);
        Couple("P-L", "W", 5e-4).Couple("W", "C1", 1e-3).Couple("W", "C2", 1e-3).Couple("C1", "C2", 1e-4);
        sacs = Build();
        sacs->SetUpdateModelType(2);
        full = Build();
        full->SetUpdateModelType(0);
        for (CHSEAModelData* pModel : {sacs, full}) ConnectionsFromCouplings(pModel, GetProjectSubsystems());
        networks = {"P-L", "P-R", "C1"};
        inputs = {"P-L", "P-R", "C1"};
        targets = {"C2"};
        for (const char* source : {"P-L-F", "P-R-F", "C1-"}) {
            sacsResults.push_back(SolvedResult(sacs, source));
            fullResults.push_back(SolvedResult(full, source));
        }
        MeasuredEnergyRatio("P-L", "C1", {12.0, 11.5, 11.0, 10.5, 10.0});
        MeasuredEnergyRatio("P-R", "C1", {12.5, 12.0, 11.5, 11.0, 10.5});
        MeasuredEnergyRatio("P-L", "W", {3.0, 2.8, 2.6, 2.4, 2.2});
        MeasuredEnergyRatio("C1", "C2", {25.0, 26.0, 27.0, 28.0, 30.0});
        trClfData = AddTransmissionClfData("C2");
        trClfC1C2 = AddTransmissionClf("C1-", "C2-", 2e-5, 1e-5, trClfData);
    }

    CHSEAModelData* sacs = nullptr;
    CHSEAModelData* full = nullptr;
    std::vector<CHSEAResultData*> sacsResults;  // P-L-F, P-R-F, C1-
    std::vector<CHSEAResultData*> fullResults;
    CHSEAClfFunction* trClfC1C2 = nullptr;
};

// ---- the project of the balance stage and the conflict check --------------------------------------
// The automatic process's project with the structure source P-L over-feeding: the measured energy
// ratios from P-L to C1, C2 and C3 are so small that under P-L the model gives C1 (the subsystem of
// the acoustic source), C2 and the main target C3 too much energy at every band. The ratio to C3
// at 1000 Hz is 1e-4 of its largest over the bands.
class CAHPBalanceFixture : public CAHPFixture {
public:
    CAHPBalanceFixture() {
        MeasuredEnergyRatio("P-L", "C1", 0.01).MeasuredEnergyRatio("P-L", "C2", 0.001);
        MeasuredEnergyRatio("P-L", "C3", {1e-18, 1e-22, 1e-18});
    }
};

// ---- the cavities of the secondary transmission CLFs -----------------------------------------
// Three bands; the cavities C1, C2, C3 in a row, the plate W1 between C1 and C2 and W2 between
// C2 and C3 (the plates the imported model puts between them; W2 also between C1 and C3), C1
// and C2 and C2 and C3 also coupled directly, C1 and C3 weakly; the cavities are of imported-model
// type 6. Measured ERs C1 -> C2 and C1 -> W2; the transmission CLF
// C1 -> C3 in the transmission-CLF data of C3 (stored in the given order).
class CTrCavityFixture : public CAHPFixture {
public:
    static constexpr double kTr13[3] = {1e-4, 8e-5, 1e-5};
    explicit CTrCavityFixture(bool bReversed = false, double dlfC2 = 0.005) : CAHPFixture({500, 630, 800}, EmptyProject{}) {
        Cavity("C1", 0.5, 0.005).Cavity("C2", 0.4, dlfC2).Cavity("C3", 0.3, 0.005);
        Plate("W1", 0.05, 0.01).Plate("W2", 0.03, 0.01);
        Connect("C1", "W1").Connect("W1", "C2").Connect("C2", "W2").Connect("W2", "C3").Connect("C1", "C2");
        Connect("C2", "C3");
        Couple("C1", "W1", 1e-3).Couple("W1", "C2", 1e-3).Couple("C2", "W2", 1e-3).Couple("W2", "C3", 1e-3);
        Couple("C1", "C2", 1e-4).Couple("C2", "C3", 2e-4).Couple("C1", "C3", 1e-5);
        model = Build();
        MeasuredEnergyRatio("C1", "C2", {0.2, 0.25, 0.3}).MeasuredEnergyRatio("C1", "W2", {0.05, 0.04, 0.03});
        trData = AddTransmissionClfData("C3");
        const std::vector<double> tr(std::begin(kTr13), std::end(kTr13));
        tr13 = bReversed ? AddTransmissionClf("C3-", "C1-", tr, 0.0, trData) : AddTransmissionClf("C1-", "C3-", tr, 0.0, trData);
    }
    BOOL GetMassLawPlates(LPCTSTR a, LPCTSTR b, CHSEASubsystemTable& table) override {
        const CString x(a), y(b);
        auto is = [&](const char* p, const char* q) { return (x == p && y == q) || (x == q && y == p); };
        if (is("C1", "C2")) table.Add("W1");
        if (is("C2", "C3") || is("C1", "C3")) table.Add("W2");
        return TRUE;
    }
    int GetSubsystemType(CString& strName, BOOL bAppend) override {
        const int nType = CAHPFixture::GetSubsystemType(strName, bAppend);
        return nType == 8 ? 6 : nType;
    }
    std::vector<std::pair<LPARAM, std::thread::id>> viewHints;
    void UpdateViews(LPARAM lHint, CObject* pHint) override { viewHints.emplace_back(lHint, std::this_thread::get_id()); }
    std::vector<CMElement*> Named(const char* name) {
        std::vector<CMElement*> found;
        for (int i = 0; i < project->GetChildCount(); ++i)
            if (project->GetChild(i)->GetName() == name) found.push_back(project->GetChild(i));
        return found;
    }
    double Clf(const char* a, const char* b, int k) { return model->GetDirectClf(a, b, k); }
    CHSEAModelData* model = nullptr;
    CHSEAGeneralData* trData = nullptr;
    CHSEAClfFunction* tr13 = nullptr;
};


// ---- the project of the manual hybrid process ------------------------------------------------------
// The automatic process's project with what the manual process asks of a project besides: the
// structural input groups front {P-L}, rear {P-R} and centre {} and the acoustic group {C1}; the
// project's target subsystems (targets); a direct CLF from C1 into C3 of 5e-6 beside the global
// one, the results solved again; the CLF modification list in base names (P-L to C1 direct, C1
// to C3 global); measured energy ratios from P-L to W1-C and C2 as well; and mirrored
// transmission-CLF records (P-L, C1) and (P-R, C1) of other values in a set named after C1.
class CMHPFixture : public CAHPFixture {
public:
    static constexpr double kDirectC1C3 = 5e-6;

    CMHPFixture() {
        for (int b = 0; b < GetBandCount(); ++b) {
            UPDATE there{"C1-", "C3-", "", 0, b, 0.0, kDirectC1C3};
            UPDATE back{"C3-", "C1-", "", 0, b, 0.0, kDirectC1C3 * 0.5 / 0.3};
            hybrid->ApplyUpdate(&there, 1);
            hybrid->ApplyUpdate(&back, 1);
        }
        hybrid->Recompute();
        ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
        for (CHSEAResultData* r : {resultPL, resultPR, resultC1})
            if (!r->SolveDirect(FALSE, nullptr)) throw std::runtime_error("no solution");
        hybrid->GetModClfList()->Add(std::make_unique<CModClf>("P-L", "C1", "", -1, 0));
        hybrid->GetModClfList()->Add(std::make_unique<CModClf>("C1", "C3", "", -1, 1));
        MeasuredEnergyRatio("P-L", "W1-C", {3.0, 2.8, 2.6}).MeasuredEnergyRatio("P-L", "C2", {20.0, 21.0, 22.0});
        CHSEAGeneralData* pSet = AddTransmissionClfData("C1");
        trClfPL = AddTransmissionClf("P-L-F", "C1-", 4e-4, 2e-4, pSet);
        trClfPR = AddTransmissionClf("P-R-F", "C1-", 3e-4, 1e-4, pSet);
    }

    std::vector<std::string> frontGroup{"P-L"}, rearGroup{"P-R"}, centreGroup, acousticGroup{"C1"};
    CHSEAClfFunction* trClfPL = nullptr;
    CHSEAClfFunction* trClfPR = nullptr;

    void GetTargetSubsystems(CHSEASubsystemTable& table) override { Fill(targets, table); }
    int GetStructureInputGroupCount() override { return 3; }
    void GetStructureInputGroup(int nGroup, CHSEASubsystemTable& table) override {
        Fill(nGroup == 0 ? frontGroup : nGroup == 1 ? rearGroup : centreGroup, table);
    }
    void GetAcousticInputSubsystems(CHSEASubsystemTable& table) override { Fill(acousticGroup, table); }

private:
    static void Fill(const std::vector<std::string>& names, CHSEASubsystemTable& table) {
        table.RemoveAll();
        for (const std::string& s : names) table.Add(s.c_str());
    }
};

}  // namespace kvtest
