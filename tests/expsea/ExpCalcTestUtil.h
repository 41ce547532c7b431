// Test support of the batch recalculation and the conversion of measured pairs: a context with
// a data folder, the project's experimental data and subsystem table, that records the views'
// hints and the output pane; runs read back from a builder's .daq image and placed under an SEA
// experiment.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/MeasuredProjectBuilder.h"

namespace kvtest {

class CCalcTestContext : public CMeasuredTestContext {
public:
    std::vector<std::pair<LPARAM, CObject*>> hints;
    std::vector<CString> messages;
    CString output;
    int nOutputCalls = 0;
    CHSEASubsystemTable subsystems;
    CHSEASubsystemTable networks;  // the project's network names

    CCalcTestContext() {
        m_folder = std::filesystem::temp_directory_path() /
                   ("kv_calc_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
        std::filesystem::create_directories(m_folder);
        expDataFolder = CString(m_folder.string().c_str());
        m_bands.SetDomainType(1);
        m_bands.AddBand(125.0, 88.4, 176.8);
        m_bands.AddBand(250.0, 176.8, 353.6);
        m_pData = new CHSEADaqData(nullptr, &m_bands);
        onMessage = [this](UINT, const CString& s) { messages.push_back(s); };
        onOutput = [this](const CString& s) {
            output += s;
            nOutputCalls++;
        };
    }
    ~CCalcTestContext() override {
        m_pData->InternalRelease();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    CCalcTestContext(const CCalcTestContext&) = delete;
    CCalcTestContext& operator=(const CCalcTestContext&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    CHSEADaqData* ExpData() const { return m_pData; }
    CHSEAData* GetExperimentalData() override { return m_pData; }
    CHSEASubsystemTable* GetProjectSubsystems() override { return &subsystems; }
    void GetNetworkNames(CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (int i = 0; i < networks.GetCount(); i++) table.Add(networks.GetName(i));
    }
    void UpdateViews(LPARAM lHint, CObject* pHint) override { hints.emplace_back(lHint, pHint); }

private:
    std::filesystem::path m_folder;
    COctaveManager m_bands;
    CHSEADaqData* m_pData = nullptr;
};

// A project whose model holds the named plates (with their masses) and whose network names them.
class CModelPlatesContext : public CCalcTestContext {
public:
    explicit CModelPlatesContext(std::vector<std::pair<const char*, double>> plates) {
        for (const auto& [name, mass] : plates) {
            subsystems.Add(name);
            networks.Add(name);
            m_model.push_back(std::make_unique<CModelShell>(name, nullptr, 1));
            m_model.back()->m_dMass = mass;
        }
    }
    ~CModelPlatesContext() override {
        for (auto& p : m_model) p.release()->InternalRelease();
    }
    CModelPlatesContext(const CModelPlatesContext&) = delete;
    CModelPlatesContext& operator=(const CModelPlatesContext&) = delete;
    CMElement* FindModelSubsystem(CString& strName, BOOL, BOOL) override {
        for (auto& p : m_model)
            if (p->GetName() == strName) return p.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<CModelShell>> m_model;
};

// A project with plates A, B and C in the model and the network.
class CPairContext : public CModelPlatesContext {
public:
    CPairContext() : CModelPlatesContext({{"A", 0.0}, {"B", 0.0}, {"C", 0.0}}) {}
};

// An SEA experiment of the element kind over the two subsystems.
inline CMElement* NewSEAExperiment(CCalcTestContext&, LPCTSTR lpszName, int nKind, LPCTSTR lpszFirst,
                                   LPCTSTR lpszSecond) {
    auto* pExp = new CHSEAExp(lpszName, nullptr, nKind);
    pExp->SetSubsystemName(0, lpszFirst);
    pExp->SetSubsystemName(1, lpszSecond);
    return pExp;
}

// A run holding the builder's measured project, read back from its .daq image: named, with the
// ID "CD001002" and the builder's band set.
inline CDAQExperiment* LoadedRun(CMeasuredProjectBuilder& builder, LPCTSTR lpszName) {
    CDAQExperiment* pRun = LoadedExperiment(builder);
    if (!pRun) return nullptr;
    pRun->SetElementName(lpszName);
    pRun->SetExpName(lpszName);
    pRun->SetExpID("CD001002");
    pRun->SetEnabled(TRUE);
    return pRun;
}

// A loaded run numbered n under the SEA experiment.
inline CDAQExperiment* AddRun(CMeasuredProjectBuilder& builder, CMElement* pSEAExp, int n, LPCTSTR lpszName) {
    CDAQExperiment* pRun = LoadedRun(builder, lpszName);
    pRun->SetSerialNumber(n);
    pSEAExp->AddChild(pRun);
    pRun->SetParent(pSEAExp);
    return pRun;
}

// Every record of the builder's project gets a sensor copy with the ID prefix + the number of
// its name (in order of first appearance) and the sensitivity.
inline void NameSensors(CMeasuredProjectBuilder& builder, const char* pszPrefix, float fSensitivity) {
    CMElementList list;
    builder.Project()->CollectByClass(RUNTIME_CLASS(CExpData), list, -1);
    std::vector<CString> names;
    for (int i = 0; i < list.GetCount(); i++) {
        auto* pRecord = static_cast<CExpData*>(list.GetAt(i));
        auto it = std::find(names.begin(), names.end(), pRecord->GetName());
        if (it == names.end()) it = names.insert(names.end(), pRecord->GetName());
        CSensor* pCopy = pRecord->GetSensor();
        pCopy->m_strID.Format("%s%d", pszPrefix, static_cast<int>(it - names.begin()) + 1);
        pCopy->m_strManufacturer = "Maker";
        pCopy->m_strModel = "M1";
        pCopy->m_strSerial = "111";
        CHANNELINFO info = pRecord->GetSensorInfo();
        info.m_nQuantity = kSensorQtyAcceleration;
        info.m_fSensitivity = fSensitivity;
        pRecord->SetSensorInfo(info);
    }
}

inline tagSENSORRECORD SensorRecord(const char* pszID, float fSensitivity) {
    tagSENSORRECORD r;
    r.strID = pszID;
    r.strManufacturer = "Maker";
    r.strModel = "M1";
    r.strSerial = "111";
    r.info.m_nQuantity = kSensorQtyAcceleration;
    r.info.m_fSensitivity = fSensitivity;
    return r;
}

// The first record below the run's measured project whose sensor copy has the ID.
inline const CExpData* FindRecord(CDAQExperiment* pRun, const char* pszID) {
    CMElementList list;
    if (!pRun->GetProject()) return nullptr;
    pRun->GetProject()->CollectByClass(RUNTIME_CLASS(CExpData), list, -1);
    for (int i = 0; i < list.GetCount(); i++) {
        auto* pRecord = static_cast<CExpData*>(list.GetAt(i));
        if (pRecord->GetSensor() && pRecord->GetSensor()->m_strID == pszID) return pRecord;
    }
    return nullptr;
}

inline std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A project whose model holds the named plates and whose project file exists (the experiment-set
// file tests and their dialog's tests).
class CModelSetContext : public CModelPlatesContext {
public:
    explicit CModelSetContext(std::vector<const char*> names) : CModelPlatesContext(Massless(names)) {
        projectFile = (Folder() / "project.orv").string();
        std::ofstream(projectFile) << "project";
    }
    std::string projectFile;

private:
    static std::vector<std::pair<const char*, double>> Massless(const std::vector<const char*>& names) {
        std::vector<std::pair<const char*, double>> plates;
        for (const char* name : names) plates.emplace_back(name, 0.0);
        return plates;
    }
};

}  // namespace kvtest
