// How a Hybrid SEA model applies update records and logs.
#include <cmath>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"

namespace {

// The mirror kinds of IsMirrorBand.
enum { kMirrorDirectClf = 1, kMirrorGlobalClf = 2, kMirrorTotalDlf = 3, kMirrorEtaValue = 4, kMirrorModalDensity = 5 };

}  // namespace

// The kind is checked for its range and has no further say: each kind from 0 to 5 gets the same
// answer for a band. What decides is the process method of the band, where 0, 1 and 2 allow
// mirroring and other values, negative ones included, turn it off.
BOOL CHSEAModelData::IsMirrorBand(int nKind, int nBand) {
    if (nKind < 0 || nKind > 5) return FALSE;
    int nMethod = GetSystemContext().GetProcessMethod(nBand);
    return nMethod >= 0 && nMethod <= 2;
}

// Supplies the frequency for the refusal messages. Without an octave manager it gives 0.0, so a
// message can still be built.
double CHSEAModelData::BandFrequency(int nBand) const {
    COctaveManager* pBands = GetOctaveManager();
    return pBands ? pBands->GetFrequency(nBand) : 0.0;
}

// Runs the records through ApplyUpdate and keeps in the log just those that were accepted, so that
// AddUpdateLog gets a log of what the model took. The caller's log is changed in place. A null
// log, an empty one and one with all records refused do not reach AddUpdateLog.
int CHSEAModelData::ApplyUpdateLog(CUpdateLog* pLog) {
    if (!pLog) return 0;
    // Nothing to apply: success, and nothing to keep.
    if (pLog->GetUpdateCount() == 0) return 1;
    int nApplied = 0;
    // The index moves on after an accepted record and stays after a removed one, as the next
    // record then has that index. With three records and the second refused, i stays at 1, the
    // former third is applied there, and the log ends with two. The count is read again on each
    // turn for the same reason.
    for (int i = 0; i < pLog->GetUpdateCount();) {
        if (ApplyUpdate(pLog->GetUpdate(i), 0)) {
            nApplied++;
            i++;
        } else {
            pLog->RemoveUpdate(i);
        }
    }
    if (nApplied == 0) return 0;
    AddUpdateLog(pLog);
    return 1;
}

// Picks the handler by record type and refuses an unknown type with 0. A nonzero nNoMirror keeps
// the change to the subsystems named in the record.
int CHSEAModelData::ApplyUpdate(UPDATE* pUpdate, int nNoMirror) {
    if (!pUpdate) return 0;
    int nResult = 0;
    switch (pUpdate->Type) {
        case UPDATE_DIRECT_CLF:
        case UPDATE_INTERNAL_CLF: nResult = ApplyDirectClf(pUpdate, nNoMirror); break;
        case UPDATE_GLOBAL_CLF: nResult = ApplyGlobalClf(pUpdate, nNoMirror, FALSE); break;
        case UPDATE_TOTAL_DLF: nResult = ApplyTotalDlf(pUpdate, nNoMirror); break;
        case UPDATE_MODAL_DENSITY: nResult = ApplyModalDensity(pUpdate, nNoMirror); break;
        case UPDATE_ETA_MATRIX: nResult = ApplyEtaMatrixValue(pUpdate, nNoMirror); break;
        // Same handler as the plain global CLF; TRUE makes it also place the function in the group
        // named by Name3.
        case UPDATE_GLOBAL_CLF_OF_SOURCE: nResult = ApplyGlobalClf(pUpdate, nNoMirror, TRUE); break;
        default: nResult = 0; break;
    }
    // A handler that finds the value already in place and returns 1 raises the flag too. A refusal
    // leaves the flag as it was.
    if (nResult) m_nUpdateFlag = 1;
    return nResult;
}

int CHSEAModelData::SetLossEntry(CHSEAMatrixFunction* pMatrix, int nBand, int nRow, int nColumn, double dValue,
                                 BOOL bRequireCoupling) {
    // A CLF of zero or below is no coupling to write; a value that is no number neither.
    if (!(dValue < 0)) return 1;
    // The row is the receiver and the column the source. With bRequireCoupling an entry of exactly
    // 0.0 counts as "not coupled" and is refused with a message; ApplyDirectClf passes FALSE and
    // so can fill such an entry.
    double* p = pMatrix->GetValuePtr(nBand, nRow, nColumn);
    if (bRequireCoupling && *p == 0.0) {
        ShowSolverMessage(IDS_NO_COUPLING, pMatrix->GetColSubsystem(nColumn).GetString(),
                          pMatrix->GetRowSubsystem(nRow).GetString(), BandFrequency(nBand));
        return 0;
    }
    *p = dValue;
    return 1;
}

// The matrix holds a coupling as minus the source's modal density times the CLF, in the receiver's
// row and the source's column. A density of 40 and a CLF of 0.002 are stored as -0.08.
int CHSEAModelData::ApplyDirectClf(UPDATE* u, int nNoMirror) {
    CHSEAMatrixFunction* M = nullptr;
    CHSEAVectorFunction* n = nullptr;
    if (!FetchMatrixAndDensity(M, n)) return 0;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const int s = pTable->Find(u->Name1), r = pTable->Find(u->Name2), k = u->Band;
    if (s < 0 || r < 0 || s == r || k < 0 || k >= GetMatrixBandCount(M)) return 0;
    // The old value goes into the record before the write, as it cannot be had afterwards. A new
    // value that is no number never compares equal, so it goes on to the finite test below.
    u->OldValue = GetDirectClf(u->Name1, u->Name2, k);
    if (u->OldValue == u->NewValue) return 1;
    if (!std::isfinite(u->NewValue)) {
        ShowSolverMessage(IDS_VALUE_NOT_FINITE, u->Name1.GetString(), u->Name2.GetString(), BandFrequency(k));
        return 0;
    }
    if (u->NewValue < 0) {
        ShowSolverMessage(IDS_NEGATIVE_DIRECT_CLF, u->Name1.GetString(), u->Name2.GetString(), BandFrequency(k),
                          u->NewValue);
        return 0;
    }
    // The mirror is checked before anything is written: a record is applied whole or not at all.
    CString s2 = u->Name1, r2 = u->Name2;
    // The mirror call rewrites the names it is given, hence the copies: the record must keep its
    // own. A pair without a mirror is applied alone, but a pair whose mirror names are missing
    // from the table is refused.
    const bool bMirror = !nNoMirror && IsMirrorBand(kMirrorDirectClf, k) && CGfxUtil::MirrorNamePairNoCross(s2, r2);
    const int ms = bMirror ? pTable->Find(s2) : -1, mr = bMirror ? pTable->Find(r2) : -1;
    if (bMirror && (ms < 0 || mr < 0)) return 0;
    const double dValue = -*n->GetValuePtr(k, n->GetSubsystemIndex(u->Name1)) * u->NewValue;
    int nResult = SetLossEntry(M, k, r, s, dValue, FALSE);
    if (!nResult || !bMirror) return nResult;
    return SetLossEntry(M, k, mr, ms, dValue, FALSE);
}

// Looks for the function with the group name first. A newly added one gets no group here;
// ApplyGlobalClf moves it afterwards.
CHSEAClfFunction* CHSEAModelData::FindOrAddGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, LPCTSTR lpszGroup) {
    CGClfData* pData = GetGClfData();
    if (!pData) return nullptr;
    if (CHSEAClfFunction* f = pData->FindClf(lpszSource, lpszReceiver, -1, lpszGroup, TRUE)) return f;
    return pData->AddClf(lpszSource, lpszReceiver, IsConnected(lpszSource, lpszReceiver, 0), nullptr);
}

// The value is stored as given, with no density factor. The mirror is handled more loosely than
// for a direct CLF: once the first value is written, a mirror function that cannot be had still
// gives 1.
int CHSEAModelData::ApplyGlobalClf(UPDATE* u, int nNoMirror, BOOL bGroup) {
    CGClfData* pData = GetGClfData();
    if (!pData) return 0;
    const int k = u->Band;
    const CString g = u->Name3;
    const bool bGate = !nNoMirror && IsMirrorBand(kMirrorGlobalClf, k);
    // The group has to exist before moveToGroup runs, as that compares the function's parent with
    // it and then moves by group name.
    if (bGroup && !g.IsEmpty() && !pData->FindGroup(g, bGate)) pData->CreateGroup(g);

    CHSEAClfFunction* F = FindOrAddGlobalClf(u->Name1, u->Name2, g);
    if (!F) return 0;
    const int nColumn = F->GetSubsystemIndex(u->Name1);
    if (nColumn < 0 || k < 0 || static_cast<UINT>(k) >= F->GetFrequencyCount()) return 0;
    u->OldValue = *F->GetClfValuePtr(k, nColumn);
    if (u->OldValue == u->NewValue) return 0;
    if (!std::isfinite(u->NewValue)) {
        ShowSolverMessage(IDS_VALUE_NOT_FINITE, u->Name1.GetString(), u->Name2.GetString(), BandFrequency(k));
        return 0;
    }
    if (u->NewValue < 0) {
        ShowSolverMessage(IDS_NEGATIVE_GLOBAL_CLF, u->Name1.GetString(), u->Name2.GetString(), BandFrequency(k),
                          u->NewValue);
        return 0;
    }
    *F->GetClfValuePtr(k, nColumn) = u->NewValue;
    // Into the group: a spectrum that is not there yet is moved (a copy placed, the plain one
    // removed); F is not used after that.
    auto moveToGroup = [&](CHSEAClfFunction* f, const CString& a, const CString& b) {
        if (!bGroup || g.IsEmpty()) return;
        if (f->GetParent() == pData->FindGroup(g, FALSE)) return;
        pData->MoveClfToGroups(a, b, {g});
    };
    moveToGroup(F, u->Name1, u->Name2);
    // The grouping is done, so the record goes on as a plain global CLF; applying it again sets
    // the value without another move.
    if (bGroup) u->Type = UPDATE_GLOBAL_CLF;

    CString s2 = u->Name1, r2 = u->Name2;
    if (!bGate || !CGfxUtil::MirrorNamePairNoCross(s2, r2)) return 1;
    CHSEAClfFunction* F2 = FindOrAddGlobalClf(s2, r2, g);
    if (!F2) return 1;
    const int nMirrorColumn = F2->GetSubsystemIndex(s2);
    if (nMirrorColumn >= 0 && static_cast<UINT>(k) < F2->GetFrequencyCount())
        *F2->GetClfValuePtr(k, nMirrorColumn) = u->NewValue;
    moveToGroup(F2, s2, r2);
    return 1;
}

// The diagonal entry holds the total DLF times the modal density: 0.05 at a density of 40 is
// stored as 2. The mirror is multiplied by its own density, so both sides share the loss factor
// while their entries may differ.
int CHSEAModelData::ApplyTotalDlf(UPDATE* u, int nNoMirror) {
    CHSEAMatrixFunction* M = nullptr;
    CHSEAVectorFunction* n = nullptr;
    if (!FetchMatrixAndDensity(M, n)) return 0;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const int s = pTable->Find(u->Name1), k = u->Band;
    if (s < 0 || k < 0 || k >= GetMatrixBandCount(M)) return 0;
    u->OldValue = GetTotalDlf(u->Name1, k);
    if (u->OldValue == u->NewValue) return 1;
    if (!std::isfinite(u->NewValue)) {
        // The message text is shared with the pair updates and takes two names, so the one name is
        // passed twice.
        ShowSolverMessage(IDS_VALUE_NOT_FINITE, u->Name1.GetString(), u->Name1.GetString(), BandFrequency(k));
        return 0;
    }
    CString s2 = u->Name1;
    const bool bMirror = !nNoMirror && IsMirrorBand(kMirrorTotalDlf, k) && CGfxUtil::SwapSideSuffix(s2);
    const int ms = bMirror ? pTable->Find(s2) : -1;
    if (bMirror && ms < 0) return 0;
    *M->GetValuePtr(k, s, s) = u->NewValue * *n->GetValuePtr(k, n->GetSubsystemIndex(u->Name1));
    if (bMirror) *M->GetValuePtr(k, ms, ms) = u->NewValue * *n->GetValuePtr(k, n->GetSubsystemIndex(s2));
    return 1;
}

// Writes the entry as it stands, with neither density nor change of sign. Source and receiver may
// be the same here, which reaches the diagonal.
int CHSEAModelData::ApplyEtaMatrixValue(UPDATE* u, int nNoMirror) {
    CHSEAMatrixFunction* M = GetEtaMatrix(TRUE);
    if (!M) return 0;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const int s = pTable->Find(u->Name1), r = pTable->Find(u->Name2), k = u->Band;
    if (s < 0 || r < 0 || k < 0 || k >= GetMatrixBandCount(M)) return 0;
    u->OldValue = *M->GetValuePtr(k, r, s);
    if (u->OldValue == u->NewValue) return 1;
    if (!std::isfinite(u->NewValue)) {
        ShowSolverMessage(IDS_VALUE_NOT_FINITE, u->Name1.GetString(), u->Name2.GetString(), BandFrequency(k));
        return 0;
    }
    CString s2 = u->Name1, r2 = u->Name2;
    const bool bMirror = !nNoMirror && IsMirrorBand(kMirrorEtaValue, k) && CGfxUtil::MirrorNamePairNoCross(s2, r2);
    const int ms = bMirror ? pTable->Find(s2) : -1, mr = bMirror ? pTable->Find(r2) : -1;
    if (bMirror && (ms < 0 || mr < 0)) return 0;
    *M->GetValuePtr(k, r, s) = u->NewValue;
    if (bMirror) *M->GetValuePtr(k, mr, ms) = u->NewValue;
    return 1;
}

// ApplyDirectClf and ApplyTotalDlf store entries as loss factor times the density of the column's
// subsystem. The column is therefore rescaled with the density, or its loss factors would shift.
// Going from 2 to 4 turns an entry of -0.08 into -0.16, and both stand for a factor of 0.04.
int CHSEAModelData::ApplyModalDensity(UPDATE* u, int nNoMirror) {
    CHSEAMatrixFunction* M = nullptr;
    CHSEAVectorFunction* n = nullptr;
    if (!FetchMatrixAndDensity(M, n)) return 0;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const int a = pTable->Find(u->Name1), k = u->Band;
    const int na = n->GetSubsystemIndex(u->Name1);
    if (a < 0 || na < 0 || k < 0 || k >= GetMatrixBandCount(M) || static_cast<UINT>(k) >= n->GetFrequencyCount())
        return 0;
    u->OldValue = *n->GetValuePtr(k, na);
    if (u->OldValue == u->NewValue) return 1;
    if (!std::isfinite(u->NewValue)) {
        ShowSolverMessage(IDS_VALUE_NOT_FINITE, u->Name1.GetString(), u->Name1.GetString(), BandFrequency(k));
        return 0;
    }
    // The column is rescaled by new / old: an old density of 0 (or no number) cannot be.
    auto refused = [&](const CString& strName, double dOld) {
        if (dOld != 0.0 && std::isfinite(dOld)) return false;
        ShowSolverMessage(IDS_MODAL_DENSITY_ZERO, strName.GetString(), BandFrequency(k), dOld);
        return true;
    };
    if (refused(u->Name1, u->OldValue)) return 0;
    CString s2 = u->Name1;
    const bool bMirror = !nNoMirror && IsMirrorBand(kMirrorModalDensity, k) && CGfxUtil::SwapSideSuffix(s2);
    const int ma = bMirror ? pTable->Find(s2) : -1;
    const int nma = bMirror ? n->GetSubsystemIndex(s2) : -1;
    if (bMirror && (ma < 0 || nma < 0)) return 0;
    // Last of the refusals: past this point both columns are changed, so the two sides cannot end
    // up half updated.
    if (bMirror && refused(s2, *n->GetValuePtr(k, nma))) return 0;

    const int nRows = static_cast<int>(M->GetRowCount());
    // Each call divides by the old density of its own column, which may differ between the two
    // sides, while both end at the same new density.
    auto rescale = [&](int nColumn, int nDensity) {
        double* pDensity = n->GetValuePtr(k, nDensity);
        const double dOld = *pDensity;
        for (int i = 0; i < nRows; i++) {
            double* p = M->GetValuePtr(k, i, nColumn);
            *p = *p / dOld * u->NewValue;
        }
        *pDensity = u->NewValue;
    };
    rescale(a, na);
    if (bMirror) rescale(ma, nma);
    return 1;
}
