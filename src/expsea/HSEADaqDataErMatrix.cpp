// The energy-ratio matrix of the experimental SEA data: its rebuild from the measurement and
// the project's ER data sets, the reconciliation of the halves of a symmetric model, and the
// reads of the energy ratio of a pair.
#include <algorithm>
#include <cfloat>
#include <string>
#include <unordered_map>

#include "core/EnergyRatioFunction.h"
#include "core/GfxUtil.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"

namespace HSEADaqDataErMatrix_cpp {
// Name resource of the ER matrix, loaded with LoadString on each rebuild.
constexpr UINT kErMatrixNameID = 7494;
constexpr char kFlagMatrixName[] = "ER flags";
// These three kinds are compared with GetID of the project's direct children: 91 is applied with
// flag -1, 96 only where no complete measured ER exists, and 93 last, over the measurement.
constexpr int kKindErData = 91;
constexpr int kKindCheckedErData = 96;
constexpr int kKindMultiErData = 93;
// Answer of GetEnergyRatioAt when there is no ratio. It is negative, so it can't be taken for a
// usable ER, and it survives a conversion to float unchanged.
constexpr double kNoValue = -static_cast<double>(FLT_MAX);

// The rows of the matrices (rows and columns share the names): a name's position without a
// scan, its side and the position of its side-swapped name.
struct CErIndex {
    std::unordered_map<std::string, int> positions;
    std::vector<int> sides;
    std::vector<int> swapped;

    explicit CErIndex(CHSEASubsystemTable* pTable) {
        const int n = pTable->GetCount();
        positions.reserve(static_cast<std::size_t>(n));
        // emplace keeps the first entry, so if a name occurs twice its first position is the one
        // found.
        for (int i = 0; i < n; i++) positions.emplace(std::string(pTable->GetName(i).GetString()), i);
        sides.resize(static_cast<std::size_t>(n));
        swapped.resize(static_cast<std::size_t>(n));
        // This needs its own loop: Find can only see a partner further down the table once all
        // positions are entered.
        for (int i = 0; i < n; i++) {
            CString strName = pTable->GetName(i);
            sides[static_cast<std::size_t>(i)] = CGfxUtil::GetSide(strName);
            // A name without a side suffix is its own partner. A suffixed name whose counterpart
            // is not in the table gets -1, which the reconciliation must test before using it as a
            // row or column.
            swapped[static_cast<std::size_t>(i)] = CGfxUtil::SwapSideSuffix(strName) ? Find(strName) : i;
        }
    }
    // The position of the name without its wave suffix; -1 when absent.
    int Find(const CString& strName) const {
        // Only the name asked for is stripped here; the keys are the table's names as they stand.
        auto it = positions.find(std::string(CGfxUtil::WithoutWaveSuffix(strName).GetString()));
        return it == positions.end() ? -1 : it->second;
    }
    int Count() const { return static_cast<int>(sides.size()); }
};

// The ER has a layer per band, but the flags have a single layer. A flag therefore belongs to the
// pair, and a write made while handling one band counts for all bands.
struct CErCells {
    CHSEAMatrixFunction* pEr;
    CHSEAMatrixFunction* pFlags;
    int nBands;
    double& Er(int b, int r, int c) const { return *pEr->GetValuePtr(b, r, c); }
    double& Flag(int r, int c) const { return *pFlags->GetValuePtr(0, r, c); }
};

// Decides whether a spectrum is usable: one zero or negative band rejects the whole of it. An
// empty spectrum passes, so callers have to check the count themselves.
bool AllPositive(const double* p, int n) {
    for (int i = 0; i < n; i++)
        if (!(p[i] > 0.0)) return false;
    return true;
}

// Makes side t the master of one band: its cells are copied onto their side-swapped partners, and
// a gap on side t is filled back from the partner. Diagonal cells stay untouched.
void CopyFromSide(const CErCells& m, const CErIndex& index, int b, int t) {
    const int n = index.Count();
    for (int p = 0; p < n; p++) {
        const int sp = index.sides[static_cast<std::size_t>(p)];
        if (sp != 2 && sp != t) continue;
        for (int q = 0; q < n; q++) {
            if (q == p) continue;
            // For a row of side 2 the column decides the side. With t = 0, a side 2 row and a side
            // 1 column are skipped here, since that cell is the target of the side 0 column and
            // must not act as a source.
            if (sp == 2 && index.sides[static_cast<std::size_t>(q)] != t) continue;
            const int p2 = index.swapped[static_cast<std::size_t>(p)], q2 = index.swapped[static_cast<std::size_t>(q)];
            // Without a partner there is nowhere to copy to, and a cell that is its own partner
            // needs no copy.
            if (p2 < 0 || q2 < 0 || (p2 == p && q2 == q)) continue;
            double& A = m.Er(b, p, q);
            double& B = m.Er(b, p2, q2);
            if (A > 0.0) {
                B = A;
                m.Flag(p2, q2) = m.Flag(p, q);
            } else if (B > 0.0) {
                A = B;
                m.Flag(p, q) = m.Flag(p2, q2);
            }
        }
    }
}

// Treats both halves as equals for one band: two positive values are replaced by their mean, and a
// single positive value is copied to the partner along with its flag.
void AverageSides(const CErCells& m, const CErIndex& index, int b) {
    const int n = index.Count();
    std::vector<char> columnDone(static_cast<std::size_t>(n), 0);
    for (int q = 0; q < n; q++) {
        if (columnDone[static_cast<std::size_t>(q)]) continue;
        const int q2 = index.swapped[static_cast<std::size_t>(q)];
        columnDone[static_cast<std::size_t>(q)] = 1;
        if (q2 >= 0) columnDone[static_cast<std::size_t>(q2)] = 1;
        std::vector<char> rowDone(static_cast<std::size_t>(n), 0);
        for (int p = 0; p < n; p++) {
            if (rowDone[static_cast<std::size_t>(p)]) continue;
            const int p2 = index.swapped[static_cast<std::size_t>(p)];
            rowDone[static_cast<std::size_t>(p)] = 1;
            if (p2 >= 0) rowDone[static_cast<std::size_t>(p2)] = 1;
            // With both names of side 2 there are no two halves to reconcile.
            if (index.sides[static_cast<std::size_t>(p)] == 2 && index.sides[static_cast<std::size_t>(q)] == 2) continue;
            if (p2 < 0 || q2 < 0) continue;
            double& A = m.Er(b, p, q);
            double& B = m.Er(b, p2, q2);
            double& FA = m.Flag(p, q);
            double& FB = m.Flag(p2, q2);
            if (A > 0.0 && B > 0.0) {
                // For example, 0.2 and 0.4 both become 0.3.
                A = B = (A + B) * 0.5;
                if (FA != FB) {
                    // If just one of the two is flagged 1.0, that flag wins, so a pair switched
                    // off with -1 comes back on when its partner is on.
                    if (FA == 1.0) FB = 1.0;
                    else if (FB == 1.0) FA = 1.0;
                }
            } else if (A > 0.0) {
                B = A;
                FB = FA;
            } else if (B > 0.0) {
                A = B;
                FA = FB;
            }
        }
    }
}
}  // namespace HSEADaqDataErMatrix_cpp

// Later stages overwrite earlier ones: ER data that switch pairs off, checked ER data, per-source
// sets, loss-factor experiments, multi-experiment ERs. Each stage writes only positive bands, so a
// gap keeps what an earlier stage stored. The halves are reconciled last, so that they see the
// final values.
int CHSEADaqData::UpdateExpSEAData(BOOL bMarkOff, BOOL bMarkData, BOOL bMarkMulti) {
    using namespace HSEADaqDataErMatrix_cpp;
    ISystemContext& context = GetSystemContext();
    const int nBands = GetBandCount();

    // 1-2. A zeroed matrix of the model's subsystems and the data set's bands; the matrices
    // kept so far take its shape in place.
    auto* pRows = new CHSEASubsystemTable;
    if (CHSEASubsystemTable* pNames = context.GetProjectSubsystems()) pRows->Copy(*pNames);
    auto* pCols = new CHSEASubsystemTable;
    // Rows and columns get separate tables with the same names in the same order, which is why one
    // CErIndex serves both.
    pCols->Copy(*pRows);
    CString strName;
    strName.LoadString(kErMatrixNameID);
    auto* pFresh = new CMultiMatrixFunction(strName, pCols, pRows, static_cast<UINT>(nBands), this, kErMatrixID);
    if (COctaveManager* pBands = GetOctaveManager())
        for (int b = 0; b < nBands; b++) *pFresh->GetFrequencyPtr(static_cast<UINT>(b)) = pBands->GetFrequency(b);
    if (!m_pErMatrix) {
        m_pErMatrix = pFresh;
    } else {
        // The existing matrix object is refilled rather than replaced, so pointers to it stay
        // valid over a rebuild. Only the first run keeps pFresh itself.
        m_pErMatrix->CopyFrom(pFresh);
        pFresh->InternalRelease();
    }
    if (!m_pErFlags)
        m_pErFlags = new CHSEAMatrixFunction(kFlagMatrixName, nullptr, nullptr, 1, this, -1);
    m_pErFlags->SetTables(m_pErMatrix->GetRowTable(), m_pErMatrix->GetRowTable());

    const CErIndex index(m_pErMatrix->GetRowTable());
    const CErCells cells{m_pErMatrix, m_pErFlags, nBands};
    // bufA holds the pair as named and bufB its side-swapped pair. hasMeasuredEr also uses bufA as
    // scratch space, so nothing may be kept there across a call of it.
    std::vector<double> bufA(static_cast<std::size_t>(nBands)), bufB(static_cast<std::size_t>(nBands));

    // Stores the current buffers in one cell. A name missing from the matrix drops the pair.
    auto storePair = [&](int row, int col, int cs, int cr) {
        if (row < 0 || col < 0) return;
        for (int b = 0; b < nBands; b++) {
            const int m = context.GetProcessMethod(b);
            bool bUseA = true;
            // Methods 0 and 1 trust one side only. Under method 0, a pair with both names on side
            // 1 takes bufB, the reading of its side-swapped pair, while a pair of sides 0 and 2
            // takes bufA. Other methods use bufA, the pair's own reading.
            if (m == 0 || m == 1) bUseA = (cs == 2 || cs == m) && (cr == 2 || cr == m);
            const double v = bUseA ? bufA[static_cast<std::size_t>(b)] : bufB[static_cast<std::size_t>(b)];
            if (v > 0.0) {
                cells.Er(b, row, col) = v;
                cells.Flag(row, col) = 1.0;
            }
        }
    };
    // A pair counts as measured whether or not its experiment is switched on.
    auto hasMeasuredEr = [&](const CString& s, const CString& r) {
        // The band count is tested first because AllPositive would accept an empty spectrum.
        return nBands > 0 && GetExpEnergyRatio(s, r, bufA.data(), nBands, 2, TRUE) &&
               AllPositive(bufA.data(), nBands);
    };
    // Writes the ERs of the project's data sets of one kind; name 0 gives the row and name 1 the
    // column. With bCheck, a pair measured in all bands is left alone.
    auto applyErData = [&](int nKind, double dFlag, bool bCheck) {
        CMElement* pProject = context.GetProject();
        if (!pProject) return;
        for (int i = 0; i < pProject->GetChildCount(); i++) {
            CMElement* pData = pProject->GetChild(i);
            if (!pData || pData->GetID() != nKind) continue;
            for (int j = 0; j < pData->GetChildCount(); j++) {
                auto* pEr = dynamic_cast<CEnergyRatioFunction*>(pData->GetChild(j));
                if (!pEr) continue;
                const int row = index.Find(pEr->GetSubsystemName(0)), col = index.Find(pEr->GetSubsystemName(1));
                if (row < 0 || col < 0) continue;
                if (bCheck && hasMeasuredEr(pEr->GetSubsystemName(0), pEr->GetSubsystemName(1))) continue;
                // A data set with fewer bands than the matrix fills only the first ones.
                const int n = std::min(nBands, static_cast<int>(pEr->GetFrequencyCount()));
                for (int b = 0; b < n; b++) {
                    const double v = *pEr->GetValuePtr(b);
                    if (v > 0.0) {
                        // The value is stored even with flag -1, so a reader that ignores the
                        // flags still gets it.
                        cells.Er(b, row, col) = v;
                        cells.Flag(row, col) = dFlag;
                    }
                }
            }
        }
    };

    // 3-4. The ER data sets that switch pairs off, and those that fill unmeasured pairs.
    if (bMarkOff) applyErData(kKindErData, -1.0, false);
    if (bMarkData) applyErData(kKindCheckedErData, 1.0, true);

    // 5. The per-source sets.
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(GetChild(i));
        // The ID is needed besides the cast, because the kIESetID sets have the same class.
        if (!pSet || pSet->GetID() != kExpSetID) continue;
        const CString s = CGfxUtil::WithoutWaveSuffix(pSet->GetSubsystemName());
        CHSEASubsystemTable* pSetTable = pSet->GetSubsystemTable();
        const int nNames = pSetTable ? pSetTable->GetCount() : 0;
        for (int k = 0; k < nNames; k++) {
            const CString r = CGfxUtil::WithoutWaveSuffix(pSetTable->GetName(k));
            CString s2(s), r2(r);
            CGfxUtil::SwapSideSuffix(s2);
            CGfxUtil::SwapSideSuffix(r2);
            // A failed read can leave the previous pair's values in the buffer. Zeros make
            // storePair skip the bands.
            if (!GetSetEnergyRatio(s, r, bufA.data(), nBands)) std::fill(bufA.begin(), bufA.end(), 0.0);
            if (!GetSetEnergyRatio(s2, r2, bufB.data(), nBands)) std::fill(bufB.begin(), bufB.end(), 0.0);
            storePair(index.Find(s), index.Find(r), CGfxUtil::GetSide(s), CGfxUtil::GetSide(r));
        }
    }

    // 6. The loss-factor experiments, for the pairs no per-source set measures.
    std::vector<CHSEAExp*> experiments;
    GetExperiments(experiments, 0, FALSE);
    for (CHSEAExp* pExp : experiments) {
        const int nCount = pExp->GetSubsystemCount();
        for (int j = 0; j < nCount; j++) {
            const CString s = CGfxUtil::WithoutWaveSuffix(pExp->GetSubsystemName(j));
            // j ^ 1 turns 0 into 1 and 1 into 0, so an experiment between two subsystems is
            // evaluated in both directions.
            const CString r = CGfxUtil::WithoutWaveSuffix(pExp->GetSubsystemName(j ^ 1));
            CHSEAExpSet* pSourceSet = FindExpSet(s);
            // The mere presence of an experiment in the source's set is enough to skip the pair,
            // even if the set gave no usable spectrum.
            if (pSourceSet && pSourceSet->FindExperimentTo(r)) continue;
            AverageExpEnergyRatio(pExp, j, bufA.data(), nBands, 0, FALSE);
            CString s2(s), r2(r);
            CGfxUtil::SwapSideSuffix(s2);
            CGfxUtil::SwapSideSuffix(r2);
            if (!GetExpEnergyRatio(s2, r2, bufB.data(), nBands, 0, FALSE)) std::fill(bufB.begin(), bufB.end(), 0.0);
            storePair(index.Find(s), index.Find(r), CGfxUtil::GetSide(s), CGfxUtil::GetSide(r));
        }
    }

    // 7. The multi-experiment ERs, after the measurement.
    if (bMarkMulti) applyErData(kKindMultiErData, 1.0, false);

    // 8. The halves of a symmetric model, band by band.
    for (int b = 0; b < nBands; b++) {
        // The method is asked for per band, so one matrix can mix copied and averaged bands. Other
        // values leave the band as it is.
        switch (context.GetProcessMethod(b)) {
        case 0: CopyFromSide(cells, index, b, 0); break;
        case 1: CopyFromSide(cells, index, b, 1); break;
        case 2: AverageSides(cells, index, b); break;
        default: break;
        }
    }
    // Must come before the next line, which would otherwise ask for band -1.
    if (nBands <= 0) return 0;
    const int nLast = context.GetProcessMethod(nBands - 1);
    // Only the last band's method decides the result: 0, 1 and 2 give 0, while 3 gives 1 and 5
    // gives 3.
    return nLast >= 0 && nLast <= 2 ? 0 : nLast - 2;
}

// Fills the per-source sets from their experiments, rebuilds the matrix from them, then fills the
// kIESetID sets with averaged energies.
void CHSEADaqData::RefreshSetSpectra() {
    ISystemContext& context = GetSystemContext();
    const int nBands = GetBandCount();
    COctaveManager* pBands = GetOctaveManager();
    // Gives a set the current bands and subsystems. GetSetEnergyRatio refuses a set whose band
    // count differs from the caller's.
    auto shape = [&](CHSEAExpSet* pSet) {
        pSet->ResizeFrequencies(nBands);
        pSet->SetSubsystemTable(GetSubsystemTable());
        for (int b = 0; b < nBands && pBands; b++) *pSet->GetFrequencyPtr(static_cast<UINT>(b)) = pBands->GetFrequency(b);
    };
    std::vector<double> values(static_cast<std::size_t>(nBands));
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(GetChild(i));
        if (!pSet || pSet->GetID() != kExpSetID) continue;
        std::vector<CHSEAExp*> experiments;
        pSet->GetExperimentsOfKind(experiments, 1, FALSE);
        shape(pSet);
        for (CHSEAExp* pExp : experiments) {
            const CString s0 = pExp->GetSubsystemName(0), s1 = pExp->GetSubsystemName(1);
            if (nBands <= 0 || !GetExpEnergyRatio(s0, s1, values.data(), nBands, 2, FALSE) ||
                !HSEADaqDataErMatrix_cpp::AllPositive(values.data(), nBands))
                continue;
            // Columns are looked up by the name with its wave sign, the same way GetSetEnergyRatio
            // finds them again.
            const int col = pSet->GetSubsystemIndex(context.GetNameWithWaveSign(s1));
            if (col < 0) continue;
            for (int b = 0; b < nBands; b++) *pSet->GetValuePtr(b, col) = values[static_cast<std::size_t>(b)];
        }
    }
    // Has to follow the loop above, because the rebuild reads the spectra just stored in the sets.
    UpdateExpSEAData(TRUE, TRUE, TRUE);
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(GetChild(i));
        if (!pSet || pSet->GetID() != kIESetID) continue;
        shape(pSet);
        const int nNames = static_cast<int>(pSet->GetSubsystemCount());
        for (int k = 0; k < nNames && nBands > 0; k++) {
            if (!AverageSetEnergy(pSet->GetSubsystemName(k), pSet, values.data(), nBands, 2)) continue;
            for (int b = 0; b < nBands; b++) *pSet->GetValuePtr(b, k) = values[static_cast<std::size_t>(b)];
        }
    }
}

// Returns 1 only if all bands are positive. On an early 0 pOut is untouched, but with a bad band
// it is already overwritten, so callers must not use it after a 0.
int CHSEADaqData::GetSetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pOut, int n) {
    CHSEAExpSet* pSet = FindExpSet(lpszSource);
    if (!pSet || pSet->GetFrequencyCount() != static_cast<UINT>(n) || n <= 0) return 0;
    const int col = pSet->GetSubsystemIndex(GetSystemContext().GetNameWithWaveSign(lpszResponse ? lpszResponse : ""));
    if (col < 0) return 0;
    for (int b = 0; b < n; b++) pOut[b] = *pSet->GetValuePtr(b, col);
    return HSEADaqDataErMatrix_cpp::AllPositive(pOut, n) ? 1 : 0;
}

// Looks in the matrix, then at the mirrored pair if nMode allows it, and finally in the
// experiments. A pair flagged -1 ends the search with zeros unless bIgnoreFlags is set.
int CHSEADaqData::GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount,
                                 BOOL bIgnoreFlags, int nMode) {
    using namespace HSEADaqDataErMatrix_cpp;
    if (!pValues || nCount <= 0) return 0;
    for (int b = 0; b < nCount; b++) pValues[b] = 0.0;
    const CString s = CGfxUtil::WithoutWaveSuffix(lpszSource ? lpszSource : "");
    const CString r = CGfxUtil::WithoutWaveSuffix(lpszReceiver ? lpszReceiver : "");
    // FALSE when the pair is switched off.
    auto readMatrix = [&](const CString& a, const CString& c) {
        // A missing matrix or name counts as not switched off, so the search goes on with the
        // values unchanged.
        if (!m_pErMatrix) return true;
        const int row = m_pErMatrix->GetRowIndex(a), col = m_pErMatrix->GetColIndex(c);
        if (row < 0 || col < 0) return true;
        if (!bIgnoreFlags && *m_pErFlags->GetValuePtr(0, row, col) == -1.0) {
            for (int b = 0; b < nCount; b++) pValues[b] = 0.0;
            return false;
        }
        // Bands beyond the matrix stay 0, which fails AllPositive and leads on to the next source.
        const int n = std::min(nCount, static_cast<int>(m_pErMatrix->GetFrequencyCount()));
        for (int b = 0; b < n; b++) pValues[b] = *m_pErMatrix->GetValuePtr(b, row, col);
        return true;
    };
    if (!readMatrix(s, r)) return 0;
    CString sm(s), rm(r);
    const bool bMirror = nMode && CGfxUtil::MirrorNamePairNoCross(sm, rm);
    // The mirrored pair is read only when the direct one is incomplete, and its own flag can end
    // the search as well.
    if (!AllPositive(pValues, nCount) && bMirror && !readMatrix(sm, rm)) return 0;
    if (AllPositive(pValues, nCount)) return 1;
    int nResult = GetExpEnergyRatio(s, r, pValues, nCount, 0, FALSE);
    if (!AllPositive(pValues, nCount) && bMirror) nResult = GetExpEnergyRatio(sm, rm, pValues, nCount, 0, FALSE);
    // This is the result of the last experiment query and does not promise that all bands are
    // positive; FindEnergyRatio tests that separately.
    return nResult;
}

// Works in the opposite order to GetEnergyRatio: experiments first, then those of the side-swapped
// pair, and the matrix last with its flags ignored.
int CHSEADaqData::FindEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double* pValues, int nCount) {
    using HSEADaqDataErMatrix_cpp::AllPositive;
    if (!pValues || nCount <= 0) return 0;
    const CString a(lpszFirst ? lpszFirst : ""), b(lpszSecond ? lpszSecond : "");
    if (GetExpEnergyRatio(a, b, pValues, nCount, 0, FALSE) && AllPositive(pValues, nCount)) return 1;
    CString as(a), bs(b);
    // The single | is deliberate in effect: both names must be swapped, and || would skip the
    // second once the first had succeeded.
    const bool bSwapped = CGfxUtil::SwapSideSuffix(as) | CGfxUtil::SwapSideSuffix(bs);
    if (bSwapped && GetExpEnergyRatio(as, bs, pValues, nCount, 0, FALSE) && AllPositive(pValues, nCount)) return 1;
    if (GetEnergyRatio(a, b, pValues, nCount, TRUE, 1) && AllPositive(pValues, nCount)) return 1;
    // The failed attempts may have left partial spectra behind.
    std::fill(pValues, pValues + nCount, 0.0);
    CString strLine;
    strLine.Format("Experimental ER is not available [%s/%s].\r\n", b.GetString(), a.GetString());
    GetSystemContext().Output(strLine);
    return 0;
}

double CHSEADaqData::GetEnergyRatioAt(LPCTSTR lpszSource, LPCTSTR lpszResponse, int nBand, BOOL bIgnoreFlags,
                                      BOOL bMirror) {
    const int nBands = GetBandCount();
    if (nBand < 0 || nBand >= nBands) return HSEADaqDataErMatrix_cpp::kNoValue;
    std::vector<double> values(static_cast<std::size_t>(nBands));
    // The whole spectrum is read for one band, because GetEnergyRatio chooses its source by
    // whether all bands are positive. A shorter request could be answered from a different source.
    if (!GetEnergyRatio(lpszSource, lpszResponse, values.data(), nBands, bIgnoreFlags, bMirror))
        return HSEADaqDataErMatrix_cpp::kNoValue;
    return values[static_cast<std::size_t>(nBand)];
}
