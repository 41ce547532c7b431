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

#include <map>
#include <mutex>
#include <optional>
#include <string>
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
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/MaxClfData.h"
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
        std::string FullName() const { return name + (acoustic ? "-" : "-F"); }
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

    const Subsystem& Find(const char* name) const {
        for (const Subsystem& s : m_subsystems)
            if (s.name == name) return s;
        throw std::invalid_argument(std::string("no subsystem ") + name);
    }

private:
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

}  // namespace kvtest
