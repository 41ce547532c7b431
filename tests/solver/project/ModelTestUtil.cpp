// The band and model helpers of the SEA model tests, out of line so that the tests do not
// depend on the band manager's header.
#include "ModelTestUtil.h"

#include "core/ElementKinds.h"
#include "core/OctaveManager.h"

namespace model_test {

// Third-octave bands with the given centres (limits at the sixth-octave points).
void SetThirdOctaveBands(COctaveManager& bands, std::initializer_list<double> centres) {
    bands.RemoveAll();
    for (double f : centres) bands.AddBand(f, f / 1.122462048309373, f * 1.122462048309373);
    bands.SetDomainType(0);
}

void FillModel(CSEAModelData* pModel, std::initializer_list<const char*> names, std::initializer_list<double> centres) {
    COctaveManager bands;
    SetThirdOctaveBands(bands, centres);
    pModel->CopyBands(&bands);
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    for (const char* name : names) pTable->Add(name);
    UINT nBands = static_cast<UINT>(centres.size());
    auto* M = new CHSEAMatrixFunction("Eta", pTable, pTable, nBands, pModel, kKindEtaMatrix);
    auto* n = new CHSEAVectorFunction("n", pTable, nBands, pModel, kKindModalDensity);
    auto* k = new CHSEAVectorFunction("k", pTable, nBands, pModel, kKindWaveNumber);
    UINT b = 0;
    for (double f : centres) {
        *M->GetFrequencyPtr(b) = *n->GetFrequencyPtr(b) = *k->GetFrequencyPtr(b) = f;
        for (int i = 0; i < pTable->GetCount(); i++) {
            *n->GetValuePtr(static_cast<int>(b), i) = 1.0 + i / 10.0;
            *k->GetValuePtr(static_cast<int>(b), i) = 2.0 + i;
        }
        b++;
    }
    pModel->AddChild(M);
    pModel->AddChild(n);
    pModel->AddChild(k);
}

CSEAModelData* MakeModel(CMElement* pParent, const char* pszName, std::initializer_list<const char*> names,
                         std::initializer_list<double> centres) {
    auto* pModel = new CSEAModelData(pszName, pParent, kKindHybridModel, nullptr);
    if (pParent) pParent->AddChild(pModel);
    FillModel(pModel, names, centres);
    return pModel;
}

}  // namespace model_test
