// How a Hybrid SEA model takes its loss factors from data sets: the experimental SEA data, the
// CLF-ratio database and general data sets, one at a time or as the merge list of a new model.
// Every application writes the working copies of an edit (CLossFactorEdit), so that a data set
// that fails halfway leaves the model as it was.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/StringList.h"
#include "core/SystemContext.h"
#include "platform/ui/UiHost.h"
#include "solver/ClfRatioData.h"
#include "solver/ExperimentalData.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/LossFactorEdit.h"
#include "solver/SolverMessage.h"

namespace {

// The id under which CreateMergedDlfData looks for the CLF/DLF matrix inside an entry of the merge
// list.
constexpr int kClfDlfMatrixID = 31;
// This id and the next three decide how an entry of the merge list gives its total DLFs: 6 and 50
// through the diagonal of a matrix found inside them, 44 through the DLFs held by its children, 59
// through DLFs that are its own children.
constexpr int kExperimentalDataID = 6;
constexpr int kMeasuredDataID = 50;
constexpr int kDlfCollectionID = 44;
constexpr int kMergedDlfID = 59;
// Must stay equal to the case of ApplyGeneralData that leads to ApplyTdlfFunctions, since the
// merged set is applied through that switch.
constexpr int kTotalDlfDataType = 3;

// The smaller of the two counts, so that a loop over the bands stays within both elements.
int BandCount(CHSEAFunctionElement* a, CHSEAFunctionElement* b) {
    return static_cast<int>(std::min(a->GetFrequencyCount(), b->GetFrequencyCount()));
}

// The name with its side letter swapped; empty when it has no side.
CString SideSwapped(const CString& strName) {
    // The swap works in place, hence the copy; the caller's name stays as it was.
    CString strSwapped = strName;
    return CGfxUtil::SwapSideSuffix(strSwapped) ? strSwapped : CString();
}

// The columns whose diagonal a DLF of the name sets: its own and, with bMirror, that of the
// side-swapped name; names the matrix lacks are left out.
std::vector<int> DiagonalTargets(CHSEAMatrixFunction* M, const CString& strName, BOOL bMirror) {
    // Holds no, one or two columns. The callers use a column number as the row number too, so the
    // matrix must list its rows and columns in the same order.
    std::vector<int> targets;
    if (int i = M->GetColIndex(strName); i >= 0) targets.push_back(i);
    if (bMirror)
        if (const CString strSwapped = SideSwapped(strName); !strSwapped.IsEmpty())
            if (int i = M->GetColIndex(strSwapped); i >= 0) targets.push_back(i);
    return targets;
}

// The text that goes with a commit: the names put into the format of the string resource.
CString AppliedComment(const CString& strNames) {
    CString strComment;
    strComment.Format(IDS_DATA_SETS_APPLIED, strNames.GetString());
    return strComment;
}

// Names and their model indices (first occurrence of a name counts).
class CNameIndex {
public:
    void Set(const std::vector<CString>& names, const std::vector<int>& indices) {
        // The two lists run in parallel and must be equally long. Since emplace does not replace
        // an entry, a repeated name keeps its first index.
        for (std::size_t i = 0; i < names.size(); i++) m_map.emplace(names[i].str(), indices[i]);
    }
    // Gives -1 for a name that was not in the lists, so callers test for a negative index before
    // they use it.
    int Find(const CString& strName) const {
        auto it = m_map.find(strName.str());
        return it == m_map.end() ? -1 : it->second;
    }

private:
    std::map<std::string, int> m_map;
};

// The column sums S(k, c) of the matrix kept while CLFs are written, so that every column can
// keep its internal DLF: the diagonal then becomes S - (sum of the column's other entries).
// Columns whose entries and sum did not change keep their diagonal as it is.
class CColumnSums {
public:
    // Has to run before the first CLF is written, because the sums and entries it reads are the
    // state Restore goes back to. The smaller of the row and column counts is used, so that each
    // column has a diagonal entry.
    void Save(CHSEAMatrixFunction* M, int nBands) {
        m_nBands = nBands;
        m_nSize = static_cast<int>(std::min(M->GetRowCount(), M->GetColCount()));
        m_before.resize(static_cast<std::size_t>(m_nBands) * m_nSize * m_nSize);
        m_sums.assign(static_cast<std::size_t>(m_nBands) * m_nSize, 0.0);
        for (int k = 0; k < m_nBands; k++)
            for (int c = 0; c < m_nSize; c++)
                for (int r = 0; r < m_nSize; r++) {
                    const double v = *M->GetValuePtr(k, r, c);
                    Before(k, r, c) = v;
                    Sum(k, c) += v;
                }
        // A second copy of the sums, because callers may overwrite the first through Sum; Restore
        // compares the two to find the columns that were given a new sum.
        m_saved = m_sums;
    }
    // Returns a reference, so that a caller can set the sum a column is to have after Restore.
    // ApplyDlfFunctions hands over new internal DLFs this way.
    double& Sum(int k, int c) { return m_sums[static_cast<std::size_t>(k) * m_nSize + c]; }
    // Run this once all CLFs are final. Example: a column with the diagonal 10 and the other
    // entries -3 and -2 has the sum 5. If -3 becomes -4, the others add up to -6 and the diagonal
    // becomes 5 + 6 = 11, so the sum is 5 again.
    void Restore(CHSEAMatrixFunction* M) {
        for (int k = 0; k < m_nBands; k++)
            for (int c = 0; c < m_nSize; c++) {
                // The exact comparison is intended: a sum nobody touched is a plain copy and
                // compares equal. Computing the diagonal again for such a column could shift it by
                // a rounding error.
                bool bChanged = Sum(k, c) != m_saved[static_cast<std::size_t>(k) * m_nSize + c];
                double dOthers = 0.0;
                for (int r = 0; r < m_nSize; r++) {
                    // The diagonal is neither compared nor added, so a column in which nothing but
                    // the diagonal was written keeps what was written there.
                    if (r == c) continue;
                    const double v = *M->GetValuePtr(k, r, c);
                    bChanged = bChanged || v != Before(k, r, c);
                    dOthers += v;
                }
                if (bChanged) *M->GetValuePtr(k, c, c) = Sum(k, c) - dOthers;
            }
    }

private:
    double& Before(int k, int r, int c) {
        // The entries of one column lie next to each other, in the order in which Restore walks
        // through them.
        return m_before[(static_cast<std::size_t>(k) * m_nSize + c) * m_nSize + r];
    }
    int m_nBands = 0;
    int m_nSize = 0;
    std::vector<double> m_before;
    std::vector<double> m_sums;
    std::vector<double> m_saved;
};

// The merged total-DLF spectrum of the name: the one there, with the values merged so far, or a
// new zeroed one.
CHSEADlfFunction* MergedSpectrum(CHSEAGeneralData* pMerged, LPCTSTR lpszName) {
    if (CHSEADlfFunction* D = pMerged->GetTotalDlfFunction(lpszName)) return D;
    return pMerged->FindOrAddTotalDlfFunction(lpszName, nullptr, TRUE);
}

// Holds one reference and gives it back when the scope ends, on early returns too; a null pointer
// is allowed. Do not copy an instance, as each copy would release the same object.
template <typename T>
struct ReleaseOnExit {
    T* p;
    ~ReleaseOnExit() {
        if (p) p->InternalRelease();
    }
};

}  // namespace

// =============================================================================================
// Applying data sets

BOOL CHSEAModelData::ApplyDataSet(CHSEAData* pData) {
    if (!pData) return FALSE;
    // The steps called below open and commit edits of their own within this one; this outer edit
    // is committed after the chosen step has succeeded.
    CLossFactorEdit edit(this);
    if (!edit.IsOpen()) return FALSE;
    int nResult = 0;
    // The order of the tests matters for a data set that fits more than one: experimental data
    // come first, then the ratio database, then general data. A data set that fits none leaves the
    // result at 0, so nothing is committed and FALSE is returned.
    if (auto* pExperimental = dynamic_cast<IHSEAExperimentalData*>(pData))
        nResult = ApplyDaqData(pData, pExperimental);
    else if (auto* pDatabase = dynamic_cast<IHSEAClfRatioDatabase*>(pData))
        nResult = ApplyClfRatioDatabase(pDatabase);
    else if (auto* pGeneral = DYNAMIC_DOWNCAST(CHSEAGeneralData, pData))
        nResult = ApplyGeneralData(pGeneral);
    return nResult && edit.Commit(AppliedComment(pData->GetName()));
}

// Works in two passes. First the entries are applied in list order, apart from the pure DLF sets,
// then the total DLFs merged from the whole list. The DLFs come last because writing CLFs may move
// the diagonals, which would spoil total DLFs set earlier. One failing entry ends the merge
// without a commit.
BOOL CHSEAModelData::MergeData(CMElementList* pList) {
    if (!pList) return FALSE;
    CWaitCursor wait;
    CLossFactorEdit edit(this);
    if (!edit.IsOpen()) return FALSE;
    // Built before anything is applied. It may be null, which means that the list has no total
    // DLFs to apply.
    ReleaseOnExit<CHSEAGeneralData> merged{CreateMergedDlfData(pList)};
    CString strNames;
    // Entry 0 is not applied, here or in CreateMergedDlfData; the two loops must start at the same
    // entry.
    for (int i = 1; i < pList->GetCount(); i++) {
        auto* pData = dynamic_cast<CHSEAData*>(pList->GetAt(i));
        if (!pData) continue;
        if (!strNames.IsEmpty()) strNames += ", ";
        strNames += pData->GetName();
        // The DLFs of these two kinds are already in the merged set. The test stands after the
        // name was added, so that the commit comment lists them as well.
        if (pData->GetID() == kMergedDlfID || pData->GetID() == kDlfCollectionID) continue;
        if (!ApplyDataSet(pData)) return FALSE;
    }
    if (merged.p) {
        // The merged total DLFs hold the mirrored names already.
        const BOOL bSymmetricCopy = m_bSymmetricCopy;
        m_bSymmetricCopy = FALSE;
        const BOOL bApplied = ApplyDataSet(merged.p);
        // Set back before the result is looked at, so that a failure does not leave the symmetric
        // copy switched off.
        m_bSymmetricCopy = bSymmetricCopy;
        if (!bApplied) return FALSE;
    }
    if (!edit.Commit(AppliedComment(strNames))) return FALSE;
    // Comes after the commit, so that a merge that fails keeps the list of the previous one.
    SetMergeDataList(pList);
    return TRUE;
}

// Replaces the stored names by those of the list, entry 0 included, although the merge passes over
// it. A null list just empties the store.
void CHSEAModelData::SetMergeDataList(CMElementList* pList) {
    m_pMergeDataList->RemoveAll();
    for (int i = 0; pList && i < pList->GetCount(); i++) m_pMergeDataList->Add(pList->GetAt(i)->GetName());
}

// Selects the step by the data type: 1 is a CLF matrix, 2 single CLF functions, 3 total DLFs, 4
// internal DLFs. An unknown type, or type 1 without a matrix, gives 0, which ApplyDataSet treats
// as a failure.
int CHSEAModelData::ApplyGeneralData(CHSEAGeneralData* pData) {
    switch (pData->GetDataType()) {
        case 1: {
            CHSEAMatrixFunction* pMatrix = pData->GetClfDlfMatrix(FALSE);
            return pMatrix ? ApplyClfDlfMatrix(pMatrix, pData->GetSubsystemTable()) : 0;
        }
        case 2: return ApplyClfFunctions(pData, pData->GetSubsystemTable());
        case 3: return ApplyTdlfFunctions(pData);
        case 4: return ApplyIdlfFunctions(pData);
        default: return 0;
    }
}

// Each group is applied with its own subsystem table. A null group is passed over, while a group
// that fails ends the whole database without a commit.
int CHSEAModelData::ApplyClfRatioDatabase(IHSEAClfRatioDatabase* pDatabase) {
    CLossFactorEdit edit(this);
    if (!edit.IsOpen()) return 0;
    for (int i = 0; i < pDatabase->GetClfRatioGroupCount(); i++) {
        CMElement* pGroup = pDatabase->GetClfRatioGroup(i);
        if (pGroup && !ApplyClfFunctions(pGroup, pDatabase->GetClfRatioGroupTable(i))) return 0;
    }
    return edit.Commit(AppliedComment(GetName()));
}

int CHSEAModelData::ApplyDaqData(CHSEAData* pDaq, IHSEAExperimentalData* pExperimental) {
    CLossFactorEdit edit(this);
    if (!edit.IsOpen()) return 0;
    // The matrix is a copy owned here and released on each way out. The modal density below is
    // used without being released.
    ReleaseOnExit<CHSEAMatrixFunction> measured{pExperimental->CopyClfDlfMatrix()};
    CHSEAVectorFunction* pDensity = pDaq->GetModalDensityFunction(FALSE);
    // Requested before the measured CLFs and densities are written to the edit.
    ReleaseOnExit<CHSEAData> global{GetSystemContext().GenerateMeasuredGlobalClfs(this)};
    if (!measured.p) {
        ShowSolverMessage(IDS_DATA_SET_NO_SPECTRA, pDaq->GetName().GetString());
        return 0;
    }
    if (!ApplyClfDlfMatrix(measured.p, pDaq->GetSubsystemTable())) return 0;
    if (pDensity && !ApplyModalDensities(pDensity, pDaq->GetSubsystemTable())) return 0;
    // A model without global CLF data has no place for the measured global CLFs; the measured
    // CLFs and modal densities are taken all the same.
    if (global.p && GetGClfData()) {
        // The CLF functions serve just to list the pairs. SetGlobalClfFunction reads the values of
        // both directions from the whole data set.
        for (int i = 0; i < global.p->GetChildCount(); i++) {
            auto* f = DYNAMIC_DOWNCAST(CHSEAClfFunction, global.p->GetChild(i));
            if (f && !SetGlobalClfFunction(f->GetPairSubsystemName(0), f->GetPairSubsystemName(1), global.p)) return 0;
        }
    }
    return edit.Commit(AppliedComment(pDaq->GetName()));
}

// =============================================================================================
// The steps

BOOL CHSEAModelData::MapToModelIndices(CHSEASubsystemTable* pTable, std::vector<CString>& names,
                                       std::vector<int>& indices) {
    // Turns the names of a data set's table into parallel lists of names and model indices. Both
    // lists are emptied first. A null table counts as success with empty lists, so a later lookup
    // finds no name. One name the model lacks makes the whole step fail with a message.
    names.clear();
    indices.clear();
    if (!pTable) return TRUE;
    for (int i = 0; i < pTable->GetCount(); i++) names.push_back(pTable->GetName(i));
    if (m_bSymmetricCopy) {
        // The count is taken before the loop because the list grows inside it; the names added
        // here must not be swapped back. A swapped name already in the list is not added twice. As
        // the added names are looked up below too, a symmetric copy needs both sides in the model.
        const std::size_t nOwn = names.size();
        for (std::size_t i = 0; i < nOwn; i++) {
            const CString strSwapped = SideSwapped(names[i]);
            if (!strSwapped.IsEmpty() && std::find(names.begin(), names.end(), strSwapped) == names.end())
                names.push_back(strSwapped);
        }
    }
    CHSEASubsystemTable* pModelTable = GetSubsystemTable();
    for (const CString& strName : names) {
        const int nIndex = pModelTable->Find(strName);
        if (nIndex < 0) {
            ShowSolverMessage(IDS_SEA_NAME_NOT_IN_MATRIX, strName.GetString());
            return FALSE;
        }
        indices.push_back(nIndex);
    }
    return TRUE;
}

// Writes both directions of one pair. An entry is minus the CLF times the modal density of the
// source, and the source is the column: value 0 of F, from a to b, goes to row b, column a, and
// value 1 to row a, column b. It returns 1 even if no band had a value to write, and 0 if a
// density is missing, a value is not finite or an entry is refused.
int CHSEAModelData::SetClfPair(CHSEAMatrixFunction* M, CHSEAVectorFunction* n, CHSEAClfFunction* F, int a, int b,
                               int nBands) {
    // The density vector may have another order than the matrix, so its index is looked up by name
    // and not taken from the matrix column.
    const int na = n->GetSubsystemIndex(M->GetColSubsystem(a));
    const int nb = n->GetSubsystemIndex(M->GetColSubsystem(b));
    if (na < 0 || nb < 0) return 0;
    nBands = std::min({nBands, static_cast<int>(F->GetFrequencyCount()), BandCount(M, n)});
    for (int k = 0; k < nBands; k++) {
        const double c = *F->GetClfValuePtr(k, 0), e = *F->GetClfValuePtr(k, 1);
        if (!std::isfinite(c) || !std::isfinite(e)) {
            ShowSolverMessage(IDS_VALUE_NOT_FINITE, F->GetPairSubsystemName(0).GetString(),
                              F->GetPairSubsystemName(1).GetString(), BandFrequency(k));
            return 0;
        }
        // A band without a positive value in either direction holds no data, and the model keeps
        // its entries there.
        if (!(c > 0) && !(e > 0)) continue;
        const double nA = *n->GetValuePtr(k, na), nB = *n->GetValuePtr(k, nb);
        double u = -e * nB, t = -c * nA;
        // With densities multiplied in, reciprocity means that the two entries are equal, so both
        // take the mean. Example: CLFs of 0.01 both ways with densities 2 and 4 give 0.02 and
        // 0.04, and both entries become -0.03. With a value in one direction alone there is
        // nothing to average.
        if (m_bKeepReciprocity && c > 0 && e > 0) u = t = -(e * nB + c * nA) / 2;
        if (!SetLossEntry(M, k, a, b, u, TRUE) || !SetLossEntry(M, k, b, a, t, TRUE)) return 0;
    }
    return 1;
}

// Sets the diagonal to the total DLF times the modal density: 0.02 at a density of 5 gives 0.1.
// The CLFs of the column are not touched, so it is the internal part, the column sum, that takes
// up the difference.
int CHSEAModelData::ApplyTdlfFunction(CHSEAMatrixFunction* M, CHSEAVectorFunction* n, CHSEADlfFunction* D,
                                      int nBands) {
    const CString strName = D->GetSubsystemName();
    const std::vector<int> targets = DiagonalTargets(M, strName, m_bSymmetricCopy);
    nBands = std::min({nBands, static_cast<int>(D->GetFrequencyCount()), BandCount(M, n)});
    for (int k = 0; k < nBands; k++) {
        const double d = *D->GetValuePtr(k);
        // Tested before the targets are looked at, so a value that is not finite fails the step
        // even for a subsystem the matrix lacks.
        if (!std::isfinite(d)) {
            ShowSolverMessage(IDS_VALUE_NOT_FINITE, strName.GetString(), strName.GetString(), BandFrequency(k));
            return 0;
        }
        // Zero and negative values stand for no data, and the diagonal of that band stays.
        if (!(d > 0)) continue;
        for (int i : targets) {
            const int ni = n->GetSubsystemIndex(M->GetColSubsystem(i));
            if (ni >= 0) *M->GetValuePtr(k, i, i) = d * *n->GetValuePtr(k, ni);
        }
    }
    return 1;
}

// Takes the CLFs of a whole matrix. E has the source in its rows and the receiver in its columns,
// the model matrix the other way round. Example: 0.004 in E from a source of density 3 becomes
// -0.012 in the receiver's row and the source's column. The diagonal of E is not read; in a merge
// it comes in through MergeMatrixDlfs.
int CHSEAModelData::ApplyClfDlfMatrix(CHSEAMatrixFunction* E, CHSEASubsystemTable* pTable) {
    CLossFactorEdit edit(this);
    if (!edit.IsOpen() || !E || !pTable) return 0;
    std::vector<CString> names;
    std::vector<int> indices;
    if (!MapToModelIndices(pTable, names, indices)) return 0;
    CNameIndex model;
    model.Set(names, indices);
    CHSEAMatrixFunction* M = edit.GetMatrix();
    CHSEAVectorFunction* n = edit.GetDensity();
    const int nBands = BandCount(M, E);
    CColumnSums sums;
    // Without a fixed total DLF the internal part is kept and the diagonal follows the CLFs. With
    // it, the diagonal stays and the column sum takes up the change.
    if (!m_bFixTotalDlf) sums.Save(M, nBands);

    const int nNames = pTable->GetCount();
    // The positions are looked up once per name, ahead of the band loop. A name absent from E or
    // from the densities gets a negative index and is passed over below.
    std::vector<int> rows(static_cast<std::size_t>(nNames)), columns(static_cast<std::size_t>(nNames)),
        densities(static_cast<std::size_t>(nNames));
    for (int j = 0; j < nNames; j++) {
        rows[static_cast<std::size_t>(j)] = E->GetRowIndex(pTable->GetName(j));
        columns[static_cast<std::size_t>(j)] = E->GetColIndex(pTable->GetName(j));
        densities[static_cast<std::size_t>(j)] = n->GetSubsystemIndex(pTable->GetName(j));
    }
    const int nSize = static_cast<int>(M->GetRowCount());
    for (int k = 0; k < nBands; k++) {
        for (int j = 0; j < nNames; j++) {
            const int ej = rows[static_cast<std::size_t>(j)], nj = densities[static_cast<std::size_t>(j)];
            if (ej < 0 || nj < 0) continue;
            const CString strSource = pTable->GetName(j);
            for (int l = 0; l < nNames; l++) {
                const int el = columns[static_cast<std::size_t>(l)];
                if (l == j || el < 0) continue;
                const double x = *E->GetValuePtr(k, ej, el);
                const CString strReceiver = pTable->GetName(l);
                if (!std::isfinite(x)) {
                    ShowSolverMessage(IDS_VALUE_NOT_FINITE, strSource.GetString(), strReceiver.GetString(),
                                      BandFrequency(k));
                    return 0;
                }
                if (!(x > 0)) continue;
                // The density is that of the source, because the entry lies in the source's
                // column.
                const double dValue = -x * *n->GetValuePtr(k, nj);
                if (!SetLossEntry(M, k, model.Find(strReceiver), model.Find(strSource), dValue, TRUE)) return 0;
                // The mirroring changes its arguments, so it works on copies; the original names
                // are needed again for the next receivers.
                CString strMirrorSource = strSource, strMirrorReceiver = strReceiver;
                if (m_bSymmetricCopy && CGfxUtil::MirrorNamePairNoCross(strMirrorSource, strMirrorReceiver)) {
                    const int ms = model.Find(strMirrorSource), mr = model.Find(strMirrorReceiver);
                    // Unlike ApplyClfFunctions, which passes over a mirrored pair it cannot find,
                    // this step reports the missing name and fails.
                    if (ms < 0 || mr < 0) {
                        ShowSolverMessage(IDS_SEA_NAME_NOT_IN_MATRIX,
                                          (ms < 0 ? strMirrorSource : strMirrorReceiver).GetString());
                        return 0;
                    }
                    if (!SetLossEntry(M, k, mr, ms, dValue, TRUE)) return 0;
                }
            }
        }
        // Runs over the whole matrix, pairs the data set does not name included. Example: -0.012
        // and -0.020 both become -0.016. It must come before the sums are restored, since the
        // diagonals are computed from the final entries.
        if (m_bKeepReciprocity) {
            for (int p = 0; p < nSize; p++)
                for (int q = p + 1; q < nSize; q++) {
                    double* pPQ = M->GetValuePtr(k, p, q);
                    double* pQP = M->GetValuePtr(k, q, p);
                    if (*pPQ == 0.0) continue;
                    *pPQ = *pQP = (*pPQ + *pQP) / 2;
                }
        }
    }
    if (!m_bFixTotalDlf) sums.Restore(M);
    return edit.Commit(AppliedComment(GetName()));
}

// Applies the CLF functions among the children of the container. Other children, and pairs with a
// name outside the table or with the same subsystem twice, are passed over without an error.
int CHSEAModelData::ApplyClfFunctions(CMElement* pContainer, CHSEASubsystemTable* pTable) {
    CLossFactorEdit edit(this);
    if (!edit.IsOpen() || !pContainer) return 0;
    std::vector<CString> names;
    std::vector<int> indices;
    if (!MapToModelIndices(pTable, names, indices)) return 0;
    CNameIndex model;
    model.Set(names, indices);
    CHSEAMatrixFunction* M = edit.GetMatrix();
    CHSEAVectorFunction* n = edit.GetDensity();
    const int nBands = BandCount(M, n);
    CColumnSums sums;
    if (!m_bFixTotalDlf) sums.Save(M, nBands);
    for (int i = 0; i < pContainer->GetChildCount(); i++) {
        auto* F = DYNAMIC_DOWNCAST(CHSEAClfFunction, pContainer->GetChild(i));
        if (!F) continue;
        // These two are overwritten by the mirroring further down, so the indices of the original
        // pair are taken first.
        CString strFirst = F->GetPairSubsystemName(0), strSecond = F->GetPairSubsystemName(1);
        const int a = model.Find(strFirst), b = model.Find(strSecond);
        if (a < 0 || b < 0 || a == b) continue;
        if (!SetClfPair(M, n, F, a, b, nBands)) return 0;
        if (m_bSymmetricCopy && CGfxUtil::MirrorNamePairNoCross(strFirst, strSecond)) {
            // The mirrored pair goes through SetClfPair with its own indices, so its entries are
            // formed with its own modal densities.
            const int ma = model.Find(strFirst), mb = model.Find(strSecond);
            if (ma >= 0 && mb >= 0 && ma != mb && !SetClfPair(M, n, F, ma, mb, nBands)) return 0;
        }
    }
    if (!m_bFixTotalDlf) sums.Restore(M);
    return edit.Commit(AppliedComment(GetName()));
}

int CHSEAModelData::ApplyTdlfFunctions(CMElement* pData) { return ApplyDlfFunctions(pData, TRUE); }

int CHSEAModelData::ApplyIdlfFunctions(CMElement* pData) { return ApplyDlfFunctions(pData, FALSE); }

// Shared by both kinds of DLF. Total DLFs are written to the diagonal at once. Internal DLFs are
// set as column sums, from which Restore works out the diagonals at the end.
int CHSEAModelData::ApplyDlfFunctions(CMElement* pData, BOOL bTotal) {
    CLossFactorEdit edit(this);
    if (!edit.IsOpen() || !pData) return 0;
    // No children at all is an error with a message. CreateMergedDlfData therefore returns null
    // rather than an empty set, which would make the merge fail here.
    if (pData->GetChildCount() == 0) {
        ShowSolverMessage(IDS_DATA_SET_NO_SPECTRA, pData->GetName().GetString());
        return 0;
    }
    CHSEAMatrixFunction* M = edit.GetMatrix();
    CHSEAVectorFunction* n = edit.GetDensity();
    const int nModelBands = BandCount(M, n);
    // Internal DLFs: every named subsystem gets the given internal DLF while its CLFs stay, so
    // the column sums change and the diagonals follow them, whatever FixTotalDlf says (which
    // stays as it is).
    CColumnSums sums;
    if (!bTotal) sums.Save(M, nModelBands);
    for (int i = 0; i < pData->GetChildCount(); i++) {
        auto* D = DYNAMIC_DOWNCAST(CHSEADlfFunction, pData->GetChild(i));
        if (!D) continue;
        if (bTotal) {
            if (!ApplyTdlfFunction(M, n, D, nModelBands)) return 0;
            continue;
        }
        const CString strName = D->GetSubsystemName();
        const std::vector<int> targets = DiagonalTargets(M, strName, m_bSymmetricCopy);
        const int nBands = std::min(nModelBands, static_cast<int>(D->GetFrequencyCount()));
        for (int k = 0; k < nBands; k++) {
            const double d = *D->GetValuePtr(k);
            if (!std::isfinite(d)) {
                ShowSolverMessage(IDS_VALUE_NOT_FINITE, strName.GetString(), strName.GetString(), BandFrequency(k));
                return 0;
            }
            if (!(d > 0)) continue;
            for (int c : targets) {
                const int nc = n->GetSubsystemIndex(M->GetColSubsystem(c));
                // The sum of a column is its internal DLF times its density. Example: 0.01 at a
                // density of 4 gives the sum 0.04; with other entries of -0.03 and -0.05, Restore
                // sets the diagonal to 0.04 + 0.08 = 0.12.
                if (nc >= 0) sums.Sum(k, c) = d * *n->GetValuePtr(k, nc);
            }
        }
    }
    if (!bTotal) sums.Restore(M);
    return edit.Commit(AppliedComment(pData->GetName()));
}

// Replaces modal densities while the loss factors stay what they are. As the entries contain the
// density of their column, a new density means scaling the column along with it.
int CHSEAModelData::ApplyModalDensities(CHSEAVectorFunction* V, CHSEASubsystemTable* pTable) {
    CLossFactorEdit edit(this);
    if (!edit.IsOpen() || !V || !pTable) return 0;
    std::vector<CString> names;
    std::vector<int> indices;
    // Called for its check alone: the step fails if the model lacks a name of the table. The lists
    // are not used below.
    if (!MapToModelIndices(pTable, names, indices)) return 0;
    CHSEAMatrixFunction* M = edit.GetMatrix();
    CHSEAVectorFunction* n = edit.GetDensity();
    const int nBands = std::min(BandCount(M, n), static_cast<int>(V->GetFrequencyCount()));
    const int nRows = static_cast<int>(M->GetRowCount());
    // The new density of a column in a band; a column follows only where its density changes,
    // from a density that can be divided by.
    auto apply = [&](int k, const CString& strName, double v) {
        const int c = M->GetColIndex(strName), nc = n->GetSubsystemIndex(strName);
        // A name missing from the matrix or the densities is no error here; true means go on.
        if (c < 0 || nc < 0) return true;
        double* pDensity = n->GetValuePtr(k, nc);
        const double dOld = *pDensity;
        // Comes before the division, so that an unchanged density does not alter the entries by
        // rounding.
        if (dOld == v) return true;
        // The factor new/old does not exist for an old density of zero or one that is not finite,
        // so the step stops with a message instead of filling the column with useless values.
        if (dOld == 0.0 || !std::isfinite(dOld)) {
            ShowSolverMessage(IDS_MODAL_DENSITY_ZERO, strName.GetString(), BandFrequency(k), dOld);
            return false;
        }
        // Covers all rows, the diagonal too. Example: going from density 2 to 3 turns -0.02 into
        // -0.03, and the loss factor behind it stays 0.01.
        for (int r = 0; r < nRows; r++) {
            double* p = M->GetValuePtr(k, r, c);
            *p = *p / dOld * v;
        }
        *pDensity = v;
        return true;
    };
    for (int e = 0; e < pTable->GetCount(); e++) {
        const CString strName = pTable->GetName(e);
        const int ve = V->GetSubsystemIndex(strName);
        if (ve < 0) continue;
        // Empty without symmetric copy or for a name that has no side; the second call below is
        // then left out.
        const CString strSwapped = m_bSymmetricCopy ? SideSwapped(strName) : CString();
        for (int k = 0; k < nBands; k++) {
            const double v = *V->GetValuePtr(k, ve);
            if (!std::isfinite(v)) {
                ShowSolverMessage(IDS_VALUE_NOT_FINITE, strName.GetString(), strName.GetString(), BandFrequency(k));
                return 0;
            }
            // A density that is not positive counts as not measured, and the model keeps its own
            // for that band.
            if (!(v > 0)) continue;
            if (!apply(k, strName, v)) return 0;
            if (!strSwapped.IsEmpty() && !apply(k, strSwapped, v)) return 0;
        }
    }
    return edit.Commit(AppliedComment(GetName()));
}

// Stages the global CLFs of one pair in both directions. No common bands, or a data set without
// values for the pair, is a success that changes nothing; a model without global CLF data or a
// null data set gives 0.
int CHSEAModelData::SetGlobalClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CHSEAData* pData) {
    if (!GetGClfData() || !pData) return 0;
    CLossFactorEdit edit(this);
    if (!edit.IsOpen()) return 0;
    const int nBands = std::min(GetBandCount(), pData->GetBandCount());
    if (nBands <= 0) return 1;
    std::vector<double> forward(static_cast<std::size_t>(nBands), CGfxCalc::NoValue);
    std::vector<double> backward(static_cast<std::size_t>(nBands), CGfxCalc::NoValue);
    if (!pData->GetDirectClfs(lpszSource, lpszReceiver, forward.data(), nBands) ||
        !pData->GetDirectClfs(lpszReceiver, lpszSource, backward.data(), nBands))
        return 1;  // the data set holds nothing for the pair
    // All values of both directions are checked before the first one is staged. Zero is accepted,
    // unlike in the steps for CLFs and DLFs, where it means that there is no data.
    for (int k = 0; k < nBands; k++)
        for (double v : {forward[static_cast<std::size_t>(k)], backward[static_cast<std::size_t>(k)]}) {
            if (!std::isfinite(v)) {
                ShowSolverMessage(IDS_VALUE_NOT_FINITE, lpszSource, lpszReceiver, BandFrequency(k));
                return 0;
            }
            if (v < 0) {
                ShowSolverMessage(IDS_NEGATIVE_GLOBAL_CLF, lpszSource, lpszReceiver, BandFrequency(k), v);
                return 0;
            }
        }
    CString strSource(lpszSource), strReceiver(lpszReceiver);
    // Takes the names as arguments because it runs a second time for the mirrored pair, which gets
    // the same values as the original one.
    auto stage = [&](const CString& s, const CString& r) {
        for (int k = 0; k < nBands; k++) {
            edit.SetGlobalClf(s, r, k, forward[static_cast<std::size_t>(k)]);
            edit.SetGlobalClf(r, s, k, backward[static_cast<std::size_t>(k)]);
        }
    };
    stage(strSource, strReceiver);
    if (m_bSymmetricCopy && CGfxUtil::MirrorNamePairNoCross(strSource, strReceiver)) stage(strSource, strReceiver);
    return edit.Commit(AppliedComment(pData->GetName()));
}

// =============================================================================================
// The merged total DLFs of a merge list

CHSEAGeneralData* CHSEAModelData::CreateMergedDlfData(CMElementList* pList) {
    // Collects the total DLFs of the list in a set of its own, which the caller must release.
    // Entries are merged in list order, and in each band the last positive value wins.
    auto* pMerged = new CHSEAGeneralData("MergedTmpDlf", nullptr, kMergedDlfID, GetOctaveManager());
    pMerged->SetDataType(kTotalDlfDataType);
    int nCount = 0;
    for (int i = 1; pList && i < pList->GetCount(); i++) {
        CMElement* pElement = pList->GetAt(i);
        if (!pElement) continue;
        // The choice goes by the element's id and not by its class; entries with other ids add
        // nothing to the merged set.
        switch (pElement->GetID()) {
            case kExperimentalDataID:
            case kMeasuredDataID:
                if (auto* pMatrix = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, pElement->FindByID(kClfDlfMatrixID, 1));
                    pMatrix && pMatrix != pElement) {
                    MergeMatrixDlfs(pMerged, pMatrix);
                    nCount++;
                }
                break;
            case kDlfCollectionID:
                for (int c = 0; c < pElement->GetChildCount(); c++) MergeDlfFunctions(pMerged, pElement->GetChild(c));
                nCount += pElement->GetChildCount();
                break;
            case kMergedDlfID:
                MergeDlfFunctions(pMerged, pElement);
                nCount++;
                break;
            default: break;
        }
    }
    // Matrices and DLF sets without a positive total DLF (a measurement of energy ratios only)
    // leave the merged set empty: there is nothing to apply, and the set is no data set of the
    // user's to report as without spectra.
    if (nCount == 0 || pMerged->GetChildCount() == 0) {
        pMerged->InternalRelease();
        return nullptr;
    }
    return pMerged;
}

// Reads the matrix diagonal of each subsystem. The row is looked up by the name of the column, as
// the measured matrix need not have both in the same order; a column without such a row is passed
// over.
void CHSEAModelData::MergeMatrixDlfs(CHSEAGeneralData* pMerged, CHSEAMatrixFunction* E) {
    const int nBands = static_cast<int>(E->GetFrequencyCount());
    for (int c = 0; c < static_cast<int>(E->GetColCount()); c++) {
        const CString strName = E->GetColSubsystem(c);
        const int r = E->GetRowIndex(strName);
        if (r < 0) continue;
        std::vector<double> diagonal(static_cast<std::size_t>(nBands));
        for (int k = 0; k < nBands; k++) diagonal[static_cast<std::size_t>(k)] = *E->GetValuePtr(k, r, c);
        MergeMatrixDlf(pMerged, strName, diagonal);
        if (m_bSymmetricCopy)
            if (const CString strSwapped = SideSwapped(strName); !strSwapped.IsEmpty())
                MergeMatrixDlf(pMerged, strSwapped, diagonal);
    }
}

void CHSEAModelData::MergeMatrixDlf(CHSEAGeneralData* pMerged, LPCTSTR lpszName, const std::vector<double>& diagonal) {
    // Leaves before MergedSpectrum is called, because that call would add a spectrum to the set
    // and the set would no longer count as empty.
    if (std::none_of(diagonal.begin(), diagonal.end(), [](double v) { return v > 0; })) return;
    CHSEADlfFunction* D = MergedSpectrum(pMerged, lpszName);
    // Values are merged by band number, so a spectrum with another number of bands is left out
    // without a message.
    if (!D || D->GetFrequencyCount() != diagonal.size()) return;
    // Example: 0.1, 0, 0.3 followed by 0, 0.2, 0.4 gives 0.1, 0.2, 0.4. A band that no entry fills
    // stays zero, and ApplyTdlfFunction then keeps the model's diagonal there.
    for (std::size_t k = 0; k < diagonal.size(); k++)
        if (diagonal[k] > 0 || !std::isfinite(diagonal[k])) *D->GetValuePtr(static_cast<int>(k)) = diagonal[k];
}

// Merges the DLF functions directly below the container and passes over other children. With
// symmetric copy each spectrum is entered under the swapped name too, which is why MergeData
// switches the copy off when it applies the set.
void CHSEAModelData::MergeDlfFunctions(CHSEAGeneralData* pMerged, CMElement* pContainer) {
    if (!pContainer) return;
    for (int i = 0; i < pContainer->GetChildCount(); i++) {
        auto* D = DYNAMIC_DOWNCAST(CHSEADlfFunction, pContainer->GetChild(i));
        if (!D) continue;
        MergeDlfFunction(pMerged, D->GetSubsystemName(), D);
        if (m_bSymmetricCopy)
            if (const CString strSwapped = SideSwapped(D->GetSubsystemName()); !strSwapped.IsEmpty())
                MergeDlfFunction(pMerged, strSwapped, D);
    }
}

void CHSEAModelData::MergeDlfFunction(CHSEAGeneralData* pMerged, LPCTSTR lpszName, CHSEADlfFunction* pSpectrum) {
    CHSEADlfFunction* D = MergedSpectrum(pMerged, lpszName);
    // As for the matrix diagonals, spectra with a different number of bands are left out.
    if (!D || D->GetFrequencyCount() != pSpectrum->GetFrequencyCount()) return;
    for (int k = 0; k < static_cast<int>(D->GetFrequencyCount()); k++) {
        const double v = *pSpectrum->GetValuePtr(k);
        // A value that is no number is carried over, so that applying the merged data refuses it.
        if (v > 0 || !std::isfinite(v)) *D->GetValuePtr(k) = v;
    }
}
