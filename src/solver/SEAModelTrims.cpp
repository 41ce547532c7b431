// The SEA model's mass-law CLF function and the loss-factor changes that new trims bring.
#include <algorithm>
#include <vector>

#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "import/ModelData.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/MassLawClfFunction.h"
#include "solver/RadiationCalculator.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"
#include "solver/TrimDatabase.h"
#include "solver/TrimMap.h"

namespace {

constexpr UINT IDS_MASS_LAW_CLF_NAME = 8067;  // source, receiver

// The imported model of the current project, with the messages of a missing one.
CModelData* ProjectModelData() {
    // The cast gives null both without an analytical model and for one of another class, so the
    // same message covers both.
    auto* pAnalytical = dynamic_cast<CASEAModelData*>(GetSystemContext().GetAnalyticalModel());
    if (!pAnalytical) {
        ShowSolverMessage(IDS_NO_ANALYTICAL_MODEL);
        return nullptr;
    }
    return pAnalytical->GetModelData(TRUE);
}

template <class T> void Release(T* p) {
    if (p)
        p->ExternalRelease();
}

// One application of new trims: the model, the trims it reflects (M), the new trims (T), the
// three data sets that receive the changes and the angle resolution.
class CTrimApplication {
public:
    // ApplyTrims fills these fields by position, so their order must match its brace list;
    // swapping two of the same pointer type would still compile. The pointers are borrowed.
    CSEAModelData* pModel;
    CTrimDatabase* pModelTrims;
    CTrimDatabase* pNewTrims;
    CHSEAGeneralData* pRadiationClfs;
    CHSEAGeneralData* pMassLawClfs;
    CHSEAGeneralData* pIntrinsicDlfs;
    BOOL bFine;

    // These steps return 1 also when there is nothing to change; 0 means failure and stops
    // ApplyTrims.
    int ApplyMassLawTrims(CTrimMapSet& set);
    int ApplyRadiationTrims(CTrimMapSet& set, int nSide);
    int ApplyTrimAbsorption(CTrimMapSet& set, int nSide);

private:
    int AddTrimmedMassLawClfs(const CString& strSource, const CString& strReceiver, CHSEAClfFunction* pTarget,
                              int nIndex);
    // Without an octave manager the count is 0 and the band loops do nothing.
    int BandCount() const { return pModel->GetOctaveManager() ? pModel->GetOctaveManager()->GetCount() : 0; }
};

// Works on a pair of cavities, not on the one shell of the set, because AddTrimmedMassLawClfs sums
// over every plate between them.
int CTrimApplication::ApplyMassLawTrims(CTrimMapSet& set) {
    const CString strP = set.GetCavityName(0), strN = set.GetCavityName(1);
    if (strP.IsEmpty() || strN.IsEmpty())
        return 1;
    CString strFirst = strP + "-", strSecond = strN + "-";
    // A pair already in the data set is left alone: the sums are built with +=, and a second shell
    // between the same cavities would count the plates twice.
    if (pMassLawClfs->FindClfFunction(strFirst, strSecond, FALSE))
        return 1;
    // New trims on the positive side change what passes from the negative cavity into the
    // positive one, and the other way round.
    CHSEAClfFunction* pNegativeToPositive = nullptr;
    if (set.DiffersFrom(pModelTrims, 0)) {
        pNegativeToPositive = pMassLawClfs->FindOrAddClfFunction(strN + "-", strP + "-", nullptr, FALSE);
        if (!pNegativeToPositive || !AddTrimmedMassLawClfs(strN, strP, pNegativeToPositive, 0))
            return 0;
    }
    // Index 0 is the direction from the first name to the second. If the function was created
    // above as negative to positive, this direction is its index 1; otherwise a new function
    // starts with the positive cavity and uses index 0.
    if (set.DiffersFrom(pModelTrims, 1)) {
        CHSEAClfFunction* pTarget = pNegativeToPositive;
        int nIndex = 1;
        if (!pTarget) {
            pTarget = pMassLawClfs->FindOrAddClfFunction(strP + "-", strN + "-", nullptr, FALSE);
            nIndex = 0;
        }
        if (!pTarget || !AddTrimmedMassLawClfs(strP, strN, pTarget, nIndex))
            return 0;
    }
    return 1;
}

int CTrimApplication::AddTrimmedMassLawClfs(const CString& strSource, const CString& strReceiver,
                                            CHSEAClfFunction* pTarget, int nIndex) {
    CMassLawClfFunction* pFunction = pModel->CreateMassLawClfFunction(strSource, strReceiver);
    if (!pFunction)
        return 0;
    // The three objects may differ in band count; the smallest keeps each index within range.
    const int nBands = std::min({BandCount(), static_cast<int>(pFunction->GetFrequencyCount()),
                                 static_cast<int>(pTarget->GetFrequencyCount())});
    // Each plate's mass-law CLF changes by the ratio of its new trimmed to its bare transmission.
    for (int p = 0; p < static_cast<int>(pFunction->GetSubsystemCount()); ++p) {
        // Every plate needs a set in the new trims, even if its own trims did not change, as its
        // share belongs to the sum.
        CTrimMapSet* pSet = pNewTrims->FindTrimMapSet(pFunction->GetSubsystemName(p));
        if (!pSet) {
            Release(pFunction);
            return 0;
        }
        CRadiationCalculator calculator(pSet, pModel->GetOctaveManager(), strReceiver, bFine);
        const double* pTrimmed = calculator.GetNormalTaus();
        const double* pBare = calculator.GetBareNormalTaus();
        if (!pTrimmed || !pBare) {
            Release(pFunction);
            return 0;
        }
        // A band without bare transmission gets no contribution from this plate, which avoids a
        // division by 0.
        for (int i = 0; i < nBands; ++i)
            if (pBare[i] != 0.0)
                *pTarget->GetClfValuePtr(i, nIndex) += *pFunction->GetValuePtr(i, p) * pTrimmed[i] / pBare[i];
    }
    Release(pFunction);
    return 1;
}

// Scales the shell's CLF into the cavity in place, unlike the mass-law sum: 0.002 with
// transmissions of 0.3 trimmed and 0.6 bare becomes 0.001.
int CTrimApplication::ApplyRadiationTrims(CTrimMapSet& set, int nSide) {
    const CString strCavity = set.GetCavityName(nSide);
    if (strCavity.IsEmpty() || !set.DiffersFrom(pModelTrims, nSide))
        return 1;
    const CString strShell = set.GetName() + "-F";
    CString strFirst = strShell, strSecond = strCavity + "-";
    CHSEAClfFunction* pSpectrum = pRadiationClfs->FindClfFunction(strFirst, strSecond, FALSE);
    if (!pSpectrum)
        pSpectrum = pRadiationClfs->FindOrAddClfFunction(strShell, strCavity + "-", pModel, TRUE);
    if (!pSpectrum)
        return 0;
    // The spectrum may hold the pair in either order, so the direction follows from the place of
    // the shell.
    const int nDirection = pSpectrum->GetSubsystemIndex(strShell) == 1 ? 1 : 0;  // shell to cavity
    CRadiationCalculator calculator(&set, pModel->GetOctaveManager(), strCavity, bFine);
    const double* pTrimmed = calculator.GetDiffuseTaus();
    const double* pBare = calculator.GetBareDiffuseTaus();
    if (!pTrimmed || !pBare)
        return 0;
    const int nBands = std::min(BandCount(), static_cast<int>(pSpectrum->GetFrequencyCount()));
    // Where the bare transmission is 0 the CLF keeps its value.
    for (int i = 0; i < nBands; ++i)
        if (pBare[i] != 0.0)
            *pSpectrum->GetClfValuePtr(i, nDirection) *= pTrimmed[i] / pBare[i];
    return 1;
}

// The absorption is added, not scaled, so several shells facing one cavity accumulate in the same
// DLF; that is why the data set is searched before a function is added.
int CTrimApplication::ApplyTrimAbsorption(CTrimMapSet& set, int nSide) {
    const CString strCavity = set.GetCavityName(nSide);
    if (strCavity.IsEmpty() || !set.DiffersFrom(pModelTrims, nSide))
        return 1;
    const CString strName = strCavity + "-";
    CHSEADlfFunction* pDlf = pIntrinsicDlfs->FindIntrinsicDlfFunction(strName);
    if (!pDlf)
        pDlf = pIntrinsicDlfs->FindOrAddIntrinsicDlfFunction(strName, pModel, TRUE);
    if (!pDlf)
        return 0;
    const int nBands = std::min(BandCount(), static_cast<int>(pDlf->GetFrequencyCount()));
    // The lower limit of 0 keeps a negative count from turning into a huge size.
    std::vector<double> added(static_cast<std::size_t>(std::max(nBands, 0)), 0.0);
    CRadiationCalculator calculator(&set, pModel->GetOctaveManager(), strCavity, bFine);
    if (!calculator.GetAddedCavityDlfs(added.data(), nBands))
        return 0;
    for (int i = 0; i < nBands; ++i)
        *pDlf->GetValuePtr(i) += added[static_cast<std::size_t>(i)];
    return 1;
}

}  // namespace

// The caller must release the result. Null means no imported model, no plates between the two
// cavities or a failed calculation.
CMassLawClfFunction* CSEAModelData::CreateMassLawClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    CModelData* pModel = ProjectModelData();
    if (!pModel)
        return nullptr;
    auto* pPlates = new CHSEASubsystemTable;
    pModel->GetMassLawPlates(lpszSource, lpszReceiver, *pPlates);
    if (pPlates->GetCount() == 0) {
        Release(pPlates);
        return nullptr;
    }
    CString strName;
    strName.Format(IDS_MASS_LAW_CLF_NAME, lpszSource, lpszReceiver);
    const int nBands = GetBandCount();
    // The plate table goes to the function here; from now on only the function is released on
    // failure.
    auto* pFunction = new CMassLawClfFunction(strName, lpszSource, lpszReceiver, pPlates,
                                              static_cast<UINT>(std::max(nBands, 0)), this, CMassLawClfFunction::kID);
    if (COctaveManager* pBands = GetOctaveManager())
        for (int b = 0; b < nBands; ++b)
            *pFunction->GetFrequencyPtr(static_cast<UINT>(b)) = pBands->GetFrequency(b);
    if (!CalcRadiationClfs(lpszSource, lpszReceiver, pModel, pFunction)) {
        Release(pFunction);
        return nullptr;
    }
    return pFunction;
}

CTrimDatabase* CSEAModelData::GetTrimDatabase() {
    return dynamic_cast<CTrimDatabase*>(FindByID(CTrimDatabase::kID, 1));
}

// Rebuilds an existing database in place, so pointers to it stay valid; a new one becomes a child
// of this model.
CTrimDatabase* CSEAModelData::UpdateTrimDatabase(CModelData* pModel) {
    if (!pModel)
        return nullptr;
    CTrimDatabase* pDatabase = GetTrimDatabase();
    if (!pDatabase) {
        pDatabase = new CTrimDatabase(this);
        AddChild(pDatabase);
    }
    pDatabase->Build(pModel);
    return pDatabase;
}

// An existing database is returned as it is, without a rebuild, and pModel then plays no part.
CTrimDatabase* CSEAModelData::CreateTrimDatabase(CModelData* pModel) {
    CTrimDatabase* pDatabase = GetTrimDatabase();
    return pDatabase ? pDatabase : UpdateTrimDatabase(pModel);
}

// Needs the model's own trim database beforehand and does not create it. The first failing step
// ends the run, and changes already made to the three data sets remain.
int CSEAModelData::ApplyTrims(CTrimDatabase* pNewTrims, CHSEAGeneralData* pRadiationClfs,
                              CHSEAGeneralData* pMassLawClfs, CHSEAGeneralData* pIntrinsicDlfs, BOOL bFine) {
    CTrimDatabase* pModelTrims = GetTrimDatabase();
    if (!pModelTrims || !pNewTrims || !pRadiationClfs || !pMassLawClfs || !pIntrinsicDlfs)
        return 0;
    CTrimApplication application{this, pModelTrims, pNewTrims, pRadiationClfs, pMassLawClfs, pIntrinsicDlfs, bFine};
    for (int i = 0; i < pNewTrims->GetChildCount(); ++i) {
        CTrimMapSet* pSet = pNewTrims->GetTrimMapSet(i);
        if (!pSet)
            continue;
        if (!application.ApplyMassLawTrims(*pSet) || !application.ApplyRadiationTrims(*pSet, 0) ||
            !application.ApplyRadiationTrims(*pSet, 1) || !application.ApplyTrimAbsorption(*pSet, 0) ||
            !application.ApplyTrimAbsorption(*pSet, 1))
            return 0;
    }
    return 1;
}
