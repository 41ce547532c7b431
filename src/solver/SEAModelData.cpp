/*
 * Holds an SEA model as a loss matrix M with modal densities and wave numbers per band, and
 * derives loss factors, mode counts and connection flags from them. M carries loss factors
 * multiplied by modal density, so the read-outs divide by the density of the column subsystem. The
 * spectrum builders call these read-outs and store the results in child functions of the model.
 * Matrix and vectors are laid out by the model's one subsystem table, so copying and reading
 * settle the table before the values. Text and archive are read in the order in which they are
 * written.
 */
#include "solver/SEAModelData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SolveStamp.h"
#include "core/SystemContext.h"
#include "core/TvDataList.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"
#include "solver/ModClf.h"

// The archive carries layout number 71, and VERSIONABLE_SCHEMA lets Serialize read lower numbers
// itself instead of having them refused. Whoever raises the number also has to raise the 71 that
// Serialize takes when no schema is set.
IMPLEMENT_SERIAL(CSEAModelData, CHSEAData, VERSIONABLE_SCHEMA | 71)

namespace {

// Marks a missing result. It is an ordinary double that callers compare with ==, so it must be
// passed on unchanged and never enter a calculation.
constexpr double kModelNoValue = CGfxCalc::NoValue;
// Turns a bandwidth in Hz into rad/s, the unit that the modal densities are counted by.
constexpr double kModel2Pi = 6.28318530717959;
// Format texts for the names of new spectrum functions: the CLF text takes two subsystem names,
// the two DLF texts take one.
constexpr UINT IDS_CLF_FUNCTION_NAME = 8013;
constexpr UINT IDS_INTRINSIC_DLF_NAME_SEAModelData = 8014;
constexpr UINT IDS_TOTAL_DLF_NAME_SEAModelData = 8015;

// Shows a message on each call, so the loss factor read-outs are not suited to probing whether a
// name exists. The density and wave number read-outs stay silent instead.
void ReportUnknownName(LPCTSTR lpszName) { ShowSolverMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszName); }

// Clears the caller's pointer before the reference is given back, so code that runs during the
// release cannot reach the dying element through it. A null pointer is accepted, which lets
// cleanup code pass elements that were never made.
template <class T> void ReleaseModelElement(T*& p) {
    T* q = p;
    p = nullptr;
    if (q)
        q->ExternalRelease();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CSEAModelData::CSEAModelData() { Construct(); }

CSEAModelData::CSEAModelData(LPCTSTR lpszName, CMElement* pParent, int nID, COctaveManager* pBands)
    : CHSEAData(lpszName, nID, pParent, pBands) {
    Construct();
}

// Both constructors come through here, because the CLF modifier queries and Serialize use
// m_pModClfList without a null check.
void CSEAModelData::Construct() {
    m_pModClfList = std::make_unique<CModClfList>();
    m_pTreeRoot = new CTreeNode("ROOT", "");
}

CSEAModelData::~CSEAModelData() {
    // The window goes first, while the logs it lists are still alive. The logs are then told that
    // their model is going before the references are dropped, since a log held elsewhere outlives
    // the model.
    CloseUpdateLogDlg();
    CUpdateLog::OwnerModelDestroyed(this);
    // The logs are reference counted: a client may still hold one.
    for (CUpdateLog* pLog : m_UpdateLogs)
        pLog->ExternalRelease();
    m_UpdateLogs.clear();
    FreeSolverMatrix();
    if (m_pModClfList)
        m_pModClfList->RemoveAll();
    ReleaseModelElement(m_pTreeRoot);
}

void CSEAModelData::FreeSolverMatrix() { ReleaseModelElement(m_pSolverMatrix); }

// Returns the model's own entry without adding a reference; a caller that keeps the log longer
// than the model does needs one of its own. An index outside the list gives null.
CUpdateLog* CSEAModelData::GetUpdateLog(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetUpdateLogCount())
        return nullptr;
    return m_UpdateLogs[static_cast<std::size_t>(nIndex)];
}

// Takes no lock itself. A caller that may run beside GetModalEnergyGroup has to hold the 1 W lock,
// because that method can add a child during the walk.
C1WModalEnergyGroup* CSEAModelData::FindModalEnergyGroup() {
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = GetChild(i);
        // Found by its class, not by its name: the name is a text of the loaded language.
        if (pChild->GetID() == kKindModalEnergyGroup && pChild->IsKindOf(RUNTIME_CLASS(C1WModalEnergyGroup)))
            return static_cast<C1WModalEnergyGroup*>(pChild);
    }
    return nullptr;
}

C1WModalEnergyGroup* CSEAModelData::GetModalEnergyGroup() {
    // The search and the creation happen under one lock. Otherwise two threads could both find no
    // group and each add one.
    auto lock = Lock1WModalEnergies();
    if (C1WModalEnergyGroup* pGroup = FindModalEnergyGroup())
        return pGroup;
    auto* pGroup = new C1WModalEnergyGroup(this);
    AddChild(pGroup);
    return pGroup;
}

// ---------------------------------------------------------------------------------------------
// Read-outs

namespace {

// Loss factors of one band from the loss matrix M and the modal densities n: a subsystem
// without modes has no loss factor.
double PerMode(double dValue, double dDensity) { return dDensity == 0.0 ? kModelNoValue : dValue / dDensity; }

// Row t is the receiver and column s the source. Couplings stand in M with a negative sign, so the
// value is negated before the division by the source's density: M(t,s) = -0.003 with n = 0.5 gives
// a CLF of 0.006.
double DirectClfAt(CHSEAMatrixFunction* M, CHSEAVectorFunction* n, int k, int t, int s) {
    return PerMode(-*M->GetValuePtr(k, t, s), *n->GetValuePtr(k, s));
}

// Summing a column cancels the couplings, since the diagonal holds the total loss and the other
// rows hold the couplings with a negative sign. With n = 0.5 and a column of 0.010, -0.003 and
// -0.001, the sum 0.006 gives an intrinsic DLF of 0.012.
double IntrinsicDlfAt(CHSEAMatrixFunction* M, CHSEAVectorFunction* n, int k, int c) {
    double dSum = 0.0;
    const int nRows = static_cast<int>(M->GetRowCount());
    for (int r = 0; r < nRows; ++r)
        dSum += *M->GetValuePtr(k, r, c);
    return PerMode(dSum, *n->GetValuePtr(k, c));
}

// The diagonal holds the intrinsic loss plus all the losses to other subsystems. In a column of
// 0.010, -0.003 and -0.001 with n = 0.5 the total is 0.020, which is the intrinsic 0.012 plus the
// CLFs 0.006 and 0.002.
double TotalDlfAt(CHSEAMatrixFunction* M, CHSEAVectorFunction* n, int k, int i) {
    return PerMode(*M->GetValuePtr(k, i, i), *n->GetValuePtr(k, i));
}

}  // namespace

// A missing matrix counts as zero bands, so a band check against this result turns every band
// away.
int CSEAModelData::GetMatrixBandCount(CHSEAMatrixFunction* pMatrix) {
    return pMatrix ? static_cast<int>(pMatrix->GetFrequencyCount()) : 0;
}

// Both pointers are assigned even when the result is false, and either may then be null. Callers
// must look at the result before they use one of them.
BOOL CSEAModelData::FetchMatrixAndDensity(CHSEAMatrixFunction*& pMatrix, CHSEAVectorFunction*& pDensity) {
    pDensity = GetModalDensityFunction(TRUE);
    pMatrix = GetEtaMatrix(TRUE);
    return pMatrix && pDensity;
}

// The source is looked up among the columns and the receiver among the rows; swapping them would
// give the coupling of the opposite direction. A band out of range gives no value silently, while
// an unknown name is also reported.
double CSEAModelData::GetDirectClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    CHSEAMatrixFunction* M;
    CHSEAVectorFunction* n;
    if (!FetchMatrixAndDensity(M, n))
        return kModelNoValue;
    if (nBand < 0 || nBand >= GetMatrixBandCount(M))
        return kModelNoValue;
    const int s = M->GetColIndex(lpszSource);
    if (s < 0) {
        ReportUnknownName(lpszSource);
        return kModelNoValue;
    }
    const int t = M->GetRowIndex(lpszReceiver);
    if (t < 0) {
        ReportUnknownName(lpszReceiver);
        return kModelNoValue;
    }
    // The column index is used for the density vector as well, so matrix and vector have to list
    // the subsystems in the same order. This test only keeps the index and the band inside the
    // vector.
    if (s >= static_cast<int>(n->GetSubsystemCount()) || nBand >= static_cast<int>(n->GetFrequencyCount()))
        return kModelNoValue;
    return DirectClfAt(M, n, nBand, t, s);
}

// Fills bands 0 to nCount - 1; pValues needs room for nCount values. Every check comes before the
// first write, so a result of 0 leaves the caller's buffer as it was.
int CSEAModelData::GetDirectClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount) {
    CHSEAMatrixFunction* M;
    CHSEAVectorFunction* n;
    if (!FetchMatrixAndDensity(M, n) || !pValues)
        return 0;
    if (nCount > GetMatrixBandCount(M) || nCount > static_cast<int>(n->GetFrequencyCount()))
        return 0;
    const int s = M->GetColIndex(lpszSource);
    if (s < 0) {
        ReportUnknownName(lpszSource);
        return 0;
    }
    const int t = M->GetRowIndex(lpszReceiver);
    if (t < 0) {
        ReportUnknownName(lpszReceiver);
        return 0;
    }
    if (s >= static_cast<int>(n->GetSubsystemCount()))
        return 0;
    for (int k = 0; k < nCount; ++k)
        pValues[k] = DirectClfAt(M, n, k, t, s);
    return 1;
}

// The band is tested before the name, so a band out of range ends the call without a message even
// if the name is unknown too.
double CSEAModelData::GetIntrinsicDlf(LPCTSTR lpszSubsystem, int nBand) {
    CHSEAMatrixFunction* M;
    CHSEAVectorFunction* n;
    if (!FetchMatrixAndDensity(M, n))
        return kModelNoValue;
    if (nBand < 0 || nBand >= GetMatrixBandCount(M) || nBand >= static_cast<int>(n->GetFrequencyCount()))
        return kModelNoValue;
    const int c = M->GetColIndex(lpszSubsystem);
    if (c < 0) {
        ReportUnknownName(lpszSubsystem);
        return kModelNoValue;
    }
    if (c >= static_cast<int>(n->GetSubsystemCount()))
        return kModelNoValue;
    return IntrinsicDlfAt(M, n, nBand, c);
}

// Refuses the whole request when nCount exceeds the bands of the matrix or of the densities; it
// does not fill a shorter part.
int CSEAModelData::GetIntrinsicDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount) {
    CHSEAMatrixFunction* M;
    CHSEAVectorFunction* n;
    if (!FetchMatrixAndDensity(M, n) || !pValues)
        return 0;
    if (nCount > GetMatrixBandCount(M) || nCount > static_cast<int>(n->GetFrequencyCount()))
        return 0;
    const int c = M->GetColIndex(lpszSubsystem);
    if (c < 0) {
        ReportUnknownName(lpszSubsystem);
        return 0;
    }
    if (c >= static_cast<int>(n->GetSubsystemCount()))
        return 0;
    for (int k = 0; k < nCount; ++k)
        pValues[k] = IntrinsicDlfAt(M, n, k, c);
    return 1;
}

// A missing matrix or density vector and a band out of range give 0.0 here, while an unknown name
// or a density of 0 gives kModelNoValue. Callers have to tell these two results apart.
double CSEAModelData::GetTotalDlf(LPCTSTR lpszSubsystem, int nBand) {
    CHSEAMatrixFunction* M;
    CHSEAVectorFunction* n;
    if (!FetchMatrixAndDensity(M, n))
        return 0.0;
    if (nBand < 0 || nBand >= GetMatrixBandCount(M) || nBand >= static_cast<int>(n->GetFrequencyCount()))
        return 0.0;
    const int i = M->GetColIndex(lpszSubsystem);
    if (i < 0) {
        ReportUnknownName(lpszSubsystem);
        return kModelNoValue;
    }
    // The one index serves as row and column of the diagonal element and as place in the density
    // vector. It was found among the columns, so the other two ranges are tested here.
    if (i >= static_cast<int>(n->GetSubsystemCount()) || i >= static_cast<int>(M->GetRowCount()))
        return kModelNoValue;
    return TotalDlfAt(M, n, nBand, i);
}

int CSEAModelData::GetTotalDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount) {
    CHSEAMatrixFunction* M;
    CHSEAVectorFunction* n;
    if (!FetchMatrixAndDensity(M, n) || !pValues)
        return 0;
    if (nCount > GetMatrixBandCount(M) || nCount > static_cast<int>(n->GetFrequencyCount()))
        return 0;
    const int i = M->GetColIndex(lpszSubsystem);
    if (i < 0) {
        ReportUnknownName(lpszSubsystem);
        return 0;
    }
    if (i >= static_cast<int>(n->GetSubsystemCount()) || i >= static_cast<int>(M->GetRowCount()))
        return 0;
    for (int k = 0; k < nCount; ++k)
        pValues[k] = TotalDlfAt(M, n, k, i);
    return 1;
}

namespace {

// A value of a vector child by subsystem name: no message for an unknown name; bands outside
// the vector give no value.
double VectorValue(CHSEAVectorFunction* pVector, LPCTSTR lpszSubsystem, int nBand) {
    if (!pVector)
        return kModelNoValue;
    const int i = pVector->GetSubsystemIndex(lpszSubsystem);
    if (i < 0 || nBand < 0 || nBand >= static_cast<int>(pVector->GetFrequencyCount()))
        return kModelNoValue;
    return *pVector->GetValuePtr(nBand, i);
}

// Either all nCount values are written and 1 is returned, or nothing is written and the result is
// 0. GetModeCounts relies on this when it scales the buffer in place.
int VectorValues(CHSEAVectorFunction* pVector, LPCTSTR lpszSubsystem, double* pValues, int nCount) {
    if (!pVector || !pValues)
        return 0;
    const int i = pVector->GetSubsystemIndex(lpszSubsystem);
    if (i < 0 || nCount > static_cast<int>(pVector->GetFrequencyCount()))
        return 0;
    for (int k = 0; k < nCount; ++k)
        pValues[k] = *pVector->GetValuePtr(k, i);
    return 1;
}

}  // namespace

double CSEAModelData::GetModalDensity(LPCTSTR lpszSubsystem, int nBand) {
    return VectorValue(GetModalDensityFunction(TRUE), lpszSubsystem, nBand);
}

int CSEAModelData::GetModalDensities(LPCTSTR lpszSubsystem, double* pValues, int nCount) {
    return VectorValues(GetModalDensityFunction(TRUE), lpszSubsystem, pValues, nCount);
}

double CSEAModelData::GetWaveNumber(LPCTSTR lpszSubsystem, int nBand) {
    return VectorValue(GetWaveNumberFunction(TRUE), lpszSubsystem, nBand);
}

int CSEAModelData::GetWaveNumbers(LPCTSTR lpszSubsystem, double* pValues, int nCount) {
    return VectorValues(GetWaveNumberFunction(TRUE), lpszSubsystem, pValues, nCount);
}

// The modal density counts modes per rad/s, so the bandwidth in Hz is multiplied by 2π first. A
// band from 900 to 1100 Hz with n = 0.05 has 200 · 6.2832 · 0.05, about 62.8 modes.
double CSEAModelData::GetModeCount(LPCTSTR lpszSubsystem, int nBand) {
    const double n = VectorValue(GetModalDensityFunction(TRUE), lpszSubsystem, nBand);
    COctaveManager* pBands = GetOctaveManager();
    // The marker for a missing density has to be caught before the multiplication, which would
    // turn it into an ordinary looking count. A negative band has already become that marker in
    // VectorValue.
    if (n == kModelNoValue || !pBands || nBand >= pBands->GetCount())
        return kModelNoValue;
    return (pBands->GetUpperFrequency(nBand) - pBands->GetLowerFrequency(nBand)) * kModel2Pi * n;
}

int CSEAModelData::GetModeCounts(LPCTSTR lpszSubsystem, double* pValues, int nCount) {
    COctaveManager* pBands = GetOctaveManager();
    if (!pBands || nCount > pBands->GetCount())
        return 0;
    // The caller's buffer first receives the densities, and the loop below then replaces each one
    // by its mode count. No second buffer is needed.
    if (!VectorValues(GetModalDensityFunction(TRUE), lpszSubsystem, pValues, nCount))
        return 0;
    for (int k = 0; k < nCount; ++k)
        pValues[k] = (pBands->GetUpperFrequency(k) - pBands->GetLowerFrequency(k)) * kModel2Pi * pValues[k];
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Spectrum builders

CHSEAClfFunction* CSEAModelData::CreateDirectClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    // Null names become empty strings, so the comparison and the formatting below are defined for
    // them. Equal names are turned away because a subsystem has no coupling with itself.
    const CString a(lpszSource ? lpszSource : ""), b(lpszReceiver ? lpszReceiver : "");
    if (a == b)
        return nullptr;
    CHSEAMatrixFunction* M = GetEtaMatrix(TRUE);
    if (!M)
        return nullptr;
    const int nBands = GetMatrixBandCount(M);
    std::vector<double> ab(static_cast<std::size_t>(nBands)), ba(static_cast<std::size_t>(nBands));
    // Both directions are read before the child is looked up or made. A name that the matrix does
    // not know therefore leaves no empty function behind in the model.
    if (!GetDirectClfs(a, b, ab.data(), nBands) || !GetDirectClfs(b, a, ba.data(), nBands))
        return nullptr;
    CString strFirst(a), strSecond(b);
    // A function already made for the pair is filled again, so repeated calls do not pile up
    // children.
    CHSEAClfFunction* pFunction = FindClfFunction(strFirst, strSecond, FALSE);
    if (!pFunction) {
        CString strName;
        strName.Format(IDS_CLF_FUNCTION_NAME, a.GetString(), b.GetString());
        pFunction = new CHSEAClfFunction(strName, a, b, static_cast<UINT>(nBands), this, kKindClf);
        AddChild(pFunction);
    }
    // The places are asked for by name because a function found above may hold the pair in the
    // other order.
    const int ia = pFunction->GetSubsystemIndex(a), ib = pFunction->GetSubsystemIndex(b);
    // A function found above may have been made with another number of bands; only the points that
    // both sides have are written.
    const int nPoints = std::min(nBands, static_cast<int>(pFunction->GetFrequencyCount()));
    for (int k = 0; k < nPoints; ++k) {
        *pFunction->GetFrequencyPtr(k) = *M->GetFrequencyPtr(k);
        if (ia >= 0)
            *pFunction->GetClfValuePtr(k, ia) = ab[static_cast<std::size_t>(k)];
        if (ib >= 0)
            *pFunction->GetClfValuePtr(k, ib) = ba[static_cast<std::size_t>(k)];
    }
    return pFunction;
}

namespace {

// Shared by the total and the intrinsic DLF. The callable read fills one value per band of M and
// returns 0 on failure; this happens before a child is created, so a failed read changes nothing
// in the model. An existing function is refilled and returned instead of a new one.
template <class Read>
CHSEADlfFunction* BuildDlfFunction(CSEAModelData* pModel, LPCTSTR lpszSubsystem, CHSEADlfFunction* pExisting,
                                   UINT nNameID, int nKind, Read read) {
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(TRUE);
    if (!M)
        return nullptr;
    const int nBands = static_cast<int>(M->GetFrequencyCount());
    std::vector<double> values(static_cast<std::size_t>(nBands));
    if (!read(values.data(), nBands))
        return nullptr;
    CHSEADlfFunction* pFunction = pExisting;
    if (!pFunction) {
        CString strName;
        strName.Format(nNameID, lpszSubsystem);
        pFunction = new CHSEADlfFunction(strName, lpszSubsystem, static_cast<UINT>(nBands), pModel, nKind);
        pModel->AddChild(pFunction);
    } else if (static_cast<int>(pFunction->GetFrequencyCount()) != nBands) {
        pFunction->SyncFrequencies(pModel->GetOctaveManager());  // made before the bands changed
    }
    const int nPoints = std::min(nBands, static_cast<int>(pFunction->GetFrequencyCount()));
    for (int k = 0; k < nPoints; ++k) {
        *pFunction->GetFrequencyPtr(k) = *M->GetFrequencyPtr(k);
        *pFunction->GetValuePtr(k) = values[static_cast<std::size_t>(k)];
    }
    return pFunction;
}

}  // namespace

CHSEADlfFunction* CSEAModelData::CreateTotalDlfFunction(LPCTSTR lpszSubsystem) {
    if (!GetEtaMatrix(TRUE))
        return nullptr;
    return BuildDlfFunction(this, lpszSubsystem, FindTotalDlfFunction(lpszSubsystem), IDS_TOTAL_DLF_NAME_SEAModelData,
                            kKindTotalDlf, [&](double* p, int n) { return GetTotalDlfs(lpszSubsystem, p, n); });
}

CHSEADlfFunction* CSEAModelData::CreateIntrinsicDlfFunction(LPCTSTR lpszSubsystem) {
    if (!GetEtaMatrix(TRUE))
        return nullptr;
    return BuildDlfFunction(this, lpszSubsystem, FindIntrinsicDlfFunction(lpszSubsystem),
                            IDS_INTRINSIC_DLF_NAME_SEAModelData, kKindIntrinsicDlf,
                            [&](double* p, int n) { return GetIntrinsicDlfs(lpszSubsystem, p, n); });
}

// ---------------------------------------------------------------------------------------------
// Copies

CHSEAMatrixFunction* CSEAModelData::CloneMatrix(CMElement* pElement, int nID) {
    if (!pElement)
        return nullptr;
    CMElement* pFound = nullptr;
    for (int i = 0; i < pElement->GetChildCount() && !pFound; ++i)
        if (pElement->GetChild(i)->GetID() == nID && pElement->GetChild(i)->IsKindOf(RUNTIME_CLASS(CHSEAMatrixFunction)))
            pFound = pElement->GetChild(i);
    if (!pFound)
        return nullptr;
    auto* pSource = static_cast<CHSEAMatrixFunction*>(pFound);
    auto* pClone = new CHSEAMatrixFunction(pSource->GetName(), GetSubsystemTable(), GetSubsystemTable(),
                                           pSource->GetFrequencyCount(), this, nID);
    pClone->CopyValues(pSource);
    return pClone;
}

// Works like CloneMatrix for a vector child: null when the element has no child with this ID and
// class, otherwise a clone on this model's table that the caller still has to add.
CHSEAVectorFunction* CSEAModelData::CloneVector(CMElement* pElement, int nID) {
    if (!pElement)
        return nullptr;
    CMElement* pFound = nullptr;
    for (int i = 0; i < pElement->GetChildCount() && !pFound; ++i)
        if (pElement->GetChild(i)->GetID() == nID && pElement->GetChild(i)->IsKindOf(RUNTIME_CLASS(CHSEAVectorFunction)))
            pFound = pElement->GetChild(i);
    if (!pFound)
        return nullptr;
    auto* pSource = static_cast<CHSEAVectorFunction*>(pFound);
    auto* pClone = new CHSEAVectorFunction(pSource->GetName(), GetSubsystemTable(), pSource->GetFrequencyCount(),
                                           this, nID);
    pClone->CopyValues(pSource);
    return pClone;
}

// Bands and table come first because the clones are built on them. A function that the other model
// lacks is skipped, and this model then keeps its own. Update logs and CLF modifiers are not
// touched here.
int CSEAModelData::CopyFrom(CHSEAData* pOther) {
    if (!pOther)
        return 0;
    if (pOther == this)
        return 1;
    CopyBands(pOther->GetOctaveManager());
    GetSubsystemTable()->Copy(*pOther->GetSubsystemTable());
    for (int nID : {kKindEtaMatrix, kKindModalDensity, kKindWaveNumber}) {
        CMElement* pClone = nID == kKindEtaMatrix ? static_cast<CMElement*>(CloneMatrix(pOther, nID))
                                               : static_cast<CMElement*>(CloneVector(pOther, nID));
        if (!pClone)
            continue;
        // The old child is removed only once its replacement exists. The loop stops after the
        // removal, since the indexes of the following children have shifted.
        for (int i = 0; i < GetChildCount(); ++i)
            if (GetChild(i)->GetID() == nID) {
                RemoveChildAt(i, TRUE);
                break;
            }
        AddChild(pClone);
    }
    // The solver matrix belongs to the former values, so it is dropped and not used on with the
    // new ones.
    FreeSolverMatrix();
    return 1;
}

// Matches rows and columns by name, so the two matrices may list their subsystems in different
// orders. Names that the target lacks are skipped, and target values without a counterpart stay as
// they are. Only a null argument or a different number of bands gives 0; a copy without one
// matching name still gives 1.
int CSEAModelData::CopyMatrixValuesByName(CHSEAMatrixFunction* pTarget, CHSEAMatrixFunction* pSource) {
    if (!pTarget || !pSource || pTarget->GetFrequencyCount() != pSource->GetFrequencyCount())
        return 0;
    const int nBands = static_cast<int>(pSource->GetFrequencyCount());
    const int nRows = static_cast<int>(pSource->GetRowCount()), nCols = static_cast<int>(pSource->GetColCount());
    // The column places are looked up once here, so the name search is not repeated for every row.
    std::vector<int> cols(static_cast<std::size_t>(nCols));
    for (int c = 0; c < nCols; ++c)
        cols[static_cast<std::size_t>(c)] = pTarget->GetColIndex(pSource->GetColSubsystem(c));
    for (int r = 0; r < nRows; ++r) {
        const int tr = pTarget->GetRowIndex(pSource->GetRowSubsystem(r));
        if (tr < 0)
            continue;
        for (int c = 0; c < nCols; ++c) {
            const int tc = cols[static_cast<std::size_t>(c)];
            if (tc < 0)
                continue;
            for (int k = 0; k < nBands; ++k)
                *pTarget->GetValuePtr(k, tr, tc) = *pSource->GetValuePtr(k, r, c);
        }
    }
    return 1;
}

int CSEAModelData::CopyVectorValuesByName(CHSEAVectorFunction* pTarget, CHSEAVectorFunction* pSource) {
    if (!pTarget || !pSource || pTarget->GetFrequencyCount() != pSource->GetFrequencyCount())
        return 0;
    const int nBands = static_cast<int>(pSource->GetFrequencyCount());
    const int nCount = static_cast<int>(pSource->GetSubsystemCount());
    for (int i = 0; i < nCount; ++i) {
        const int t = pTarget->GetSubsystemIndex(pSource->GetSubsystemName(i));
        if (t < 0)
            continue;
        for (int k = 0; k < nBands; ++k)
            *pTarget->GetValuePtr(k, t) = *pSource->GetValuePtr(k, i);
    }
    return 1;
}

// All six functions must exist before anything is copied. The three copies then run one after the
// other, so a different band count in a later one returns 0 with the earlier ones already done.
int CSEAModelData::CopyValuesFrom(CSEAModelData* pOther) {
    if (!pOther)
        return 0;
    CHSEAMatrixFunction* pOtherM = pOther->GetEtaMatrix(TRUE);
    CHSEAVectorFunction* pOtherN = pOther->GetModalDensityFunction(TRUE);
    CHSEAVectorFunction* pOtherK = pOther->GetWaveNumberFunction(TRUE);
    CHSEAMatrixFunction* M = GetEtaMatrix(TRUE);
    CHSEAVectorFunction* n = GetModalDensityFunction(TRUE);
    CHSEAVectorFunction* k = GetWaveNumberFunction(TRUE);
    if (!pOtherM || !pOtherN || !pOtherK || !M || !n || !k)
        return 0;
    if (!CopyMatrixValuesByName(M, pOtherM) || !CopyVectorValuesByName(n, pOtherN) ||
        !CopyVectorValuesByName(k, pOtherK))
        return 0;
    return 1;
}

int CSEAModelData::IsSameStructure(CSEAModelData* pOther) {
    if (!pOther)
        return 0;
    CHSEAMatrixFunction* M = GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = GetModalDensityFunction(FALSE);
    CHSEAVectorFunction* k = GetWaveNumberFunction(FALSE);
    CHSEAMatrixFunction* pOtherM = pOther->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* pOtherN = pOther->GetModalDensityFunction(FALSE);
    CHSEAVectorFunction* pOtherK = pOther->GetWaveNumberFunction(FALSE);
    if (!M || !n || !k || !pOtherM || !pOtherN || !pOtherK)
        return 0;
    return CopyMatrixValuesByName(M, pOtherM) && CopyVectorValuesByName(n, pOtherN) &&
           CopyVectorValuesByName(k, pOtherK);
}

CHSEAMatrixFunction* CSEAModelData::GetSolverMatrix(LPCTSTR) {
    // The model's children are walked under the lock the 1 W cache adds its group with.
    auto lock = Lock1WModalEnergies();
    // The name parameter is ignored, and the result is the loss matrix, not the element kept in
    // m_pSolverMatrix.
    return GetEtaMatrix(TRUE);
}

double CSEAModelData::GetMaxClf(LPCTSTR, LPCTSTR, int, BOOL) { return 0.0; }

// The buffer is cleared although the result is 0, so a caller that reads it anyway finds zeros. A
// null buffer ends the loop at once.
int CSEAModelData::GetMaxClfs(LPCTSTR, LPCTSTR, double* pValues, int nCount, BOOL) {
    for (int i = 0; pValues && i < nCount; ++i)
        pValues[i] = 0.0;
    return 0;
}

int CSEAModelData::ApplyUpdate(UPDATE*, int) { return 0; }
// Applies nothing and returns 0. AdjustMatrixToModel takes this 0 as a failure and stops at the
// first band that needs a change.
int CSEAModelData::ApplyUpdateLog(CUpdateLog*) { return 0; }
int CSEAModelData::CalcRadiationClfs(LPCTSTR, LPCTSTR, CModelData*, CMassLawClfFunction*) { return 0; }

// ---------------------------------------------------------------------------------------------
// Connections

BOOL CSEAModelData::Recompute() {
    CHSEAMatrixFunction* M = GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = GetModalDensityFunction(FALSE);
    if (!M || !n)
        return 0;
    CHSEASubsystemTable* pTable = GetConnectionTable();
    const int nNames = GetConnectionCount();
    // The smallest of the three counts keeps k valid in the connection flags, the matrix and the
    // density vector alike.
    const int nBands = std::min({GetConnectionBandCount(), static_cast<int>(M->GetFrequencyCount()),
                                 static_cast<int>(n->GetFrequencyCount())});
    if (!pTable)
        return 1;
    // Names take the wave signs of the project the model belongs to.
    const bool bInProject = GetParent() && GetParent() == GetSystemContext().GetProject();
    std::vector<int> index(static_cast<std::size_t>(nNames), -1);
    CSolveStamp places;
    places.Add(static_cast<std::uint64_t>(nNames));
    for (int i = 0; i < nNames; ++i) {
        CString strName = pTable->GetName(i);
        // The returned type is not needed. The call is made for the wave sign that it gives
        // strName, which the lookups below then search with.
        if (bInProject)
            GetSystemContext().GetSubsystemType(strName, TRUE);
        const int r = M->GetRowIndex(strName), c = M->GetColIndex(strName);
        const int v = n->GetSubsystemIndex(strName);
        // One index addresses row, column and density below, so a name counts only if all three
        // places agree. Row 4, column 4 and density place 3 give -1, and the name is left out.
        index[static_cast<std::size_t>(i)] = (r >= 0 && c == r && v == r) ? r : -1;
        places.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(index[static_cast<std::size_t>(i)])));
    }
    // A band is made again only when what its flags follow has changed: the places of the
    // names, the band's loss factors and modal densities, and what a derived model adds.
    std::vector<std::uint64_t> keys(static_cast<std::size_t>(std::max(nBands, 0)), 0);
    const UINT nDensities = n->GetSubsystemCount();
    for (int k = 0; k < nBands; ++k) {
        CSolveStamp key = places;
        key.Add(M->GetBandValueStamp(k));
        if (const double* pDensity = n->GetBandValues(k))
            key.Add(pDensity, nDensities);
        keys[static_cast<std::size_t>(k)] = key.Get();
    }
    // This must come before the comparison below, so that a change in what a derived model adds
    // also makes the band's flags anew.
    AddConnectionKeys(keys);
    const UINT nCols = M->GetColCount();
    std::vector<BYTE> flags;
    for (int k = 0; k < nBands; ++k) {
        const std::uint64_t nKey = keys[static_cast<std::size_t>(k)];
        if (GetConnectionBandKey(k) == nKey)
            continue;
        const double* pBand = M->GetBandValues(k);
        const double* pDensity = n->GetBandValues(k);
        GetConnectionBandFlags(k, flags);
        // The loop writes nNames · nNames flags, so a buffer of another size is not touched. The
        // key is not stored in this case, and the band is tried again at the next call.
        if (!pBand || !pDensity || flags.size() != static_cast<std::size_t>(nNames) * nNames)
            continue;
        for (int a = 0; a < nNames; ++a) {
            const int ia = index[static_cast<std::size_t>(a)];
            if (ia < 0)
                continue;
            // Matrix rows are nCols values long, flag rows nNames. With 5 columns and 3 names,
            // place 2 starts at value 10 of the band and name 2 at flag 6.
            const double* pRow = pBand + static_cast<std::size_t>(ia) * nCols;
            BYTE* pFlags = flags.data() + static_cast<std::size_t>(a) * nNames;
            for (int b = 0; b < nNames; ++b) {
                const int ib = index[static_cast<std::size_t>(b)];
                if (ib < 0)
                    continue;
                // The sign is dropped because couplings are stored negative: -0.003 with a density
                // of 0.5 gives 0.006 and the flag 1. Magnitudes below 1e-19 count as not
                // connected, which absorbs rounding residue around zero.
                const double dRatio = pRow[ib] / pDensity[ib];
                pFlags[b] = std::fabs(dRatio) >= 1e-19 ? 1 : 0;
            }
        }
        SetConnectionBandFlags(k, flags);
        // The key is stored after the flags, so a stored key stands for flags that are really in
        // place.
        SetConnectionBandKey(k, nKey);
    }
    return 1;
}

void CSEAModelData::AddConnectionKeys(std::vector<std::uint64_t>&) {}

// ---------------------------------------------------------------------------------------------
// Text form

BOOL CSEAModelData::WriteTextHeader(CStdioFile& file) {
    try {
        if (!CHSEAData::WriteTextHeader(file))
            return FALSE;
        if (CHSEAMatrixFunction* M = GetEtaMatrix(TRUE))
            if (!M->WriteText(file))
                return FALSE;
        if (CHSEAVectorFunction* n = GetModalDensityFunction(TRUE))
            if (!n->WriteText(file))
                return FALSE;
        if (CHSEAVectorFunction* k = GetWaveNumberFunction(TRUE))
            if (!k->WriteText(file))
                return FALSE;
    } catch (CException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CSEAModelData::ReadTextHeader(CStdioFile& file) {
    CHSEAMatrixFunction* M = nullptr;
    CHSEAVectorFunction* n = nullptr;
    CHSEAVectorFunction* k = nullptr;
    // Releases whichever of the three functions exist when reading fails; those not yet made are
    // still null, which ReleaseModelElement accepts.
    auto drop = [&] {
        ReleaseModelElement(M);
        ReleaseModelElement(n);
        ReleaseModelElement(k);
    };
    try {
        if (!CHSEAData::ReadTextHeader(file))
            return FALSE;
        ISystemContext& context = GetSystemContext();
        // In such a project only entries of wave type 2 stay in the table. This has to happen
        // before the matrix and vectors are built on it. The loop runs backwards, so a removal
        // does not shift entries that are still to be looked at.
        if (context.GetProject() && context.UsesFlexuralWaveNames()) {
            CHSEASubsystemTable* pTable = GetSubsystemTable();
            for (int i = pTable->GetCount() - 1; i >= 0; --i)
                if (CGfxUtil::GetWaveType(pTable->GetName(i), FALSE) != 2)
                    pTable->RemoveAt(i);
        }
        const UINT nBands = static_cast<UINT>(GetBandCount());
        // The three functions are held in local pointers until all of them have been read. A text
        // that breaks off in the wave numbers therefore adds no matrix without its vectors to the
        // model.
        M = new CHSEAMatrixFunction("", GetSubsystemTable(), GetSubsystemTable(), nBands, this, kKindEtaMatrix);
        if (M->ReadText(file)) {
            n = new CHSEAVectorFunction("", GetSubsystemTable(), nBands, this, kKindModalDensity);
            if (n->ReadText(file)) {
                k = new CHSEAVectorFunction("", GetSubsystemTable(), nBands, this, kKindWaveNumber);
                if (k->ReadText(file)) {
                    COctaveManager* pBands = GetOctaveManager();
                    for (UINT b = 0; b < nBands; ++b) {
                        // The frequencies are taken from the model's own bands, so all three
                        // functions carry the same ones.
                        const double f = pBands->GetFrequency(static_cast<int>(b));
                        *M->GetFrequencyPtr(b) = f;
                        *n->GetFrequencyPtr(b) = f;
                        *k->GetFrequencyPtr(b) = f;
                    }
                    AddChild(M);
                    AddChild(n);
                    AddChild(k);
                    return TRUE;
                }
            }
        }
    } catch (CException&) {
    }
    drop();
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Archive

void CSEAModelData::AttachChildTables() {
    // Gives the functions read from an archive the model's table again. Only direct children are
    // reached here; the vectors inside the 1 W group get theirs in Settle1WModalEnergies. The mass
    // law class is told apart by the text of its class name, so renaming that class would change
    // which children are attached.
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = GetChild(i);
        if (pChild->IsKindOf(RUNTIME_CLASS(CHSEAMatrixFunction))) {
            auto* pMatrix = static_cast<CHSEAMatrixFunction*>(pChild);
            pMatrix->AttachRowTable(pTable);
            pMatrix->AttachColTable(pTable);
        } else if (pChild->IsKindOf(RUNTIME_CLASS(CHSEAVectorFunction)) &&
                   !pChild->IsKindOf(RUNTIME_CLASS(CMultiVectorFunction)) &&
                   strcmp(pChild->GetRuntimeClass()->m_lpszClassName, "CMassLawClfFunction") != 0) {
            static_cast<CHSEAVectorFunction*>(pChild)->AttachSubsystemTable(pTable);
        }
    }
}

void CSEAModelData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // A solution that no longer fits the model is not stored: read back, it would pass for
        // one of the model as stored.
        Drop1WModalEnergiesNotCurrent();
        CHSEAData::Serialize(ar);
        SerializeChildren(ar);
        // The count goes ahead of the logs because the reader takes it to know how many objects
        // follow. Logs, modifiers, update model type and tree must keep this order on both sides.
        ar << static_cast<DWORD>(m_UpdateLogs.size());
        for (CUpdateLog* pLog : m_UpdateLogs)
            ar.WriteObject(pLog);
        m_pModClfList->Serialize(ar);
        ar << static_cast<DWORD>(m_nUpdateModelType);
        ar.WriteObject(m_pTreeRoot);
        return;
    }
    CHSEAData::Serialize(ar);
    // In MFC, asking for the schema also resets it to -1, so the value is put back for the code
    // that asks later. A schema of -1 is treated as the present layout, 71.
    const UINT nSchema = ar.GetObjectSchema();
    ar.SetObjectSchema(nSchema);
    const UINT nLayout = nSchema == static_cast<UINT>(-1) ? 71 : nSchema;

    SerializeChildren(ar);
    // The children must have been read before their tables can be attached, and the base class
    // must have read the table before that.
    AttachChildTables();

    // Each part is read only from the layout number on that contains it. Layout 35, for example,
    // has logs and CLF modifiers, but neither the update model type nor a tree; those keep the
    // values the model was constructed with.
    if (nLayout >= 11) {
        DWORD nLogs = 0;
        ar >> nLogs;
        for (DWORD i = 0; i < nLogs; ++i) {
            const DWORD nMapCount = ar.GetMapCount();
            CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CUpdateLog));
            if (!pOb)
                AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
            // A log that another model of the archive keeps too comes back as a reference to
            // the object read before: this list needs a reference of its own.
            if (ar.GetMapCount() == nMapCount)
                static_cast<CUpdateLog*>(pOb)->ExternalAddRef();
            m_UpdateLogs.push_back(static_cast<CUpdateLog*>(pOb));
        }
    }
    if (nLayout >= 31) {
        m_pModClfList = std::make_unique<CModClfList>();
        m_pModClfList->Serialize(ar);
    }
    if (nLayout >= 41) {
        DWORD nType = 0;
        ar >> nType;
        m_nUpdateModelType = static_cast<int>(nType);
    }
    if (nLayout >= 71) {
        CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CTreeNode));
        // The constructor has already made a root, and it has to be released before the pointer is
        // replaced. If the archive holds no tree, a new empty root takes its place, so m_pTreeRoot
        // is set either way.
        ReleaseModelElement(m_pTreeRoot);
        m_pTreeRoot = pOb ? static_cast<CTreeNode*>(pOb) : new CTreeNode("ROOT", "");
    } else if (nLayout >= 61) {
        // Layouts 61 to 70 hold a flat list in place of the tree. It is read into a temporary and
        // converted into the root that the constructor made.
        CTvDataList list;
        list.Serialize(ar);
        ConvertTvDataListToTree(&list, m_pTreeRoot);
    }
    Settle1WModalEnergies();
    // Reading the logs and the tree may have reset the schema, so it is put back once more for a
    // class whose own Serialize goes on after this one.
    ar.SetObjectSchema(nSchema);
}

void CSEAModelData::Settle1WModalEnergies() {
    // The cached 1 W solutions use the model's table again; a model stored without the group
    // gets an empty one. Each solution is checked against the model at its first use.
    C1WModalEnergyGroup* pGroup = GetModalEnergyGroup();
    // AttachChildTables does not go down into this group, so its vectors are given the table here.
    for (int i = 0; i < pGroup->GetChildCount(); ++i)
        if (pGroup->GetChild(i)->IsKindOf(RUNTIME_CLASS(CHSEAVectorFunction)))
            static_cast<CHSEAVectorFunction*>(pGroup->GetChild(i))->AttachSubsystemTable(GetSubsystemTable());
    pGroup->MarkChildrenAsRead();
}
