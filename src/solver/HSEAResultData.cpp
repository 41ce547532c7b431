// CHSEAResultData: construction, binding to the model, input powers, solving, the value queries
// answered by the model, band-set changes and the archive form.
#include "solver/HSEAResultData.h"

#include <algorithm>
#include <unordered_map>
#include <cstdarg>

#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "import/ModelData.h"
#include "import/ModelElement.h"
#include "import/ModelSubsystem.h"
#include "platform/base/Archive.h"
#include "platform/ui/MessageQueue.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/ASEAModelData.h"
#include "solver/CGMSolver.h"
#include "solver/ErrorLog.h"
#include "solver/ExperimentalData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/ResultSupport.h"
#include "solver/SEAModelData.h"
#include "solver/Solver.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"

// Solves the modal energies of a model's subsystems from their input powers and keeps them with
// error logs and solve stamps per band. Update and Recalc get a band mask from GetBandsToSolve and
// pass it to Solve. Solve takes one of two ways: SolveDirect runs the matrix solver on the
// result's own input powers, while CSolver solves the sources at 1 W, caches those solutions in
// the model and sums them weighted by the real powers. The model is found again by serial number
// when needed, so queries have an answer for a model that is gone. Both ways use the model's
// solver matrix under Lock1WModalEnergies.
IMPLEMENT_SERIAL(CHSEAResultData, CHSEAData, VERSIONABLE_SCHEMA | 23)

namespace {
constexpr UINT IDS_NO_INPUT_POWER = 1005;
constexpr UINT IDS_NO_MODAL_ENERGY = 1007;
constexpr UINT IDS_SET_WITHOUT_SPECTRA = 1031;
constexpr UINT IDS_NO_INPUT_POWER_SET = 7361;
constexpr UINT IDS_NO_SEA_MODEL = 8071;
constexpr UINT IDS_DATA_SET_NAME = 8072;
// The data type a general set must have before SetInputPowerFromGeneralSet takes powers from it;
// another type is refused without a message.
constexpr int nGeneralInputPowerType = 5;

// Order counts: A, B against B, A is false, and so are tables of different length. SolveDirect
// relies on this to notice that its vectors do not line up with the matrix rows.
bool SameNames(const CHSEASubsystemTable& a, const CHSEASubsystemTable& b) {
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.GetName(i) != b.GetName(i))
            return false;
    return true;
}

// A vector over the table with the other's band frequencies and its values by name.
CHSEAVectorFunction* VectorOverTable(CHSEASubsystemTable* pTable, CHSEAVectorFunction* pOther, int nID) {
    // Made without a parent, so the caller owns the vector and has to give it back with
    // ExternalRelease, as SolveDirect does.
    auto* pVector = new CHSEAVectorFunction("", pTable, pOther->GetFrequencyCount(), nullptr, nID);
    for (UINT b = 0; b < pOther->GetFrequencyCount(); ++b)
        *pVector->GetFrequencyPtr(b) = *pOther->GetFrequencyPtr(b);
    pVector->MergeValuesByName(pOther);
    return pVector;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers shared by the result's files

void ReportResultMessage(UINT nID, ...) {
    // A solve on the worker thread of the automatic hybrid process shows no message box.
    if (!AfxIsUiThread())
        return;
    va_list ap;
    va_start(ap, nID);
    // The arguments pass through an ellipsis, which is why callers hand over names as plain
    // character pointers from GetString() and not as CString objects.
    ShowSolverMessageV(nID, ap);
    va_end(ap);
}

// Null both when no model has the number and when the element found is not a CSEAModelData, so
// callers need one check for the two cases.
CSEAModelData* FindProjectSEAModel(int nSerialNumber) {
    return DYNAMIC_DOWNCAST(CSEAModelData, GetSystemContext().FindSEAModel(nSerialNumber));
}

void NotifyProjectViews(LPARAM lHint, CObject* pObject) {
    // Views live on the user-interface thread; a worker's solve tells them nothing.
    if (AfxIsUiThread())
        GetSystemContext().UpdateViews(lHint, pObject);
}

IHSEAExperimentalData* GetProjectExperimentalData() {
    return dynamic_cast<IHSEAExperimentalData*>(GetSystemContext().GetExperimentalData());
}

// The search gets a copy of the name, so the caller's text stays as it is. A report is asked for
// on the user-interface thread only; a worker just gets null.
CModelSubsystem* FindImportedSubsystem(LPCTSTR lpszName, BOOL bReport) {
    CString strName(lpszName);
    return DYNAMIC_DOWNCAST(CModelSubsystem,
                            GetSystemContext().FindModelSubsystem(strName, bReport && AfxIsUiThread(), FALSE));
}

// ---------------------------------------------------------------------------------------------
// Construction

CHSEAResultData::CHSEAResultData() { Construct(); }

CHSEAResultData::CHSEAResultData(CSEAModelData* pModel, LPCTSTR lpszMainSubsystem, LPCTSTR lpszNameText,
                                 CMElement* pParent)
    : CHSEAData(lpszNameText, nKind, pParent, nullptr) {
    // Has to come first: it sets the flags to their defaults, and the end of this constructor then
    // changes m_bAutoRecalc.
    Construct();
    m_strMainInputPowerSubsystem = lpszMainSubsystem;
    CString strName;
    strName.Format(IDS_DATA_SET_NAME, lpszNameText, GetSerialNumber());
    SetName(strName);
    BindToModel(pModel);
    m_bMultiInputPowerCalc = TRUE;
    // Off while the result has no powers of its own yet; SetUnitInputPower switches it on again
    // once it has written them.
    m_bAutoRecalc = FALSE;
}

void CHSEAResultData::Construct() {
    m_bCanEditName = TRUE;
    m_nMergeOrder = -1;
    m_bAutoRecalc = TRUE;
    m_bMultiInputPowerCalc = TRUE;
}

CHSEAResultData::~CHSEAResultData() { FreeErrorLogs(); }

void CHSEAResultData::FreeErrorLogs() { m_ErrorLogs.clear(); }

// Leaves one empty list per band. The size comes from the present band set, so the bands must be
// in place before the call.
void CHSEAResultData::ResetErrorLogs() {
    FreeErrorLogs();
    m_ErrorLogs.resize(static_cast<std::size_t>(GetBandCount()));
}

void CHSEAResultData::BindToModel(CSEAModelData* pModel) {
    if (!pModel)
        return;
    // The vectors below are built over m_pSubsystems with nBands bands, so the band set and the
    // names must both be there before them.
    CopyBands(pModel->GetOctaveManager());
    const int nBands = GetBandCount();
    m_UpdateDataFlags.assign(static_cast<std::size_t>(nBands), 0);
    // The names go into the result's own table, which can therefore come to differ from the
    // model's later. SolveDirect compares the two before it solves.
    m_pSubsystems->Copy(*pModel->GetSubsystemTable());
    auto* pInput = new CHSEAVectorFunction("Input Power", m_pSubsystems, static_cast<UINT>(nBands), this,
                                           kKindInputPower);
    auto* pEnergy = new CHSEAVectorFunction("Modal Energy", m_pSubsystems, static_cast<UINT>(nBands), this,
                                            kKindModalEnergy);
    for (int b = 0; b < nBands; ++b) {
        const double f = GetOctaveManager()->GetFrequency(b);
        *pInput->GetFrequencyPtr(static_cast<UINT>(b)) = f;
        *pEnergy->GetFrequencyPtr(static_cast<UINT>(b)) = f;
    }
    AddChild(pInput);
    AddChild(pEnergy);
    // Only the number is kept, no pointer, so a model that is removed leaves nothing dangling
    // here; GetSEAModelData may then return null.
    m_nModelNumber = pModel->GetSerialNumber();
    ResetErrorLogs();
}

CSEAModelData* CHSEAResultData::GetSEAModelData(BOOL bReport) {
    CSEAModelData* pModel = FindProjectSEAModel(m_nModelNumber);
    if (!pModel && bReport)
        ReportResultMessage(IDS_NO_SEA_MODEL);
    return pModel;
}

// The matrix belongs to the model and is the one for the main subsystem. SolveDirect calls this
// with the cache lock held and keeps the lock until it has finished with the matrix.
CHSEAMatrixFunction* CHSEAResultData::GetSolverMatrix() {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    return pModel ? pModel->GetSolverMatrix(m_strMainInputPowerSubsystem) : nullptr;
}

// Looks for the vector among the children by ID and class; the first match is returned and stays
// owned by the result. A child with the ID but another class is passed over.
CHSEAVectorFunction* CHSEAResultData::GetInputPower(BOOL bReport) {
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->GetID() == kKindInputPower)
            if (auto* pVector = DYNAMIC_DOWNCAST(CHSEAVectorFunction, GetChild(i)))
                return pVector;
    if (bReport)
        ReportResultMessage(IDS_NO_INPUT_POWER);
    return nullptr;
}

// Works as GetInputPower does, with the ID of the modal energies. Callers that can go on without
// the vector pass FALSE and test for null.
CHSEAVectorFunction* CHSEAResultData::GetModalEnergy(BOOL bReport) {
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->GetID() == kKindModalEnergy)
            if (auto* pVector = DYNAMIC_DOWNCAST(CHSEAVectorFunction, GetChild(i)))
                return pVector;
    if (bReport)
        ReportResultMessage(IDS_NO_MODAL_ENERGY);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Input powers

BOOL CHSEAResultData::SetInputPowerFromGeneralSet(CHSEAGeneralData* pSet) {
    if (!pSet || pSet->GetDataType() != nGeneralInputPowerType)
        return FALSE;
    if (pSet->GetChildCount() == 0) {
        ReportResultMessage(IDS_SET_WITHOUT_SPECTRA, pSet->GetName().GetString());
        return FALSE;
    }
    CHSEAVectorFunction* pInput = GetInputPower(FALSE);
    if (!pInput)
        return FALSE;
    CHSEASubsystemTable* pSetTable = pSet->GetSubsystemTable();
    std::vector<int> indices;
    // One name of the set that the result does not have refuses the whole set here, before any
    // power has been written.
    if (!MapSubsystemIndices(pSetTable, indices))
        return FALSE;
    COctaveManager* pSetBands = pSet->GetOctaveManager();
    int nUsed = 0;
    for (int k = 0; k < pSet->GetChildCount(); ++k) {
        auto* pFunction = DYNAMIC_DOWNCAST(CHSEAInputPowerFunction, pSet->GetChild(k));
        if (!pFunction || pFunction->GetID() != kKindInputPower)
            continue;
        // s is the place in the set's table and j below the place in the result's; mixing them up
        // would put the power on another subsystem.
        const int s = pSetTable->Find(pFunction->GetSubsystemName());
        if (s < 0)
            continue;
        const int j = indices[static_cast<std::size_t>(s)];
        // Values are assigned, not added. If two functions name one subsystem the later one
        // stands, including its 0 W bands.
        for (UINT b = 0; b < pInput->GetFrequencyCount(); ++b) {
            // The set's band of the same centre frequency; 0 W where the set has none.
            const int nSetBand = pSetBands ? pSetBands->FindFrequency(*pInput->GetFrequencyPtr(b)) : -1;
            *pInput->GetValuePtr(static_cast<int>(b), j) =
                nSetBand >= 0 && nSetBand < static_cast<int>(pFunction->GetFrequencyCount())
                    ? *pFunction->GetValuePtr(nSetBand)
                    : 0.0;
        }
        ++nUsed;
    }
    // A set whose functions were all skipped counts as not used, so that the caller can report
    // that no set supplied a power.
    return nUsed > 0;
}

BOOL CHSEAResultData::SetInputPowerFromGeneralData(CMElementList* pList) {
    CHSEAVectorFunction* pInput = GetInputPower(FALSE);
    if (!pInput) {
        ReportResultMessage(IDS_NO_INPUT_POWER);
        return FALSE;
    }
    // Cleared once before the sets are applied, so that sources of an earlier call do not linger.
    // If no set can be used, the powers stay at zero.
    pInput->ClearValues();
    BOOL bAny = FALSE;
    // The set is applied on the left of the ||, so it is run even after an earlier one succeeded;
    // with bAny first, the loop would stop applying sets at the first success. A null list ends
    // the loop at once.
    for (int i = 0; pList && i < pList->GetCount(); ++i)
        if (auto* pSet = DYNAMIC_DOWNCAST(CHSEAGeneralData, pList->GetAt(i)))
            bAny = SetInputPowerFromGeneralSet(pSet) || bAny;
    if (!bAny)
        ReportResultMessage(IDS_NO_INPUT_POWER_SET);
    return bAny;
}

BOOL CHSEAResultData::SetUnitInputPower(LPCTSTR lpszName) {
    m_strMainInputPowerSubsystem = lpszName;
    CHSEAVectorFunction* pInput = GetInputPower(FALSE);
    if (!pInput)
        return FALSE;
    const int s = pInput->GetSubsystemIndex(lpszName);
    if (s < 0)
        return FALSE;
    // After the clearing, the named subsystem is the sole source at 1 W in all bands. The energies
    // solved from it are energies per watt, which is what Superpose scales.
    pInput->ClearValues();
    for (UINT b = 0; b < pInput->GetFrequencyCount(); ++b)
        *pInput->GetValuePtr(static_cast<int>(b), s) = 1.0;
    m_bAutoRecalc = TRUE;
    return TRUE;
}

// Fills the table with the main subsystem first, even if its power is zero, followed by the
// subsystems with power in at least one band, in the order of the input vector.
void CHSEAResultData::GetInputSubsystems(CHSEASubsystemTable* pTable, BOOL bRawMain) {
    if (!pTable)
        return;
    pTable->RemoveAll();
    CHSEAVectorFunction* pInput = GetInputPower(FALSE);
    if (!pInput)
        return;
    CString strMain;
    if (!m_strMainInputPowerSubsystem.IsEmpty()) {
        strMain = m_strMainInputPowerSubsystem;
        // strMain is passed to this call and used afterwards; bRawMain makes the table take the
        // stored name instead. The loop below compares with strMain in both cases, so the main
        // subsystem is not listed twice under that name.
        GetSystemContext().GetSubsystemType(strMain, TRUE);
        pTable->Add(bRawMain ? m_strMainInputPowerSubsystem : strMain);
    }
    const UINT nBands = pInput->GetFrequencyCount();
    for (UINT j = 0; j < pInput->GetSubsystemCount(); ++j) {
        const CString strName = pInput->GetSubsystemName(static_cast<int>(j));
        if (!strMain.IsEmpty() && strName == strMain)
            continue;
        // Any value other than zero counts, a negative one too, and the search stops at the first.
        // Powers 0, 0, 0.5 make the subsystem a source at the third band.
        bool bHasPower = false;
        for (UINT b = 0; b < nBands && !bHasPower; ++b)
            bHasPower = *pInput->GetValuePtr(static_cast<int>(b), static_cast<int>(j)) != 0.0;
        if (bHasPower && pTable->Find(strName) < 0)
            pTable->Add(strName);
    }
}

BOOL CHSEAResultData::IsSourceSubsystem(LPCTSTR lpszName) {
    // With a main subsystem set, that exact name is the one source, whatever powers the vector
    // holds for others. Without one, the powers decide.
    if (!m_strMainInputPowerSubsystem.IsEmpty())
        return m_strMainInputPowerSubsystem == lpszName;
    CHSEASubsystemTable table;
    GetInputSubsystems(&table, TRUE);
    return table.Find(lpszName) >= 0;
}

// indices[i] becomes the place in the result's table of entry i of pTable. For a result A, B, C
// and a table C, B it is 2, 1. An unknown name gives FALSE and leaves the list partly filled, so
// it must not be used then; an empty table gives TRUE and an empty list.
BOOL CHSEAResultData::MapSubsystemIndices(CHSEASubsystemTable* pTable, std::vector<int>& indices) {
    indices.clear();
    if (!pTable)
        return FALSE;
    for (int i = 0; i < pTable->GetCount(); ++i) {
        const int j = m_pSubsystems->Find(pTable->GetName(i));
        if (j < 0) {
            ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, pTable->GetName(i).GetString());
            return FALSE;
        }
        indices.push_back(j);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Solving

void CHSEAResultData::SetUpdateDataFlag(int nBand, int nValue) {
    // The flags may be empty, for instance after reading from an archive; the first call then
    // makes one per band, all 0. A band out of range is ignored.
    if (m_UpdateDataFlags.empty())
        m_UpdateDataFlags.assign(static_cast<std::size_t>(GetBandCount()), 0);
    if (nBand >= 0 && nBand < static_cast<int>(m_UpdateDataFlags.size()))
        m_UpdateDataFlags[static_cast<std::size_t>(nBand)] = nValue;
}

void CHSEAResultData::SetAllUpdateDataFlags(int nValue) {
    m_UpdateDataFlags.assign(static_cast<std::size_t>(GetBandCount()), nValue);
}

// Answers 0 for a band without a flag, so an empty flag list means that no band is marked by hand.
// GetBandsToSolve then decides by logs and stamps.
int CHSEAResultData::GetUpdateDataFlag(int nBand) const {
    if (nBand < 0 || nBand >= static_cast<int>(m_UpdateDataFlags.size()))
        return 0;
    return m_UpdateDataFlags[static_cast<std::size_t>(nBand)];
}

void CHSEAResultData::GetBandsToSolve(std::vector<int>& mask) {
    const int nBands = GetBandCount();
    mask.assign(static_cast<std::size_t>(nBands), 0);
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    // A result without a main subsystem is solved whole by superposition every time: the
    // stamps of its bands matter to the direct solve only.
    std::vector<std::uint64_t> stamps;
    const bool bStamped = pModel && !m_strMainInputPowerSubsystem.IsEmpty();
    if (bStamped) {
        pModel->GetSolveStamps(m_strMainInputPowerSubsystem, stamps);
        // A result read with the project may have been out of date when it was stored: its
        // bands are current where its energies solve the model's system now.
        if (m_bReadUnchecked && m_SolvedStamps.empty())
            StampReadBands(pModel, stamps);
        // The check of the stored energies is made once after reading. From here on m_SolvedStamps
        // says which bands are current.
        m_bReadUnchecked = false;
    }
    for (int b = 0; b < nBands; ++b) {
        const std::size_t k = static_cast<std::size_t>(b);
        CErrorLog* pLast = GetLastErrorLog(b);
        // A band without an update log counts as update number 0, the same convention that
        // FindErrorLog uses for a null log.
        CUpdateLog* pUpdate = pModel ? pModel->FindUpdateLog(b) : nullptr;
        const int nUpdate = pUpdate ? pUpdate->GetUpdateNumber() : 0;
        // A missing stamp on either side counts as out of date, so a result that was never solved
        // has no current band once stamps apply.
        const bool bCurrent =
            !bStamped || (k < stamps.size() && k < m_SolvedStamps.size() && m_SolvedStamps[k] == stamps[k]);
        // One reason is enough: the band is flagged, it has no error log, its last log has another
        // update number than the model, or its stamp differs. With a last log of update 3 and a
        // model at update 4 the band gets 1.
        mask[k] = GetUpdateDataFlag(b) == 1 || !pLast || pLast->GetUpdateNumber() != nUpdate || !bCurrent ? 1 : 0;
    }
}

void CHSEAResultData::StampReadBands(CSEAModelData* pModel, const std::vector<std::uint64_t>& stamps) {
    // Starts with 0 for all bands, and a band that does not pass the check below keeps it. The
    // early return therefore leaves none of them stamped as solved.
    m_SolvedStamps.assign(stamps.size(), 0);
    auto lock = CSEAModelData::Lock1WModalEnergies();
    CHSEAMatrixFunction* pMatrix = pModel->GetSolverMatrix(m_strMainInputPowerSubsystem);
    CHSEAVectorFunction* pInput = GetInputPower(FALSE);
    CHSEAVectorFunction* pEnergy = GetModalEnergy(FALSE);
    if (!pMatrix || !pInput || !pEnergy)
        return;
    std::vector<int> current;
    // Nothing is solved here. The stored energies are put into the system as it is now and
    // compared with a bound derived from the tolerance the solves use, which spares a new solve of
    // bands that still fit.
    CCGMSolver(pMatrix, pInput, pEnergy, FALSE)
        .CheckBands(CMatrixSolver::SolvedBound(GetMatrixSolverTolerance()), current);
    for (std::size_t b = 0; b < stamps.size() && b < current.size(); ++b)
        if (current[b])
            m_SolvedStamps[b] = stamps[b];
}

// A null mask means all bands; otherwise the mask needs an entry per stamp. Mask 0, 1, 0 replaces
// the middle stamp and leaves the others. The solve serial goes up by one per call, however many
// bands were solved, and not at all for a mask of zeros, so analyses stay current when nothing
// changed.
void CHSEAResultData::RecordSolvedStamps(const std::vector<std::uint64_t>& stamps, const int* pMask) {
    bool bSolved = !pMask;
    m_SolvedStamps.resize(stamps.size(), 0);
    for (std::size_t b = 0; b < stamps.size(); ++b)
        if (!pMask || pMask[b]) {
            m_SolvedStamps[b] = stamps[b];
            bSolved = true;
        }
    if (bSolved)
        ++m_nSolveSerial;
}

// Remembers at which solve serial the child was computed, with one entry per child that is
// overwritten on a repeat. The pointer serves as a key and is not followed.
void CHSEAResultData::NoteAnalysis(const CMElement* pChild) {
    for (auto& [p, nSerial] : m_Analyses)
        if (p == pChild) {
            nSerial = m_nSolveSerial;
            return;
        }
    m_Analyses.emplace_back(pChild, m_nSolveSerial);
}

BOOL CHSEAResultData::IsAnalysisCurrent(const CMElement* pChild) const {
    for (const auto& [p, nSerial] : m_Analyses)
        if (p == pChild)
            return nSerial == m_nSolveSerial;
    // A child that was never noted counts as current as long as no solve has been recorded; after
    // the first recorded solve it counts as out of date.
    return m_nSolveSerial == 0;
}

BOOL CHSEAResultData::Update(BOOL bShowProgress) {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    if (!pModel)
        return FALSE;
    std::vector<int> mask;
    GetBandsToSolve(mask);
    if (!Solve(bShowProgress, mask.data()))
        return FALSE;
    // Uses the mask taken before the solve, because asking GetBandsToSolve now would give another
    // answer. It runs after a successful solve only: the next GetBandsToSolve compares the update
    // number of the last log with the model's.
    MakeErrorLogs(pModel, mask.data());
    RenewConnectionInfo();
    return TRUE;
}

void CHSEAResultData::RenewConnectionInfo() {
    // The model's connection information follows the solve; its answer is not the result's:
    // a Hybrid SEA model without global-CLF data (an old project) answers 0 for the global CLFs
    // it has none of to mark, and the solved result would be thrown away by its caller.
    CHSEAData::Update(nullptr, 0, nullptr);
}

// The base class's form of Update: the flag serves as the progress switch and the two data
// arguments are not used.
BOOL CHSEAResultData::Update(CHSEAData*, int nFlag, CHSEAData*) { return Update(nFlag != 0); }

BOOL CHSEAResultData::Recalc(BOOL bShowProgress) {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    if (!pModel)
        return FALSE;
    std::vector<int> mask;
    GetBandsToSolve(mask);
    // With FALSE, Solve takes the superposition when all bands are due, and SolveDirect leaves the
    // input powers as they are. Both ways set the flag back to TRUE when they finish.
    m_bMultiInputPowerCalc = FALSE;
    if (!Solve(bShowProgress, mask.data()))
        return FALSE;
    RenewConnectionInfo();
    return TRUE;
}

BOOL CHSEAResultData::Solve(BOOL bShowProgress, const int* pBandMask) {
    // Superposition solves the whole result, so a result with a main subsystem takes it only if no
    // band may be left out. After Recalc, mask 1, 1, 1 leads to superposition and 1, 0, 1 to the
    // direct solve. A null mask counts as all bands.
    bool bAllBands = true;
    if (pBandMask)
        for (int b = 0; b < GetBandCount(); ++b)
            bAllBands = bAllBands && pBandMask[b] != 0;
    if (m_strMainInputPowerSubsystem.IsEmpty() || (!m_bMultiInputPowerCalc && bAllBands))
        return SolveBySuperposition(bShowProgress);
    return SolveDirect(bShowProgress, pBandMask);
}

BOOL CHSEAResultData::SolveDirect(BOOL bShowProgress, const int* pBandMask) {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    if (!pModel)
        return FALSE;
    NotifyProjectViews(2003, pModel->GetModalEnergyGroup());
    // The solver matrix is the model's one working copy: it is made and solved with under the
    // cache lock, so that a solve of another result of the model on another thread waits.
    auto lock = CSEAModelData::Lock1WModalEnergies();
    // The result's own input powers; against a model other than the analytical one the updating
    // tools first rewrite them for the couples of the source (and may solve the bands with them).
    int nMultiple = ISystemContext::kMultipleInputPowersNone;
    if (m_bMultiInputPowerCalc && !dynamic_cast<CASEAModelData*>(pModel) && GetInputPower(FALSE))
        nMultiple = GetSystemContext().CreateMultipleInputPowers(this, pBandMask, GetBandCount());
    // Fetched after CreateMultipleInputPowers, which can have rewritten the powers.
    CHSEAVectorFunction* pInput = GetInputPower(TRUE);
    CHSEAMatrixFunction* pMatrix = GetSolverMatrix();
    CHSEAVectorFunction* pOutput = GetModalEnergy(TRUE);
    BOOL bResult = FALSE;
    // The bands were already solved by the updating tools, so the matrix solver is not run and
    // pMatrix may be null from here on.
    if (nMultiple == ISystemContext::kMultipleInputPowersSolved && pOutput) {
        bResult = TRUE;
    } else if (pInput && pMatrix && pOutput) {
        // The solver pairs the vectors' entries with the matrix rows by place. A result whose
        // table has another order than its model's now (a model merge takes the other model's
        // table) is solved over the model's order and takes its energies back by name.
        CHSEAVectorFunction* pSolveInput = pInput;
        // As long as these two equal pInput and pOutput the solver writes straight into the
        // result. A difference marks the copies, which have to be merged back and released below.
        CHSEAVectorFunction* pSolveOutput = pOutput;
        if (!SameNames(*m_pSubsystems, *pModel->GetSubsystemTable())) {
            pSolveInput = VectorOverTable(pModel->GetSubsystemTable(), pInput, kKindInputPower);
            pSolveOutput = VectorOverTable(pModel->GetSubsystemTable(), pOutput, kKindModalEnergy);
        }
        CCGMSolver solver(pMatrix, pSolveInput, pSolveOutput, FALSE);
        solver.SetTolerance(GetMatrixSolverTolerance());
        solver.SetProgressOptions(bShowProgress, 1, nullptr);
        if (pBandMask)
            solver.SetBandMask(pBandMask, GetBandCount());
        bResult = solver.Solve();
        // Written before bResult is tested, so that a failed solve leaves its log as well.
        WriteSolverErrorLog(&solver, "RESULT=%s,MODEL=%s", GetName().GetString(), pModel->GetName().GetString());
        if (pSolveOutput != pOutput) {
            // The energies are taken back whatever the solve returned, as they would be had the
            // solver written into pOutput itself. Only the copies are released; the result's own
            // vectors remain its children.
            pOutput->MergeValuesByName(pSolveOutput);
            pSolveInput->ExternalRelease();
            pSolveOutput->ExternalRelease();
        }
    }
    // A failed or cancelled solve leaves the bands marked for solving.
    if (bResult) {
        // All flags can go although a mask may have left bands out: GetBandsToSolve puts each band
        // flagged 1 into its mask.
        SetAllUpdateDataFlags(0);
        std::vector<std::uint64_t> stamps;
        // Stamped with the lock still held, so that the stamps describe the system just solved and
        // not one another thread has put into the working copy since.
        pModel->StampSolverMatrix(pMatrix ? pMatrix : GetSolverMatrix(), stamps);
        RecordSolvedStamps(stamps, pBandMask);
    }
    m_bMultiInputPowerCalc = TRUE;
    // Opened before the views are told, so that whatever they do in answer does not run under the
    // cache lock.
    lock.unlock();
    // The group announced as recomputed above is shown again, as a solve by superposition
    // shows it.
    if (C1WModalEnergyGroup* pGroup = pModel->FindModalEnergyGroup())
        NotifyProjectViews(2002, pGroup);
    return bResult;
}

BOOL CHSEAResultData::SolveBySuperposition(BOOL bShowProgress) {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    if (!pModel)
        return FALSE;
    CSolver solver;
    solver.SetModel(pModel);
    solver.SetResult(this);
    solver.SetShowProgress(bShowProgress);
    const BOOL bResult = solver.Solve();
    if (bResult) {
        SetAllUpdateDataFlags(0);
        std::vector<std::uint64_t> stamps;
        // Without a main subsystem the stamps stay empty. RecordSolvedStamps then drops the old
        // ones and still counts the solve, which is enough because GetBandsToSolve does not
        // compare stamps for such a result.
        if (!m_strMainInputPowerSubsystem.IsEmpty())
            pModel->GetSolveStamps(m_strMainInputPowerSubsystem, stamps);
        RecordSolvedStamps(stamps, nullptr);
    }
    m_bMultiInputPowerCalc = TRUE;
    return bResult;
}

// ---------------------------------------------------------------------------------------------
// Other

int CHSEAResultData::IsFreeOfNetworkViews() const {
    return GetSystemContext().IsShownInNetworkWindow(this) ? 0 : 1;
}

// Returns -1 when there is no energy vector or no such band, as distinct from 0 for a band without
// negative values. Energies 2, -1, 0 give 1. The table is emptied in either case, so old names
// never remain in it.
int CHSEAResultData::CountNegativeModalEnergies(int nBand, CHSEASubsystemTable* pTable) {
    if (pTable)
        pTable->RemoveAll();
    CHSEAVectorFunction* pEnergy = GetModalEnergy(FALSE);
    if (!pEnergy || nBand < 0 || nBand >= static_cast<int>(pEnergy->GetFrequencyCount()))
        return -1;
    int nCount = 0;
    for (UINT j = 0; j < pEnergy->GetSubsystemCount(); ++j)
        if (*pEnergy->GetValuePtr(nBand, static_cast<int>(j)) < 0.0) {
            ++nCount;
            if (pTable)
                pTable->Add(pEnergy->GetSubsystemName(static_cast<int>(j)));
        }
    return nCount;
}

// NoValue stands for a missing vector, band or subsystem; a returned 0 is therefore a real energy.
double CHSEAResultData::GetModalEnergyValue(LPCTSTR lpszName, int nBand) {
    CHSEAVectorFunction* pEnergy = GetModalEnergy(FALSE);
    if (!pEnergy || nBand < 0 || nBand >= static_cast<int>(pEnergy->GetFrequencyCount()))
        return CGfxCalc::NoValue;
    const int j = pEnergy->GetSubsystemIndex(lpszName);
    return j < 0 ? CGfxCalc::NoValue : *pEnergy->GetValuePtr(nBand, j);
}

BOOL CHSEAResultData::GetModalEnergies(LPCTSTR lpszName, double* pValues, int nCount) {
    CHSEAVectorFunction* pEnergy = GetModalEnergy(FALSE);
    // The caller's array must have exactly one place per band of the result. On FALSE nothing has
    // been written to it.
    if (!pEnergy || !pValues || nCount != GetBandCount() || nCount > static_cast<int>(pEnergy->GetFrequencyCount()))
        return FALSE;
    const int j = pEnergy->GetSubsystemIndex(lpszName);
    if (j < 0)
        return FALSE;
    for (int b = 0; b < nCount; ++b)
        pValues[b] = *pEnergy->GetValuePtr(b, j);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Value queries answered by the model

#define RESULT_FORWARD(call, none)                                                                          \
    CSEAModelData* pModel = GetSEAModelData(FALSE);                                                         \
    return pModel ? pModel->call : (none)

// The macro declares pModel and returns, so it has to be the whole body of a method. Its second
// argument is the answer when the model is gone: NoValue for a single value, 0 for a filled array,
// which is then left untouched, and null for a function or matrix.
double CHSEAResultData::GetDirectClf(LPCTSTR s, LPCTSTR r, int b) {
    RESULT_FORWARD(GetDirectClf(s, r, b), CGfxCalc::NoValue);
}
int CHSEAResultData::GetDirectClfs(LPCTSTR s, LPCTSTR r, double* p, int n) { RESULT_FORWARD(GetDirectClfs(s, r, p, n), 0); }
CHSEAClfFunction* CHSEAResultData::CreateDirectClfFunction(LPCTSTR s, LPCTSTR r) {
    RESULT_FORWARD(CreateDirectClfFunction(s, r), nullptr);
}
double CHSEAResultData::GetIntrinsicDlf(LPCTSTR s, int b) { RESULT_FORWARD(GetIntrinsicDlf(s, b), CGfxCalc::NoValue); }
int CHSEAResultData::GetIntrinsicDlfs(LPCTSTR s, double* p, int n) { RESULT_FORWARD(GetIntrinsicDlfs(s, p, n), 0); }
CHSEADlfFunction* CHSEAResultData::CreateIntrinsicDlfFunction(LPCTSTR s) {
    RESULT_FORWARD(CreateIntrinsicDlfFunction(s), nullptr);
}
double CHSEAResultData::GetTotalDlf(LPCTSTR s, int b) { RESULT_FORWARD(GetTotalDlf(s, b), CGfxCalc::NoValue); }
int CHSEAResultData::GetTotalDlfs(LPCTSTR s, double* p, int n) { RESULT_FORWARD(GetTotalDlfs(s, p, n), 0); }
CHSEADlfFunction* CHSEAResultData::CreateTotalDlfFunction(LPCTSTR s) { RESULT_FORWARD(CreateTotalDlfFunction(s), nullptr); }
double CHSEAResultData::GetModalDensity(LPCTSTR s, int b) { RESULT_FORWARD(GetModalDensity(s, b), CGfxCalc::NoValue); }
int CHSEAResultData::GetModalDensities(LPCTSTR s, double* p, int n) { RESULT_FORWARD(GetModalDensities(s, p, n), 0); }
double CHSEAResultData::GetWaveNumber(LPCTSTR s, int b) { RESULT_FORWARD(GetWaveNumber(s, b), CGfxCalc::NoValue); }
int CHSEAResultData::GetWaveNumbers(LPCTSTR s, double* p, int n) { RESULT_FORWARD(GetWaveNumbers(s, p, n), 0); }
CHSEAMatrixFunction* CHSEAResultData::GetEtaMatrix(BOOL bShow) { RESULT_FORWARD(GetEtaMatrix(bShow), nullptr); }
CHSEAVectorFunction* CHSEAResultData::GetModalDensityFunction(BOOL bShow) {
    RESULT_FORWARD(GetModalDensityFunction(bShow), nullptr);
}
CHSEAVectorFunction* CHSEAResultData::GetWaveNumberFunction(BOOL bShow) {
    RESULT_FORWARD(GetWaveNumberFunction(bShow), nullptr);
}
int CHSEAResultData::GetMaxClfs(LPCTSTR s, LPCTSTR r, double* p, int n) { RESULT_FORWARD(GetMaxClfs(s, r, p, n, FALSE), 0); }

#undef RESULT_FORWARD

// Without a model the output table is emptied, so that the caller does not take names from an
// earlier query for an answer.
void CHSEAResultData::GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable* pOutput, int nBand, BYTE nFlag) {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    if (pModel)
        pModel->GetConnectedSubsystems(lpszName, pOutput, nBand, nFlag);
    else if (pOutput)
        pOutput->RemoveAll();
}

BYTE CHSEAResultData::IsConnected(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    if (!pModel)
        return 0;
    const BYTE nCode = pModel->IsConnected(lpszSource, lpszReceiver, nBand);
    // Codes 16 and 17 stand only if a global CLF applies to the two names in their form with wave
    // sign; otherwise they become 0. Other codes pass unchanged.
    if (nCode != 16 && nCode != 17)
        return nCode;
    return IsGlobalClfApplicable(GetSystemContext().GetNameWithWaveSign(lpszSource), GetSystemContext().GetNameWithWaveSign(lpszReceiver)) ? nCode : 0;
}

BOOL CHSEAResultData::Recompute() {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    if (!pModel)
        return FALSE;
    // A model without connection information gets this result's table (its own names when the
    // result has no connection table either), so that solving never fails on it. Results of one
    // model are solved on several threads: the model's flags are written once.
    return pModel->RecomputeConnectionFlags(m_pConnectionTable ? m_pConnectionTable : pModel->GetSubsystemTable());
}

// ---------------------------------------------------------------------------------------------
// Band set changes

COctaveManager* CHSEAResultData::CopyBands(COctaveManager* pBands) {
    if (!pBands)
        return m_pBands;
    if (!m_pBands)
        return CHSEAData::CopyBands(pBands);
    std::vector<double> coming, leaving;
    // Without a difference the logs and flags stay as they are, so copying the same band set again
    // does not cause a new solve.
    if (!m_pBands->DiffBands(*pBands, coming, leaving))
        return m_pBands;
    struct Entry {
        double f;
        std::vector<std::unique_ptr<CErrorLog>> logs;
    };
    // The logs have to follow their frequency, not their band number. Going from 100, 200, 400 to
    // 200, 300, 400 keeps the entries 200 and 400, adds 300 without logs, and sorting puts it
    // between them.
    std::vector<Entry> entries;
    const int nOld = m_pBands->GetCount();
    // Makes sure there is a list for each old band before the loop moves them out by index.
    m_ErrorLogs.resize(static_cast<std::size_t>(nOld));
    for (int b = 0; b < nOld; ++b)
        entries.push_back({m_pBands->GetFrequency(b), std::move(m_ErrorLogs[static_cast<std::size_t>(b)])});
    // Runs from the back, so that erasing an entry does not shift the ones still to be looked at.
    for (std::size_t i = entries.size(); i-- > 0;)
        if (std::find(leaving.begin(), leaving.end(), entries[i].f) != leaving.end())
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    for (double f : coming)
        entries.push_back({f, {}});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.f < b.f; });
    m_ErrorLogs.clear();
    for (Entry& e : entries)
        m_ErrorLogs.push_back(std::move(e.logs));
    // Called after the entries were built, because it changes the band set from which their
    // frequencies were read.
    COctaveManager* pResult = CHSEAData::CopyBands(pBands);
    // Lists and flags always match the bands that are now there.
    m_ErrorLogs.resize(static_cast<std::size_t>(GetBandCount()));
    // Existing flags are all set to 1, since their band numbers may now mean other frequencies. An
    // empty list can stay empty: a band that has just come has no error log, and GetBandsToSolve
    // selects it for that.
    if (!m_UpdateDataFlags.empty())
        m_UpdateDataFlags.assign(static_cast<std::size_t>(GetBandCount()), 1);
    return pResult;
}

// ---------------------------------------------------------------------------------------------
// Error-log access

int CHSEAResultData::GetErrorLogCount(int nBand) const {
    if (nBand < 0 || nBand >= static_cast<int>(m_ErrorLogs.size()))
        return 0;
    return static_cast<int>(m_ErrorLogs[static_cast<std::size_t>(nBand)].size());
}

// The log stays owned by the result; the pointer is good until the band's list is reset. A wrong
// band needs no test of its own, as its count is 0.
CErrorLog* CHSEAResultData::GetErrorLog(int nBand, int i) const {
    if (i < 0 || i >= GetErrorLogCount(nBand))
        return nullptr;
    return m_ErrorLogs[static_cast<std::size_t>(nBand)][static_cast<std::size_t>(i)].get();
}

// For an empty list the index is -1, which GetErrorLog answers with null.
CErrorLog* CHSEAResultData::GetLastErrorLog(int nBand) const { return GetErrorLog(nBand, GetErrorLogCount(nBand) - 1); }

// Finds the first log of the band with the update number of pUpdateLog; a null pointer looks for
// number 0.
CErrorLog* CHSEAResultData::FindErrorLog(int nBand, CUpdateLog* pUpdateLog) const {
    const int nNumber = pUpdateLog ? pUpdateLog->GetUpdateNumber() : 0;
    for (int i = 0; i < GetErrorLogCount(nBand); ++i)
        if (CErrorLog* pLog = GetErrorLog(nBand, i); pLog->GetUpdateNumber() == nNumber)
            return pLog;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Archive

void CHSEAResultData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAData::Serialize(ar);
        ar << static_cast<DWORD>(m_nModelNumber) << static_cast<DWORD>(m_bAutoRecalc ? 1 : 0)
           << m_strMainInputPowerSubsystem;
        SerializeChildren(ar);
        // The number of lists is not written, because loading reads as many as the result has
        // bands. There must be exactly one per band here, or what follows in the archive would be
        // read out of step.
        m_ErrorLogs.resize(static_cast<std::size_t>(GetBandCount()));
        for (auto& logs : m_ErrorLogs) {
            ar << static_cast<DWORD>(logs.size());
            for (auto& pLog : logs)
                ar.WriteObject(pLog.get());
        }
        return;
    }
    CHSEAData::Serialize(ar);
    const UINT nSchema = ar.GetObjectSchema();
    // Reading the schema from the archive also resets it, so it is put back for the code that asks
    // again.
    ar.SetObjectSchema(nSchema);
    // An archive without a schema is read in the present layout, 23, the number given in
    // IMPLEMENT_SERIAL.
    const UINT nLayout = nSchema == static_cast<UINT>(-1) ? 23 : nSchema;
    FreeErrorLogs();
    m_LegacyNames.clear();
    m_strMainInputPowerSubsystem.Empty();
    if (nLayout <= 4) {
        for (int i = 0; i < 9; ++i) {
            DWORD nSkipped = 0;
            ar >> nSkipped;
        }
        // The old layouts grew step by step, and a field may be read only if its layout wrote it.
        // Layout 3 has the names, the four values, the merge flag and the time, but no copy flag.
        if (nLayout >= 2) {
            const DWORD nNames = ReadCheckedCount(ar, 1);
            for (DWORD i = 0; i < nNames; ++i) {
                CString strName;
                ar >> strName;
                m_LegacyNames.push_back(strName);
            }
            DWORD nLegacy = 0, nKeep = 0, nClf = 0, nDlf = 0;
            ar >> nLegacy >> nKeep >> nClf >> nDlf;
            m_nLegacyValue = static_cast<int>(nLegacy);
            m_bKeepClfReciprocity = static_cast<BOOL>(nKeep);
            m_nClfConstraint = static_cast<int>(nClf);
            m_nDlfConstraint = static_cast<int>(nDlf);
        }
        if (nLayout >= 3) {
            DWORD nMerge = 0, nTime = 0;
            ar >> nMerge >> nTime;
            m_bMergeGlobalClfs = static_cast<BOOL>(nMerge);
            m_CreationTime = CTime(static_cast<LONGLONG>(nTime));
        }
        if (nLayout >= 4) {
            DWORD nCopy = 0;
            ar >> nCopy;
            m_bSymmetricCopy = static_cast<BOOL>(nCopy);
        }
    } else {
        // From layout 5 on the model number comes first; layout 12 added the recalculation flag
        // and layout 13 the main subsystem. For older ones the flag keeps the value it had.
        DWORD nModel = 0;
        ar >> nModel;
        m_nModelNumber = static_cast<int>(nModel);
        if (nLayout >= 12) {
            DWORD nAuto = 0;
            ar >> nAuto;
            m_bAutoRecalc = nAuto != 0;
        }
        if (nLayout >= 13)
            ar >> m_strMainInputPowerSubsystem;
    }
    SerializeChildren(ar);
    m_SolvedStamps.clear();
    // With no stamps and this flag set, the first GetBandsToSolve for a result with a main
    // subsystem tests the stored energies against the model.
    m_bReadUnchecked = true;
    // The children read above are connected to the result's own table here, so that a column or
    // row of theirs means the same subsystem as in the result.
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = GetChild(i);
        if (auto* pContribution = DYNAMIC_DOWNCAST(CHSEAPowerContribution, pChild))
            pContribution->SetSubsystemTable(m_pSubsystems);
        else if (auto* pVector = DYNAMIC_DOWNCAST(CHSEAVectorFunction, pChild)) {
            // A CMultiVectorFunction also passes the cast to CHSEAVectorFunction, so it has to be
            // excluded by its class; it keeps the table it has.
            if (!pVector->IsKindOf(RUNTIME_CLASS(CMultiVectorFunction)))
                pVector->AttachSubsystemTable(m_pSubsystems);
        } else if (auto* pMatrix = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, pChild)) {
            pMatrix->AttachRowTable(m_pSubsystems);
            pMatrix->AttachColTable(m_pSubsystems);
        }
    }
    m_ErrorLogs.resize(static_cast<std::size_t>(GetBandCount()));
    // Layouts before 11 hold no logs. Their bands keep empty lists, for which GetBandsToSolve has
    // them solved again.
    if (nLayout >= 11) {
        for (auto& logs : m_ErrorLogs) {
            const DWORD nLogs = ReadCheckedCount(ar, 2);
            for (DWORD i = 0; i < nLogs; ++i)
                logs.emplace_back(static_cast<CErrorLog*>(ReadOwnedObject(ar, RUNTIME_CLASS(CErrorLog))));
        }
    }
    // These layouts do not store the main subsystem, so the first named source takes its place.
    // The name is still empty here, which makes GetInputSubsystems go by the powers, and these
    // exist only once the children have been read. Powers at C and D give C.
    if (nLayout >= 5 && nLayout <= 12) {
        CHSEASubsystemTable sources;
        GetInputSubsystems(&sources, TRUE);
        for (int i = 0; i < sources.GetCount(); ++i)
            if (!sources.GetName(i).IsEmpty()) {
                m_strMainInputPowerSubsystem = sources.GetName(i);
                break;
            }
    }
    m_UpdateDataFlags.clear();
    // Put back once more, as the objects read in between can have changed it.
    ar.SetObjectSchema(nSchema);
}

CHSEAResultData* CHSEAResultData::FromDispatch(IDispatch* pDispatch) {
    return DYNAMIC_DOWNCAST(CHSEAResultData, CMElement::FromDispatch(pDispatch));
}

// ---------------------------------------------------------------------------------------------
// CSolver

CSolver::CSolver() = default;
CSolver::~CSolver() = default;

int CSolver::Solve() {
    if (!m_pModel || !m_pResult)
        return 0;
    m_Sources.RemoveAll();
    m_pResult->GetInputSubsystems(&m_Sources, FALSE);
    // Solutions and shared stamps hold for one solve. Kept from an earlier one, they could refer
    // to vectors the model has dropped or to a system that has changed.
    m_Current.clear();
    m_SharedStamps.clear();
    // The sum is formed only after all sources are solved. Without any source both steps succeed
    // and the energies end as zero.
    if (!SolveSources() || !Superpose())
        return 0;
    NotifyProjectViews(2002, m_pModel->GetModalEnergyGroup());
    return 1;
}

int CSolver::SolveSources() {
    const int nSources = m_Sources.GetCount();
    // Without a progress window to show per source, the sources of a model that solves them
    // all with its own loss-factor matrix are solved together.
    if (!m_nShowProgress && nSources > 1) {
        const int nJoint = SolveSourcesTogether();
        // A negative answer means the sources cannot share a matrix and are solved one by one
        // below; 0 and 1 are final.
        if (nJoint >= 0)
            return nJoint;
    }
    if (m_nShowProgress) {
        GetSystemContext().SetMainProgressRange(0, nSources);
        GetSystemContext().BeginMainProgress();
    }
    for (int i = 0; i < nSources; ++i) {
        const CString strSource = m_Sources.GetName(i);
        if (m_nShowProgress) {
            CString strText;
            strText.Format("Calculating [%s]...", strSource.GetString());
            GetSystemContext().SetMainProgressText(strText);
            GetSystemContext().StepMainProgress();
        }
        if (!SolveSource(strSource)) {
            // The first source that fails ends the solve, and the progress display has to be
            // closed on this way out too.
            if (m_nShowProgress)
                GetSystemContext().EndMainProgress();
            return 0;
        }
    }
    if (m_nShowProgress)
        GetSystemContext().EndMainProgress();
    return 1;
}

int CSolver::SolveSource(const CString& strSource) {
    if (strSource.IsEmpty() || !m_pModel)
        return 0;
    // Two names are in use: the bare one selects the solver matrix and its stamps, while the full
    // one with wave suffix names the source in the cache and in the input vector.
    CString strBare = strSource;
    CGfxUtil::RemoveWaveSuffix(strBare);
    std::vector<std::uint64_t> stamps;
    std::vector<int> stale;
    int nStale = 0;
    {
        auto lock = CSEAModelData::Lock1WModalEnergies();
        StampsFor(strBare, stamps);
        CHSEAVectorFunction* pCached = m_pModel->Find1WModalEnergyBands(strSource, stamps, stale, nStale);
        // Empty stamps offer nothing to compare, so a cached vector is not accepted on them. The
        // lock ends with this block, and the temporary result below is made without it.
        if (pCached && nStale == 0 && !stamps.empty()) {
            m_Current.emplace_back(strSource, pCached);
            return 1;
        }
    }
    // The temporary result is made for the model without a parent; it never joins the tree.
    auto* pUnit = new CHSEAResultData(m_pModel, strSource, strSource, nullptr);
    // Gives the temporary result back on each return below. It is declared before the second lock,
    // so the lock opens first and the release follows.
    struct Release {
        CHSEAResultData* p;
        ~Release() { p->ExternalRelease(); }
    } release{pUnit};
    if (!pUnit->SetUnitInputPower(strSource))
        return 0;
    // The solver matrix is the model's one working copy: it is made, stamped and solved with
    // under the cache lock, so that a solve of another source of the model on another thread
    // waits. Only the bands whose system changed are solved again.
    auto lock = CSEAModelData::Lock1WModalEnergies();
    CHSEAMatrixFunction* pMatrix = m_pModel->GetSolverMatrix(strBare);
    CHSEAVectorFunction* pInput = pUnit->GetInputPower(FALSE);
    CHSEAVectorFunction* pEnergy = pUnit->GetModalEnergy(FALSE);
    if (!pMatrix || !pInput || !pEnergy)
        return 0;
    StampsFor(strBare, stamps, pMatrix);
    // Another thread may have solved the source meanwhile.
    if (CHSEAVectorFunction* pCached = m_pModel->Find1WModalEnergyBands(strSource, stamps, stale, nStale);
        pCached && nStale == 0) {
        m_Current.emplace_back(strSource, pCached);
        return 1;
    }
    CCGMSolver solver(pMatrix, pInput, pEnergy, FALSE);
    solver.SetTolerance(GetMatrixSolverTolerance());
    // A solve shown to the user gets the band progress window, whose Cancel ends it.
    solver.SetProgressOptions(m_nShowProgress, 1, nullptr);
    // stale comes from the second look into the cache, made under the lock now held, so bands
    // another thread has solved meanwhile are left out.
    solver.SetBandMask(stale.data(), static_cast<int>(stale.size()));
    const BOOL bSolved = solver.Solve();
    WriteSolverErrorLog(&solver, "RESULT=%s,MODEL=%s", pUnit->GetName().GetString(), m_pModel->GetName().GetString());
    if (!bSolved)
        return 0;
    // pEnergy holds new values for the stale bands only, hence the mask goes along. m_Current must
    // take the model's vector returned here, because pEnergy goes with the temporary result.
    CHSEAVectorFunction* pCached = m_pModel->Store1WModalEnergyBands(strSource, pEnergy, stamps, stale);
    if (!pCached)
        return 0;
    m_Current.emplace_back(strSource, pCached);
    return 1;
}

int CSolver::SolveSourcesTogether() {
    // Under the cache lock throughout, as a source's solve is: another thread's solve of a
    // source of the model waits.
    auto lock = CSEAModelData::Lock1WModalEnergies();
    CHSEAMatrixFunction* pShared = m_pModel->GetEtaMatrix(FALSE);
    // A source that still needs solving; its units are the half-open range from nFirstUnit to
    // nEndUnit in the joint solve.
    struct CPending {
        CString strSource;
        std::vector<std::uint64_t> stamps;
        std::vector<int> stale;
        int nFirstUnit = 0;
        int nEndUnit = 0;
    };
    std::vector<CPending> pending;
    // Collected apart from m_Current, so that a return of -1 halfway leaves m_Current untouched
    // for the solve one by one.
    std::vector<std::pair<CString, CHSEAVectorFunction*>> current;
    for (int i = 0; i < m_Sources.GetCount(); ++i) {
        CPending p;
        p.strSource = m_Sources.GetName(i);
        if (p.strSource.IsEmpty())
            return -1;
        const CString strBare = CGfxUtil::WithoutWaveSuffix(p.strSource);
        CHSEAMatrixFunction* pMatrix = m_pModel->GetSolverMatrix(strBare);
        if (!pMatrix || pMatrix != pShared)
            return -1;  // each source has a matrix of its own: solved one by one
        StampsFor(strBare, p.stamps, pMatrix);
        int nStale = 0;
        CHSEAVectorFunction* pCached = m_pModel->Find1WModalEnergyBands(p.strSource, p.stamps, p.stale, nStale);
        if (pCached && nStale == 0 && !p.stamps.empty())
            current.emplace_back(p.strSource, pCached);
        else
            pending.push_back(std::move(p));
    }
    m_Current.insert(m_Current.end(), current.begin(), current.end());
    if (pending.empty())
        return 1;
    // The temporary result is made for the model without a parent; it never joins the tree.
    // Its input and energy vectors give the shape of each source's 1 W solve.
    auto* pUnit = new CHSEAResultData(m_pModel, pending.front().strSource, pending.front().strSource, nullptr);
    struct Release {
        CHSEAResultData* p;
        ~Release() { p->ExternalRelease(); }
    } release{pUnit};
    CHSEAVectorFunction* pInput = pUnit->GetInputPower(FALSE);
    CHSEAVectorFunction* pEnergy = pUnit->GetModalEnergy(FALSE);
    if (!pInput || !pEnergy)
        return 0;
    // One band of the solve for each stale band of each source, 1 W at the source, solved with
    // the matrix band; a source unknown to the vectors ends the sources at it, as it fails its
    // own solve.
    const int nBands = static_cast<int>(pInput->GetFrequencyCount());
    // Two parallel lists with one entry per unit. A source at place 2 with stale bands 1, 0, 1 and
    // one at place 5 with 0, 1, 0 give matrixBands 0, 2, 1 and places 2, 2, 5; their ranges are 0
    // to 2 and 2 to 3.
    std::vector<int> places, matrixBands;
    std::size_t nKnown = 0;
    for (CPending& p : pending) {
        const int nPlace = pInput->GetSubsystemIndex(p.strSource);
        if (nPlace < 0)
            break;
        p.nFirstUnit = static_cast<int>(matrixBands.size());
        for (int b = 0; b < nBands; ++b)
            if (static_cast<std::size_t>(b) >= p.stale.size() || p.stale[static_cast<std::size_t>(b)]) {
                matrixBands.push_back(b);
                places.push_back(nPlace);
            }
        p.nEndUnit = static_cast<int>(matrixBands.size());
        ++nKnown;
    }
    const UINT nUnits = static_cast<UINT>(matrixBands.size());
    auto* pUnitsIn = new CHSEAVectorFunction("", pInput->GetSubsystemTable(), nUnits, nullptr, kKindInputPower);
    auto* pUnitsOut = new CHSEAVectorFunction("", pEnergy->GetSubsystemTable(), nUnits, nullptr, kKindModalEnergy);
    // Declared last, so the two vectors are released before the temporary result whose tables they
    // were built over, and all three before the lock opens.
    struct ReleaseVectors {
        CHSEAVectorFunction* a;
        CHSEAVectorFunction* b;
        ~ReleaseVectors() {
            a->ExternalRelease();
            b->ExternalRelease();
        }
    } releaseVectors{pUnitsIn, pUnitsOut};
    for (UINT u = 0; u < nUnits; ++u) {
        const double f = *pInput->GetFrequencyPtr(static_cast<UINT>(matrixBands[u]));
        *pUnitsIn->GetFrequencyPtr(u) = *pUnitsOut->GetFrequencyPtr(u) = f;
        *pUnitsIn->GetValuePtr(static_cast<int>(u), places[u]) = 1.0;
    }
    CCGMSolver solver(pShared, pUnitsIn, pUnitsOut, FALSE);
    solver.SetTolerance(GetMatrixSolverTolerance());
    solver.SetProgressOptions(0, 1, nullptr);
    // Vector band u is solved with matrix band matrixBands[u]. Without this list the solver could
    // not tell that several units belong to one band of the matrix.
    solver.SetMatrixBands(matrixBands);
    const BOOL bSolved = nUnits == 0 || solver.Solve();
    // The bands below this end have results even if the solve stopped early. With an end of 2 in
    // the example above, the first source is stored and the second makes the call fail.
    const int nStored = nUnits == 0 ? 0 : solver.GetStoredBandEnd();
    const UINT nSubsystems = pEnergy->GetSubsystemCount();
    for (std::size_t i = 0; i < nKnown; ++i) {
        const CPending& p = pending[i];
        WriteSolverErrorLogBands(&solver, p.nFirstUnit, p.nEndUnit, "RESULT=%s,MODEL=%s", p.strSource.GetString(),
                                 m_pModel->GetName().GetString());
        if (p.nEndUnit > nStored)
            return 0;
        // pEnergy is reused for all sources, so its other bands may still hold values of the
        // source before. The stale mask given to the store call keeps those out of the cache.
        for (int u = p.nFirstUnit; u < p.nEndUnit; ++u)
            if (nSubsystems > 0)
                std::copy_n(pUnitsOut->GetBandValues(u), nSubsystems,
                            pEnergy->GetValuePtr(matrixBands[static_cast<std::size_t>(u)], 0));
        CHSEAVectorFunction* pCached = m_pModel->Store1WModalEnergyBands(p.strSource, pEnergy, p.stamps, p.stale);
        if (!pCached)
            return 0;
        m_Current.emplace_back(p.strSource, pCached);
    }
    // Fails also when a source was unknown to the vectors, although the sources ahead of it have
    // been stored and can be reused by a later solve.
    return bSolved && nKnown == pending.size() ? 1 : 0;
}

// Needs the cache lock, which its callers hold, since it works on the model's one matrix. Without
// pMatrix it gets the matrix for the bare name itself.
void CSolver::StampsFor(const CString& strBare, std::vector<std::uint64_t>& stamps, CHSEAMatrixFunction* pMatrix) {
    if (!pMatrix)
        pMatrix = m_pModel->GetSolverMatrix(strBare);
    // A model that solves every source with its own loss-factor matrix has one set of stamps
    // for all sources of this solve.
    const bool bShared = pMatrix && pMatrix == m_pModel->GetEtaMatrix(FALSE);
    if (bShared && !m_SharedStamps.empty()) {
        stamps = m_SharedStamps;
        return;
    }
    // Reached for a matrix of the source's own, which is stamped on each call, and the first time
    // for the shared one, whose stamps are then kept until Solve clears them.
    m_pModel->StampSolverMatrix(pMatrix, stamps);
    if (bShared)
        m_SharedStamps = stamps;
}

// place[j] becomes the index in pUnit of the subsystem at j in pEnergy, or -1 if it has none.
// Energies over A, B, C and a unit over A, C give 0, -1, 1.
void CSolver::MatchSubsystems(CHSEAVectorFunction* pEnergy, CHSEAVectorFunction* pUnit, std::vector<int>& place) {
    const int nSubsystems = static_cast<int>(pEnergy->GetSubsystemCount());
    const int nUnitSubsystems = static_cast<int>(pUnit->GetSubsystemCount());
    place.assign(static_cast<std::size_t>(nSubsystems), -1);
    std::unordered_map<CString, int> unitIndex;
    for (int j = 0; j < nSubsystems; ++j) {
        const CString strName = pEnergy->GetSubsystemName(j);
        if (j < nUnitSubsystems && pUnit->GetSubsystemName(j) == strName) {
            place[static_cast<std::size_t>(j)] = j;
            continue;
        }
        // The look-up is built at the first name out of place, so equal orders cost no map. It is
        // filled from the back, which leaves the lowest index for a name that occurs twice.
        if (unitIndex.empty())
            for (int k = nUnitSubsystems; k-- > 0;)
                unitIndex[pUnit->GetSubsystemName(k)] = k;
        if (const auto it = unitIndex.find(strName); it != unitIndex.end())
            place[static_cast<std::size_t>(j)] = it->second;
    }
}

int CSolver::Superpose() {
    CHSEAVectorFunction* pEnergy = m_pResult->GetModalEnergy(FALSE);
    CHSEAVectorFunction* pInput = m_pResult->GetInputPower(FALSE);
    if (!pEnergy)
        return 0;
    const int nBands = static_cast<int>(pEnergy->GetFrequencyCount());
    const int nSubsystems = static_cast<int>(pEnergy->GetSubsystemCount());
    // The loop below adds to the energies, so they have to start from zero or the former solution
    // would be counted in.
    pEnergy->ClearValues();
    // The cached vectors are read under the cache lock, so that another thread's solve cannot
    // change the group meanwhile.
    auto lock = CSEAModelData::Lock1WModalEnergies();
    std::vector<int> place;
    // The table and count for which place was filled. The starting values match no vector, so the
    // first source with power data fills it.
    const CHSEASubsystemTable* pPlaceTable = nullptr;
    int nPlaceCount = -1;
    for (int i = 0; i < m_Sources.GetCount(); ++i) {
        const CString strSource = m_Sources.GetName(i);
        // The solution made current for the source, while it is still in the model's cache.
        CHSEAVectorFunction* pUnit = nullptr;
        // The lock was open since the sources were solved, and the cache may have dropped a
        // vector. The pointer is therefore looked up in the group before it is used, and if it is
        // gone the cache is searched by name.
        C1WModalEnergyGroup* pGroup = m_pModel->FindModalEnergyGroup();
        for (const auto& [strName, pVector] : m_Current)
            if (strName == strSource && pGroup && pGroup->GetChildList().FindIndex(pVector) >= 0)
                pUnit = pVector;
        if (!pUnit)
            pUnit = m_pModel->Find1WModalEnergy(strSource);
        if (!pUnit)
            return 0;
        const int s = pInput ? pInput->GetSubsystemIndex(strSource) : -1;
        // A source that the input vector does not know, or a result without one, has no power to
        // weight the solution with and adds nothing.
        if (s < 0)
            continue;
        // The 1 W solution is over the model's table, which can have another order than the
        // result's (a model merge takes the other model's table): subsystems meet by name.
        // The common case of one order is checked name by name without a look-up; solutions
        // over one table share the places.
        const int nUnitSubsystems = static_cast<int>(pUnit->GetSubsystemCount());
        if (pUnit->GetSubsystemTable() != pPlaceTable || nUnitSubsystems != nPlaceCount || !pPlaceTable) {
            pPlaceTable = pUnit->GetSubsystemTable();
            nPlaceCount = nUnitSubsystems;
            MatchSubsystems(pEnergy, pUnit, place);
        }
        // Bands are paired by number, so the loop ends at the shorter of the two vectors.
        const int nUnitBands = std::min(nBands, static_cast<int>(pUnit->GetFrequencyCount()));
        for (int b = 0; b < nUnitBands; ++b) {
            const double w = *pInput->GetValuePtr(b, s);
            if (w == 0.0)
                continue;
            double* e = pEnergy->GetValuePtr(b, 0);
            const double* u = pUnit->GetValuePtr(b, 0);
            // The energies are linear in the input power, so scaled 1 W solutions may be summed. A
            // source of 0.5 W with 0.2 per watt adds 0.1, and another of 2 W with 0.05 adds 0.1
            // more, in total 0.2. A subsystem the unit solution lacks gets nothing from it.
            for (int j = 0; j < nSubsystems; ++j)
                if (const int k = place[static_cast<std::size_t>(j)]; k >= 0)
                    e[j] += w * u[k];
        }
    }
    return 1;
}
