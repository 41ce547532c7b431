// A project for the loading-point selection: a root element with experimental SEA data over
// twelve bands, the structural input groups, the target subsystems, per-source experiment sets
// whose DAQ experiments carry impact points, local points and measured energies, and a stand-in
// of the structural ER import that writes one multi-experiment ER spectrum per group subsystem.
// Its experiments sit below plain folders (no SEA experiment), so the batch recalculation finds
// no data file to read and keeps their energies.
#pragma once

#include <cmath>
#include <map>
#include <vector>

#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/StLpSelection.h"
#include "solver/HSEAGeneralData.h"

namespace kvtest {

class CStLpFixture : public IStLpProject {
public:
    static constexpr int kBands = 12;

    CHSEASubsystemTable groups[3];
    bool hasGroup[3] = {true, false, false};
    CHSEASubsystemTable targets;
    CHSEASubsystemTable structuralInputs;
    // The ER of each group subsystem to the reference, written by the stand-in import.
    std::map<CString, double> ratios;
    int nSaves = 0;
    int nModified = 0;
    int nImports = 0;

    CStLpFixture() {
        for (int b = 0; b < kBands; b++) {
            const double f = 100.0 * std::pow(2.0, b / 3.0);
            m_bands.AddBand(f, f / 1.12, f * 1.12);
        }
        m_pRoot = new CMElement("Project", nullptr, kKindProject);
        m_pData = new CHSEADaqData(m_pRoot, &m_bands);
        m_pRoot->AddChild(m_pData);
        targets.Add("T");
        Current() = this;
    }
    ~CStLpFixture() override {
        Current() = nullptr;
        CStLpSelection::Hooks().pImportStructuralERs = nullptr;
        m_pRoot->InternalRelease();
    }
    CStLpFixture(const CStLpFixture&) = delete;
    CStLpFixture& operator=(const CStLpFixture&) = delete;

    CMElement* GetProjectRoot() override { return m_pRoot; }
    CHSEADaqData* GetExpData() override { return m_pData; }
    COctaveManager* GetBands() override { return &m_bands; }
    const CHSEASubsystemTable* GetStructureGroup(int i) override {
        return i >= 0 && i < 3 && hasGroup[i] ? &groups[i] : nullptr;
    }
    void GetTargetSubsystems(CHSEASubsystemTable& table) override { table.Copy(targets); }
    void GetStructureInputSubsystems(CHSEASubsystemTable& table) override { table.Copy(structuralInputs); }
    void SetModified() override { nModified++; }
    BOOL Save() override {
        nSaves++;
        return TRUE;
    }

    CMElement* Root() const { return m_pRoot; }
    CHSEADaqData* Data() const { return m_pData; }

    // The per-source set of the source, made when missing.
    CHSEAExpSet* Set(LPCTSTR lpszSource) {
        for (int i = 0; i < m_pData->GetChildCount(); i++) {
            auto* pSet = dynamic_cast<CHSEAExpSet*>(m_pData->GetChild(i));
            if (pSet && pSet->GetSubsystemName() == lpszSource) return pSet;
        }
        auto* pSet = new CHSEAExpSet(lpszSource, m_pData, kKindExpSet);
        m_pData->AddChild(pSet);
        return pSet;
    }

    // A CD experiment in the source's set over the slots, each slot with its number of local
    // points, tagged with the impact point; slot i has the energy energies[i] in every band.
    CDAQExperiment* AddExperiment(LPCTSTR lpszSet, LPCTSTR lpszName, const std::vector<CString>& slotNames,
                                  const std::vector<int>& points, int nImpactPoint,
                                  const std::vector<double>& energies = {}) {
        CHSEAExpSet* pSet = Set(lpszSet);
        auto* pFolder = new CMElement(CString(lpszName) + " folder", pSet, 0);
        pSet->AddChild(pFolder);
        auto* pExp = new CDAQExperiment(lpszName, pFolder, 84);
        pFolder->AddChild(pExp);
        pExp->SetExpTypeCode(25);
        for (std::size_t i = 0; i < slotNames.size(); i++) {
            pExp->SetSubsystemName(static_cast<int>(i), slotNames[i]);
            CSensorGroup group;
            for (int j = 0; j < points[i]; j++) {
                tagSENSORGROUPMEMBER m;
                m.strSensorID.Format("%s-%d", slotNames[i].GetString(), j);
                m.nBundle = 1;
                m.nPosition = j;
                m.nChannel = static_cast<int>(i) * 100 + j;
                group.AddMember(m);
            }
            pExp->SetSensorGroup(static_cast<int>(i), &group);
        }
        pExp->FitOptionsToLocalPoints();
        pExp->SetImpactPoint(nImpactPoint);
        if (!energies.empty()) {
            pExp->BuildResultTables();
            CHSEAVectorFunction* pEnergy = pExp->AddEnergy(kBands);
            for (int b = 0; b < kBands; b++)
                for (std::size_t i = 0; i < energies.size(); i++)
                    if (double* p = pEnergy->Cell(b, static_cast<int>(i))) *p = energies[i];
        }
        return pExp;
    }

    // Installs the stand-in of the structural ER import.
    void InstallImport() { CStLpSelection::Hooks().pImportStructuralERs = &Import; }

    // Whether every switch of every DAQ experiment below the data is on.
    bool AllSwitchesOn() const {
        CMElementList list;
        m_pData->CollectByClass(RUNTIME_CLASS(CDAQExperiment), list, -1);
        for (int i = 0; i < list.GetCount(); i++) {
            const CCalcLPOption& sw = static_cast<CDAQExperiment*>(list.GetAt(i))->GetOptions()->CalcLPOptions;
            for (int s = 0; s < sw.GetSubsystemCount(); s++)
                for (int p = 0; p < sw.GetLocalPointCount(); p++)
                    for (int r = 0; r < sw.GetSubsystemCount(); r++)
                        for (int q = 0; q < sw.GetLocalPointCount(); q++)
                            if (!sw.GetCalcLP(s, p, r, q)) return false;
        }
        return true;
    }

private:
    static CStLpFixture*& Current() {
        static CStLpFixture* p = nullptr;
        return p;
    }
    // The stand-in import: the multi-experiment ER data set, replaced on every call.
    static BOOL Import(CMElement* pRoot) {
        CStLpFixture* f = Current();
        if (!f || pRoot != f->m_pRoot) return FALSE;
        f->nImports++;
        if (CMElement* pOld = pRoot->FindByID(kKindMultiExpEnergyRatioData, 1)) pRoot->RemoveChild(pOld, TRUE);
        auto* pData = new CHSEAGeneralData("Multi-Exp ER", pRoot, kKindMultiExpEnergyRatioData, &f->m_bands);
        pRoot->AddChild(pData);
        for (const auto& [name, value] : f->ratios) {
            auto* pRatio = new CEnergyRatioFunction(name + " / T", name, f->targets.GetName(0), kBands, pData,
                                                    kKindEnergyRatio);
            for (int b = 0; b < kBands; b++) *pRatio->GetValuePtr(b) = value;
            pData->AddChild(pRatio);
        }
        return TRUE;
    }

    COctaveManager m_bands;
    CMElement* m_pRoot = nullptr;
    CHSEADaqData* m_pData = nullptr;
};

}  // namespace kvtest
