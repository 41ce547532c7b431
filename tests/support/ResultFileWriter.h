// Writes the result files of the outside SEA program for an analytical model, as that program
// lays them out, so that a model imported from them has the same loss-factor matrix, modal
// densities, wave numbers, masses and volumes: the Eta matrix (one block per band), and per
// subsystem kind a modal-density, a wave-number and a mass/volume file. The names are those the
// result-file wizard proposes beside the model file ("<base>_Eta.txt", "<base>_MD_FP.txt" ...).
// Header-only: it needs the solver, so only tests that link the whole system include it.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/CrtFormat.h"
#include "solver/ASEAModelData.h"

namespace kvtest {

// The file names of the example models (examples/*.ntf), sorted.
inline std::vector<std::string> ExampleModelNames() {
    std::vector<std::string> names;
    const std::filesystem::path dir = std::filesystem::path(KV_SOURCE_DIR) / "examples";
    if (std::filesystem::exists(dir))
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".ntf")
                names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline const std::array<const char*, 8> kResultFileTags = {"BE", "FP", "SC", "DC", "CY", "DU", "CA", "SF"};

// The imported model's type of the SEA subsystem (the name without its wave suffix); -1 when none.
inline int ResultFileKindOf(CModelData* pModel, const CString& strSeaName) {
    CString strName = strSeaName;
    CGfxUtil::RemoveWaveSuffix(strName);
    CModelSubsystemSet* pSet = pModel->GetSubsystemSet(FALSE);
    if (!pSet)
        return -1;
    for (int i = 0; i < pSet->GetChildCount(); ++i)
        if (auto* pSub = dynamic_cast<CModelSubsystem*>(pSet->GetChild(i)))
            if (pSub->GetName().CompareNoCase(strName) == 0)
                return pSub->GetSubsystemType();
    return -1;
}

inline std::string Number(double d) { return CrtFormat("%.17g", d); }

// Writes the files of the model beside strBase ("<folder>/<base name>") and gives the kinds
// written (the kinds of the imported model's subsystems).
inline std::vector<int> WriteResultFiles(CASEAModelData* pModel, const std::string& strBase) {
    CModelData* pImported = pModel->GetModelData(FALSE);
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
    CHSEAVectorFunction* k = pModel->GetWaveNumberFunction(FALSE);
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    const int N = pTable->GetCount();
    const int B = static_cast<int>(M->GetFrequencyCount());

    std::ofstream eta(strBase + "_Eta.txt", std::ios::binary);
    for (int b = 0; b < B; ++b) {
        eta << "Eta " << Number(*n->GetFrequencyPtr(static_cast<UINT>(b)));
        for (int c = 0; c < N; ++c)
            eta << '\t' << pTable->GetName(c).GetString();
        eta << "\tPower\r\n";
        for (int r = 0; r < N; ++r) {
            eta << pTable->GetName(r).GetString();
            for (int c = 0; c < N; ++c)
                eta << '\t' << Number(*M->GetValuePtr(b, r, c));
            eta << "\t0\r\n";
        }
    }

    std::vector<int> kinds;
    for (int kind = 0; kind < 8; ++kind) {
        std::vector<int> columns;
        for (int s = 0; s < N; ++s)
            if (ResultFileKindOf(pImported, pTable->GetName(s)) == kind)
                columns.push_back(s);
        if (columns.empty())
            continue;
        kinds.push_back(kind);
        const std::string tag = kResultFileTags[static_cast<std::size_t>(kind)];
        for (const auto& [infix, vector] : {std::pair{"MD", n}, std::pair{"WN", k}}) {
            std::ofstream file(strBase + "_" + infix + "_" + tag + ".txt", std::ios::binary);
            file << "Freq [Hz]";
            for (int s : columns) {
                // "<wave code> <name>": Plate1-F is "F Plate1", a cavity's Room- is " Room".
                const CString strName = pTable->GetName(s);
                const int nDash = strName.ReverseFind('-');
                file << '\t' << strName.Mid(nDash + 1).GetString() << ' ' << strName.Left(nDash).GetString();
            }
            file << "\r\n";
            for (int b = 0; b < B; ++b) {
                file << Number(*vector->GetFrequencyPtr(static_cast<UINT>(b)));
                for (int s : columns)
                    file << '\t' << Number(*vector->GetValuePtr(b, s));
                file << "\r\n";
            }
        }
        std::ofstream mv(strBase + "_MV_" + tag + ".txt", std::ios::binary);
        mv << "Name\tArea [ m2]\tPerimeter [ m]\tMass [ kg]\tVolume [ m3]\r\n";
        CModelSubsystemSet* pSet = pImported->GetSubsystemSet(FALSE);
        for (int i = 0; i < pSet->GetChildCount(); ++i) {
            auto* pSub = dynamic_cast<CModelSubsystem*>(pSet->GetChild(i));
            if (!pSub || pSub->GetSubsystemType() != kind)
                continue;
            mv << pSub->GetName().GetString();
            if (auto* pShell = dynamic_cast<CModelShell*>(pSub))
                mv << '\t' << Number(pShell->m_dArea) << '\t' << Number(pShell->m_dPerimeter) << '\t'
                   << Number(pShell->m_dMass) << "\t0\r\n";
            else if (auto* pCavity = dynamic_cast<CModelCavity*>(pSub))
                mv << '\t' << Number(pCavity->m_dSurfaceArea) << "\t0\t0\t" << Number(pCavity->m_dVolume) << "\r\n";
        }
    }
    return kinds;
}

// The loss-factor matrix of a model as plain values: subsystem names, band frequencies and the
// entries band by band, row by row.
struct LossMatrixCopy {
    std::vector<std::string> names;
    std::vector<double> frequencies;
    std::vector<double> values;
    bool operator==(const LossMatrixCopy&) const = default;
};

inline LossMatrixCopy CopyLossMatrix(CSEAModelData* pModel) {
    LossMatrixCopy copy;
    CHSEAMatrixFunction* M = pModel ? pModel->GetEtaMatrix(FALSE) : nullptr;
    if (!M)
        return copy;
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    const int N = pTable->GetCount();
    for (int i = 0; i < N; ++i)
        copy.names.emplace_back(pTable->GetName(i).GetString());
    for (UINT b = 0; b < M->GetFrequencyCount(); ++b) {
        copy.frequencies.push_back(*M->GetFrequencyPtr(b));
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c)
                copy.values.push_back(*M->GetValuePtr(static_cast<int>(b), r, c));
    }
    return copy;
}

}  // namespace kvtest
