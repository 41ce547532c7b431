/*
 * Extends the SEA model with global CLFs, maximum CLFs, a couple list and a list of changed pairs.
 * The CLF sets are children of the model and are looked up on each use. Global CLFs stay outside
 * the loss matrix: GetSolverMatrix folds them into a working copy, and Recompute adds them to the
 * connection flags after the base class has set its own. UpdateModel and ApplyUpdateLogObject let
 * the base class change the model first and check the loss matrix afterwards. Serialize also
 * converts older archive layouts, so its reading order is bound to the schema number.
 */
#include "solver/HSEAModelData.h"

#include <algorithm>
#include <cmath>

#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SolveStamp.h"
#include "core/StringList.h"
#include "core/SystemContext.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/UiHost.h"
#include "solver/EtaMatrixCheck.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/MaxClfData.h"
#include "solver/UpdateLog.h"

// New archives are written as layout 72, and Serialize picks its reading branches by this number.
// A change of the layout needs a higher number here together with a matching branch there.
// VERSIONABLE_SCHEMA leaves older numbers to Serialize instead of having them rejected.
IMPLEMENT_SERIAL(CHSEAModelData, CSEAModelData, VERSIONABLE_SCHEMA | 72)

namespace {

constexpr UINT IDS_MODEL_DATA_SET_NAME = 8072;  // name, serial number
// Stands for a coupling that exists but is practically zero. It is used as the first value of a
// new global CLF, as the counterpart of a one-sided pair, as the threshold when zero CLFs are
// ignored, and as the limit in CapCouplingsOutsideType2.
constexpr double kModelTinyClf = 1e-20;

// n of a subsystem in a band; 0 when the vector lacks it.
double Density(CHSEAVectorFunction* pDensity, int nIndex, int nBand) {
    // The result 0 makes the callers' products vanish, so a subsystem without a density adds no
    // coupling term to the solver matrix.
    if (!pDensity || nIndex < 0 || nBand < 0 || static_cast<UINT>(nBand) >= pDensity->GetFrequencyCount()) return 0.0;
    return *pDensity->GetValuePtr(nBand, nIndex);
}

}  // namespace

// =============================================================================================
// Couples

tagCOUPLEINFO* CCoupleInfoList::AddCouple(int nBand, LPCTSTR lpszMain, LPCTSTR lpszSub) {
    // A couple that is already listed gives null, not a pointer to the existing entry.
    if (FindCouple(nBand, lpszMain, lpszSub)) return nullptr;
    // Room grows in steps of ten: a list of 10 that is full gets space for 20. Growing moves the
    // entries, so pointers returned earlier become invalid.
    if (m_Couples.capacity() == m_Couples.size()) m_Couples.reserve(m_Couples.size() + 10);
    m_Couples.push_back({nBand, lpszMain, lpszSub});
    return &m_Couples.back();
}

tagCOUPLEINFO* CCoupleInfoList::FindCouple(int nBand, LPCTSTR lpszMain, LPCTSTR lpszSub) {
    const tagCOUPLEINFO key{nBand, lpszMain, lpszSub};
    for (tagCOUPLEINFO& c : m_Couples)
        if (c == key) return &c;
    return nullptr;
}

void CCoupleInfoList::RemoveCouple(int nBand, LPCTSTR lpszMain, LPCTSTR lpszSub) {
    const tagCOUPLEINFO key{nBand, lpszMain, lpszSub};
    auto it = std::find(m_Couples.begin(), m_Couples.end(), key);
    // Removing a couple that is not listed is no error and changes nothing.
    if (it != m_Couples.end()) m_Couples.erase(it);
    if (m_Couples.empty()) m_Couples.shrink_to_fit();
}

// Sorts ascending by band, then by main name. The sub name is not compared, so the order among
// couples that differ only in it is not defined. After pass i, entry i holds the smallest of the
// rest: (2,A), (1,B), (1,A) becomes (1,A), (2,A), (1,B) after the first pass and (1,A), (1,B),
// (2,A) after the second.
void CCoupleInfoList::SortCouples() {
    auto greater = [](const tagCOUPLEINFO& a, const tagCOUPLEINFO& b) {
        return a.nBand > b.nBand || (a.nBand == b.nBand && a.strMain.Compare(b.strMain) > 0);
    };
    for (std::size_t i = 0; i < m_Couples.size(); i++)
        for (std::size_t j = i + 1; j < m_Couples.size(); j++)
            if (greater(m_Couples[i], m_Couples[j])) std::swap(m_Couples[i], m_Couples[j]);
}

// =============================================================================================
// Construction

CHSEAModelData::CHSEAModelData() : CSEAModelData() {
    // Serialization creates the object through this constructor. The two settings taken from the
    // context are then replaced by the archived ones.
    SetID(kID);
    ISystemContext& context = GetSystemContext();
    Construct(context.KeepsClfReciprocity(), context.CopiesSymmetrically());
}

// The two unnamed int parameters have no effect. A null source leaves a model with no copied data.
CHSEAModelData::CHSEAModelData(CSEAModelData* pSource, CMElement* pParent, int, int, BOOL bKeepReciprocity,
                               BOOL bSymmetricCopy)
    : CSEAModelData("", pParent, kID, nullptr) {
    Construct(bKeepReciprocity, bSymmetricCopy);
    if (pSource) {
        CopyFrom(pSource);
        SetUpdateModelType(pSource->GetUpdateModelType());
    }
}

// Shared by both constructors. The base class must be constructed already, because the name
// contains the serial number.
void CHSEAModelData::Construct(BOOL bKeepReciprocity, BOOL bSymmetricCopy) {
    m_bKeepReciprocity = bKeepReciprocity;
    m_bSymmetricCopy = bSymmetricCopy;
    m_pMergeDataList = new CHSEAStringList;
    m_pMergeDataList->EnableAutomation();
    CString strName;
    strName.Format(IDS_MODEL_DATA_SET_NAME, "Hybrid SEA Model", GetSerialNumber());
    SetElementName(strName);
    m_bCanEditName = TRUE;
}

CHSEAModelData::~CHSEAModelData() {
    // Released rather than deleted, because an automation client may still hold a reference
    // obtained through MergeDataList.
    if (m_pMergeDataList) m_pMergeDataList->InternalRelease();
    // The model's windows (tables, run dialog, CLF check) go with it.
    GetSystemContext().CloseWindowsOf(this);
    m_Couples.ClearCouples();
}

// =============================================================================================
// Copies

int CHSEAModelData::CopyFrom(CHSEAData* pSource) {
    if (!CSEAModelData::CopyFrom(pSource)) return 0;
    // Needed before the steps below: CopyGlobalClfData removes the model's own set before it looks
    // at the source, so a copy onto itself would lose its global CLFs.
    if (pSource == this) return 1;
    CapCouplingsOutsideType2();
    CopyGlobalClfData(pSource);
    // A source without self-adjusting parameters leaves this step out, and the comparison guards
    // against the search returning the source itself.
    if (auto* pParameters = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, pSource->FindByID(kSelfAdjustingID, 1)))
        if (pParameters != static_cast<CMElement*>(pSource)) UpdateSelfAdjusting(pParameters);
    return 1;
}

// Limits the size of couplings, which are negative off-diagonal entries, to a CLF of 1e-20 unless
// both subsystems have wave type 2. The bound uses the density of the column's subsystem: with
// density 2 an entry of -0.5 becomes -2e-20, while entries at or above the bound stay. Without a
// density the bound is 0, so a negative entry is removed altogether.
void CHSEAModelData::CapCouplingsOutsideType2() {
    CHSEAMatrixFunction* pMatrix = GetEtaMatrix(FALSE);
    CHSEAVectorFunction* pDensity = GetModalDensityFunction(FALSE);
    if (!pMatrix || !pDensity) return;
    const int nBands = static_cast<int>(std::min(pMatrix->GetFrequencyCount(), pDensity->GetFrequencyCount()));
    const int n = static_cast<int>(std::min(pMatrix->GetRowCount(), pMatrix->GetColCount()));
    for (int c = 0; c < n; c++) {
        const CString strC = pMatrix->GetColSubsystem(c);
        const int nc = pDensity->GetSubsystemIndex(strC);
        // Starting at c + 1 visits each pair once and leaves the diagonal alone; both directions
        // are handled inside.
        for (int r = c + 1; r < n; r++) {
            const CString strR = pMatrix->GetRowSubsystem(r);
            if (CGfxUtil::GetWaveType(strC, FALSE) == 2 && CGfxUtil::GetWaveType(strR, FALSE) == 2) continue;
            const int nr = pDensity->GetSubsystemIndex(strR);
            // M is over the model's table: row r and column r name the same subsystem.
            for (int k = 0; k < nBands; k++) {
                double* pRC = pMatrix->GetValuePtr(k, r, c);
                double* pCR = pMatrix->GetValuePtr(k, c, r);
                *pRC = std::max(*pRC, -kModelTinyClf * Density(pDensity, nc, k));
                *pCR = std::max(*pCR, -kModelTinyClf * Density(pDensity, nr, k));
            }
        }
    }
}

// Replaces an older general data set among the children by a global CLF set holding copies of its
// spectra. Without such a set nothing happens, so it can be called unconditionally.
void CHSEAModelData::ConvertGeneralDataToGClfData() {
    auto* pGeneral = DYNAMIC_DOWNCAST(CHSEAGeneralData, FindByID(kKindClfData, 1));
    if (!pGeneral || pGeneral == static_cast<CMElement*>(this)) return;
    auto* pData = new CGClfData(this, GetOctaveManager());
    for (int i = 0; i < pGeneral->GetChildCount(); i++) {
        if (CMElement* pCopy = pGeneral->GetChild(i)->Duplicate(pData)) pData->AddChild(pCopy);
    }
    AddChild(pData);
    // The old set may go only now, after its spectra have been duplicated.
    RemoveChild(pGeneral, TRUE);
}

// Replaces the model's global CLFs by a copy of the source's. A source that has only the older
// general data set has that copied and converted; a null source or one with neither gives an empty
// set.
void CHSEAModelData::CopyGlobalClfData(CHSEAData* pSource) {
    if (CGClfData* pOwn = GetGClfData()) RemoveChild(pOwn, TRUE);
    CMElement* pCopy = nullptr;
    bool bConvert = true;
    if (pSource) {
        if (auto* pData = DYNAMIC_DOWNCAST(CGClfData, pSource->FindByID(CGClfData::kID, 1))) {
            pCopy = pData->Duplicate(this);
            bConvert = false;
        } else if (auto* pGeneral = DYNAMIC_DOWNCAST(CHSEAGeneralData, pSource->FindByID(kKindClfData, 1))) {
            pCopy = pGeneral->Duplicate(this);
        }
    }
    if (!pCopy) pCopy = new CGClfData(this, GetOctaveManager());
    AddChild(pCopy);
    // The conversion searches the model's children, so the copied general data set must have been
    // added before this call.
    if (bConvert) ConvertGeneralDataToGClfData();
}

// Takes the loss matrix values and global CLFs of the listed bands from another model. Every check
// comes before the first write, so a result of 0 means nothing was changed. Bands are compared by
// count and by first and last frequency, and matrices by size only. Rows and columns are matched
// by position, so both models must list their subsystems in the same order.
int CHSEAModelData::CopyBandsFromModel(CHSEAModelData* pOther, const std::vector<int>& bands) {
    if (!pOther || pOther == this || bands.empty()) return 0;
    COctaveManager* pMine = GetOctaveManager();
    COctaveManager* pTheirs = pOther->GetOctaveManager();
    if (!pMine || !pTheirs || pMine->GetCount() != pTheirs->GetCount() || pMine->GetCount() == 0) return 0;
    if (pMine->GetFrequency(0) != pTheirs->GetFrequency(0) ||
        pMine->GetFrequency(pMine->GetCount() - 1) != pTheirs->GetFrequency(pTheirs->GetCount() - 1))
        return 0;
    CHSEAMatrixFunction* pMatrix = GetEtaMatrix(FALSE);
    CHSEAMatrixFunction* pOtherMatrix = pOther->GetEtaMatrix(FALSE);
    if (!pMatrix || !pOtherMatrix || pMatrix->GetRowCount() != pOtherMatrix->GetRowCount() ||
        pMatrix->GetColCount() != pOtherMatrix->GetColCount())
        return 0;
    CGClfData* pData = GetGClfData();
    CGClfData* pOtherData = pOther->GetGClfData();
    if (!pData || !pOtherData) return 0;
    const int nRows = static_cast<int>(pMatrix->GetRowCount());
    const int nColumns = static_cast<int>(pMatrix->GetColCount());
    const int nBands = static_cast<int>(std::min(pMatrix->GetFrequencyCount(), pOtherMatrix->GetFrequencyCount()));
    for (int b : bands) {
        // Bands outside either matrix are passed over without failing the call: with 3 bands, the
        // list -1, 2, 5 copies band 2 only.
        if (b < 0 || b >= nBands) continue;
        for (int r = 0; r < nRows; r++)
            for (int c = 0; c < nColumns; c++) *pMatrix->GetValuePtr(b, r, c) = *pOtherMatrix->GetValuePtr(b, r, c);
        pData->CopyBandFrom(pOtherData, b, nullptr);
    }
    m_nUpdateFlag = 1;
    return 1;
}

// =============================================================================================
// Global CLFs

CGClfData* CHSEAModelData::GetGClfData() { return DYNAMIC_DOWNCAST(CGClfData, FindByID(CGClfData::kID, 1)); }

double CHSEAModelData::GetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind,
                                    LPCTSTR lpszGroup) {
    CGClfData* pData = GetGClfData();
    // NoValue tells a model without a global CLF set apart from a stored CLF of zero.
    return pData ? pData->GetClf(lpszSource, lpszReceiver, nBand, nKind, lpszGroup) : CGfxCalc::NoValue;
}

int CHSEAModelData::GetGlobalClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, int nKind,
                                  LPCTSTR lpszGroup) {
    CGClfData* pData = GetGClfData();
    // Without a set the result is 0 and pValues is left untouched, so callers have to initialise
    // the buffer.
    return pData ? pData->GetClfs(lpszSource, lpszReceiver, pValues, nCount, nKind, lpszGroup) : 0;
}

CHSEAClfFunction* CHSEAModelData::FindGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind,
                                                LPCTSTR lpszGroup) {
    CGClfData* pData = GetGClfData();
    return pData ? pData->FindClf(lpszSource, lpszReceiver, nKind, lpszGroup, TRUE) : nullptr;
}

BOOL CHSEAModelData::HasGlobalClfAt(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    CGClfData* pData = GetGClfData();
    CHSEAClfFunction* pFunction = pData ? pData->FindClf(lpszSource, lpszReceiver, -1, nullptr, TRUE) : nullptr;
    if (!pFunction || nBand < 0) return FALSE;
    // A spectrum holds both directions of its pair, slot 0 from the first name to the second and
    // slot 1 back. Asking a spectrum of B and A for A to B therefore reads slot 1.
    const int nDirection = pFunction->GetSubsystemIndex(lpszSource);
    return nDirection >= 0 && static_cast<UINT>(nBand) < pFunction->GetFrequencyCount() &&
           *pFunction->GetClfValuePtr(nBand, nDirection) > 0;
}

// Creates a global CLF in one band with a placeholder value; the caller supplies no value. It
// returns 0 when the band is out of range, there is no global set, or that direction already has a
// positive CLF. Otherwise the result is that of Recompute, which brings the connection flags up to
// date.
int CHSEAModelData::SetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, LPCTSTR lpszGroup) {
    if (nBand < 0 || nBand >= GetBandCount()) return 0;
    if (!GetGClfData()) return 0;
    if (HasGlobalClfAt(lpszSource, lpszReceiver, nBand)) return 0;
    auto* pLog = new CUpdateLog(this);
    // The value 1e-20 just meets the threshold in MarkGlobalClfConnections, which compares with
    // >=, so the new pair counts as connected even when zero CLFs are ignored.
    pLog->AddUpdate(lpszSource, lpszReceiver, UPDATE_GLOBAL_CLF, nBand, kModelTinyClf, lpszGroup ? lpszGroup : "");
    if (!ApplyUpdateLog(pLog)) {
        pLog->InternalRelease();
        return 0;
    }
    return Recompute();
}

// Returns the loss matrix with the global CLFs folded in, as needed when lpszSource is the source.
// The matrix belongs to the model and the next call overwrites it, so callers must neither free it
// nor keep it across calls. Without global CLFs or modal densities it is a plain copy of the loss
// matrix; without a loss matrix the result is null.
CHSEAMatrixFunction* CHSEAModelData::GetSolverMatrix(LPCTSTR lpszSource) {
    // The walks of the model's children below meet the 1 W cache, which adds its group to them
    // from other threads under this lock.
    auto lock = Lock1WModalEnergies();
    CHSEAMatrixFunction* pLoss = GetEtaMatrix(TRUE);
    if (!pLoss) return nullptr;
    if (m_pSolverMatrix && (m_pSolverMatrix->GetRowCount() != pLoss->GetRowCount() ||
                            m_pSolverMatrix->GetColCount() != pLoss->GetColCount() ||
                            m_pSolverMatrix->GetFrequencyCount() != pLoss->GetFrequencyCount()))
        FreeSolverMatrix();
    // The values are reset on each call because the folding below subtracts in place. Otherwise
    // the global CLFs of earlier calls, possibly for another source, would pile up.
    if (m_pSolverMatrix)
        m_pSolverMatrix->CopyValues(pLoss);
    else
        m_pSolverMatrix = CloneMatrix(this, kKindEtaMatrix);
    if (!m_pSolverMatrix) return nullptr;

    CGClfData* pData = GetGClfData();
    CHSEAVectorFunction* pDensity = GetModalDensityFunction(FALSE);
    if (!pData || !pDensity) return m_pSolverMatrix;
    ISystemContext& context = GetSystemContext();
    const CString strSource = CGfxUtil::WithoutWaveSuffix(lpszSource);
    CHSEAMatrixFunction* S = m_pSolverMatrix;

    // Subtracts the CLFs of one container, times the modal density of the sending subsystem, from
    // the off-diagonal entries. The column is the sender and the row the receiver: a CLF of 0.01
    // from s to r with density 50 for s lowers entry (r, s) by 0.5. The diagonal is not changed
    // here.
    auto fold = [&](CMElement* pContainer, bool bCheckInputs) {
        if (!pContainer) return;
        for (int i = 0; i < pContainer->GetChildCount(); i++) {
            auto* f = DYNAMIC_DOWNCAST(CHSEAClfFunction, pContainer->GetChild(i));
            // Groups are children of the set too; they fail the cast and are folded by their own
            // calls below.
            if (!f) continue;
            const CString s = f->GetPairSubsystemName(0);
            const CString r = f->GetPairSubsystemName(1);
            const int is = S->GetColIndex(s), ir = S->GetColIndex(r);
            if (is < 0 || ir < 0 || S->GetRowIndex(s) < 0 || S->GetRowIndex(r) < 0) continue;
            bool bUseSR = true, bUseRS = true;
            if (bCheckInputs) {
                // A direction that starts at an input subsystem counts only if that subsystem is
                // the current source, compared without wave suffix. With A and B as inputs and A
                // as the source, A to B is used and B to A is dropped.
                bUseSR = CGfxUtil::WithoutWaveSuffix(s) == strSource || !context.IsInputSubsystem(s);
                bUseRS = CGfxUtil::WithoutWaveSuffix(r) == strSource || !context.IsInputSubsystem(r);
            }
            const int ns = pDensity->GetSubsystemIndex(s), nr = pDensity->GetSubsystemIndex(r);
            const int nBands = static_cast<int>(std::min({S->GetFrequencyCount(), f->GetFrequencyCount(),
                                                          pDensity->GetFrequencyCount()}));
            for (int k = 0; k < nBands; k++) {
                double x = bUseSR ? *f->GetClfValuePtr(k, 0) : 0.0;
                double y = bUseRS ? *f->GetClfValuePtr(k, 1) : 0.0;
                // If just one direction is zero, or was dropped above, it becomes 1e-20 so that
                // the pair is not coupled one way only. A pair with both directions zero adds
                // nothing.
                if (x != 0.0 && y == 0.0) y = kModelTinyClf;
                else if (y != 0.0 && x == 0.0) x = kModelTinyClf;
                *S->GetValuePtr(k, S->GetRowIndex(r), is) -= x * Density(pDensity, ns, k);
                *S->GetValuePtr(k, S->GetRowIndex(s), ir) -= y * Density(pDensity, nr, k);
            }
        }
    };
    // Contributions add up, so a pair found in several of these containers is subtracted for each.
    // Only the set itself is filtered by input subsystem; the source's group and the common group
    // enter in full, and a null group is skipped.
    fold(pData, true);
    fold(pData->FindGroup(lpszSource, TRUE), false);
    fold(pData->FindCommonGroup(), false);
    return m_pSolverMatrix;
}

// Adds bit 0x10 to the connection flags of each direction whose CLF reaches the threshold. The
// bits already set are kept, so 0x01 becomes 0x11. It returns 0 only when there is no global CLF
// set.
int CHSEAModelData::MarkGlobalClfConnections() {
    CGClfData* pData = GetGClfData();
    if (!pData) return 0;
    // With the threshold 0 even a CLF of zero marks its pair, as the comparison is >=. When zero
    // CLFs are ignored, sizes from 1e-20 upward count.
    const double dThreshold = GetSystemContext().IgnoresZeroClfs() ? kModelTinyClf : 0.0;
    CHSEASubsystemTable* pTable = GetConnectionTable();
    std::vector<CHSEAClfFunction*> functions;
    pData->CollectClfs(functions);
    for (CHSEAClfFunction* f : functions) {
        if (!pTable || GetConnectionCount() == 0) break;
        // The table is searched without wave suffix, so spectra of different wave types between
        // the same two subsystems share one set of flags.
        const int s = pTable->Index(CGfxUtil::WithoutWaveSuffix(f->GetPairSubsystemName(0)), 0);
        const int r = pTable->Index(CGfxUtil::WithoutWaveSuffix(f->GetPairSubsystemName(1)), 0);
        if (s < 0 || r < 0) continue;
        const int nBands = std::min(GetConnectionBandCount(), static_cast<int>(f->GetFrequencyCount()));
        for (int k = 0; k < nBands; k++) {
            if (std::fabs(*f->GetClfValuePtr(k, 0)) >= dThreshold)
                SetConnectionFlag(s, r, k, static_cast<BYTE>(GetConnectionFlag(s, r, k) | 0x10));
            if (std::fabs(*f->GetClfValuePtr(k, 1)) >= dThreshold)
                SetConnectionFlag(r, s, k, static_cast<BYTE>(GetConnectionFlag(r, s, k) | 0x10));
        }
        // The kind of the spectrum follows from band 0 in the direction from first to second name
        // only; the other bands have no influence.
        CGClfData::SetClfKind(f, GetConnectionFlag(s, r, 0));
    }
    return 1;
}

// Mixes the pattern of global CLF connections into the key of each band. Only which directions
// reach the threshold matters, not the CLF values. Threshold and name lookup must stay the same as
// in MarkGlobalClfConnections, or the keys would no longer match the flags.
void CHSEAModelData::AddConnectionKeys(std::vector<std::uint64_t>& keys) {
    CGClfData* pData = GetGClfData();
    CHSEASubsystemTable* pTable = GetConnectionTable();
    if (!pData || !pTable || GetConnectionCount() == 0) return;
    const double dThreshold = GetSystemContext().IgnoresZeroClfs() ? kModelTinyClf : 0.0;
    std::vector<CHSEAClfFunction*> functions;
    pData->CollectClfs(functions);
    std::vector<CSolveStamp> marks(keys.size());
    for (CHSEAClfFunction* f : functions) {
        const int s = pTable->Index(CGfxUtil::WithoutWaveSuffix(f->GetPairSubsystemName(0)), 0);
        const int r = pTable->Index(CGfxUtil::WithoutWaveSuffix(f->GetPairSubsystemName(1)), 0);
        if (s < 0 || r < 0) continue;
        const int nBands = std::min(static_cast<int>(keys.size()), static_cast<int>(f->GetFrequencyCount()));
        for (int k = 0; k < nBands; k++) {
            const bool b0 = std::fabs(*f->GetClfValuePtr(k, 0)) >= dThreshold;
            const bool b1 = std::fabs(*f->GetClfValuePtr(k, 1)) >= dThreshold;
            if (b0 || b1) {
                CSolveStamp& mark = marks[static_cast<std::size_t>(k)];
                mark.Add(static_cast<std::uint64_t>(s));
                mark.Add(static_cast<std::uint64_t>(r));
                // The directions form a mask, 1 for first to second and 2 for the way back: only
                // the way back gives 2, both give 3.
                mark.Add(static_cast<std::uint64_t>((b0 ? 1 : 0) | (b1 ? 2 : 0)));
            }
        }
    }
    for (std::size_t k = 0; k < keys.size(); k++) {
        // The incoming key goes into the stamp as well, so what it already distinguishes still
        // counts. Bands without a global CLF also get a new key.
        marks[k].Add(keys[k]);
        keys[k] = marks[k].Get();
    }
}

// Removes spectra whose subsystems are no longer in the model's table, and those of the connected
// kind whose pair has lost its direct CLF. When a group is found by the name, only that group is
// pruned; otherwise the whole set is, including its groups.
void CHSEAModelData::PruneGlobalClfs(LPCTSTR lpszGroup) {
    CGClfData* pData = GetGClfData();
    if (!pData) return;
    CMElement* pScope = pData->FindGroup(lpszGroup, TRUE);
    if (!pScope) pScope = pData;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    // Runs backwards because removing a child shifts the ones after it.
    for (int i = pScope->GetChildCount() - 1; i >= 0; i--) {
        CMElement* pChild = pScope->GetChild(i);
        if (pChild->GetID() == CGClfGroup::kID) {
            // The recursion finds its group by name, so it is entered only if the name leads back
            // to this very child. Otherwise it would prune another group, or start on the whole
            // set again without end.
            if (pScope == pData && pData->FindGroup(pChild->GetName(), TRUE) == pChild) PruneGlobalClfs(pChild->GetName());
            continue;
        }
        auto* f = DYNAMIC_DOWNCAST(CHSEAClfFunction, pChild);
        if (!f) continue;
        const CString s = f->GetPairSubsystemName(0);
        const CString r = f->GetPairSubsystemName(1);
        bool bRemove = pTable->Find(s) < 0 || pTable->Find(r) < 0;
        // Band 0 alone decides. The negated comparison also removes the spectrum when the direct
        // CLF is NaN.
        if (!bRemove && f->GetID() == CGClfData::kConnectedClfID) bRemove = !(GetDirectClf(s, r, 0) > 0);
        if (bRemove) pScope->RemoveChildAt(i, TRUE);
    }
}

// =============================================================================================
// Maximum CLFs

CMaxClfData* CHSEAModelData::GetMaxClfData() {
    // Searches by class instead of ID; the first match counts.
    for (int i = 0; i < GetChildCount(); i++)
        if (auto* p = DYNAMIC_DOWNCAST(CMaxClfData, GetChild(i))) return p;
    return nullptr;
}

int CHSEAModelData::CreateMaxClfData() {
    CMaxClfData* pData = nullptr;
    try {
        pData = new CMaxClfData(GetOctaveManager(), this);
    } catch (std::bad_alloc&) {
        AfxMessageBox("Out of memory!", MB_OK);
        return 0;
    }
    // Added before Build, so GetMaxClfData already finds the set while it is being built.
    AddChild(pData);
    pData->Build(FALSE);
    return 1;
}

// Rebuilds the existing set, or replaces it when bRecreate is set. A model without a set gets a
// new one in either case.
void CHSEAModelData::ResetMaxClfData(BOOL bRecreate) {
    CMaxClfData* pData = GetMaxClfData();
    if (pData && !bRecreate) {
        pData->Build(FALSE);
        return;
    }
    // The old set must go first, since GetMaxClfData returns the first one among the children.
    if (pData) RemoveChild(pData, TRUE);
    CreateMaxClfData();
}

double CHSEAModelData::GetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, BOOL bMirror) {
    CMaxClfData* pData = GetMaxClfData();
    if (!pData) return 0.0;
    double d = pData->GetMaxClf(lpszSource, lpszReceiver, nBand);
    if (bMirror && !(d > 0)) {
        CString s(lpszSource), r(lpszReceiver);
        // The mirroring works on the local copies and changes them in place. If the pair has no
        // mirror, the first result is returned.
        if (CGfxUtil::MirrorNamePairNoCross(s, r)) d = pData->GetMaxClf(s, r, nBand);
    }
    return d;
}

int CHSEAModelData::GetMaxClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL bMirror) {
    CMaxClfData* pData = GetMaxClfData();
    if (!pData) {
        // Unlike GetGlobalClfs, this clears the buffer when there is no set.
        for (int i = 0; i < nCount; i++) pValues[i] = 0.0;
        return 0;
    }
    int nResult = pData->GetMaxClfs(lpszSource, lpszReceiver, pValues, nCount);
    // Here the result count decides on the mirrored pair, not the values, in contrast to
    // GetMaxClf.
    if (bMirror && !nResult) {
        CString s(lpszSource), r(lpszReceiver);
        if (CGfxUtil::MirrorNamePairNoCross(s, r)) nResult = pData->GetMaxClfs(s, r, pValues, nCount);
    }
    return nResult;
}

// =============================================================================================
// Model changes

BOOL CHSEAModelData::Recompute() {
    // The base class has to run first: it determines the flags to which the global CLF bits are
    // then added. Without a global CLF set the result is FALSE.
    if (!CSEAModelData::Recompute()) return FALSE;
    return MarkGlobalClfConnections();
}

COctaveManager* CHSEAModelData::CopyBands(COctaveManager* pBands) {
    // The global CLFs must follow the new bands, because GetSolverMatrix pairs matrix and spectrum
    // by band index.
    if (CGClfData* pData = GetGClfData()) pData->SetBandSet(pBands);
    return CSEAModelData::CopyBands(pBands);
}

int CHSEAModelData::AdjustToModel(CSEAModelData* pOther) {
    if (!CSEAModelData::AdjustToModel(pOther)) return 0;
    // The dialog is allowed here, so the user can turn the corrections down, and the adjustment
    // then returns 0.
    return CheckEtaMatrix(TRUE, 0, FALSE);
}

int CHSEAModelData::MergeModel(CSEAModelData* pOther, int nFlag) {
    if (!CSEAModelData::MergeModel(pOther, nFlag)) return 0;
    // After the merge a spectrum may name subsystems or connections that the model no longer has.
    PruneGlobalClfs(nullptr);
    return 1;
}

int CHSEAModelData::Disconnect(LPCTSTR lpszA, LPCTSTR lpszB, int nBand) {
    int nResult = CSEAModelData::Disconnect(lpszA, lpszB, nBand);
    if (nResult) {
        // The pair's global CLFs are zeroed in both directions, since GetSolverMatrix would
        // otherwise go on coupling it. The connection flags are not renewed here;
        // DisconnectSubsystems does that once after its loop.
        if (CGClfData* pData = GetGClfData()) {
            pData->ZeroClf(lpszA, lpszB, nBand);
            pData->ZeroClf(lpszB, lpszA, nBand);
        }
    }
    return nResult;
}

// Disconnects the subsystems of the table from each other, each pair once: 4 names give 6 pairs. A
// null table counts as success.
int CHSEAModelData::DisconnectSubsystems(CHSEASubsystemTable* pTable, LPCTSTR lpszName) {
    if (!pTable) return 1;
    ISystemContext& context = GetSystemContext();
    // An acoustic space that the imported model connects to the name stays connected.
    auto kept = [&](const CString& strName) {
        if (!context.GetProject()) return false;
        CString strType = strName;
        // The type query takes a modifiable string, hence the copy. Without a project no subsystem
        // is exempt.
        return context.GetSubsystemType(strType, FALSE) == 5 && context.IsConnected(strName, lpszName);
    };
    const int n = pTable->GetCount();
    for (int i = 0; i < n; i++) {
        const CString a = pTable->GetName(i);
        if (kept(a)) continue;
        for (int j = i + 1; j < n; j++) {
            const CString b = pTable->GetName(j);
            if (kept(b)) continue;
            Disconnect(a, b, -1);
        }
    }
    Recompute();
    return 1;
}

// Changes this model before comparing. Global CLFs whose two subsystems both exist in the other
// model are removed here, then the other model's set is merged in, and only then does the base
// class compare. This step is left out when the other model is not a hybrid one.
int CHSEAModelData::IsSameStructure(CSEAModelData* pOther) {
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pOther);
    CGClfData* pData = GetGClfData();
    CGClfData* pOtherData = pHybrid ? pHybrid->GetGClfData() : nullptr;
    if (pData && pOtherData) {
        CHSEASubsystemTable* pOtherTable = pOther->GetSubsystemTable();
        std::vector<CHSEAClfFunction*> functions;
        pData->CollectClfs(functions);
        for (CHSEAClfFunction* f : functions) {
            if (pOtherTable->Find(f->GetPairSubsystemName(0)) >= 0 && pOtherTable->Find(f->GetPairSubsystemName(1)) >= 0)
                f->GetParent()->RemoveChild(f, TRUE);
        }
        pData->MergeFrom(pOtherData, nullptr);
    }
    return CSEAModelData::IsSameStructure(pOther);
}

BOOL CHSEAModelData::UpdateModel(LPCTSTR lpszName1, LPCTSTR lpszName2, int nBand, int nType, double dValue,
                                 LPCTSTR lpszComments) {
    BOOL bResult = CSEAModelData::UpdateModel(lpszName1, lpszName2, nBand, nType, dValue, lpszComments);
    // Runs without a dialog, and even if the base class reports failure. Its outcome is not passed
    // on.
    CheckEtaMatrix(FALSE, 0, FALSE);
    return bResult;
}

BOOL CHSEAModelData::ApplyUpdateLogObject(CUpdateLog* pLog) {
    BOOL bResult = CSEAModelData::ApplyUpdateLogObject(pLog);
    CheckEtaMatrix(FALSE, 0, FALSE);
    return bResult;
}

// A negative check result means failure, 0 and positive ones success. With bShowDialog a positive
// result is first shown to the user, and only OK makes it a success.
BOOL CHSEAModelData::CheckEtaMatrix(BOOL bShowDialog, int nMode, BOOL bAutoCorrect) {
    CEtaMatrixCheck check(this);
    int r = check.CheckAndCorrect(bAutoCorrect);
    if (r == 0) return TRUE;
    if (r < 0) return FALSE;
    if (!bShowDialog) return TRUE;
    return GetSystemContext().ShowEtaMatrixCorrections(this, check, nMode) == IDOK;
}

// =============================================================================================
// Text form

BOOL CHSEAModelData::WriteTextHeader(CStdioFile& file) {
    if (!CSEAModelData::WriteTextHeader(file)) return FALSE;
    CGClfData* pData = GetGClfData();
    if (pData) return pData->WriteText(file);
    // A model without global CLFs writes an empty set, so that its text reads back.
    CGClfData empty(nullptr, GetOctaveManager());
    return empty.WriteText(file);
}

// Reads the parts in the order WriteTextHeader writes them. The global CLFs go into a new set that
// replaces the old one only after it was read completely, so an error there leaves the old set in
// place.
BOOL CHSEAModelData::ReadTextHeader(CStdioFile& file) {
    if (!CSEAModelData::ReadTextHeader(file)) return FALSE;
    auto* pData = new CGClfData(this, GetOctaveManager());
    if (!pData->ReadText(file)) {
        // The set is not a child yet, so nothing else would free it.
        pData->InternalRelease();
        return FALSE;
    }
    // Removed before the new set is added, because the search by ID could otherwise return the new
    // one.
    if (CGClfData* pOld = GetGClfData()) RemoveChild(pOld, TRUE);
    AddChild(pData);
    return TRUE;
}

// =============================================================================================
// Other

CString CHSEAModelData::GetAhpVersion() {
    // Looked up without creating the nodes (reading the version changes nothing), ignoring case
    // at every step of the path.
    CTreeNode* pRoot = GetTreeNode();
    CTreeNode* pNode = pRoot ? pRoot->GetNode("IMPORTED FILE\\AHP SETTING", TRUE, FALSE, nullptr) : nullptr;
    CTreeNode* pItem = pNode ? pNode->FindChild("AHP VERSION", TRUE) : nullptr;
    return pItem ? pItem->GetValue() : CString("N/A");
}

BOOL CHSEAModelData::ShowGClfTable(CWnd* pParent) {
    return GetSystemContext().ShowModelWindow(this, EModelWindow::GClfTable, pParent, nullptr);
}
// Of the four table windows this is the one that is handed a data element; the others get null.
BOOL CHSEAModelData::ShowErrTable(CMElement* pData, CWnd* pParent) {
    return GetSystemContext().ShowModelWindow(this, EModelWindow::ErrTable, pParent, pData);
}
BOOL CHSEAModelData::ShowLoopTable(CWnd* pParent) {
    return GetSystemContext().ShowModelWindow(this, EModelWindow::LoopTable, pParent, nullptr);
}
BOOL CHSEAModelData::ShowClfDipTable(CWnd* pParent) {
    return GetSystemContext().ShowModelWindow(this, EModelWindow::ClfDipTable, pParent, nullptr);
}
BOOL CHSEAModelData::CloseGClfTable() { return GetSystemContext().CloseModelWindow(this, EModelWindow::GClfTable); }
BOOL CHSEAModelData::CloseErrTable() { return GetSystemContext().CloseModelWindow(this, EModelWindow::ErrTable); }
BOOL CHSEAModelData::CloseLoopTable() { return GetSystemContext().CloseModelWindow(this, EModelWindow::LoopTable); }
BOOL CHSEAModelData::CloseClfDipTable() {
    return GetSystemContext().CloseModelWindow(this, EModelWindow::ClfDipTable);
}

// =============================================================================================
// Archive

void CHSEAModelData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The order of these writes is the archive layout, and the reading part below has to
        // follow it step by step.
        CSEAModelData::Serialize(ar);
        ar.WriteObject(m_pMergeDataList);
        // The casts fix each value at 32 bits in the archive, whatever the type of the field.
        ar << static_cast<int32_t>(m_nClfConstraint) << static_cast<int32_t>(m_nDlfConstraint)
           << static_cast<int32_t>(m_bKeepReciprocity) << static_cast<int32_t>(m_bSymmetricCopy)
           << static_cast<int32_t>(m_bFixTotalDlf) << static_cast<int32_t>(m_nEnvironment);
        ar << static_cast<int32_t>(m_Couples.GetCount());
        for (int i = 0; i < m_Couples.GetCount(); i++) {
            const tagCOUPLEINFO& c = m_Couples.GetAt(i);
            ar << static_cast<int32_t>(c.nBand) << c.strMain << c.strSub;
        }
        return;
    }
    CSEAModelData::Serialize(ar);
    const UINT nSchema = ar.GetObjectSchema();
    // As in MFC, asking for the schema also resets it in the archive, so it is put back for later
    // readers.
    ar.SetObjectSchema(nSchema);
    // A value of -1 means that the archive names no schema; the newest layout is then assumed.
    const UINT nLayout = nSchema == static_cast<UINT>(-1) ? 72 : nSchema;

    auto* pList = static_cast<CHSEAStringList*>(ar.ReadNewObject(RUNTIME_CLASS(CHSEAStringList)));
    if (m_pMergeDataList) m_pMergeDataList->InternalRelease();
    // The list made by Construct has been released, so a null result needs a new one; the line
    // below uses the pointer unchecked.
    m_pMergeDataList = pList ? pList : new CHSEAStringList;
    m_pMergeDataList->EnableAutomation();
    int32_t n[6] = {0, 0, 0, 0, 0, 0};
    ar >> n[0] >> n[1] >> n[2] >> n[3] >> n[4];
    // The sixth value exists from layout 72 on. Older archives leave it at 0, which becomes the
    // environment.
    if (nLayout >= 72) ar >> n[5];
    m_nClfConstraint = n[0];
    m_nDlfConstraint = n[1];
    m_bKeepReciprocity = n[2];
    m_bSymmetricCopy = n[3];
    m_bFixTotalDlf = n[4];
    m_nEnvironment = n[5];
    if (nLayout >= 13 && nLayout <= 23) {
        // An older list of subsystem tables, no longer used.
        int32_t nTables = 0;
        ar >> nTables;
        for (int32_t t = 0; t < nTables; t++) {
            int32_t nNames = 0;
            ar >> nNames;
            CString strName;
            // The names are dropped but must be read, or everything after them would be taken from
            // the wrong position.
            for (int32_t i = 0; i < nNames; i++) ar >> strName;
        }
    }
    if (nLayout >= 24) {
        m_Couples.ClearCouples();
        int32_t nCouples = 0;
        ar >> nCouples;
        for (int32_t i = 0; i < nCouples; i++) {
            int32_t nBand = 0;
            CString strMain, strSub;
            ar >> nBand >> strMain >> strSub;
            // AddCouple refuses duplicates, so the list can end up shorter than the stored count.
            m_Couples.AddCouple(nBand, strMain, strSub);
        }
    }
    // Both conversions work on data the base class has read, so they must come after it. Layouts
    // below 12 go through both, layouts 12 to 24 only through the second.
    if (nLayout < 12) ConvertGeneralDataToGClfData();
    if (nLayout < 25) CapCouplingsOutsideType2();
    // The constraints read above are replaced by these constants. They are read all the same to
    // keep the position in the archive.
    m_nClfConstraint = 1;
    m_nDlfConstraint = 0;
    // Restored once more, since reading nested objects may have changed it and the caller may
    // still ask for it.
    ar.SetObjectSchema(nSchema);
}

// ---- changed pairs ----------------------------------------------------------------------------------

BOOL CHSEAModelData::AddChangedPair(int nBand, LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    // A null name is stored as an empty one. The order of the names counts: band 3 with A, B and
    // band 3 with B, A are two entries, while a repeated one gives FALSE.
    const CString strFirst(lpszFirst ? lpszFirst : ""), strSecond(lpszSecond ? lpszSecond : "");
    for (const CChangedPair& pair : m_ChangedPairs)
        if (pair.nBand == nBand && pair.strFirst == strFirst && pair.strSecond == strSecond) return FALSE;
    m_ChangedPairs.push_back({nBand, strFirst, strSecond});
    return TRUE;
}
