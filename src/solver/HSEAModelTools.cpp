// Global-CLF tools and checks of a Hybrid SEA model, and the conversion of the models that
// results of older projects carried.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/StringList.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "solver/ExperimentalData.h"
#include "solver/GClfData.h"
#include "solver/HSEAResultData.h"
#include "solver/HSEAModelData.h"
#include "solver/LossFactorEdit.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"

namespace {

// Serves as a limit and as a marker value. GenerateGlobalClfs accepts values from exactly this one
// upwards, while RemoveTinyGlobalClfs also clears a value equal to it.
constexpr double kTinyClf = 1e-20;
// Bands with this process method get no couple for the mirrored receiver in
// MoveInputGlobalClfsToCouples.
constexpr int kNoMirrorMethod = 3;
// These four ids name the children that ConvertFromResultData removes from an old result after
// copying it.
constexpr int kLossMatrixID = 2;
constexpr int kModalDensityID = 4;
constexpr int kWaveNumberID = 35;
constexpr int kGeneralClfDataID = 58;

// Types 0 to 4 count as structural and types from 5 up as acoustic, so a name with a negative type
// is neither.
bool IsStructural(const CString& strName) {
    CString strCopy = strName;
    const int nType = GetSystemContext().GetSubsystemType(strCopy, FALSE);
    return nType >= 0 && nType <= 4;
}

bool IsAcousticSubsystem(const CString& strName) {
    CString strCopy = strName;
    return GetSystemContext().GetSubsystemType(strCopy, FALSE) >= 5;
}

}  // namespace

// =============================================================================================
// Global CLFs from the measurement and the generator's markers

int CHSEAModelData::GenerateGlobalClfs(CMElementList* pResults, BOOL bIncludeAcousticPairs, BOOL bModifierPairsOnly) {
    // Goes through the measured pairs that are not connected and writes a global CLF spectrum for
    // each one whose source has a result of this model. Returns 0 only for a missing or empty
    // result list; a run that finds nothing to write still returns 1.
    if (!pResults || pResults->GetCount() == 0) return 0;
    ISystemContext& context = GetSystemContext();
    // The source of each result is its first input subsystem; the first result of a source
    // counts.
    std::vector<std::pair<CString, CHSEAResultData*>> sources;
    for (int i = 0; i < pResults->GetCount(); i++) {
        auto* pResult = DYNAMIC_DOWNCAST(CHSEAResultData, pResults->GetAt(i));
        if (!pResult) continue;
        // A result without input subsystems has no source and is left out.
        CHSEASubsystemTable inputs;
        pResult->GetInputSubsystems(&inputs, TRUE);
        if (inputs.GetCount() > 0) sources.emplace_back(inputs.GetName(0), pResult);
    }
    std::vector<std::pair<CString, CString>> pairs;
    // Without experimental data the pair list stays empty and the loop below does nothing.
    if (IHSEAExperimentalData* pExperimental = GetProjectExperimentalData())
        pExperimental->GetUnconnectedMeasuredPairs(pairs);
    const int nBands = GetBandCount();
    if (nBands <= 0) return 1;
    for (const auto& [s, t] : pairs) {
        const bool bSourceAcoustic = IsAcousticSubsystem(s), bTargetAcoustic = IsAcousticSubsystem(t);
        if (bTargetAcoustic && CGfxUtil::IsCentreName(t)) continue;
        // The results name their sources with the wave sign, the measured pairs without it.
        const auto found = std::find_if(sources.begin(), sources.end(), [&](const auto& e) {
            return CGfxUtil::WithoutWaveSuffix(e.first) == CGfxUtil::WithoutWaveSuffix(s);
        });
        // Just the first result of the source is looked at: if it belongs to another model, the
        // pair is passed over.
        if (found == sources.end() || found->second->GetSEAModelData(FALSE) != this) continue;
        if (!bIncludeAcousticPairs && bSourceAcoustic && bTargetAcoustic) continue;
        std::vector<double> values(static_cast<std::size_t>(nBands), 0.0);
        if (bModifierPairsOnly && !IsModifySubsystem(s, t)) continue;
        // With bModifierPairsOnly a pair of two structural subsystems gets the marker value in all
        // bands instead of a calculated CLF; other pairs are calculated, and a failed calculation
        // drops the pair.
        if (bModifierPairsOnly && IsStructural(s) && IsStructural(t))
            std::fill(values.begin(), values.end(), kTinyClf);
        else if (!context.CalcIdcGclf(this, s, t, nBands, values.data()))
            continue;
        // One band at or above the limit is enough to keep the whole spectrum, so 0, 0, 3e-6 is
        // written with its zeros. The test stands before the data child is made, so a pair without
        // values creates nothing.
        if (std::none_of(values.begin(), values.end(), [](double d) { return d >= kTinyClf; })) continue;

        const CString sw = context.GetNameWithWaveSign(s), tw = context.GetNameWithWaveSign(t);
        CGClfData* pData = GetGClfData();
        // The child for global CLFs is made when the first pair with values needs it.
        if (!pData) {
            pData = new CGClfData(this, GetOctaveManager());
            AddChild(pData);
        }
        CHSEAClfFunction* F = pData->FindClf(sw, tw, CGClfData::kIndirectClfID, bModifierPairsOnly ? s.GetString() : nullptr, TRUE);
        // A pair that the project connects has no indirect spectrum to take the values.
        if (!F && !context.IsConnected(s, t)) F = pData->AddClf(sw, tw, 0, nullptr);
        const int nSide = F ? F->GetSubsystemIndex(sw) : -1;
        if (nSide < 0) continue;
        // Only the side of the source is written; the opposite direction of the function keeps its
        // values.
        for (int k = 0; k < nBands && k < static_cast<int>(F->GetFrequencyCount()); k++)
            *F->GetClfValuePtr(k, nSide) = values[static_cast<std::size_t>(k)];
    }
    return 1;
}

int CHSEAModelData::RunGClfGenerator(const int* pFlags, int nCount) {
    return GetSystemContext().RegenerateGlobalClfMarkers(this, pFlags, nCount);
}

// =============================================================================================
// Input-power couples from global CLFs

int CHSEAModelData::MoveInputGlobalClfsToCouples() {
    // Turns each positive global CLF between two structural inputs into an input-power couple and
    // sets the CLF to 0. The old couples are cleared before anything can fail, so a return of 0
    // leaves the model without couples.
    m_Couples.ClearCouples();
    ISystemContext& context = GetSystemContext();
    const int nBands = GetBandCount();
    // A negative band count would become a huge size in the conversion, hence the lower limit of
    // 0.
    std::vector<int> methods(static_cast<std::size_t>(std::max(nBands, 0)));
    for (int k = 0; k < nBands; k++) methods[static_cast<std::size_t>(k)] = context.GetProcessMethod(k);

    CHSEASubsystemTable inputs;
    context.GetInputSubsystemList(&inputs, FALSE);
    // The loop appends to the table it reads, so the count is taken first and the added names are
    // not visited themselves.
    const int nOwn = inputs.GetCount();
    for (int i = 0; i < nOwn; i++) {
        CString strSwapped = inputs.GetName(i);
        // The swap changes strSwapped and fails for a name it cannot swap; the table is searched
        // only after it has succeeded. A mirrored name that is already an input is not added
        // twice.
        if (CGfxUtil::SwapSideSuffix(strSwapped) && inputs.Find(strSwapped) < 0) inputs.Add(strSwapped);
    }
    CGClfData* pData = GetGClfData();
    if (!pData) return 0;
    CLossFactorEdit edit(this);
    if (!edit.IsOpen()) return 0;

    std::vector<CString> structures;
    for (int i = 0; i < inputs.GetCount(); i++)
        if (IsStructural(inputs.GetName(i))) structures.push_back(inputs.GetName(i));
    for (const CString& i : structures) {
        const CString si = context.GetNameWithWaveSign(i);
        CString iNoWave = i;
        CGfxUtil::RemoveWaveSuffix(iNoWave);
        const bool bSideless = CGfxUtil::GetSide(iNoWave) == 2;
        // Both orders of two structures come up, because a couple has a direction from i to j.
        for (const CString& j : structures) {
            if (j == i) continue;
            const CString sj = context.GetNameWithWaveSign(j);
            CHSEAClfFunction* F = pData->FindClf(si, sj, -1, nullptr, TRUE);
            if (!F) continue;
            const int nSide = F->GetSubsystemIndex(si);
            if (nSide < 0) continue;
            CString jSwapped = j;
            // The receiver is mirrored only for a source without a side; for any other source
            // bSwapped stays false and just the pair itself is handled.
            const bool bSwapped = bSideless && CGfxUtil::SwapSideSuffix(jSwapped);
            const CString sjSwapped = bSwapped ? context.GetNameWithWaveSign(jSwapped) : CString();
            // G may be null. The mirrored couple is still added then, and only the clearing of its
            // CLF falls away.
            CHSEAClfFunction* G = bSwapped ? pData->FindClf(si, sjSwapped, -1, nullptr, TRUE) : nullptr;
            const int nBandsOfF = std::min(nBands, static_cast<int>(F->GetFrequencyCount()));
            for (int k = 0; k < nBandsOfF; k++) {
                // Zero, negative and NaN values are not moved and stay in the global CLF.
                if (!(*F->GetClfValuePtr(k, nSide) > 0)) continue;
                m_Couples.AddCouple(k, i, j);
                edit.SetGlobalClf(si, sj, k, 0.0);
                // For a source without a side and a CLF of 0.002 in band k, the couples to j and
                // to its mirror image are both added, and both CLFs are set to 0.
                if (bSwapped && methods[static_cast<std::size_t>(k)] != kNoMirrorMethod) {
                    m_Couples.AddCouple(k, i, jSwapped);
                    if (G) edit.SetGlobalClf(si, sjSwapped, k, 0.0);
                }
            }
        }
    }
    CString strComment;
    strComment.LoadString(IDS_INPUT_CLFS_TO_COUPLES);
    // All changes of the CLFs are committed together under one comment, after the last pair.
    edit.Commit(strComment);
    return 1;
}

// =============================================================================================
// Tiny and negative CLFs

int CHSEAModelData::RemoveTinyGlobalClfs() {
    // Gathers the values to clear in an update log and applies them in one go, rather than writing
    // them while it walks the functions. Returns 0 when there is nothing to clear or the log is
    // not applied.
    CGClfData* pData = GetGClfData();
    if (!pData) return 0;
    auto* pLog = new CUpdateLog(this);
    CString strComment;
    strComment.LoadString(IDS_TINY_GLOBAL_CLFS_REMOVED);
    pLog->SetComments(strComment);
    for (int i = 0; i < pData->GetChildCount(); i++) {
        auto* F = DYNAMIC_DOWNCAST(CHSEAClfFunction, pData->GetChild(i));
        if (!F) continue;
        for (int nSide = 0; nSide < 2; nSide++) {
            // Each side is a direction of its own: the subsystem of nSide is the source and the
            // other one the receiver.
            const CString s = F->GetPairSubsystemName(nSide), r = F->GetPairSubsystemName(1 - nSide);
            for (int k = 0; k < static_cast<int>(F->GetFrequencyCount()); k++) {
                const double v = *F->GetClfValuePtr(k, nSide);
                // Negative values and NaN are caught as well: 5e-21, 1e-20 and -0.003 are logged,
                // while 2e-20 stays. A value that is already 0 is not logged, so a second run has
                // nothing to do.
                if (v != 0.0 && !(v > kTinyClf)) pLog->AddUpdate(s, r, UPDATE_GLOBAL_CLF, k, 0.0);
            }
        }
    }
    // The count is tested first, so an empty log is not applied. The log is released here just in
    // these two cases.
    if (pLog->GetUpdateCount() == 0 || !ApplyUpdateLog(pLog)) {
        pLog->InternalRelease();
        return 0;
    }
    // The qualified name calls the version of CHSEAData, even if this class overrides it.
    CHSEAData::Update(nullptr, 0, nullptr);
    RefreshUpdateLogDlg();
    return 1;
}

// Lists negative direct CLFs from the loss matrix and negative global CLFs, and appends them to
// strText as one block. Returns 1 with the text untouched when there are none, and 0 when a block
// was added, so the blocks of several models can be gathered in one string.
int CHSEAModelData::ReportNegativeClfs(CString& strText) {
    struct Entry {
        CString source, receiver;
        // Points to a string literal, so the entry has nothing to free.
        const char* type;
        double frequency, value;
    };
    std::vector<Entry> entries;
    CHSEAMatrixFunction* M = GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = GetModalDensityFunction(FALSE);
    // Without the matrix or the modal densities the direct CLFs are left out, but the global ones
    // are still examined.
    if (M && n) {
        const int nSize = static_cast<int>(std::min(M->GetRowCount(), M->GetColCount()));
        const int nBands = static_cast<int>(std::min(M->GetFrequencyCount(), n->GetFrequencyCount()));
        for (int i = 0; i < nSize; i++) {
            const CString strSource = M->GetColSubsystem(i);
            const int ni = n->GetSubsystemIndex(strSource);
            for (int j = 0; j < nSize; j++) {
                if (j == i) continue;
                for (int k = 0; k < nBands; k++) {
                    const double m = *M->GetValuePtr(k, j, i);
                    // An off-diagonal element is the negative of CLF times modal density, so a
                    // positive one means a negative CLF: 0.06 with a density of 20 is listed as
                    // -0.003. If the source has no density entry, the negated element itself is
                    // listed.
                    if (m > 0)
                        entries.push_back({strSource, M->GetRowSubsystem(j), "DCLF", BandFrequency(k),
                                           ni >= 0 ? -m / *n->GetValuePtr(k, ni) : -m});
                }
            }
        }
    }
    if (CGClfData* pData = GetGClfData()) {
        for (int i = 0; i < pData->GetChildCount(); i++) {
            auto* F = DYNAMIC_DOWNCAST(CHSEAClfFunction, pData->GetChild(i));
            if (!F) continue;
            for (int nSide = 0; nSide < 2; nSide++)
                for (int k = 0; k < static_cast<int>(F->GetFrequencyCount()); k++) {
                    const double v = *F->GetClfValuePtr(k, nSide);
                    // Written as a negation so that NaN is reported too, which a test for v < 0
                    // would miss.
                    if (!(v >= 0))
                        entries.push_back({F->GetPairSubsystemName(nSide), F->GetPairSubsystemName(1 - nSide), "GCLF",
                                           BandFrequency(k), v});
                }
        }
    }
    if (entries.empty()) return 1;
    CString strLine;
    strLine.Format("##### NEGATIVE CLFS #####\r\nMODEL:\t%s\r\n[SRC]\t[RES]\t[TYPE]\t[FREQ]\t[VALUE]\r\n",
                   GetName().GetString());
    strText += strLine;
    for (const Entry& e : entries) {
        strLine.Format("%s\t%s\t%s\t%g\t%e\r\n", e.source.GetString(), e.receiver.GetString(), e.type, e.frequency,
                       e.value);
        strText += strLine;
    }
    strText += "\r\n";
    return 0;
}

// =============================================================================================
// Models of older results

int CHSEAModelData::ConvertFromResultData(CHSEAResultData* pResult) {
    // Takes over the model that an old result carried: copies the data, removes the model's
    // children from the result, reads the old settings and links the result to this model. If the
    // copy fails, the steps after it are not reached.
    if (!pResult || !CopyFrom(pResult)) return 0;
    for (int nID : {kLossMatrixID, kModalDensityID, kWaveNumberID, kGeneralClfDataID})
        while (CMElement* pChild = pResult->FindByID(nID, 1)) {
            // Either case would make the loop find the same element again without end: the lookup
            // answers with the result itself, or the removal is refused.
            if (pChild == pResult || !pResult->RemoveChild(pChild, TRUE)) break;
        }
    m_nClfConstraint = pResult->GetLegacyClfConstraint();
    m_nDlfConstraint = pResult->GetLegacyDlfConstraint();
    m_bKeepReciprocity = pResult->GetLegacyKeepClfReciprocity();
    m_bSymmetricCopy = pResult->GetLegacySymmetricCopy();
    // Emptied first so that the list holds exactly the names of the old result.
    m_pMergeDataList->RemoveAll();
    for (const CString& strName : pResult->GetLegacyNames()) m_pMergeDataList->Add(strName);
    // From here on the result refers to this model by its serial number instead of carrying the
    // data itself.
    pResult->SetModelNumber(GetSerialNumber());
    pResult->SetMergeOrder(-1);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Real inputs

int CHSEAModelData::PrepareRealInputs(LPCTSTR lpszMainTarget, CHSEASubsystemTable* pInputs) {
    // Checks that the main target and all inputs are in the subsystem table, and changes nothing.
    // The first name that is missing is shown in a message and ends the check with 0.
    if (!lpszMainTarget || !*lpszMainTarget) return 0;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    ISystemContext& context = GetSystemContext();
    std::vector<CString> names{CString(lpszMainTarget)};
    // The null test is part of the loop condition, so without an input table just the main target
    // is checked.
    for (int i = 0; pInputs && i < pInputs->GetCount(); i++) names.push_back(pInputs->GetAt(i));
    for (const CString& strName : names) {
        const CString strFull = context.GetNameWithWaveSign(strName);
        // A name passes if the table has it with the wave sign or as given; only when both
        // searches fail is it missing.
        if (pTable->Find(strFull) < 0 && pTable->Find(strName) < 0) {
            ShowSolverMessage(IDS_SEA_NAME_NOT_IN_MATRIX, strName.GetString());
            return 0;
        }
    }
    return 1;
}
