// The self-adjusting parameters of a Hybrid SEA model: the ratios of its loss factors to those
// of the project's analytical model, kept as a matrix child (kind 41) so that a model made
// later from this one (after the analytical model changed) carries the tuning over.
//   P(k, i, i): IDLF/TDLF ratio of subsystem i; P(k, j, i), j != i: CLF ratio from i to j.
// The reference damping is w(k) = 0.1/sqrt(f_k).
#include <cmath>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "solver/HSEAModelData.h"
#include "solver/LossFactorEdit.h"
#include "solver/SolverMessage.h"

namespace {

constexpr int kClfSpectrumID = 36;
constexpr int kAcousticWaveType = 3;
constexpr int kFlexuralWaveType = 2;

// Gives one value per band, for example 0.01 at 100 Hz and 0.005 at 400 Hz. A band without a
// positive frequency, or a model without a band manager, gets 0 instead of a division by zero.
std::vector<double> ReferenceDamping(COctaveManager* pBands, int nBands) {
    std::vector<double> w(static_cast<std::size_t>(nBands), 0.0);
    for (int k = 0; k < nBands; k++) {
        const double f = pBands ? pBands->GetFrequency(k) : 0.0;
        w[static_cast<std::size_t>(k)] = f > 0 ? 0.1 / std::sqrt(f) : 0.0;
    }
    return w;
}

// A read-out of a model that holds a value.
bool IsValue(double d) { return d != CGfxCalc::NoValue && std::isfinite(d); }

// The ratio a/b when it is a number and b is above 0; else it stays 0.
bool Ratio(double a, double b, double& dRatio) {
    if (!IsValue(a) || !IsValue(b) || !(b > 0)) return false;
    dRatio = a / b;
    // A quotient can overflow although both operands are finite, as 1e300 / 1e-20 does. The return
    // value then refuses it, so dRatio may be used only after true.
    return std::isfinite(dRatio);
}

// Ties the main progress display to a scope: the constructor starts it and the destructor ends it
// on every way out of the block. Step is to be called as often as the range given to the
// constructor.
struct CMainProgress {
    explicit CMainProgress(int nRange, LPCTSTR lpszText) : context(GetSystemContext()) {
        context.SetMainProgressRange(0, nRange);
        context.BeginMainProgress();
        context.SetMainProgressText(lpszText);
    }
    ~CMainProgress() { context.EndMainProgress(); }
    void Step() { context.StepMainProgress(); }
    ISystemContext& context;
};

}  // namespace

// Finds the parameter matrix by its id. The model itself is not accepted as a match, so the
// removal loop in CreateSelfAdjustingParameters cannot be handed the model as its own child.
CHSEAMatrixFunction* CHSEAModelData::GetSelfAdjustingParameters() {
    auto* p = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, FindByID(kSelfAdjustingID, 1));
    return p != static_cast<CMElement*>(this) ? p : nullptr;
}

// Fills a new matrix from the present state of this model and the analytical one: the diagonal
// from the damping, the other entries from the direct CLFs of pairs the analytical model connects.
// Without an analytical model it shows a message and returns null, and any earlier parameters
// stay.
CHSEAMatrixFunction* CHSEAModelData::CreateSelfAdjustingParameters() {
    CHSEAData* pAnalytical = GetSystemContext().GetAnalyticalModel();
    if (!pAnalytical) {
        ShowSolverMessage(IDS_NO_ANALYTICAL_MODEL);
        return nullptr;
    }
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const int nBands = GetBandCount();
    auto* P = new CHSEAMatrixFunction("Self Adjusting Parameters", pTable, pTable, static_cast<UINT>(nBands), this,
                                      kSelfAdjustingID);
    for (int k = 0; k < nBands; k++) *P->GetFrequencyPtr(static_cast<UINT>(k)) = BandFrequency(k);
    const std::vector<double> w = ReferenceDamping(GetOctaveManager(), nBands);
    const int N = pTable->GetCount();
    // Both helpers add to this count, one for each band value they leave out, so the user gets a
    // single message at the end.
    int nSkipped = 0;
    {
        CMainProgress progress(N, "Creating Self Adjusting Parameters...");
        for (int i = 0; i < N; i++) {
            // Both orders of a pair are visited, since the ratio from i to j and the one from j to
            // i are separate entries.
            for (int j = 0; j < N; j++) {
                if (i == j)
                    CreateSelfAdjustingIdlf(i, pAnalytical, P, w, nSkipped);
                else if (pAnalytical->IsConnected(pTable->GetName(i), pTable->GetName(j), 0))
                    CreateSelfAdjustingClf(i, j, pAnalytical, P, nSkipped);
            }
            progress.Step();
        }
    }
    if (nSkipped > 0) ShowSolverMessage(IDS_SELF_ADJUSTING_LEFT_OUT, nSkipped);
    // New parameters replace the old ones: a model copied from this one finds these.
    while (CHSEAMatrixFunction* pOld = GetSelfAdjustingParameters()) RemoveChild(pOld, TRUE);
    // P has the same id as the old parameters, so adding it before the loop would let the loop
    // remove it as well.
    AddChild(P);
    return P;
}

// Stores this model's total DLF divided by a reference from the analytical model, band by band. A
// band with a missing value or a reference not above 0 is counted in nSkipped and its entry is not
// written.
void CHSEAModelData::CreateSelfAdjustingIdlf(int i, CHSEAData* a, CHSEAMatrixFunction* P, const std::vector<double>& w,
                                             int& nSkipped) {
    const CString strName = GetSubsystemTable()->GetName(i);
    const bool bAcoustic = CGfxUtil::GetWaveType(strName, TRUE) == kAcousticWaveType;
    const int nBands = std::min(static_cast<int>(w.size()), static_cast<int>(P->GetFrequencyCount()));
    for (int k = 0; k < nBands; k++) {
        const double dTotal = a->GetTotalDlf(strName, k);
        const double dIntrinsic = bAcoustic ? 0.0 : a->GetIntrinsicDlf(strName, k);
        double dRatio = 0.0;
        // With w 0.01, an intrinsic DLF of 0.002 and a total of 0.012, the reference is 0.02; a
        // total of 0.03 in this model then gives the ratio 1.5. For an acoustic subsystem the
        // analytical total is the reference by itself.
        const double dReference = bAcoustic ? dTotal : w[static_cast<std::size_t>(k)] - dIntrinsic + dTotal;
        if (!IsValue(dTotal) || !IsValue(dIntrinsic) || !Ratio(GetTotalDlf(strName, k), dReference, dRatio)) {
            nSkipped++;
            continue;
        }
        *P->GetValuePtr(k, i, i) = dRatio;
    }
}

// Stores the ratio at row j, column i, so the column is the source: 0.004 here against 0.002 in
// the analytical model gives 2.
void CHSEAModelData::CreateSelfAdjustingClf(int i, int j, CHSEAData* a, CHSEAMatrixFunction* P, int& nSkipped) {
    const CString strSource = GetSubsystemTable()->GetName(i);
    const CString strReceiver = GetSubsystemTable()->GetName(j);
    for (int k = 0; k < static_cast<int>(P->GetFrequencyCount()); k++) {
        const double dAnalytical = a->GetDirectClf(strSource, strReceiver, k);
        if (!IsValue(dAnalytical) || !(dAnalytical > 0)) continue;  // no coupling to scale
        double dRatio = 0.0;
        // The divisor is known to be above 0 here, so a refusal means that this model's own CLF is
        // missing or the quotient is not finite. That is counted, unlike a band without analytical
        // coupling.
        if (!Ratio(GetDirectClf(strSource, strReceiver, k), dAnalytical, dRatio)) {
            nSkipped++;
            continue;
        }
        *P->GetValuePtr(k, j, i) = dRatio;
    }
}

// Multiplies the analytical model's current loss factors by the stored ratios and writes the
// products to this model, first the CLFs and then the damping. Without parameters or an analytical
// model nothing changes.
void CHSEAModelData::UpdateSelfAdjusting(CHSEAMatrixFunction* P) {
    CHSEAData* pAnalytical = GetSystemContext().GetAnalyticalModel();
    if (!P || !pAnalytical) return;
    // The parameters are read at this model's bands (the source model's matrix is not changed).
    const int nBands = std::min(GetBandCount(), static_cast<int>(P->GetFrequencyCount()));
    const std::vector<double> w = ReferenceDamping(GetOctaveManager(), nBands);
    const int N = static_cast<int>(std::min(P->GetRowCount(), P->GetColCount()));
    const BOOL bKeepReciprocity = m_bKeepReciprocity;
    const int nClfConstraint = m_nClfConstraint, nDlfConstraint = m_nDlfConstraint;
    // The constraints and the reciprocity are switched off while the products are written, because
    // each direction has its own ratio and is written by its own call. They must be restored on
    // each way out that is added below.
    m_nClfConstraint = m_nDlfConstraint = -1;
    m_bKeepReciprocity = FALSE;
    {
        // The helpers open edits of their own inside this one but do not commit; the one commit,
        // with its comment, is made here. The block closes the edit before the matrix is checked.
        CLossFactorEdit edit(this);
        if (edit.IsOpen()) {
            // Two loops of N steps follow, so 30 subsystems make a range of 60.
            CMainProgress progress(2 * N, "Updating Self Adjusting CLFs/IDLFs...");
            for (int d = 0; d < N; d++) {
                // The band count is tested first so that band 0 of a matrix without bands is not
                // read.
                for (int i = 0; i < N; i++)
                    if (i != d && nBands > 0 && *P->GetValuePtr(0, i, d) != 0.0) UpdateSelfAdjustingClf(d, i, pAnalytical, P);
                progress.Step();
            }
            for (int d = 0; d < N; d++) {
                UpdateSelfAdjustingIdlf(d, pAnalytical, P, w);
                progress.Step();
            }
            CString strComment;
            strComment.LoadString(IDS_SELF_ADJUSTING_APPLIED);
            edit.Commit(strComment);
        }
    }
    // The check still runs with the constraints and the reciprocity off; the model's settings come
    // back after it.
    CheckEtaMatrix(TRUE, 0, FALSE);
    m_bKeepReciprocity = bKeepReciprocity;
    m_nClfConstraint = nClfConstraint;
    m_nDlfConstraint = nDlfConstraint;
}

// Writes the direction from column d to row i of P through a temporary spectrum. The names come
// from P, which may belong to another model, so their positions in this model's matrix are looked
// up again and a name that is absent ends the call.
void CHSEAModelData::UpdateSelfAdjustingClf(int d, int i, CHSEAData* a, CHSEAMatrixFunction* P) {
    CLossFactorEdit edit(this);
    if (!edit.IsOpen()) return;
    CHSEAMatrixFunction* M = edit.GetMatrix();
    CHSEAVectorFunction* n = edit.GetDensity();
    CString strA = P->GetColSubsystem(d), strB = P->GetRowSubsystem(i);
    const int ma = M->GetColIndex(strA), mb = M->GetColIndex(strB);
    if (ma < 0 || mb < 0) return;
    const int nBands = std::min(GetBandCount(), static_cast<int>(P->GetFrequencyCount()));
    // F has no parent and is made after the early returns, so the release at the end is the one
    // place that has to free it.
    auto* F = new CHSEAClfFunction("", strA, strB, static_cast<UINT>(nBands), nullptr, kClfSpectrumID);
    // Side 0 carries the product, for example 0.003 times a ratio of 2 gives 0.006. Side 1 is 0
    // because the opposite direction has its own call.
    for (int k = 0; k < nBands; k++) {
        const double dAnalytical = a->GetDirectClf(strA, strB, k);
        // A missing analytical value writes nothing (a value of 0 or below is no CLF).
        *F->GetClfValuePtr(k, 0) = IsValue(dAnalytical) ? dAnalytical * *P->GetValuePtr(k, i, d) : 0.0;
        *F->GetClfValuePtr(k, 1) = 0.0;
    }
    // A coupling the model lacks is refused (message 8073) and the next pair follows.
    SetClfPair(M, n, F, ma, mb, nBands);
    // On success strA and strB hold the mirrored names, and the mirrored pair gets the same
    // spectrum.
    if (m_bSymmetricCopy && CGfxUtil::MirrorNamePairNoCross(strA, strB)) {
        const int mma = M->GetColIndex(strA), mmb = M->GetRowIndex(strB);
        if (mma >= 0 && mmb >= 0) SetClfPair(M, n, F, mma, mmb, nBands);
    }
    F->InternalRelease();
}

// Turns the stored ratio back into a total DLF for the whole spectrum and hands it to
// ApplyTdlfFunction. The caller has limited w to the bands that both this model and P have, so its
// size is the loop range.
void CHSEAModelData::UpdateSelfAdjustingIdlf(int d, CHSEAData* a, CHSEAMatrixFunction* P, const std::vector<double>& w) {
    CLossFactorEdit edit(this);
    if (!edit.IsOpen()) return;
    const CString strName = P->GetColSubsystem(d);
    const bool bFlexural = CGfxUtil::GetWaveType(strName, TRUE) == kFlexuralWaveType;
    const int nBands = static_cast<int>(w.size());
    auto* D = new CHSEADlfFunction("", strName, static_cast<UINT>(nBands), nullptr, -1);
    for (int k = 0; k < nBands; k++) {
        const double dTotal = a->GetTotalDlf(strName, k);
        const double dIntrinsic = bFlexural ? a->GetIntrinsicDlf(strName, k) : 0.0;
        // A band whose analytical values are missing passes 0 on.
        double dValue = 0.0;
        if (IsValue(dTotal) && IsValue(dIntrinsic)) {
            // With w 0.01, an intrinsic DLF of 0.002 and a total of 0.012, the reference is 0.02,
            // and a ratio of 1.5 gives 0.03.
            const double dReference = bFlexural ? w[static_cast<std::size_t>(k)] - dIntrinsic + dTotal : dTotal;
            dValue = *P->GetValuePtr(k, d, d) * dReference;
        }
        *D->GetValuePtr(k) = dValue;
    }
    ApplyTdlfFunction(edit.GetMatrix(), edit.GetDensity(), D, nBands);
    D->InternalRelease();
}
