/*
 * Holds one measured experiment: subsystem slots with their sensor groups, the options, the texts
 * and the measured project. The type code decides how many sources and excitations there are and
 * which columns the result tables get. Data files are searched by a name pattern in the
 * experiment's data folder, and a project is imported by reading the file's own experiment first
 * and then taking the project over from it. Serialize reads layouts up to schema 22 and turns
 * older ones into the present members. Sensor groups and the channel manager exist from
 * construction on and are replaced rather than set to null, because the rest of the code uses them
 * unchecked.
 */
#include "measure/DAQExperiment.h"

#include <algorithm>

#include "core/GfxUtil.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/Sensor.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Collections.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/ui/Document.h"
#include "platform/ui/Wnd.h"

// Schema 22 is the layout that Serialize writes. A change to the stored fields needs a higher
// number here, a test on the loaded schema, and the same number as the fallback in Serialize.
IMPLEMENT_SERIAL(CDAQExperiment, CMElement, VERSIONABLE_SCHEMA | 22)

namespace DAQExperiment_cpp {

// Divides the four texts that share m_strInfoText.
constexpr char kInfoSeparator = '\x0B';
constexpr UINT kIdNoDataFile = 8078;
constexpr UINT kIdNameOfKind71 = 7417;
constexpr int kKindCopy = 84;
// The layouts up to schema 3 hold exactly this many channel records, used or not.
constexpr int kOldRecordCount = 16;

// The archive of a .daq file being imported: it was written by the measurement document, so
// its experiment holds no options object.
const CArchive* g_pDaqFileArchive = nullptr;

// The message of an exception met while reading a .daq file: into the caller's text when it
// asks for it (it reports), else shown.
void ReportReadError(CException& e, CString* pError) {
    // Zeroed, so an exception that supplies no message yields an empty text.
    char szError[1024] = {};
    e.GetErrorMessage(szError, sizeof szError);
    if (pError)
        *pError = szError;
    else
        GetSystemContext().ShowMessage(0, szError);
}

CString Bracket(const CString& s) {
    CString t;
    t.Format("[%s]", s.GetString());
    return t;
}

CString Pair(const char* pszFormat, const CString& a, const CString& b) {
    CString t;
    t.Format(pszFormat, a.GetString(), b.GetString());
    return t;
}

// A stored count that sizes nothing beyond its bound.
int ReadBoundedCount(CArchive& ar, int nMax) {
    int n = 0;
    ar >> n;
    // The count comes from the file and drives loops over fixed arrays, so it is refused before
    // anything is indexed with it.
    if (n < 0 || n > nMax) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return n;
}

} // namespace DAQExperiment_cpp

// Built on first use, so hooks may be registered during static initialisation. Each one may stay
// null, and the callers test for that.
CDAQExperiment::CHooks& CDAQExperiment::Hooks() {
    static CHooks hooks;
    return hooks;
}

CDAQExperiment::CDAQExperiment() { InitMembers(); }

CDAQExperiment::CDAQExperiment(LPCTSTR lpszName, CMElement* pParent, int nKind) : CMElement(lpszName, pParent, nKind) {
    InitMembers();
    m_strExpName = lpszName ? lpszName : "";
}

CDAQExperiment::CDAQExperiment(int nSerialNumber, CMElement* pParent, int nKind) : CMElement("", pParent, nKind) {
    InitMembers();
    m_nSerialNumber = nSerialNumber;
    SetElementNameFromSerial();
}

// Shared by all constructors. One group per slot and the channel manager are created here, each
// with one reference that the destructor releases.
void CDAQExperiment::InitMembers() {
    m_ExpDate = CTime::GetCurrentTime();
    for (CSensorGroup*& p : m_pSensorGroup) p = new CSensorGroup;
    m_pQtuChMgr = new CQbxQtuChMgr;
}

CDAQExperiment::~CDAQExperiment() {
    // SendMessage returns only after the window has handled the close, so that happens while the
    // members still exist.
    if (m_pExpWindow) m_pExpWindow->SendMessage(WM_CLOSE);
    for (CSensorGroup*& p : m_pSensorGroup) {
        if (p) p->InternalRelease();
        p = nullptr;
    }
    for (CHSEASubsystemTable*& p : m_pResultTables) {
        if (p) p->InternalRelease();
        p = nullptr;
    }
    if (m_pOptions) m_pOptions->InternalRelease();
    if (m_pQtuChMgr) m_pQtuChMgr->InternalRelease();
    ReleaseProject();
}

// ---- subsystem slots and counts -------------------------------------------------------------------

int CDAQExperiment::GetSubsystemCount() const {
    // Equal names in the first two slots mean one subsystem, and two empty names also count as 1.
    // Otherwise the names are counted up to the first empty slot: "A", "B", "" gives 2.
    if (m_strSubsystemName[0] == m_strSubsystemName[1]) return 1;
    int nCount = 0;
    while (nCount < kSlotCount && !m_strSubsystemName[nCount].IsEmpty()) nCount++;
    return nCount;
}

int CDAQExperiment::GetStructureSubsystemCount() const {
    int n = 0;
    for (int i = 0; i < GetSubsystemCount(); i++) n += GetSubsystemType(i) == 5;
    return n;
}

int CDAQExperiment::GetAcousticSubsystemCount() const {
    int n = 0;
    for (int i = 0; i < GetSubsystemCount(); i++) n += GetSubsystemType(i) == 8;
    return n;
}

// Reduces the model's type to two values: above 4 gives 8 (acoustic), anything else gives 5
// (structure).
int CDAQExperiment::GetSubsystemType(int i) const {
    CString strName = GetSubsystemName(i);
    return GetSystemContext().GetSubsystemType(strName, FALSE) > 4 ? 8 : 5;
}

CString CDAQExperiment::GetSubsystemName(int i) const { return ValidSlot(i) ? m_strSubsystemName[i] : CString(); }

void CDAQExperiment::SetSubsystemName(int i, LPCTSTR lpszName) {
    if (ValidSlot(i)) m_strSubsystemName[i] = lpszName ? lpszName : "";
}

// Only the counted slots are searched, so a name after an empty slot is not found.
int CDAQExperiment::GetSubsystemIndex(LPCTSTR lpszName) const {
    const CString strName = lpszName ? lpszName : "";
    for (int i = 0; i < GetSubsystemCount(); i++)
        if (m_strSubsystemName[i] == strName) return i;
    return -1;
}

// Sorts the type codes into three groups, on which the counts, file names and status checks
// depend. An unknown code gives -1.
int CDAQExperiment::GetExpType() const {
    switch (m_nExpTypeCode) {
        case 24: case 25: case 26: case 27: case 100: return 0;
        case 72: case 73: case 74: case 75: return 1;
        case 29: case 30: return 2;
        default: return -1;
    }
}

// The -1 of an unknown type makes loops up to this count run zero times.
int CDAQExperiment::GetSourceCount() const {
    switch (GetExpType()) {
        case 0: case 2: return GetSubsystemCount();
        case 1: return 1;
        default: return -1;
    }
}

// The largest sensor group sets the second dimension of the local-point options, so that every
// slot fits.
int CDAQExperiment::GetMaxLocalPointCount() const {
    int nMax = 0;
    for (int i = 0; i < GetSubsystemCount(); i++) nMax = std::max(nMax, m_pSensorGroup[i]->GetMemberCount());
    return nMax;
}

// For type 0 each source is a slot excited at its own group's members. Type 1 has source 0 only,
// and type 2 counts one excitation whatever the source.
int CDAQExperiment::GetExcitationCount(int nSource) const {
    switch (GetExpType()) {
        case 0: return ValidSlot(nSource) ? m_pSensorGroup[nSource]->GetMemberCount() : 0;
        case 1: return nSource == 0 ? m_pSensorGroup[0]->GetMemberCount() : 0;
        case 2: return 1;
        default: return -1;
    }
}

// Code 25 with groups of 3 and 4 members gives 7. An unknown type gives 0, as it has no sources to
// add.
int CDAQExperiment::GetAllExcitationCount() const {
    int nSum = 0;
    for (int i = 0; i < GetSourceCount(); i++) nSum += GetExcitationCount(i);
    return nSum;
}

// The comparison binds before the conditional: 1 for every type 2 experiment and for a subsystem
// that is not a structure, else 0.
int CDAQExperiment::GetTriggerType(int i) const { return GetExpType() == 2 || GetSubsystemType(i) != 5 ? 1 : 0; }

namespace DAQExperiment_cpp {
// One flag for the whole program. While it is set, CheckSubsystemsInModel reports success without
// a lookup, as names may not match the model halfway through a renaming.
int g_nRenamingSubsystems = 0;
}  // namespace DAQExperiment_cpp

BOOL IsRenamingSubsystems() { return DAQExperiment_cpp::g_nRenamingSubsystems != 0; }

void SetRenamingSubsystems(BOOL bRenaming) { DAQExperiment_cpp::g_nRenamingSubsystems = bRenaming ? 1 : 0; }

BOOL CDAQExperiment::CheckSubsystemsInModel() const {
    if (IsRenamingSubsystems()) return TRUE;
    for (int i = 0; i < GetSubsystemCount(); i++) {
        CString strName = m_strSubsystemName[i];
        if (!GetSystemContext().FindModelSubsystem(strName, FALSE, FALSE)) return FALSE;
    }
    return TRUE;
}

// ---- sensor groups -----------------------------------------------------------------------------------

void CDAQExperiment::SetSensorGroup(int i, const CSensorGroup* pGroup) {
    // Copies the members and leaves the caller's group alone. The slot's own group is turned away
    // because RemoveAll would empty it before the copy; a null group just clears the slot.
    if (!ValidSlot(i) || pGroup == m_pSensorGroup[i]) return;
    CSensorGroup& group = *m_pSensorGroup[i];
    group.RemoveAll();
    if (!pGroup) return;
    for (int k = 0; k < pGroup->GetMemberCount(); k++) {
        tagSENSORGROUPMEMBER member;
        pGroup->GetMember(k, member);
        group.AddMember(member);
    }
    const int m = group.GetMemberCount();
    for (int k = 0; k < m; k++) group.GetMemberLP(k) = k;
    for (int a = 0; a < m; a++)
        for (int b = a + 1; b < m; b++) {
            int& nA = group.GetMemberLP(a);
            int& nB = group.GetMemberLP(b);
            const int nLow = std::min(nA, nB), nHigh = std::max(nA, nB);
            if (group.GetMemberChannel(a) < group.GetMemberChannel(b)) {
                nA = nLow;
                nB = nHigh;
            } else {
                nA = nHigh;
                nB = nLow;
            }
        }
}

void CDAQExperiment::CopySensorSettingsFrom(const CDAQExperiment& other) {
    for (int i = 0; i < other.GetSubsystemCount(); i++) {
        // Slots are matched by subsystem name, as the two experiments may list them in a different
        // order. Slots without a counterpart keep their settings.
        const int j = GetSubsystemIndex(other.m_strSubsystemName[i]);
        if (j < 0) continue;
        m_nSensorGroupNumber[j] = other.m_nSensorGroupNumber[i];
        CSensorGroup* pCopy = other.m_pSensorGroup[i]->Clone();
        // The old group is released only once its copy exists, so the slot is not left without
        // one.
        if (!pCopy) continue;
        m_pSensorGroup[j]->InternalRelease();
        m_pSensorGroup[j] = pCopy;
    }
}

// ---- options ---------------------------------------------------------------------------------------------

void CDAQExperiment::SetOptions(CDAQOptions* pOptions) {
    // Takes over the caller's reference without adding one. Passing the current object again must
    // return here, or the release would drop the very options being set. Null removes them.
    if (pOptions == m_pOptions) return;
    if (m_pOptions) m_pOptions->InternalRelease();
    m_pOptions = pOptions;
}

void CDAQExperiment::CreateDefaultOptions() {
    if (m_pOptions) return;
    m_pOptions = new CDAQOptions;
    const int nSubsystems = GetSubsystemCount(), nPoints = GetMaxLocalPointCount();
    // The local-point matrix is sized only when both dimensions are positive.
    if (nSubsystems > 0 && nPoints > 0) m_pOptions->ResizeCalcLP(nSubsystems, nPoints);
    // The first subsystem sets the starting values: 0 for a structure, 1 otherwise.
    const int v = GetSubsystemType(0) == 5 ? 0 : 1;
    for (int& n : m_pOptions->IPMI) n = v;
    m_pOptions->DataWindow = v;
    // Comes last, so that whatever the registry supplies wins over the values set above.
    m_pOptions->LoadFromRegistry();
}

void CDAQExperiment::FitOptionsToSlots() {
    if (!m_pOptions) {
        CreateDefaultOptions();
        return;
    }
    const int nSubsystems = GetSubsystemCount(), nPoints = GetMaxLocalPointCount();
    CCalcLPOption& lp = m_pOptions->CalcLPOptions;
    // A matrix that already has the right dimensions is left untouched.
    if (lp.GetSubsystemCount() != nSubsystems || lp.GetLocalPointCount() != nPoints) lp.Resize(nSubsystems, nPoints);
}

// ---- texts, names and numbers ---------------------------------------------------------------------------

void CDAQExperiment::GetInfoFields(CString& strComment, CString& strExciter, CString& strOperator,
                                   CString& strLocator) const {
    CString* fields[4] = {&strComment, &strExciter, &strOperator, &strLocator};
    for (CString* p : fields) p->Empty();
    int nField = 0, nStart = 0;
    const int nLength = m_strInfoText.GetLength();
    // At most three separators split the text; later ones stay inside the fourth field. With
    // fewer, the remaining fields are empty: "a", separator, "b" gives comment "a", exciter "b"
    // and two empty texts.
    for (int k = 0; k < nLength && nField < 3; k++) {
        if (m_strInfoText[k] != DAQExperiment_cpp::kInfoSeparator) continue;
        *fields[nField++] = m_strInfoText.Mid(nStart, k - nStart);
        nStart = k + 1;
    }
    *fields[nField] = m_strInfoText.Mid(nStart);
}

void CDAQExperiment::SetInfoFields(LPCTSTR lpszComment, LPCTSTR lpszExciter, LPCTSTR lpszOperator,
                                   LPCTSTR lpszLocator) {
    // A text must not contain the separator itself, or the fields after it would shift when read
    // back.
    const char sep[2] = {DAQExperiment_cpp::kInfoSeparator, 0};
    m_strInfoText = CString(lpszComment) + sep + lpszExciter + sep + lpszOperator + sep + lpszLocator;
}

void CDAQExperiment::SetDefaultElementName() {
    CString strName;
    strName.Format("%s-%s_%7s", m_strExpID.GetString(), m_strExpName.GetString(), m_ExpDate.Format("%d%b%y").GetString());
    SetName(strName);
}

void CDAQExperiment::SetElementNameFromSerial() {
    CString strName;
    // Number 7 gives "#07"; from 100 on the name simply grows longer.
    strName.Format("#%02d", m_nSerialNumber);
    SetName(strName);
}

BOOL CDAQExperiment::IsNewerThanOwner() const {
    // A run of an SEA experiment is newer when it was numbered after the experiment's folder
    // split (the project saved as a new one keeps the runs up to that number in the older data
    // folder); an experiment outside an SEA experiment when its data lie in a folder entry of
    // their own.
    if (const auto* pExp = dynamic_cast<const CHSEAExp*>(GetParent())) return m_nSerialNumber > pExp->GetFolderSplitNumber();
    return m_nDataFolderIndex != 0;
}

BOOL CDAQExperiment::InitAsCopy(BOOL bTakeNextSerial) {
    // The serial counter belongs to the owning SEA experiment; without one the number stays.
    if (bTakeNextSerial)
        if (auto* pExp = dynamic_cast<CHSEAExp*>(GetParent())) {
            // The owner's counter moves on first and the copy takes the new value, so the next
            // copy gets another number.
            pExp->SetLastDAQNumber(pExp->GetLastDAQNumber() + 1);
            m_nSerialNumber = pExp->GetLastDAQNumber();
        }
    // Has to run before the renaming below, as it records the old name. The name lands ahead of
    // the first separator and so joins the comment: "#03" with comment "run" becomes "***#03***",
    // a line break and "run".
    CString strText;
    strText.Format("***%s***\r\n%s", GetName().GetString(), m_strInfoText.GetString());
    m_strInfoText = strText;
    // Only the element's ID changes. The type code stays, so the copy keeps its counts and
    // columns.
    SetID(DAQExperiment_cpp::kKindCopy);
    SetElementNameFromSerial();
    return TRUE;
}

BOOL CDAQExperiment::UpdateMassVolumeFromModel() {
    if (!GetSystemContext().GetProject()) return FALSE;
    for (int i = 0; i < GetSubsystemCount() && i < kSlotCount; i++) {
        CString strName = m_strSubsystemName[i];
        auto* pSubsystem = dynamic_cast<CModelSubsystem*>(GetSystemContext().FindModelSubsystem(strName, FALSE, FALSE));
        // A subsystem the model lacks keeps its stored value and does not make the call fail.
        if (!pSubsystem) continue;
        // The same limit as in GetSubsystemType: above 4 the slot takes a cavity's volume,
        // otherwise a shell's mass.
        if (pSubsystem->GetSubsystemType() > 4) {
            if (auto* pCavity = dynamic_cast<CModelCavity*>(pSubsystem)) m_dMassVolume[i] = pCavity->m_dVolume;
        } else if (auto* pShell = dynamic_cast<CModelShell*>(pSubsystem)) {
            m_dMassVolume[i] = pShell->m_dMass;
        }
    }
    return TRUE;
}

void CDAQExperiment::BuildResultTables() {
    using DAQExperiment_cpp::Bracket;
    using DAQExperiment_cpp::Pair;
    // Existing tables are emptied and refilled, not replaced, because result spectra can be
    // attached to them.
    for (CHSEASubsystemTable*& p : m_pResultTables) {
        if (!p) p = new CHSEASubsystemTable;
        p->RemoveAll();
    }
    CHSEASubsystemTable& t0 = *m_pResultTables[0];
    CHSEASubsystemTable& t1 = *m_pResultTables[1];
    CHSEASubsystemTable& t2 = *m_pResultTables[2];
    CHSEASubsystemTable& t3 = *m_pResultTables[3];
    CHSEASubsystemTable& t4 = *m_pResultTables[4];
    // For subsystems A and B, a is "[A]", ab is "[A]->[B]" and rba is "[B]/[A]".
    const CString s1 = m_strSubsystemName[0], s2 = m_strSubsystemName[1];
    const CString a = Bracket(s1), b = Bracket(s2);
    const CString ab = Pair("[%s]->[%s]", s1, s2), ba = Pair("[%s]->[%s]", s2, s1);
    const CString rba = Pair("[%s]/[%s]", s2, s1), rab = Pair("[%s]/[%s]", s1, s2);
    auto fill = [](CHSEASubsystemTable& t, std::initializer_list<CString> names) {
        for (const CString& s : names) t.Add(s);
    };
    switch (m_nExpTypeCode) {
        case 24: case 100:
            fill(t0, {a});
            fill(t3, {a});
            fill(t4, {a});
            break;
        // Both subsystems are excited here, so each direction has its columns. The codes below
        // have only the direction from the first to the second.
        case 25:
            fill(t0, {a, ab, b, ba});
            fill(t1, {rba, rab});
            fill(t2, {rba, rab});
            fill(t3, {a, b});
            fill(t4, {a, ab, b, ba});
            break;
        case 26: case 27:
            fill(t0, {a, ab});
            fill(t1, {rba});
            fill(t2, {rba});
            fill(t3, {a, b});
            fill(t4, {a, ab});
            break;
        case 72: case 73: case 74: case 75:
            fill(t0, {a, ab});
            fill(t1, {rba});
            fill(t2, {rba});
            fill(t3, {a});
            fill(t4, {a, ab});
            break;
        case 29: case 30: {
            const int n = GetSubsystemCount();
            for (int i = 0; i < n; i++) t0.Add(Bracket(m_strSubsystemName[i]));
            // The reference is paired with every other subsystem, two columns each: with A, B, C
            // and reference 0 the second table starts with "[A]/[B]real input" and "[A]/[B]single
            // input", then the same for C. A reference outside the slots gives "[]" as the
            // numerator and skips no subsystem.
            const int nRef = m_nRefSubsystemIndex;
            const CString strRef = ValidSlot(nRef) ? m_strSubsystemName[nRef] : CString();
            for (int j = 0; j < n; j++) {
                if (j == nRef) continue;
                const CString r = Pair("[%s]/[%s]", strRef, m_strSubsystemName[j]);
                t1.Add(r + "real input");
                t1.Add(r + "single input");
            }
            break;
        }
        default:
            break;
    }
}

// ---- data files ------------------------------------------------------------------------------------------

CString SanitizeFileName(LPCTSTR lpszText) {
    // Keeps ASCII letters, digits, "-" and "_" whatever the locale: "A.1 b-2" becomes "A1b-2".
    // Dots and "*" are dropped too, so extensions and wildcards must be added afterwards.
    CString strResult;
    for (const char* p = lpszText ? lpszText : ""; *p; ++p) {
        const char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            strResult += c;
    }
    return strResult;
}

CString GetFileNamePart(LPCTSTR lpszPath) {
    const CString strPath = lpszPath ? lpszPath : "";
    // Either separator may occur, since stored paths can come from Windows; the later one counts.
    // A path ending in a separator gives an empty name.
    const int nCut = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return nCut < 0 ? strPath : strPath.Mid(nCut + 1);
}

namespace DAQExperiment_cpp {

// The cleaned "%s_%02d" of ID and number for kind 2, "%s_%02d-%s" with the experiment name for
// the other kinds: the file name without its extension.
CString DAQFileStem(int nKind, const CString& strID, int nNumber, const CString& strExpName) {
    // ID "P1", number 7 and name "run a" give "P1_07" for kind 2 and "P1_07-runa" for the others.
    CString strName;
    if (nKind == 2)
        strName.Format("%s_%02d", strID.GetString(), nNumber);
    else
        strName.Format("%s_%02d-%s", strID.GetString(), nNumber, strExpName.GetString());
    return SanitizeFileName(strName);
}

}  // namespace DAQExperiment_cpp

CString CDAQExperiment::GetDefaultDAQFileName() const {
    // The whole ID, as the search pattern has it: a name cut shorter than the ID would never be
    // found again, and runs whose IDs differ only after the cut would share one file.
    return DAQExperiment_cpp::DAQFileStem(GetExpType(), m_strExpID, m_nSerialNumber, m_strExpName) + ".daq";
}

CString CDAQExperiment::GetDefaultDAQFilePattern() const {
    return DAQExperiment_cpp::DAQFileStem(GetExpType(), m_strExpID, m_nSerialNumber, m_strExpName) + "*.daq";
}

CString CDAQExperiment::GetShortIDDAQFilePattern() const {
    // Two subsystems keep 8 characters of the ID. An ID no longer than that is already covered by
    // the default pattern, so the result is empty.
    const int nKeep = 3 * GetSubsystemCount() + 2;
    if (m_strExpID.GetLength() <= nKeep) return CString();
    const CMElement* pExp = GetParent();
    // Type 2 experiments inside a CIEExpSet have no short form.
    if (GetExpType() == 2 && pExp && dynamic_cast<const CIEExpSet*>(pExp->GetParent())) return CString();
    return DAQExperiment_cpp::DAQFileStem(GetExpType(), m_strExpID.Left(nKeep), m_nSerialNumber, m_strExpName) + "*.daq";
}

// Has no serial number, unlike the present names. Serialize uses it for files that stored none.
CString CDAQExperiment::GetLegacyDAQFilePattern() const {
    CString strName;
    strName.Format("%s-%s", m_strExpID.GetString(), m_strExpName.GetString());
    return SanitizeFileName(strName) + "*.daq";
}

CString CDAQExperiment::GetDAQFilePattern() {
    if (IsInSetWithOwnPath()) return CString();
    // The pattern is fixed on first use and stored with the experiment, so later changes of the ID
    // or the name do not alter it. It may also be the plain name of one chosen file.
    if (m_strDAQFileName.IsEmpty()) m_strDAQFileName = GetDefaultDAQFilePattern();
    return m_strDAQFileName;
}

// Only the name is kept; the folder follows from the data-folder index.
void CDAQExperiment::SetDAQFileName(LPCTSTR lpszPath) { m_strDAQFileName = GetFileNamePart(lpszPath); }

CString CDAQExperiment::GetDataFolder() const { return GetSystemContext().GetExpDataFolder(m_nDataFolderIndex); }

BOOL CDAQExperiment::IsInSetWithOwnPath() const {
    // The SEA experiment's set: a first property text is the set's own path, and its
    // experiments keep no data file of their own.
    const CMElement* pExp = GetParent();
    // Parent, set and properties may each be missing, and any gap means there is no path of the
    // set's own.
    const auto* pSet = pExp ? dynamic_cast<const CHSEAExpSet*>(pExp->GetParent()) : nullptr;
    const CExpSetProp* pProps = pSet ? pSet->GetProperties() : nullptr;
    return pProps && !pProps->GetString1().IsEmpty();
}

BOOL CDAQExperiment::FindDAQFiles(CStringList& list) {
    list.RemoveAll();
    if (IsInSetWithOwnPath()) return FALSE;
    const CString strFolder = GetDataFolder();
    if (strFolder.IsEmpty()) return FALSE;
    const CString strPattern = GetDAQFilePattern();
    // The count is tested besides the result, so success means at least one file in the list.
    if (CGfxUtil::FindFiles(strFolder, strPattern, list, -1) && list.GetCount() > 0) return TRUE;
    // A file written under the shorter default name that cut the ID.
    const CString strShort = strPattern == GetDefaultDAQFilePattern() ? GetShortIDDAQFilePattern() : CString();
    // The short form is tried only while the pattern is the default one; a chosen name or an older
    // pattern is not replaced by a guess.
    return !strShort.IsEmpty() && CGfxUtil::FindFiles(strFolder, strShort, list, -1) && list.GetCount() > 0;
}

CString CDAQExperiment::FindDAQFile(BOOL bAskUser) {
    if (IsInSetWithOwnPath()) return CString();
    CStringList list;
    // The return value is not needed, as the number of paths decides below.
    FindDAQFiles(list);
    std::vector<CString> paths;
    for (POSITION pos = list.GetHeadPosition(); pos;) paths.push_back(list.GetNext(pos));
    if (paths.empty()) {
        if (bAskUser) {
            CString strExpected = GetDAQFilePattern();
            // Without the wildcard, the message shows the name that was expected.
            strExpected.Remove('*');
            CString strText;
            strText.Format(LoadText(DAQExperiment_cpp::kIdNoDataFile), strExpected.GetString());
            GetSystemContext().ShowMessage(DAQExperiment_cpp::kIdNoDataFile, strText);
        }
        return CString();
    }
    // Several files are a question for the user; without asking, the first one is taken.
    if (paths.size() == 1 || !bAskUser) return paths.front();
    // With no chooser installed the index stays -1, which counts as a cancelled choice.
    const int nChosen = Hooks().pChooseDataFile ? Hooks().pChooseDataFile(paths) : -1;
    if (nChosen < 0 || nChosen >= static_cast<int>(paths.size())) return CString();
    // Remembers the choice as the new pattern, so the next search looks for this file alone.
    SetDAQFileName(paths[static_cast<std::size_t>(nChosen)]);
    return paths[static_cast<std::size_t>(nChosen)];
}

CString CDAQExperiment::GetDAQFilePath() {
    if (IsInSetWithOwnPath()) return CString();
    // A file that exists comes first. Otherwise the result is the place where the default name
    // would go, and nothing need exist there.
    const CString strFound = FindDAQFile(FALSE);
    if (!strFound.IsEmpty()) return strFound;
    // The platform's separator joins the folder and the name.
    return PathJoin(PathFromWindows(GetDataFolder()), GetDefaultDAQFileName());
}

// ---- measured project -------------------------------------------------------------------------------------

BOOL CDAQExperiment::LoadProjectFromArchive(CArchive& ar, CString* pError) {
    // The former project is gone even when the load fails. Without a creation hook the call
    // returns FALSE and reports nothing.
    ReleaseProject();
    m_pProject = Hooks().pCreateProject ? Hooks().pCreateProject(GetName(), this) : nullptr;
    if (!m_pProject) return FALSE;
    try {
        m_pProject->Serialize(ar);
    } catch (CException& e) {
        DAQExperiment_cpp::ReportReadError(e, pError);
        // Drops the partly read project, so that a failed load leaves none.
        ReleaseProject();
        return FALSE;
    }
    return TRUE;
}

BOOL CDAQExperiment::ImportProjectFromFile(LPCTSTR lpszPath, CString* pError) {
    CFile file;
    CFileException fileError;
    if (!lpszPath || !file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &fileError)) {
        // A null path fails without a message, as there is no file to report on.
        if (lpszPath) DAQExperiment_cpp::ReportReadError(fileError, pError);
        ReleaseProject();
        return FALSE;
    }
    CArchive ar(&file, CArchive::load, 4096);
    // Archive exceptions thrown while reading take the file name from here.
    ar.m_strFileName = lpszPath;
    // Marks this archive as a measurement file while its experiment is being read. The destructor
    // clears the mark even when an exception leaves the block, so no later archive is mistaken for
    // it.
    struct DaqFileScope {
        explicit DaqFileScope(const CArchive* p) { DAQExperiment_cpp::g_pDaqFileArchive = p; }
        ~DaqFileScope() { DAQExperiment_cpp::g_pDaqFileArchive = nullptr; }
    };
    CDAQExperiment* pLeading = nullptr;
    try {
        DaqFileScope scope(&ar);
        pLeading = static_cast<CDAQExperiment*>(ar.ReadNewObject(RUNTIME_CLASS(CDAQExperiment)));
    } catch (CException& e) {
        DAQExperiment_cpp::ReportReadError(e, pError);
        ReleaseProject();
        return FALSE;
    }
    // A stored null object is no exception, so it gets a message of its own.
    if (!pLeading) {
        CDaqFileException noExperiment(lpszPath, "it holds no experiment");
        DAQExperiment_cpp::ReportReadError(noExperiment, pError);
        ReleaseProject();
        return FALSE;
    }
    // The project section is laid out, and converted, by the version of the experiment stored
    // with it: it loads for the file's experiment and then becomes this one's. The file's
    // experiment is dropped only after that: the archive may refer back to what it read.
    const BOOL bLoaded = pLeading->LoadProjectFromArchive(ar, pError);
    if (bLoaded) {
        TakeProjectFrom(*pLeading);
        // The project was created for the file's experiment. It has to point to this one before
        // the other is released below.
        if (auto* pProject = dynamic_cast<CExpProject*>(m_pProject)) pProject->SetExperiment(this);
    } else {
        ReleaseProject();
    }
    pLeading->InternalRelease();
    return bLoaded;
}

void CDAQExperiment::ReleaseProject() {
    if (m_pProject) m_pProject->InternalRelease();
    m_pProject = nullptr;
}

void CDAQExperiment::TakeProjectFrom(CDAQExperiment& other) {
    // Taking from itself would release the project and then keep the pointer to it.
    if (&other == this) return;
    ReleaseProject();
    // The reference moves with the pointer, so no count changes, and the other experiment must
    // give its pointer up.
    m_pProject = other.m_pProject;
    other.m_pProject = nullptr;
}

BOOL CDAQExperiment::HasSEAResults() const {
    if (!m_pProject) return FALSE;
    for (int i = 0; i < m_pProject->GetChildCount(); i++) {
        const CMElement* pChild = m_pProject->GetChild(i);
        // The first child with ID 5 decides, and it must have children itself.
        if (pChild && pChild->GetID() == 5) return pChild->GetChildCount() > 0;
    }
    return FALSE;
}

BOOL CDAQExperiment::IsDAQFinished() const {
    // Code 26 is finished with its first source, although GetSourceCount may give more.
    if (m_nExpTypeCode == 26) return m_nDAQStatus[0] != 0;
    for (int i = 0; i < GetSourceCount() && i < kSlotCount; i++)
        if (!m_nDAQStatus[i]) return FALSE;
    return TRUE;
}

// Returned by reference so that other code can install the reader. Until then a status read
// reports failure.
CDAQExperiment::DAQStatusReader& CDAQExperiment::GetDAQStatusReader() {
    static DAQStatusReader reader = nullptr;
    return reader;
}

BOOL CDAQExperiment::ReadDAQStatusFromFile(BOOL bMeasured[4]) {
    DAQStatusReader reader = GetDAQStatusReader();
    return reader && reader(*this, bMeasured);
}

BOOL CDAQExperiment::IsDAQStatusInResults() const {
    const int nKind = GetExpType();
    // Type 0 needs both results, type 1 the energy ratio. Other types have nothing to check and
    // count as present.
    if (nKind == 0) return GetDlf(0) && GetDlf(1);
    if (nKind == 1) return GetEnergyRatio() != nullptr;
    return TRUE;
}

BOOL CDAQExperiment::CheckDAQStatus() {
    const int nKind = GetExpType();
    if (nKind != 0 && nKind != 1) return TRUE;
    // Results already loaded settle the matter without opening a data file.
    if (IsDAQStatusInResults()) {
        m_nDAQStatus[0] = m_nDAQStatus[1] = 1;
        return TRUE;
    }
    BOOL bMeasured[kSlotCount] = {FALSE, FALSE, FALSE, FALSE};
    if (!ReadDAQStatusFromFile(bMeasured)) return FALSE;
    // Slots past the source count are set to 0. When the file could not be read, this line is not
    // reached and the old status stays.
    for (int i = 0; i < kSlotCount; i++) m_nDAQStatus[i] = i < GetSourceCount() && bMeasured[i] ? 1 : 0;
    return TRUE;
}

// ---- storing and loading ---------------------------------------------------------------------------------

BOOL CDAQExperiment::IsMeasurementArchive(const CArchive& ar) const {
    // An archive opened for an import has no document, so it is recognised by its address.
    if (&ar == DAQExperiment_cpp::g_pDaqFileArchive) return TRUE;
    CDocument* pDocument = ar.m_pDocument;
    if (!pDocument) return FALSE;
    if (Hooks().pIsMeasurementDocument) return Hooks().pIsMeasurementDocument(pDocument);
    // Goes up the base classes, so a derived document counts too. Comparing names avoids a
    // dependency on the document class.
    for (const CRuntimeClass* p = pDocument->GetRuntimeClass(); p; p = p->m_pBaseClass)
        if (CString(p->m_lpszClassName) == "CExpDoc") return TRUE;
    return FALSE;
}

void CDAQExperiment::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        // Only the counted slots are written; with equal first two names that is slot 0 alone. The
        // order of everything below must match the loading branch.
        const int n = GetSubsystemCount();
        ar << n;
        for (int i = 0; i < n; i++) {
            ar << m_strSubsystemName[i] << m_dMassVolume[i] << m_nSensorGroupNumber[i];
            ar.WriteObject(m_pSensorGroup[i]);
            ar << m_nDAQStatus[i];
        }
        ar << m_strExpName << m_ExpDate << m_strExpID << m_strInfoText;
        // Loading makes the same test to know whether an options object follows, so the two must
        // agree.
        if (!IsMeasurementArchive(ar)) {
            CreateDefaultOptions();
            ar.WriteObject(m_pOptions);
        }
        ar << m_nSerialNumber << m_nExpTypeCode << m_strDAQFileName << m_nRefSubsystemIndex << m_bEnabled;
        ar.WriteObject(m_pQtuChMgr);
        ar << m_nImpactPoint << m_nDataFolderIndex;
        SerializeChildren(ar);
        return;
    }

    // Taken once and before any other read, as MFC requires. The value -1 means no schema is
    // known, and the archive is then read as layout 22.
    UINT nStored = ar.GetObjectSchema();
    // A newer program's layout is refused, never read as this one's.
    const UINT nNewest = GetRuntimeClass()->m_wSchema & ~VERSIONABLE_SCHEMA;
    if (nStored != static_cast<UINT>(-1) && nStored > nNewest) ThrowNewerDaqFile(ar, "experiment", nStored, nNewest);
    const int s = nStored == static_cast<UINT>(-1) ? 22 : static_cast<int>(nStored);
    m_nLoadedSchema = s;
    // Up to schema 3 the fields come in a different order, so a separate reader takes over
    // completely.
    if (s <= 3) {
        SerializeOldLayout(ar, s);
        return;
    }
    CMElement::Serialize(ar);
    const int n = DAQExperiment_cpp::ReadBoundedCount(ar, kSlotCount);
    for (int i = 0; i < n; i++) {
        ar >> m_strSubsystemName[i] >> m_dMassVolume[i] >> m_nSensorGroupNumber[i];
        auto* pGroup = static_cast<CSensorGroup*>(ar.ReadNewObject(RUNTIME_CLASS(CSensorGroup)));
        m_pSensorGroup[i]->InternalRelease();
        // A stored null becomes an empty group, because the slots must not hold null.
        m_pSensorGroup[i] = pGroup ? pGroup : new CSensorGroup;
        if (s >= 18) ar >> m_nDAQStatus[i];
    }
    ar >> m_strExpName >> m_ExpDate >> m_strExpID >> m_strInfoText;
    // Before schema 11 measurement files stored options as well, so the kind of archive matters
    // only from then on. A null object removes the options, and the next call creates defaults.
    if (s < 11 || !IsMeasurementArchive(ar)) SetOptions(static_cast<CDAQOptions*>(ar.ReadNewObject(RUNTIME_CLASS(CDAQOptions))));
    // Needs the names and sensor groups read above, as they give the dimensions.
    FitOptionsToSlots();
    if (s >= 6) {
        CString strFile;
        ar >> m_nSerialNumber >> m_nExpTypeCode >> strFile;
        m_strDAQFileName = GetFileNamePart(strFile);
    } else {
        // Schemas 4 and 5 stored none of these three. The element's ID serves as type code, and
        // the pattern is built from the experiment's ID and name, which are already loaded.
        m_nSerialNumber = 0;
        m_nExpTypeCode = GetID();
        m_strDAQFileName = GetLegacyDAQFilePattern();
    }
    // Each later field was added with its own schema; for an older file the member keeps its
    // present value.
    if (s >= 12) ar >> m_nRefSubsystemIndex;
    if (s >= 15) ar >> m_bEnabled;
    if (s >= 17) {
        auto* pInventory = static_cast<CQbxQtuChMgr*>(ar.ReadNewObject(RUNTIME_CLASS(CQbxQtuChMgr)));
        m_pQtuChMgr->InternalRelease();
        m_pQtuChMgr = pInventory ? pInventory : new CQbxQtuChMgr;
    }
    if (s >= 20) ar >> m_nImpactPoint;
    if (s >= 21) ar >> m_nDataFolderIndex;
    SerializeChildren(ar);
    // Works on the children, so it has to follow SerializeChildren.
    if (s >= 4 && s <= 9) ConvertOldResultChildren(s);
    // Older files get the name of a child with ID 71 from the resource text instead of the stored
    // one.
    if (s < 13)
        for (int i = 0; i < GetChildCount(); i++)
            if (GetChild(i)->GetID() == 71) GetChild(i)->SetName(LoadText(DAQExperiment_cpp::kIdNameOfKind71));
}

void CDAQExperiment::SetLegacyChannelTable(const double* pSensitivity, const int* pUnit, const int* pOrder, int nEntries,
                                           int nFirstChannels) {
    m_pSensorGroup[0]->RemoveAll();
    m_pSensorGroup[1]->RemoveAll();
    // The channel count comes from a file, so the sum is formed in a wider type that cannot
    // overflow. The trigger type depends on the first slot's name, which must be set beforehand.
    // With 2 channels and trigger type 0 the limit is 3.
    const long long nFirstSlotLimit = static_cast<long long>(nFirstChannels) + (GetTriggerType(0) == 0 ? 1 : 0);
    int nAdded[2] = {};
    for (int k = 0; k < nEntries; k++) {
        // k is the channel, r the table entry assigned to it. Entries with unit 2 are left out.
        const int r = pOrder[k];
        // An order index outside the table names no entry.
        if (r < 0 || r >= nEntries || pUnit[r] == 2) continue;
        tagSENSORGROUPMEMBER member;
        member.strSensorID.Format("%g[mV/%s]", pSensitivity[r], CGfxUtil::GetUnitText(pUnit[r]).GetString());
        member.nChannel = k;
        // The table entry, not the channel, picks the slot: with a limit of 3, entries 0 to 2 go
        // to the first.
        const int nSlot = r < nFirstSlotLimit ? 0 : 1;
        member.nBundle = 0;
        member.nPosition = k;
        // Counted per slot and without gaps, while channel and position keep k and may skip
        // numbers.
        member.nLP = nAdded[nSlot]++;
        m_pSensorGroup[nSlot]->AddMember(member);
    }
}

void CDAQExperiment::SetLegacySlot(int i, LPCTSTR lpszName, double dA, double dB) {
    if (!ValidSlot(i)) return;
    m_strSubsystemName[i] = lpszName ? lpszName : "";
    // A factor of 1.0 leaves the other value: 1.0 and 12.5 give 12.5. When neither is 1.0 the
    // larger one counts, so 0 and 4 give 4.
    m_dMassVolume[i] = dA == 1.0 || dB == 1.0 ? dA * dB : std::max(dA, dB);
}

void CDAQExperiment::FitOptionsToLocalPoints() {
    FitOptionsToSlots();
}

BOOL CDAQExperiment::InitBandRange() {
    COctaveManager* pBands = GetSystemContext().GetProjectBands();
    if (!pBands || pBands->GetCount() <= 0) return FALSE;
    // The bands are taken over even when there are no options and the call then returns FALSE.
    SetOctaveManager(pBands);
    if (!m_pOptions) return FALSE;
    m_pOptions->FreqBandType = pBands->GetDomainType();
    m_pOptions->StartFreqIndex = StandardBandIndex(pBands->GetDomainType(), pBands->GetFrequency(0));
    // The end index is inclusive: start 10 with 5 bands ends at 14.
    m_pOptions->EndFreqIndex = m_pOptions->StartFreqIndex + pBands->GetCount() - 1;
    return TRUE;
}

void CDAQExperiment::SerializeOldLayout(CArchive& ar, int nSchema) {
    CMElement::Serialize(ar);
    m_nSerialNumber = 0;
    m_nExpTypeCode = GetID();
    // Left empty, so the default pattern is built when the name is first asked for.
    m_strDAQFileName.Empty();
    int nSlotChannels[2] = {};
    for (int i = 0; i < 2; i++) {
        double a = 0.0, b = 0.0;
        ar >> m_strSubsystemName[i] >> a >> b >> nSlotChannels[i] >> m_nSensorGroupNumber[i];
        // The same rule as in SetLegacySlot.
        m_dMassVolume[i] = a == 1.0 || b == 1.0 ? a * b : std::max(a, b);
    }
    int nIgnored = 0;
    // Two stored numbers without a use here, read to keep the archive in step.
    ar >> nIgnored >> nIgnored;
    ar >> m_strExpName >> m_ExpDate >> m_strExpID >> m_strInfoText;
    double dSensitivity[DAQExperiment_cpp::kOldRecordCount] = {};
    int nUnit[DAQExperiment_cpp::kOldRecordCount] = {};
    for (int k = 0; k < DAQExperiment_cpp::kOldRecordCount; k++) ar >> dSensitivity[k] >> nUnit[k];
    int nRecord[DAQExperiment_cpp::kOldRecordCount] = {};
    for (int& r : nRecord) ar >> r;

    // Follows the reading of the names, on which the trigger type of the first slot depends.
    SetLegacyChannelTable(dSensitivity, nUnit, nRecord, DAQExperiment_cpp::kOldRecordCount, nSlotChannels[0]);
    if (nSchema == 3) SetOptions(static_cast<CDAQOptions*>(ar.ReadNewObject(RUNTIME_CLASS(CDAQOptions))));
    if (nSchema >= 2) {
        BuildResultTables();
    } else {
        // Schemas below 2 store one more number at this place, which is skipped.
        ar >> nIgnored;
    }
    SerializeChildren(ar);
    if (nSchema >= 2) {
        // The result spectra of these files keep no column table of their own: they label their
        // columns with the experiment's tables (a spectrum that owns its table keeps it).
        for (int i = 0; i < GetChildCount(); i++) {
            CMElement* pChild = GetChild(i);
            // Compares the exact class, so derived spectra are passed over and the cast below is
            // valid.
            if (pChild->GetRuntimeClass() != RUNTIME_CLASS(CHSEAVectorFunction)) continue;
            const int nKind = pChild->GetID();
            int nTable = -1;
            // Schema 2 gives table 3 to ID 4, table 0 to ID 5 and none to others. Schema 3 gives
            // table 0 to IDs 5 and 52, table 1 to 57 and table 3 to the rest.
            if (nSchema == 2)
                nTable = nKind == 4 ? 3 : nKind == 5 ? 0 : -1;
            else
                nTable = nKind == 5 || nKind == 52 ? 0 : nKind == 57 ? 1 : 3;
            if (nTable >= 0) static_cast<CHSEAVectorFunction*>(pChild)->AttachSubsystemTable(GetResultTable(nTable));
        }
    }
    // Runs after the groups are filled. Below schema 3 no options were stored, so this creates the
    // defaults.
    FitOptionsToSlots();
}
