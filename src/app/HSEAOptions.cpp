/*
 * Holds solver, merge, display and measurement options and moves them between the registry, the
 * project archive and automation clients. The Load functions set built-in values first and then
 * take what the registry gives; the Save functions write back to it. Serialize reads schemas 1 to
 * 10 and also carries the project name and folders, which live in the application state and not in
 * this object. The process methods, one per frequency band, are filled on first use from the
 * current project's band count. Setters that go through SetLogged put a real change in the command
 * log.
 */
#include "app/HSEAOptions.h"

#include <cstdio>

#include "app/AppState.h"
#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "core/OctaveManager.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/PathCheck.h"
#include "platform/com/DispatchMap.h"

// VERSIONABLE_SCHEMA lets archives with an older schema reach Serialize instead of being refused
// on loading. A change to the stored layout needs a higher number here and a case of its own in
// Serialize.
IMPLEMENT_SERIAL(CHSEAOptions, CCmdTarget, VERSIONABLE_SCHEMA | 10)

const char* const CHSEAOptions::BoolLabels[2] = {"FALSE", "TRUE"};
const char* const CHSEAOptions::SolverLabels[2] = {"CGM", "SVD"};
const char* const CHSEAOptions::ClfConstraintLabels[2] = {"3 Waves", "F-F Wave"};
const char* const CHSEAOptions::DlfConstraintLabels[2] = {"3 Waves", "F-F Wave"};

namespace {

// More process methods than any band set holds: a stored count above this is damage.
constexpr DWORD kMaxProcessMethods = 1u << 20;

// Only 0 and 1 index the two-entry tables; another value is shown as its number, so 3 gives "3".
CString Label(const char* const* labels, int nValue) {
    if (nValue == 0 || nValue == 1) return labels[nValue];
    CString s;
    s.Format("%d", nValue);
    return s;
}

} // namespace

CHSEAOptions::CHSEAOptions() {
    m_nSolver = 0;
    LoadMergeDefaults();
    LoadDisplayDefaults();
    LoadDaqDefaults();
    m_nIgnoreZeroClfs = 1;
    m_nERMeasurement = 0;
    m_nSrcAcCoupling = 1;
    m_dSolverTolerance = 1e-10;
    // Without this call the object has no dispatch interface, and the dispatch map at the end
    // could not be reached.
    EnableAutomation();
}

CHSEAOptions::~CHSEAOptions() = default;

// ---- registry defaults ----------------------------------------------------------------------------

void CHSEAOptions::LoadMergeDefaults() {
    m_bAllowMergeGlobalClfs = FALSE;
    m_bKeepClfReciprocity = FALSE;
    m_bSymmetricCopy = TRUE;
    CHSEARegOptions reg;
    if (reg.Open()) {
        int n = reg.ReadInt("ORV_KeepClfReciprocity");
        // A result of -1 is taken as no entry, so a stored -1 also ends as the default.
        m_bKeepClfReciprocity = n == -1 ? FALSE : n;
        n = reg.ReadInt("ORV_SymmetricCopy");
        m_bSymmetricCopy = n == -1 ? TRUE : n;
    }
    // The constraints written as defaults are never read back.
    m_nClfConstraint = 1;
    m_nDlfConstraint = 0;
}

void CHSEAOptions::LoadDisplayDefaults() {
    m_nDecimalPlaces = 2;
    m_nTableCellWidth = 10;
    m_nIconWidth = 0;
    m_dErrThreshold[0] = 3.0;
    m_dErrThreshold[1] = 5.0;
    m_nShowDB = 0;
    CHSEARegOptions reg;
    if (!reg.Open()) return;
    auto read = [&](LPCTSTR lpszName, int nDefault) {
        const int n = reg.ReadInt(lpszName);
        return n == -1 ? nDefault : n;
    };
    m_nDecimalPlaces = read("ORV_DecimalPlaces", 2);
    m_nTableCellWidth = read("ORV_TableCellWidth", 10);
    m_nIconWidth = read("ORV_IconWidth", 0);
    CString strThresholds;
    if (reg.ReadString("ORV_ErrThreshold", strThresholds)) {
        // A threshold the text does not give keeps its default.
        double dLower = m_dErrThreshold[0], dUpper = m_dErrThreshold[1];
        // With the text "4" one number is read: the lower threshold becomes 4 and the upper one
        // stays 5.
        const int nRead = std::sscanf(strThresholds.GetString(), "%lf %lf", &dLower, &dUpper);
        if (nRead >= 1) m_dErrThreshold[0] = dLower;
        if (nRead >= 2) m_dErrThreshold[1] = dUpper;
    }
    m_nShowDB = read("ORV_SHOW_DB", 0);
}

void CHSEAOptions::LoadDaqDefaults() {
    m_nDaqMaxCh = 64;
    CHSEARegOptions reg;
    if (!reg.Open()) return;
    const int n = reg.ReadInt("DAQ_MaxCh");
    if (n != -1) m_nDaqMaxCh = n;
}

BOOL CHSEAOptions::SaveMergeOptions() {
    CHSEARegOptions reg;
    // The && chain stops at the first failing write; entries written before it stay in the
    // registry.
    return reg.Open() && reg.WriteInt("ORV_KeepClfReciprocity", m_bKeepClfReciprocity) &&
           reg.WriteInt("ORV_AllowMergeGlobalClfs", m_bAllowMergeGlobalClfs) &&
           reg.WriteInt("ORV_SymmetricCopy", m_bSymmetricCopy) && reg.WriteInt("ORV_ClfConstraint", m_nClfConstraint) &&
           reg.WriteInt("ORV_DlfConstraint", m_nDlfConstraint);
}

BOOL CHSEAOptions::SaveDisplayDefaults() {
    CHSEARegOptions reg;
    if (!reg.Open() || !reg.WriteInt("ORV_DecimalPlaces", m_nDecimalPlaces) ||
        !reg.WriteInt("ORV_TableCellWidth", m_nTableCellWidth) || !reg.WriteInt("ORV_IconWidth", m_nIconWidth))
        return FALSE;
    // The text is what LoadDisplayDefaults parses: 3.0 and 5.0 give "3 5". %g keeps six
    // significant digits, so 12.34567 comes back as 12.3457.
    const CString strThresholds = CrtFormat("%g %g", m_dErrThreshold[0], m_dErrThreshold[1]);
    return reg.WriteString("ORV_ErrThreshold", strThresholds) && reg.WriteInt("ORV_SHOW_DB", m_nShowDB);
}

BOOL CHSEAOptions::SaveDaqDefaults() {
    CHSEARegOptions reg;
    return reg.Open() && reg.WriteInt("DAQ_MaxCh", m_nDaqMaxCh);
}

// ---- logging setters ------------------------------------------------------------------------------

void CHSEAOptions::LogOptionChange(LPCTSTR lpszOption, LPCTSTR lpszOld, LPCTSTR lpszNew) {
    AddCommandLog(GetAppState().GetCommandLogWnd(), 6, 3, lpszOption, lpszOld, lpszNew);
}

void CHSEAOptions::SetLogged(int& nMember, int nValue, LPCTSTR lpszOption, const char* const* labels) {
    if (nMember == nValue) return;
    // Logged before the assignment, while the member still holds the old value.
    LogOptionChange(lpszOption, Label(labels, nMember), Label(labels, nValue));
    nMember = nValue;
}

void CHSEAOptions::SetClfConstraint(int nValue) {
    SetLogged(m_nClfConstraint, nValue, "ORV_ClfConstraint", ClfConstraintLabels);
}
void CHSEAOptions::SetDlfConstraint(int nValue) {
    SetLogged(m_nDlfConstraint, nValue, "ORV_DlfConstraint", DlfConstraintLabels);
}
void CHSEAOptions::SetKeepClfReciprocity(int nValue) {
    SetLogged(m_bKeepClfReciprocity, nValue, "ORV_KeepClfReciprocity", BoolLabels);
}
void CHSEAOptions::SetAllowMergeGlobalClfs(int nValue) {
    SetLogged(m_bAllowMergeGlobalClfs, nValue, "ORV_AllowMergeGlobalClfs", BoolLabels);
}
void CHSEAOptions::SetSymmetricCopy(int nValue) {
    SetLogged(m_bSymmetricCopy, nValue, "ORV_SymmetricCopy", BoolLabels);
}
void CHSEAOptions::SetSrcAcCoupling(int nValue) { SetLogged(m_nSrcAcCoupling, nValue, "Src Ac Coupling", BoolLabels); }

// ---- process methods ------------------------------------------------------------------------------

void CHSEAOptions::ResetProcessMethods(int nCount) {
    // A count of 0 or less means one method per band of the current project. Without a project or
    // band set the list ends empty, so the next GetProcessMethod tries again.
    if (nCount <= 0) {
        CHSEAProject* pProject = GetCurrentProject();
        COctaveManager* pBands = pProject ? pProject->GetOctaveManager() : nullptr;
        nCount = pBands ? pBands->GetCount() : 0;
    }
    m_ProcessMethods.assign(static_cast<std::size_t>(nCount), 0);
}

int CHSEAOptions::GetProcessMethod(int nBand) {
    if (m_ProcessMethods.empty()) ResetProcessMethods(-1);
    // An index outside the list reads as method 0, just as SetProcessMethod ignores one: with 5
    // bands, index 5 is already outside.
    if (nBand < 0 || nBand >= static_cast<int>(m_ProcessMethods.size())) return 0;
    return m_ProcessMethods[static_cast<std::size_t>(nBand)];
}

void CHSEAOptions::SetProcessMethod(int nBand, int nMethod) {
    if (m_ProcessMethods.empty()) ResetProcessMethods(-1);
    if (nBand < 0 || nBand >= static_cast<int>(m_ProcessMethods.size())) return;
    m_ProcessMethods[static_cast<std::size_t>(nBand)] = nMethod;
}

int CHSEAOptions::GetProcessMethodCount() {
    if (m_ProcessMethods.empty()) ResetProcessMethods(-1);
    return static_cast<int>(m_ProcessMethods.size());
}

// Unlike GetProcessMethod, this raises a dispatch error for a bad index and does not fill an empty
// list, so while there are no methods every index is refused.
short CHSEAOptions::AutoGetProcessMethod(LONG nBand) {
    if (nBand < 0 || nBand >= static_cast<LONG>(m_ProcessMethods.size())) ThrowDispatchError(3, 7608, 0, 1);
    return static_cast<short>(m_ProcessMethods[static_cast<std::size_t>(nBand)]);
}

void CHSEAOptions::AutoSetProcessMethod(LONG nBand, short nMethod) {
    if (nBand < 0 || nBand >= static_cast<LONG>(m_ProcessMethods.size())) ThrowDispatchError(3, 7608, 0, 1);
    m_ProcessMethods[static_cast<std::size_t>(nBand)] = nMethod;
}

// ---- archive ------------------------------------------------------------------------------------

void CHSEAOptions::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // This order must match case 10 below field by field, since the archive holds no names.
        // The count goes in front of the methods so that loading knows how many to read.
        ar << m_nSolver << m_dSolverTolerance << m_nClfConstraint << m_nDlfConstraint << m_bKeepClfReciprocity
           << m_bAllowMergeGlobalClfs << m_bSymmetricCopy << m_nERMeasurement << m_nDaqMaxCh
           << static_cast<DWORD>(m_ProcessMethods.size());
        for (int nMethod : m_ProcessMethods) ar << nMethod;
        ar << m_nSrcAcCoupling;
        const CAppState& state = GetAppState();
        ar << state.GetProjectName() << state.GetProjectDir() << state.GetLogFilesFolder() << GetAppExpDataFolder()
           << state.GetSystemFolder() << state.GetLogFolder();
        return;
    }

    // Read once into a local: CArchive hands the schema out on the first call and then resets it.
    const UINT nSchema = ar.GetObjectSchema();
    auto readMethods = [&](bool bRemap) {
        DWORD n = 0;
        ar >> n;
        if (n > kMaxProcessMethods) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        // Asked before the list is sized, at four bytes per stored int: 10 methods need 40 bytes.
        // The cast keeps the product in 64 bits.
        ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 4);
        m_ProcessMethods.assign(n, 0);
        for (DWORD i = 0; i < n; i++) {
            int nMethod = 0;
            ar >> nMethod;
            // Schema 6 numbered the methods differently: 1 becomes 2, 2 becomes 3 and the rest 0.
            if (bRemap) nMethod = nMethod == 1 ? 2 : nMethod == 2 ? 3 : 0;
            m_ProcessMethods[i] = nMethod;
        }
    };
    auto readStrings = [&] {
        // All six strings are read before the state is touched, so an archive that ends early
        // raises its exception without leaving half of them replaced.
        CString strName, strDir, strLog, strExp, strWork, strTemp;
        ar >> strName >> strDir >> strLog >> strExp >> strWork >> strTemp;
        // The name makes the names of the log files: one that is no plain file name is dropped
        // (the project file's title takes its place), and so is a folder that climbs with "..".
        if (!IsPlainFileName(strName)) strName.Empty();
        for (CString* pFolder : {&strDir, &strLog, &strExp, &strWork, &strTemp})
            if (HasParentStep(*pFolder)) pFolder->Empty();
        CAppState& state = GetAppState();
        state.SetProjectName(strName);
        state.SetProjectDir(strDir);
        state.SetLogFilesFolder(strLog);
        state.SetExpDataFolder(strExp);
        state.SetWorkFilesFolder(strWork);
        state.SetTemporalFilesFolder(strTemp);
    };
    // The six values that schemas 3 to 9 begin with. Schema 10 has the tolerance between the
    // solver and the constraints, so it reads its own sequence.
    auto readThree = [&] {
        ar >> m_nSolver >> m_nClfConstraint >> m_nDlfConstraint >> m_bKeepClfReciprocity >> m_bAllowMergeGlobalClfs
           >> m_bSymmetricCopy;
    };

    switch (nSchema) {
    case 1: {
        // Schema 1 stored the two constraints inverted: 0 becomes 1 and anything else 0.
        int nA = 0, nB = 0;
        ar >> m_nSolver >> nA >> nB >> m_bKeepClfReciprocity;
        m_nClfConstraint = nA == 0 ? 1 : 0;
        m_nDlfConstraint = nB == 0 ? 1 : 0;
        break;
    }
    case 2:
        ar >> m_nSolver >> m_nClfConstraint >> m_nDlfConstraint >> m_bKeepClfReciprocity >> m_bAllowMergeGlobalClfs;
        break;
    case 3:
        readThree();
        break;
    case 4:
        readThree();
        readStrings();
        break;
    case 5: {
        readThree();
        // Takes an integer out of the stream that is not kept; without it the strings would be
        // read from the wrong place.
        int nSkipped = 0;
        ar >> m_nERMeasurement >> nSkipped;
        readStrings();
        break;
    }
    case 6:
    case 7:
        readThree();
        ar >> m_nERMeasurement;
        readMethods(nSchema == 6);
        readStrings();
        break;
    case 8:
    case 9:
        readThree();
        ar >> m_nERMeasurement >> m_nDaqMaxCh;
        readMethods(false);
        // Schema 9 has this value between the methods and the strings. It must be read to reach
        // the strings, although it is reset below.
        if (nSchema == 9) ar >> m_nSrcAcCoupling;
        readStrings();
        break;
    case 10:
        ar >> m_nSolver >> m_dSolverTolerance >> m_nClfConstraint >> m_nDlfConstraint >> m_bKeepClfReciprocity
           >> m_bAllowMergeGlobalClfs >> m_bSymmetricCopy >> m_nERMeasurement >> m_nDaqMaxCh;
        readMethods(false);
        ar >> m_nSrcAcCoupling;
        readStrings();
        break;
    // An unknown schema reads nothing; the options keep their values except for those reset below.
    default:
        break;
    }

    // These switches never survive a load.
    m_bAllowMergeGlobalClfs = FALSE;
    m_nDlfConstraint = 0;
    m_nClfConstraint = 1;
    m_nSrcAcCoupling = 1;
    // A stored 3, for example, loads as 1.
    if (m_nERMeasurement > 1) m_nERMeasurement = 1;
}

BEGIN_DISPATCH_MAP(CHSEAOptions, CCmdTarget)
DISP_PROPERTY_EX(CHSEAOptions, "SymmetricCopy", AutoGetSymmetricCopy, AutoSetSymmetricCopy, VT_BOOL)
DISP_PROPERTY_EX(CHSEAOptions, "KeepClfReciprocity", AutoGetKeepClfReciprocity, AutoSetKeepClfReciprocity, VT_BOOL)
DISP_PROPERTY_PARAM(CHSEAOptions, "ProcessMethod", AutoGetProcessMethod, AutoSetProcessMethod, VT_I2, VTS_I4)
DISP_PROPERTY_EX(CHSEAOptions, "ERMeasurement", AutoGetERMeasurement, AutoSetERMeasurement, VT_I2)
END_DISPATCH_MAP()
