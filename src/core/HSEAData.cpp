#include "core/HSEAData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

#include "core/AttrAutomation.h"
#include "core/AutomationArgs.h"
#include "core/ElementKinds.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/OleDateTime.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/SafeArray.h"
#include "platform/ui/UiHost.h"

std::atomic<DWORD> DataSetSerialCounter{0};

namespace {

// Message texts (string resources).
constexpr UINT IDS_CLF_FUNCTION_NAME = 8013;  // CLF spectrum of a pair (source, receiver)
constexpr UINT IDS_INTRINSIC_DLF_NAME = 8014; // intrinsic-DLF spectrum of a subsystem
constexpr UINT IDS_TOTAL_DLF_NAME = 8015;     // total-DLF spectrum of a subsystem
constexpr UINT IDS_NO_ETA_MATRIX = 8068;      // data set has no loss-factor matrix
constexpr UINT IDS_NO_MODAL_DENSITY = 8069;   // ... no modal densities
constexpr UINT IDS_NO_WAVE_NUMBER = 8070;     // ... no wave numbers
constexpr UINT IDS_NO_CLF_DLF_MATRIX = 7253;  // ... no CLF/DLF matrix

// Two frequencies of a text block are the same band when they agree to the precision of
// numbers written with "%g" (six significant digits).
bool SameFrequency(double a, double b) {
    return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(b), 1.0);
}

// An owned object read from an archive: a new object of the class, or null. A reference back to
// an object read before would give it a second owner, which only a damaged archive holds.
CObject* ReadOwnedObject(CArchive& ar, const CRuntimeClass* pClass) {
    DWORD nBefore = ar.GetMapCount();
    CObject* pOb = ar.ReadObject(pClass);
    if (pOb && ar.GetMapCount() == nBefore)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return pOb;
}

template <class T> void ReleaseOwned(T*& p) {
    T* q = p;
    p = nullptr;
    if (q) q->ExternalRelease();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

IMPLEMENT_SERIAL(CHSEAData, CMElement, VERSIONABLE_SCHEMA | 20)

CHSEAData::CHSEAData() {
    Construct();
}

CHSEAData::CHSEAData(LPCTSTR lpszName, int nID, CMElement* pParent, COctaveManager* pBands)
    : CMElement(lpszName, pParent, nID) {
    Construct();
    if (pBands) {
        m_pBands = new COctaveManager;
        m_pBands->Copy(*pBands);
    }
}

CHSEAData::CHSEAData(LPCTSTR lpszName, CMElement* pParent, int nID, int nDomainType, double dStart,
                     double dEnd)
    : CMElement(lpszName, pParent, nID) {
    Construct();
    MakeStandardBands(nDomainType, dStart, dEnd);
}

void CHSEAData::Construct() {
    m_nMergeOrder = -1;
    m_CreationTime = CTime::GetCurrentTime();
    m_pSubsystems = new CHSEASubsystemTable;
    m_nSerialNumber = static_cast<int>(++DataSetSerialCounter);
}

CHSEAData::~CHSEAData() {
    SetConnectionTable(nullptr);
    FreeConnectionFlags();
    ReleaseOwned(m_pSubsystems);
    ReleaseOwned(m_pBands);
}

int CHSEAData::GetBandCount() const {
    return m_pBands ? m_pBands->GetCount() : 0;
}

// ---------------------------------------------------------------------------------------------
// Bands

void CHSEAData::MakeStandardBands(int nDomainType, double dStart, double dEnd) {
    std::vector<double> centres, lowers, uppers;
    if (!BuildStandardBands(nDomainType, dStart, dEnd, centres, lowers, uppers)) {
        centres.clear();
        lowers.clear();
        uppers.clear();
    }
    ReplaceBands(nDomainType, centres, lowers, uppers);
}

void CHSEAData::ReplaceBands(int nDomainType, const std::vector<double>& centres,
                             const std::vector<double>& lowers, const std::vector<double>& uppers) {
    auto* pBands = new COctaveManager;
    pBands->SetBands(nDomainType, centres, lowers, uppers);
    ReleaseOwned(m_pBands);
    m_pBands = pBands;
    OnBandsChanged();
}

COctaveManager* CHSEAData::CopyBands(COctaveManager* pBands) {
    if (!pBands) return m_pBands;
    if (!m_pBands) m_pBands = new COctaveManager;
    if (pBands != m_pBands) m_pBands->Copy(*pBands);
    OnBandsChanged();
    return m_pBands;
}

void CHSEAData::OnBandsChanged() {
    if (m_pConnectionTable) BuildConnectionFlags();
}

// ---------------------------------------------------------------------------------------------
// Value queries: the base holds no values.

double CHSEAData::GetDirectClf(LPCTSTR, LPCTSTR, int) {
    return CGfxCalc::NoValue;
}
int CHSEAData::GetDirectClfs(LPCTSTR, LPCTSTR, double*, int) {
    return 0;
}
CHSEAClfFunction* CHSEAData::CreateDirectClfFunction(LPCTSTR, LPCTSTR) {
    return nullptr;
}
double CHSEAData::GetIntrinsicDlf(LPCTSTR, int) {
    return CGfxCalc::NoValue;
}
int CHSEAData::GetIntrinsicDlfs(LPCTSTR, double*, int) {
    return 0;
}
CHSEADlfFunction* CHSEAData::CreateIntrinsicDlfFunction(LPCTSTR) {
    return nullptr;
}
double CHSEAData::GetTotalDlf(LPCTSTR, int) {
    return CGfxCalc::NoValue;
}
int CHSEAData::GetTotalDlfs(LPCTSTR, double*, int) {
    return 0;
}
CHSEADlfFunction* CHSEAData::CreateTotalDlfFunction(LPCTSTR) {
    return nullptr;
}
double CHSEAData::GetModalDensity(LPCTSTR, int) {
    return CGfxCalc::NoValue;
}
int CHSEAData::GetModalDensities(LPCTSTR, double*, int) {
    return 0;
}
double CHSEAData::GetWaveNumber(LPCTSTR, int) {
    return CGfxCalc::NoValue;
}
int CHSEAData::GetWaveNumbers(LPCTSTR, double*, int) {
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Standard children

namespace {

CObject* FindStandardChild(CHSEAData* pData, int nKind, const CRuntimeClass* pClass, BOOL bShowMessage,
                           UINT nIDMessage) {
    // The data set itself is tested first; the first element of the kind decides.
    CObject* pFound = AfxDynamicDownCast(pClass, pData->FindByID(nKind, 1));
    if (!pFound && bShowMessage) {
        CString strText;
        strText.Format(nIDMessage, pData->GetName().GetString());
        AfxMessageBox(strText);
    }
    return pFound;
}

} // namespace

CHSEAMatrixFunction* CHSEAData::GetEtaMatrix(BOOL bShowMessage) {
    return static_cast<CHSEAMatrixFunction*>(FindStandardChild(
        this, kKindEtaMatrix, RUNTIME_CLASS(CHSEAMatrixFunction), bShowMessage, IDS_NO_ETA_MATRIX));
}

CHSEAVectorFunction* CHSEAData::GetModalDensityFunction(BOOL bShowMessage) {
    return static_cast<CHSEAVectorFunction*>(FindStandardChild(
        this, kKindModalDensity, RUNTIME_CLASS(CHSEAVectorFunction), bShowMessage, IDS_NO_MODAL_DENSITY));
}

CHSEAVectorFunction* CHSEAData::GetWaveNumberFunction(BOOL bShowMessage) {
    return static_cast<CHSEAVectorFunction*>(FindStandardChild(
        this, kKindWaveNumber, RUNTIME_CLASS(CHSEAVectorFunction), bShowMessage, IDS_NO_WAVE_NUMBER));
}

CHSEAMatrixFunction* CHSEAData::GetClfDlfMatrix(BOOL bShowMessage) {
    return static_cast<CHSEAMatrixFunction*>(FindStandardChild(
        this, kKindClfDlfMatrix, RUNTIME_CLASS(CHSEAMatrixFunction), bShowMessage, IDS_NO_CLF_DLF_MATRIX));
}

CHSEAClfFunction* CHSEAData::FindClfFunction(CString& strSource, CString& strReceiver, BOOL bNoReverse) {
    CString strName;
    strName.Format(IDS_CLF_FUNCTION_NAME, strSource.GetString(), strReceiver.GetString());
    if (auto* pFound = DYNAMIC_DOWNCAST(CHSEAClfFunction, FindByName(strName, 1, TRUE))) return pFound;
    if (bNoReverse) return nullptr;
    CString strOtherSource = strReceiver, strOtherReceiver = strSource;
    CHSEAClfFunction* pFound = FindClfFunction(strOtherSource, strOtherReceiver, TRUE);
    if (pFound) std::swap(strSource, strReceiver);
    return pFound;
}

CHSEADlfFunction* CHSEAData::FindTotalDlfFunction(LPCTSTR lpszSubsystem) {
    CString strName;
    strName.Format(IDS_TOTAL_DLF_NAME, lpszSubsystem);
    return DYNAMIC_DOWNCAST(CHSEADlfFunction, FindByName(strName, 1, TRUE));
}

CHSEADlfFunction* CHSEAData::FindIntrinsicDlfFunction(LPCTSTR lpszSubsystem) {
    CString strName;
    strName.Format(IDS_INTRINSIC_DLF_NAME, lpszSubsystem);
    return DYNAMIC_DOWNCAST(CHSEADlfFunction, FindByName(strName, 1, TRUE));
}

CHSEAClfFunction* CHSEAData::GetClfFunction(LPCTSTR, LPCTSTR) { return nullptr; }
CHSEADlfFunction* CHSEAData::GetDlfFunction(LPCTSTR) { return nullptr; }
CHSEADlfFunction* CHSEAData::GetSubsystemFunction(LPCTSTR) { return nullptr; }

// ---------------------------------------------------------------------------------------------
// Subsystems and merge order

CHSEASubsystemTable* CHSEAData::SetSubsystems(CHSEASubsystemTable* pTable) {
    if (!m_pSubsystems) m_pSubsystems = new CHSEASubsystemTable;
    if (pTable && pTable != m_pSubsystems) m_pSubsystems->Copy(*pTable);
    return m_pSubsystems;
}

CHSEASubsystemTable* CHSEAData::CopySubsystems(CHSEASubsystemTable* pTable) {
    return SetSubsystems(pTable);
}

CHSEASubsystemTable* CHSEAData::GetSubsystemTable() {
    return m_pSubsystems;
}

int CHSEAData::GetSubsystemCount() {
    return m_pSubsystems ? m_pSubsystems->GetCount() : 0;
}

BOOL CHSEAData::HasMergeOrder() {
    return m_nMergeOrder > 0;
}
int CHSEAData::GetMergeOrder() {
    return m_nMergeOrder;
}
void CHSEAData::SetMergeOrder(int nOrder) {
    m_nMergeOrder = nOrder;
}

const CString& CHSEAData::GetSubsystemName(int nIndex) {
    static const CString s_empty;
    return m_pSubsystems ? m_pSubsystems->GetName(nIndex) : s_empty;
}

BOOL CHSEAData::Recompute() {
    return FALSE;
}

BOOL CHSEAData::Update(CHSEAData*, int, CHSEAData*) {
    return Recompute();
}

// ---------------------------------------------------------------------------------------------
// Connection flags

void CHSEAData::SetConnectionTable(CHSEASubsystemTable* pTable) {
    if (pTable == m_pConnectionTable) return;
    if (m_pConnectionTable) m_pConnectionTable->RemoveObserver(this);
    m_pConnectionTable = pTable;
    if (pTable) pTable->AddObserver(this);
}

void CHSEAData::OnSubsystemTableChange(CHSEASubsystemTable* pTable, int nChange, int, int) {
    if (pTable != m_pConnectionTable) return;
    switch (nChange) {
    case destroyed:
        // The table is going: it must not be reached any more.
        m_pConnectionTable = nullptr;
        FreeConnectionFlags();
        break;
    case resetting:
        break;
    default:
        BuildConnectionFlags();
        break;
    }
}

void CHSEAData::FreeConnectionFlags() {
    std::vector<BYTE>().swap(m_ConnectionFlags);
    m_ConnectionBandKeys.clear();
    m_nConnectionCount = 0;
    m_nConnectionBands = 0;
}

BOOL CHSEAData::BuildConnectionFlags() {
    FreeConnectionFlags();
    if (!m_pConnectionTable) return FALSE;
    int n = m_pConnectionTable->GetCount();
    int nBands = GetBandCount();
    if (n <= 0 || nBands <= 0) return FALSE;
    m_ConnectionFlags.assign(
        static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * static_cast<std::size_t>(nBands), 0);
    m_ConnectionBandKeys.assign(static_cast<std::size_t>(nBands), 0);
    m_nConnectionCount = n;
    m_nConnectionBands = nBands;
    return TRUE;
}

namespace {
// The changes that RecomputeConnectionFlags has its thread make: the flags and band keys that
// differ from the cube's, kept apart until the recompute has run, while other threads keep
// reading the cube itself.
struct FlagStage {
    const CHSEAData* pOwner = nullptr;
    std::unordered_map<std::size_t, BYTE>* pFlags = nullptr;
    std::vector<std::uint64_t>* pKeys = nullptr;
};
thread_local FlagStage t_flagStage;

std::recursive_mutex& ConnectionFlagsMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
} // namespace

std::size_t CHSEAData::FlagIndex(int i, int j, int nBand) const {
    // Band by band, so that a band's flags lie together.
    const std::size_t n = static_cast<std::size_t>(m_nConnectionCount);
    return (static_cast<std::size_t>(nBand) * n + static_cast<std::size_t>(i)) * n + static_cast<std::size_t>(j);
}

BYTE CHSEAData::GetConnectionFlag(int i, int j, int nBand) const {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(m_nConnectionCount) ||
        static_cast<unsigned>(j) >= static_cast<unsigned>(m_nConnectionCount) ||
        static_cast<unsigned>(nBand) >= static_cast<unsigned>(m_nConnectionBands))
        return 0;
    const std::size_t nIndex = FlagIndex(i, j, nBand);
    if (t_flagStage.pOwner == this && !t_flagStage.pFlags->empty()) {
        const auto it = t_flagStage.pFlags->find(nIndex);
        if (it != t_flagStage.pFlags->end()) return it->second;
    }
    return nIndex < m_ConnectionFlags.size() ? m_ConnectionFlags[nIndex] : 0;
}

void CHSEAData::SetConnectionFlag(int i, int j, int nBand, BYTE nFlag) {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(m_nConnectionCount) ||
        static_cast<unsigned>(j) >= static_cast<unsigned>(m_nConnectionCount) ||
        static_cast<unsigned>(nBand) >= static_cast<unsigned>(m_nConnectionBands))
        return;
    const std::size_t nIndex = FlagIndex(i, j, nBand);
    if (nIndex >= m_ConnectionFlags.size()) return;
    if (t_flagStage.pOwner != this) {
        m_ConnectionFlags[nIndex] = nFlag;
        return;
    }
    if (m_ConnectionFlags[nIndex] == nFlag)
        t_flagStage.pFlags->erase(nIndex);
    else
        (*t_flagStage.pFlags)[nIndex] = nFlag;
}

void CHSEAData::GetConnectionBandFlags(int nBand, std::vector<BYTE>& flags) const {
    flags.clear();
    if (static_cast<unsigned>(nBand) >= static_cast<unsigned>(m_nConnectionBands)) return;
    const std::size_t n = static_cast<std::size_t>(m_nConnectionCount), nBands = static_cast<std::size_t>(m_nConnectionBands);
    if (n * n * nBands != m_ConnectionFlags.size()) return;
    const std::size_t nFirst = FlagIndex(0, 0, nBand);
    flags.assign(m_ConnectionFlags.begin() + static_cast<std::ptrdiff_t>(nFirst),
                 m_ConnectionFlags.begin() + static_cast<std::ptrdiff_t>(nFirst + n * n));
    if (t_flagStage.pOwner != this || t_flagStage.pFlags->empty()) return;
    for (const auto& [nIndex, nFlag] : *t_flagStage.pFlags)
        if (nIndex >= nFirst && nIndex < nFirst + n * n) flags[nIndex - nFirst] = nFlag;
}

void CHSEAData::SetConnectionBandFlags(int nBand, const std::vector<BYTE>& flags) {
    if (static_cast<unsigned>(nBand) >= static_cast<unsigned>(m_nConnectionBands)) return;
    const std::size_t n = static_cast<std::size_t>(m_nConnectionCount), nBands = static_cast<std::size_t>(m_nConnectionBands);
    if (n * n * nBands != m_ConnectionFlags.size() || flags.size() != n * n) return;
    const std::size_t nFirst = FlagIndex(0, 0, nBand);
    const bool bStaged = t_flagStage.pOwner == this;
    if (!bStaged) {
        std::copy(flags.begin(), flags.end(), m_ConnectionFlags.begin() + static_cast<std::ptrdiff_t>(nFirst));
        return;
    }
    if (std::equal(flags.begin(), flags.end(), m_ConnectionFlags.begin() + static_cast<std::ptrdiff_t>(nFirst)) &&
        t_flagStage.pFlags->empty())
        return;
    std::unordered_map<std::size_t, BYTE>& staged = *t_flagStage.pFlags;
    for (std::size_t k = 0; k < n * n; ++k) {
        const std::size_t nIndex = nFirst + k;
        if (m_ConnectionFlags[nIndex] != flags[k])
            staged[nIndex] = flags[k];
        else if (!staged.empty())
            staged.erase(nIndex);
    }
}

std::uint64_t CHSEAData::GetConnectionBandKey(int nBand) const {
    const std::vector<std::uint64_t>& keys = t_flagStage.pOwner == this ? *t_flagStage.pKeys : m_ConnectionBandKeys;
    return static_cast<std::size_t>(nBand) < keys.size() ? keys[static_cast<std::size_t>(nBand)] : 0;
}

void CHSEAData::SetConnectionBandKey(int nBand, std::uint64_t nKey) {
    std::vector<std::uint64_t>& keys = t_flagStage.pOwner == this ? *t_flagStage.pKeys : m_ConnectionBandKeys;
    if (static_cast<std::size_t>(nBand) < keys.size()) keys[static_cast<std::size_t>(nBand)] = nKey;
}

BOOL CHSEAData::RecomputeConnectionFlags(CHSEASubsystemTable* pTableIfNone) {
    std::lock_guard<std::recursive_mutex> lock(ConnectionFlagsMutex());
    if (!m_pConnectionTable) return SetConnectionInfo(pTableIfNone);
    std::unordered_map<std::size_t, BYTE> flags;
    std::vector<std::uint64_t> keys = m_ConnectionBandKeys;
    const FlagStage outer = t_flagStage;
    t_flagStage = {this, &flags, &keys};
    BOOL bOk = FALSE;
    try {
        bOk = Recompute();
    } catch (...) {
        t_flagStage = outer;
        throw;
    }
    t_flagStage = outer;
    for (const auto& [nIndex, nFlag] : flags)
        if (nIndex < m_ConnectionFlags.size()) m_ConnectionFlags[nIndex] = nFlag;
    if (keys.size() == m_ConnectionBandKeys.size()) m_ConnectionBandKeys = keys;
    return bOk;
}

BOOL CHSEAData::SetConnectionInfo(CHSEASubsystemTable* pTable) {
    SetConnectionTable(pTable);
    if (!BuildConnectionFlags()) return FALSE;
    return Recompute();
}

BYTE CHSEAData::IsConnected(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    if (m_nConnectionCount == 0 || static_cast<unsigned>(nBand) >= static_cast<unsigned>(m_nConnectionBands))
        return 0;
    CString strSource(lpszSource), strReceiver(lpszReceiver);
    CGfxUtil::RemoveWaveSuffix(strSource);
    CGfxUtil::RemoveWaveSuffix(strReceiver);
    // The cube is laid out over the connection table's names.
    int i = m_pConnectionTable->Index(strSource, 0);
    int j = m_pConnectionTable->Index(strReceiver, 0);
    if (i < 0 || j < 0) return 0;
    return GetConnectionFlag(i, j, nBand);
}

void CHSEAData::GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable* pOutput, int nBand,
                                       BYTE nFlag) {
    if (m_nConnectionCount == 0 || !pOutput ||
        static_cast<unsigned>(nBand) >= static_cast<unsigned>(m_nConnectionBands))
        return;
    pOutput->RemoveAll();
    CString strName(lpszName);
    CGfxUtil::RemoveWaveSuffix(strName);
    int d = m_pConnectionTable->Index(strName, 0);
    if (d < 0) return;
    for (int k = 0; k < m_nConnectionCount; k++) {
        const CString& strOther = m_pConnectionTable->GetName(k);
        if (strOther == strName) continue;
        BYTE nForward = GetConnectionFlag(d, k, nBand);
        bool bTake = nFlag == 255 ? (nForward != 0 || GetConnectionFlag(k, d, nBand) != 0)
                                  : (nForward & 0x11) == (nFlag & 0x11);
        if (bTake) pOutput->Add(strOther);
    }
}

// ---------------------------------------------------------------------------------------------
// Text header

BOOL CHSEAData::WriteTextHeader(CStdioFile& file) {
    try {
        CString strLine;
        strLine.Format("[%s]\n", m_strName.GetString());
        file.WriteString(strLine);
        int nDomain = m_pBands ? m_pBands->GetDomainType() : -1;
        // Only the standard domains have a header form, and a band range needs a band.
        if ((nDomain != 0 && nDomain != 1) || GetBandCount() == 0) return FALSE;
        file.WriteString(nDomain == 0 ? "THIRD_OCTAVE_FREQUENCY_DOMAIN\n" : "OCTAVE_FREQUENCY_DOMAIN\n");
        strLine.Format("%g\n", m_pBands->GetFrequency(0));
        file.WriteString(strLine);
        strLine.Format("%g\n", m_pBands->GetFrequency(m_pBands->GetCount() - 1));
        file.WriteString(strLine);
        for (int i = 0; i < GetSubsystemCount(); i++) {
            strLine.Format("%s\n", m_pSubsystems->GetName(i).GetString());
            file.WriteString(strLine);
        }
        file.WriteString("\n");
        return TRUE;
    } catch (CException&) {
        return FALSE;
    }
}

BOOL CHSEAData::ReadTextHeader(CStdioFile& file) {
    try {
        CString strLine;
        if (!file.ReadString(strLine)) return FALSE;
        // The brackets around the name are not tested.
        int nLength = strLine.GetLength();
        m_strName = nLength >= 2 ? strLine.Mid(1, nLength - 2) : CString();
        // A header whose frequency block cannot be read is refused: its start and end lines
        // would otherwise be taken for subsystem names, and its values for bands it lacks.
        if (!ReadFrequencyDomain(file)) return FALSE;
        if (!m_pSubsystems) m_pSubsystems = new CHSEASubsystemTable;
        m_pSubsystems->RemoveAll();
        for (;;) {
            if (!file.ReadString(strLine)) return FALSE;
            if (strLine.IsEmpty()) return TRUE;
            m_pSubsystems->Add(strLine);
        }
    } catch (CException&) {
        return FALSE;
    }
}

BOOL CHSEAData::ReadFrequencyDomain(CStdioFile& file) {
    CString strLine;
    if (!file.ReadString(strLine)) return FALSE;
    int nDomain;
    if (strLine == "THIRD_OCTAVE_FREQUENCY_DOMAIN")
        nDomain = 0;
    else if (strLine == "OCTAVE_FREQUENCY_DOMAIN")
        nDomain = 1;
    else if (strLine == "USER_DEFINED_FREQUENCY_DOMAIN")
        nDomain = 3;
    else
        return FALSE;
    CString strStart, strEnd;
    if (!file.ReadString(strStart) || !file.ReadString(strEnd)) return FALSE;
    double dStart = std::atof(strStart), dEnd = std::atof(strEnd);
    if (nDomain != 3) {
        MakeStandardBands(nDomain, dStart, dEnd);
        return TRUE;
    }
    std::vector<double> centres, lowers, uppers;
    for (;;) {
        // A line that is not a band line belongs to what follows the block: it is left unread.
        ULONGLONG nPosition = file.GetPosition();
        if (!file.ReadString(strLine)) return FALSE;
        double dCentre = 0, dLower = 0, dUpper = 0;
        if (std::sscanf(strLine, "%lf\t%lf\t%lf", &dCentre, &dLower, &dUpper) != 3) {
            file.Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
            return FALSE;
        }
        centres.push_back(dCentre);
        lowers.push_back(dLower);
        uppers.push_back(dUpper);
        if (SameFrequency(dCentre, dEnd)) {
            ReplaceBands(3, centres, lowers, uppers);
            return TRUE;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Copies and archive

CMElement* CHSEAData::Duplicate(CMElement* pParent) {
    // Reading the copy creates data sets, which draw numbers; the stored numbers replace them,
    // so the counter is put back and only the copy itself takes the next number.
    DWORD nCounter = DataSetSerialCounter;
    CMElement* pCopy = CMElement::Duplicate(pParent);
    DataSetSerialCounter = nCounter;
    if (auto* pData = DYNAMIC_DOWNCAST(CHSEAData, pCopy)) {
        pData->m_nSerialNumber = static_cast<int>(++DataSetSerialCounter);
        pData->m_CreationTime = CTime::GetCurrentTime();
    }
    return pCopy;
}

void CHSEAData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar.WriteObject(m_pSubsystems);
        ar << static_cast<DWORD>(m_nSerialNumber) << static_cast<DWORD>(m_CreationTime.GetTime())
           << static_cast<DWORD>(m_nMergeOrder);
        ar.WriteObject(m_pBands);
        return;
    }
    // The stored schema is that of the object's own class; it is put back for the derived
    // class's part.
    UINT nSchema = ar.GetObjectSchema();
    UINT nLayout = nSchema == static_cast<UINT>(-1) ? 20 : nSchema;
    CMElement::Serialize(ar);
    ReleaseOwned(m_pSubsystems);
    m_pSubsystems =
        static_cast<CHSEASubsystemTable*>(ReadOwnedObject(ar, RUNTIME_CLASS(CHSEASubsystemTable)));
    // Every data set has a table of its own.
    if (!m_pSubsystems) m_pSubsystems = new CHSEASubsystemTable;
    DWORD nSerial = 0, nTime = 0, nMerge = 0;
    if (nLayout < 10) {
        double dStart = 0, dEnd = 0;
        ar >> nMerge >> dStart >> dEnd;
        m_nMergeOrder = static_cast<int>(nMerge);
        MakeStandardBands(0, dStart, dEnd);
    } else if (nLayout < 20) {
        DWORD nDomain = 0;
        double dStart = 0, dEnd = 0;
        ar >> nSerial >> nTime >> nMerge >> nDomain >> dStart >> dEnd;
        m_nSerialNumber = static_cast<int>(nSerial);
        m_CreationTime = CTime(static_cast<LONGLONG>(nTime));
        m_nMergeOrder = static_cast<int>(nMerge);
        MakeStandardBands(static_cast<int>(nDomain), dStart, dEnd);
    } else {
        ar >> nSerial >> nTime >> nMerge;
        m_nSerialNumber = static_cast<int>(nSerial);
        m_CreationTime = CTime(static_cast<LONGLONG>(nTime));
        m_nMergeOrder = static_cast<int>(nMerge);
        COctaveManager* pBands =
            static_cast<COctaveManager*>(ReadOwnedObject(ar, RUNTIME_CLASS(COctaveManager)));
        ReleaseOwned(m_pBands);
        m_pBands = pBands;
        OnBandsChanged();
    }
    ar.SetObjectSchema(nSchema);
}

// =============================================================================================
// Automation

namespace {

constexpr WORD kDispErrFailed = 10; // 7620: the operation failed (no position)

IDispatch* AddRefDispatch(CCmdTarget* p) {
    return p ? p->GetIDispatch(TRUE) : nullptr;
}

// The band argument of a value query: -1 when it is omitted (all bands), else an index below
// the band count.
int BandArgument(const VARIANT& band, int nBands, int nArgument) {
    if (!IsArgumentGiven(band)) return -1;
    LONG nBand = 0;
    if (FAILED(VariantToLong(&band, &nBand, TRUE))) ThrowArgumentError(kDispErrConvert, nArgument);
    if (static_cast<ULONG>(nBand) >= static_cast<ULONG>(nBands)) ThrowArgumentError(kDispErrRange, nArgument);
    return static_cast<int>(nBand);
}

VARIANT DoubleVariant(double d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

VARIANT DoubleArrayVariant(const std::vector<double>& values) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    if (!psa) AfxThrowMemoryException();
    double* pData = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&pData));
    for (std::size_t i = 0; i < values.size(); i++)
        pData[i] = values[i];
    SafeArrayUnaccessData(psa);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_R8;
    v.parray = psa;
    return v;
}

} // namespace

CHSEAData* CHSEAData::FromDispatch(IDispatch* pDispatch) {
    return DYNAMIC_DOWNCAST(CHSEAData, TargetFromDispatch(pDispatch));
}

LONG CHSEAData::AutoGetMergeOrder() {
    return GetMergeOrder();
}
void CHSEAData::AutoSetMergeOrder(LONG nOrder) {
    SetMergeOrder(static_cast<int>(nOrder));
}
LONG CHSEAData::AutoGetSerialNumber() {
    return m_nSerialNumber;
}
DATE CHSEAData::AutoGetCreationTime() {
    return COleDateTime(m_CreationTime);
}
IDispatch* CHSEAData::AutoGetSubsystems(const VARIANT&) {
    return AddRefDispatch(m_pConnectionTable);
}
IDispatch* CHSEAData::AutoGetOctaveManager() {
    return AddRefDispatch(m_pBands);
}
IDispatch* CHSEAData::AutoGetEtaMatrix() {
    return AddRefDispatch(GetEtaMatrix(FALSE));
}
IDispatch* CHSEAData::AutoGetModalDensityFunction() {
    return AddRefDispatch(GetModalDensityFunction(FALSE));
}
IDispatch* CHSEAData::AutoGetWaveNumberFunction() {
    return AddRefDispatch(GetWaveNumberFunction(FALSE));
}
IDispatch* CHSEAData::AutoGetClfDlfMatrix() {
    return AddRefDispatch(GetClfDlfMatrix(FALSE));
}
IDispatch* CHSEAData::AutoGetSubsystemTable() {
    return AddRefDispatch(m_pSubsystems);
}

VARIANT CHSEAData::AutoGetDirectClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& band) {
    if (!GetSystemContext().IsProjectSubsystem(lpszSource)) ThrowArgumentError(kDispErrBadValue, 1);
    if (!GetSystemContext().IsProjectSubsystem(lpszReceiver)) ThrowArgumentError(kDispErrBadValue, 2);
    CString strSource = GetSystemContext().GetNameWithWaveSign(lpszSource);
    CString strReceiver = GetSystemContext().GetNameWithWaveSign(lpszReceiver);
    int nBands = GetBandCount();
    int nBand = BandArgument(band, nBands, 3);
    if (nBand >= 0) return DoubleVariant(GetDirectClf(strSource, strReceiver, nBand));
    std::vector<double> values(static_cast<std::size_t>(nBands), 0.0);
    GetDirectClfs(strSource, strReceiver, values.data(), nBands);
    return DoubleArrayVariant(values);
}

VARIANT CHSEAData::QuerySubsystemValue(LPCTSTR lpszSubsystem, const VARIANT& band, SingleQuery single,
                                       AllQuery all) {
    if (!GetSystemContext().IsProjectSubsystem(lpszSubsystem)) ThrowArgumentError(kDispErrBadValue, 1);
    CString strName = GetSystemContext().GetNameWithWaveSign(lpszSubsystem);
    int nBands = GetBandCount();
    int nBand = BandArgument(band, nBands, 2);
    if (nBand >= 0) return DoubleVariant((this->*single)(strName, nBand));
    std::vector<double> values(static_cast<std::size_t>(nBands), 0.0);
    (this->*all)(strName, values.data(), nBands);
    return DoubleArrayVariant(values);
}

VARIANT CHSEAData::AutoGetIntrinsicDlf(LPCTSTR lpszSubsystem, const VARIANT& band) {
    return QuerySubsystemValue(lpszSubsystem, band, &CHSEAData::GetIntrinsicDlf,
                               &CHSEAData::GetIntrinsicDlfs);
}

VARIANT CHSEAData::AutoGetTotalDlf(LPCTSTR lpszSubsystem, const VARIANT& band) {
    return QuerySubsystemValue(lpszSubsystem, band, &CHSEAData::GetTotalDlf, &CHSEAData::GetTotalDlfs);
}

VARIANT CHSEAData::AutoGetModalDensity(LPCTSTR lpszSubsystem, const VARIANT& band) {
    return QuerySubsystemValue(lpszSubsystem, band, &CHSEAData::GetModalDensity,
                               &CHSEAData::GetModalDensities);
}

VARIANT CHSEAData::AutoGetWaveNumber(LPCTSTR lpszSubsystem, const VARIANT& band) {
    return QuerySubsystemValue(lpszSubsystem, band, &CHSEAData::GetWaveNumber, &CHSEAData::GetWaveNumbers);
}

BOOL CHSEAData::AutoUpdate(const VARIANT& data, const VARIANT& flag, const VARIANT&) {
    CHSEAData* pData = nullptr;
    if (IsArgumentGiven(data)) {
        IDispatch* pDispatch = nullptr;
        if (FAILED(VariantToDispatch(&data, &pDispatch, TRUE))) ThrowArgumentError(kDispErrConvert, 1);
        if (!pDispatch) ThrowArgumentError(kDispErrNull, 1);
        pData = FromDispatch(pDispatch);
        if (!pData) ThrowArgumentError(kDispErrBadValue, 1);
    }
    int nFlag = 0;
    if (IsArgumentGiven(flag) && FAILED(VariantToInt(&flag, &nFlag, TRUE)))
        ThrowArgumentError(kDispErrConvert, 2);
    return Update(pData, nFlag, nullptr) ? TRUE : FALSE;
}

void CHSEAData::AutoUpdateSubsystems(IDispatch* pTable) {
    if (!pTable) ThrowArgumentError(kDispErrNull, 1);
    auto* pSource = DYNAMIC_DOWNCAST(CHSEASubsystemTable, TargetFromDispatch(pTable));
    if (!pSource) ThrowArgumentError(kDispErrConvert, 1);
    if (!m_pSubsystems) ThrowDispatchError(kDispErrFailed, 7620, 0);
    if (pSource != m_pSubsystems) m_pSubsystems->Copy(*pSource);
}

BOOL CHSEAData::AutoCreateConnectionInfo(IDispatch* pTable) {
    if (!pTable) ThrowArgumentError(kDispErrNull, 1);
    auto* pSource = DYNAMIC_DOWNCAST(CHSEASubsystemTable, TargetFromDispatch(pTable));
    if (!pSource) ThrowArgumentError(kDispErrConvert, 1);
    return SetConnectionInfo(pSource) ? TRUE : FALSE;
}

BOOL CHSEAData::AutoUpdateConnectionInfo() {
    return Recompute() ? TRUE : FALSE;
}

void CHSEAData::AutoUpdateOctaveManager(IDispatch* pBands) {
    if (!pBands) ThrowArgumentError(kDispErrNull, 1);
    auto* pSource = DYNAMIC_DOWNCAST(COctaveManager, TargetFromDispatch(pBands));
    if (!pSource) ThrowArgumentError(kDispErrConvert, 1);
    try {
        // The data set's own band-set change (results carry their error logs along).
        CopyBands(pSource);
    } catch (std::bad_alloc&) {
        ThrowArgumentError(kDispErrRange, 1);
    }
}

BEGIN_DISPATCH_MAP(CHSEAData, CMElement)
DISP_PROPERTY_EX(CHSEAData, "MergeOrder", AutoGetMergeOrder, AutoSetMergeOrder, VT_I4)
DISP_PROPERTY_EX(CHSEAData, "SerialNumber", AutoGetSerialNumber, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CHSEAData, "CreationTime", AutoGetCreationTime, SetNotSupported, VT_DATE)
DISP_PROPERTY_PARAM(CHSEAData, "Subsystems", AutoGetSubsystems, SetNotSupported, VT_DISPATCH, VTS_VARIANT)
DISP_PROPERTY_EX(CHSEAData, "OctaveManager", AutoGetOctaveManager, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CHSEAData, "EtaMatrix", AutoGetEtaMatrix, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CHSEAData, "ModalDensity", AutoGetModalDensityFunction, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CHSEAData, "WaveNumber", AutoGetWaveNumberFunction, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CHSEAData, "ClfDlfMatrix", AutoGetClfDlfMatrix, SetNotSupported, VT_DISPATCH)
DISP_FUNCTION(CHSEAData, "GetDirectClf", AutoGetDirectClf, VT_VARIANT, VTS_BSTR VTS_BSTR VTS_VARIANT)
DISP_FUNCTION(CHSEAData, "GetIntrinsicDlf", AutoGetIntrinsicDlf, VT_VARIANT, VTS_BSTR VTS_VARIANT)
DISP_FUNCTION(CHSEAData, "GetTotalDlf", AutoGetTotalDlf, VT_VARIANT, VTS_BSTR VTS_VARIANT)
DISP_FUNCTION(CHSEAData, "GetModalDensity", AutoGetModalDensity, VT_VARIANT, VTS_BSTR VTS_VARIANT)
DISP_FUNCTION(CHSEAData, "GetWaveNumber", AutoGetWaveNumber, VT_VARIANT, VTS_BSTR VTS_VARIANT)
DISP_FUNCTION(CHSEAData, "Update", AutoUpdate, VT_BOOL, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
DISP_FUNCTION(CHSEAData, "UpdateSubsystems", AutoUpdateSubsystems, VT_EMPTY, VTS_DISPATCH)
DISP_FUNCTION(CHSEAData, "CreateConnectionInfo", AutoCreateConnectionInfo, VT_BOOL, VTS_DISPATCH)
DISP_FUNCTION(CHSEAData, "UpdateConnectionInfo", AutoUpdateConnectionInfo, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CHSEAData, "UpdateOctaveManager", AutoUpdateOctaveManager, VT_EMPTY, VTS_DISPATCH)
DISP_PROPERTY_EX(CHSEAData, "SubsystemTable", AutoGetSubsystemTable, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAData, CMElement)
INTERFACE_PART(CHSEAData, IID_IData, DualHSEAData)
INTERFACE_PART(CHSEAData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

// ---- IData ------------------------------------------------------------------------------------

#define DATA_DUAL(body)                                                                                      \
    METHOD_PROLOGUE(CHSEAData, DualHSEAData)                                                                 \
    return DualCall(IID_IData, [&] { body; })

namespace {

void SetVariantResult(VARIANT* pResult, VARIANT v) {
    if (pResult)
        *pResult = v;
    else
        VariantClear(&v);
}

} // namespace

STDMETHODIMP CHSEAData::XDualHSEAData::get_MergeOrder(LONG* pOrder) {
    DATA_DUAL(*pOrder = pThis->AutoGetMergeOrder());
}
STDMETHODIMP CHSEAData::XDualHSEAData::put_MergeOrder(LONG order) {
    DATA_DUAL(pThis->AutoSetMergeOrder(order));
}
STDMETHODIMP CHSEAData::XDualHSEAData::get_SerialNumber(LONG* pNumber) {
    DATA_DUAL(*pNumber = pThis->AutoGetSerialNumber());
}
STDMETHODIMP CHSEAData::XDualHSEAData::get_CreationTime(DATE* pTime) {
    DATA_DUAL(*pTime = pThis->AutoGetCreationTime());
}
STDMETHODIMP CHSEAData::XDualHSEAData::get_Subsystems(VARIANT unused, ISubsystemTable** ppTable) {
    DATA_DUAL(QueryResult(pThis->AutoGetSubsystems(unused), IID_ISubsystemTable,
                          reinterpret_cast<void**>(ppTable)));
}
STDMETHODIMP CHSEAData::XDualHSEAData::get_OctaveManager(IOctaveManager** ppBands) {
    DATA_DUAL(
        QueryResult(pThis->AutoGetOctaveManager(), IID_IOctaveManager, reinterpret_cast<void**>(ppBands)));
}
STDMETHODIMP CHSEAData::XDualHSEAData::get_EtaMatrix(IMatrixFunc** ppMatrix) {
    DATA_DUAL(QueryResult(pThis->AutoGetEtaMatrix(), IID_IMatrixFunc, reinterpret_cast<void**>(ppMatrix)));
}
STDMETHODIMP CHSEAData::XDualHSEAData::get_ModalDensity(IVectorFunc** ppVector) {
    DATA_DUAL(QueryResult(pThis->AutoGetModalDensityFunction(), IID_IVectorFunc,
                          reinterpret_cast<void**>(ppVector)));
}
STDMETHODIMP CHSEAData::XDualHSEAData::get_WaveNumber(IVectorFunc** ppVector) {
    DATA_DUAL(
        QueryResult(pThis->AutoGetWaveNumberFunction(), IID_IVectorFunc, reinterpret_cast<void**>(ppVector)));
}
STDMETHODIMP CHSEAData::XDualHSEAData::get_ClfDlfMatrix(IMatrixFunc** ppMatrix) {
    DATA_DUAL(QueryResult(pThis->AutoGetClfDlfMatrix(), IID_IMatrixFunc, reinterpret_cast<void**>(ppMatrix)));
}
STDMETHODIMP CHSEAData::XDualHSEAData::GetDirectClf(BSTR source, BSTR receiver, VARIANT band,
                                                    VARIANT* pResult) {
    DATA_DUAL({
        if (pResult) VariantInit(pResult);
        SetVariantResult(pResult,
                         pThis->AutoGetDirectClf(BstrToString(source), BstrToString(receiver), band));
    });
}
STDMETHODIMP CHSEAData::XDualHSEAData::GetIntrinsicDlf(BSTR subsystem, VARIANT band, VARIANT* pResult) {
    DATA_DUAL({
        if (pResult) VariantInit(pResult);
        SetVariantResult(pResult, pThis->AutoGetIntrinsicDlf(BstrToString(subsystem), band));
    });
}
STDMETHODIMP CHSEAData::XDualHSEAData::GetTotalDlf(BSTR subsystem, VARIANT band, VARIANT* pResult) {
    DATA_DUAL({
        if (pResult) VariantInit(pResult);
        SetVariantResult(pResult, pThis->AutoGetTotalDlf(BstrToString(subsystem), band));
    });
}
STDMETHODIMP CHSEAData::XDualHSEAData::GetModalDensity(BSTR subsystem, VARIANT band, VARIANT* pResult) {
    DATA_DUAL({
        if (pResult) VariantInit(pResult);
        SetVariantResult(pResult, pThis->AutoGetModalDensity(BstrToString(subsystem), band));
    });
}
STDMETHODIMP CHSEAData::XDualHSEAData::GetWaveNumber(BSTR subsystem, VARIANT band, VARIANT* pResult) {
    DATA_DUAL({
        if (pResult) VariantInit(pResult);
        SetVariantResult(pResult, pThis->AutoGetWaveNumber(BstrToString(subsystem), band));
    });
}
STDMETHODIMP CHSEAData::XDualHSEAData::Update(VARIANT data, VARIANT flag, VARIANT unused,
                                              VARIANT_BOOL* pResult) {
    DATA_DUAL({
        BOOL b = pThis->AutoUpdate(data, flag, unused);
        if (pResult) *pResult = b ? VARIANT_TRUE : VARIANT_FALSE;
    });
}
STDMETHODIMP CHSEAData::XDualHSEAData::UpdateSubsystems(IDispatch* pTable) {
    DATA_DUAL(pThis->AutoUpdateSubsystems(pTable));
}
STDMETHODIMP CHSEAData::XDualHSEAData::CreateConnectionInfo(IDispatch* pTable, VARIANT_BOOL* pResult) {
    DATA_DUAL({
        BOOL b = pThis->AutoCreateConnectionInfo(pTable);
        if (pResult) *pResult = b ? VARIANT_TRUE : VARIANT_FALSE;
    });
}
STDMETHODIMP CHSEAData::XDualHSEAData::UpdateConnectionInfo(VARIANT_BOOL* pResult) {
    DATA_DUAL({
        BOOL b = pThis->AutoUpdateConnectionInfo();
        if (pResult) *pResult = b ? VARIANT_TRUE : VARIANT_FALSE;
    });
}
STDMETHODIMP CHSEAData::XDualHSEAData::UpdateOctaveManager(IDispatch* pBands) {
    DATA_DUAL(pThis->AutoUpdateOctaveManager(pBands));
}

#undef DATA_DUAL
