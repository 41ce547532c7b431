/*
 * Builds, finds, fills and serializes the sets that group SEA experiments as child elements. A
 * look-up walks the children and compares names, mostly with the kind as well; the Add and Create
 * methods run one first and make an experiment only when it finds none, so a repeated request
 * gives the existing one, while the New methods add without looking. Loading branches on the
 * archive schema: the oldest sets are rebuilt run by run through AddDAQExperiment, later ones read
 * their children directly. Numbered IE sets draw on one process-wide counter.
 */
#include "expsea/HSEAExpSet.h"

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Archive.h"

// VERSIONABLE_SCHEMA lets objects stored with an older schema reach Serialize, which then asks the
// archive which schema it is reading; without the flag a mismatch throws before Serialize runs.
// Both set classes store schema 6, the number the branches in CHSEAExpSet::Serialize count up to.
IMPLEMENT_SERIAL(CExpSetProp, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CHSEAExpSet, CHSEAVectorFunction, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CIEExpSet, CHSEAExpSet, VERSIONABLE_SCHEMA | 6)

namespace HSEAExpSet_cpp {
constexpr UINT kSourceSetNameID = 8024;  // per-source set, with the subsystem name
constexpr UINT kIESetNameID = 8091;      // numbered IE set, with its number
constexpr UINT kMultiInputPowerID = 7414;
// Compared with the stored name character for character, so it must stay as old data holds it and
// must not be translated.
constexpr char kLegacyMultiInputPower[] = "Multi Input Power";
constexpr int kTableDataTypeSet = 4;
}  // namespace HSEAExpSet_cpp

void CExpSetProp::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strText1 << m_strText2;
    else
        ar >> m_strText1 >> m_strText2;
}

// Gives the counter itself, not a copy: the CIEExpSet constructor raises it through this
// reference.
int& IEExpSetCounter() {
    static int nCounter = 0;
    return nCounter;
}

// =============================================================================================

CHSEAExpSet::CHSEAExpSet() : CHSEAVectorFunction(CString(), nullptr, 0, nullptr, 0), m_pProperties(new CExpSetProp) {}

// The name is made in the base initializer, before the members of this class exist; that works
// because SourceSetName is static and uses only its argument. A null subsystem counts as an empty
// one.
CHSEAExpSet::CHSEAExpSet(LPCTSTR lpszSubsystem, CMElement* pParent, int nKind)
    : CHSEAVectorFunction(SourceSetName(lpszSubsystem), nullptr, 0, pParent, nKind),
      m_strSubsystem(lpszSubsystem ? lpszSubsystem : ""), m_pProperties(new CExpSetProp) {
    // The name follows from the subsystem, so it is locked here. The CIEExpSet constructor allows
    // editing again but leaves deletion off.
    m_bCanEditName = FALSE;
    m_bCanDelete = FALSE;
    SetTableDataType(HSEAExpSet_cpp::kTableDataTypeSet);
}

// Both hooks run while the properties and the base part still exist. For a CIEExpSet the derived
// part has already been destroyed by then, so a hook sees a plain CHSEAExpSet. The set owns
// m_pProperties.
CHSEAExpSet::~CHSEAExpSet() {
    if (auto pOnDestroy = Hooks().pOnDestroy) pOnDestroy(this);
    if (NetworkDataHooks().pDeleteNetworkData) NetworkDataHooks().pDeleteNetworkData(this);
    delete m_pProperties;
}

CHSEAExpSet::CHooks& CHSEAExpSet::Hooks() {
    static CHooks hooks;
    return hooks;
}

CHSEAExpSet::CNetworkDataHooks& CHSEAExpSet::NetworkDataHooks() {
    static CNetworkDataHooks hooks;
    return hooks;
}

CString CHSEAExpSet::SourceSetName(LPCTSTR lpszSubsystem) {
    CString strName;
    strName.Format(HSEAExpSet_cpp::kSourceSetNameID, lpszSubsystem ? lpszSubsystem : "");
    return strName;
}

// Appends to the list without clearing it. The local runs vector serves only to ask whether the
// experiment has such runs and is then dropped; with bAll the question is not asked at all.
void CHSEAExpSet::GetExperimentsOfKind(std::vector<CHSEAExp*>& list, int nKind, BOOL bAll) {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pExp = dynamic_cast<CHSEAExp*>(GetChild(i));
        if (!pExp || pExp->GetExpType() != nKind) continue;
        std::vector<CDAQExperiment*> runs;
        if (bAll || pExp->GetDAQExperiments(runs, FALSE)) list.push_back(pExp);
    }
}

void CHSEAExpSet::CollectExperimentsWith(std::vector<CHSEAExp*>& list, LPCTSTR lpszSubsystem, BOOL bAll) {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pExp = dynamic_cast<CHSEAExp*>(GetChild(i));
        if (!pExp || pExp->FindSubsystemIndex(lpszSubsystem) < 0) continue;
        std::vector<CDAQExperiment*> runs;
        if (bAll || pExp->GetDAQExperiments(runs, FALSE)) list.push_back(pExp);
    }
}

// Only slots 0 and 1 are compared, so an experiment on more subsystems matches by its first two. A
// null name counts as empty. For A and B, an experiment holding B, A is found only when bDirected
// is false.
CHSEAExp* CHSEAExpSet::FindExperimentByNames(LPCTSTR lpszName0, LPCTSTR lpszName1, int nKind, BOOL bDirected) {
    const CString a(lpszName0 ? lpszName0 : ""), b(lpszName1 ? lpszName1 : "");
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pExp = dynamic_cast<CHSEAExp*>(GetChild(i));
        if (!pExp || pExp->GetExpType() != nKind) continue;
        const CString s0 = pExp->GetSubsystemName(0), s1 = pExp->GetSubsystemName(1);
        if ((s0 == a && s1 == b) || (!bDirected && s0 == b && s1 == a)) return pExp;
    }
    return nullptr;
}

// The kind is not compared: slot 0 must hold the set's own subsystem and slot 1 the response, in
// that order.
CHSEAExp* CHSEAExpSet::FindExperimentTo(LPCTSTR lpszResponse) {
    const CString r(lpszResponse ? lpszResponse : "");
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pExp = dynamic_cast<CHSEAExp*>(GetChild(i));
        if (pExp && pExp->GetSubsystemName(0) == m_strSubsystem && pExp->GetSubsystemName(1) == r) return pExp;
    }
    return nullptr;
}

CHSEAExp* CHSEAExpSet::FindPairExperiment(LPCTSTR lpszSource, LPCTSTR lpszResponse, int nKind, BOOL bOrdered) {
    return FindExperimentByNames(CGfxUtil::WithoutWaveSuffix(lpszSource ? lpszSource : ""),
                                 CGfxUtil::WithoutWaveSuffix(lpszResponse ? lpszResponse : ""), nKind, bOrdered);
}

// For kinds other than 2 a table with one name stands for the pair of that name with itself, which
// is how CreateExperimentOn fills the slots of a single-subsystem experiment. bDirected has no
// effect on kind 2.
CHSEAExp* CHSEAExpSet::FindExperiment(CHSEASubsystemTable* pTable, int nKind, BOOL bDirected) {
    if (!pTable) return nullptr;
    const int n = pTable->GetCount();
    if (nKind != 2)
        return n > 0 ? FindExperimentByNames(pTable->GetName(0), n > 1 ? pTable->GetName(1) : pTable->GetName(0), nKind,
                                             bDirected)
                     : nullptr;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pExp = dynamic_cast<CHSEAExp*>(GetChild(i));
        // The equal count rules out experiments on a part of the table's names. For a table of A,
        // B, C, an experiment on C, A, B passes both tests, while one on A, B is skipped here.
        if (!pExp || pExp->GetExpType() != 2 || pExp->GetSubsystemCount() != n) continue;
        bool bAll = true;
        for (int k = 0; k < n && bAll; k++) bAll = pTable->Find(pExp->GetSubsystemName(k)) >= 0;
        if (bAll) return pExp;
    }
    return nullptr;
}

namespace HSEAExpSet_cpp {
// Subsystem types above 4 count as acoustic. The look-up is given a local copy, so the caller's
// name stays as it is.
bool IsAcoustic(const CString& strName) {
    CString s(strName);
    return GetSystemContext().GetSubsystemType(s, FALSE) > 4;
}
// Both names are passed whatever the format: "[%s]" uses the first, and the surplus argument is
// ignored.
CString NameOf(const char* pszFormat, const CString& a, const CString& b) {
    CString s;
    s.Format(pszFormat, a.GetString(), b.GetString());
    return s;
}
}  // namespace HSEAExpSet_cpp

// Takes the names by value because a mixed CD pair may be exchanged. The kind, whether the names
// are equal and which of them are acoustic select the element code and the name pattern; an
// unknown kind returns null before anything is made.
CHSEAExp* CHSEAExpSet::CreateExperimentOn(int nKind, CString s, CString r) {
    using namespace HSEAExpSet_cpp;
    // Worked out before the exchange below, which happens only for different names and so cannot
    // make it stale. For a CD pair with acoustic source C and structural response P, the names
    // become P, C, the code 26 and the name "[P] <-> [C]".
    const bool bSame = s == r;
    const bool bSourceAcoustic = IsAcoustic(s), bResponseAcoustic = IsAcoustic(r);
    int nCode = 0;
    const char* pszFormat = nullptr;
    switch (nKind) {
    case 0:
        if (bSame) {
            nCode = bSourceAcoustic ? 100 : 24;
        } else if (bSourceAcoustic != bResponseAcoustic) {
            // The structural subsystem comes first.
            if (bSourceAcoustic) std::swap(s, r);
            nCode = 26;
        } else {
            nCode = bSourceAcoustic ? 27 : 25;
        }
        pszFormat = bSame ? "[%s]" : "[%s] <-> [%s]";
        break;
    case 1:
        // ER keeps the given direction, so each combination has its own code: structural to
        // structural 72, structural to acoustic 73, acoustic to structural 74, acoustic to
        // acoustic 75.
        nCode = bSourceAcoustic ? (bResponseAcoustic ? 75 : 74) : (bResponseAcoustic ? 73 : 72);
        pszFormat = "[%s] -> [%s]";
        break;
    case 2:
        nCode = 29;
        pszFormat = bSame ? "[%s]" : "[%s][%s]";
        break;
    default:
        return nullptr;
    }
    // Searched after the exchange, with order mattering for ER alone: A to B and B to A are two ER
    // experiments but one CD or IE experiment.
    if (CHSEAExp* pFound = FindExperimentByNames(s, r, nKind, nKind == 1)) return pFound;
    auto* pExp = new CHSEAExp(NameOf(pszFormat, s, r), this, nCode);
    AddChild(pExp);
    pExp->SetSubsystemName(0, s);
    pExp->SetSubsystemName(1, r);
    pExp->RenewExpID();
    return pExp;
}

CHSEAExp* CHSEAExpSet::CreateCDExperiment(CMElement* pSource, CMElement* pResponse) {
    return pSource && pResponse ? CreateExperimentOn(0, pSource->GetName(), pResponse->GetName()) : nullptr;
}

CHSEAExp* CHSEAExpSet::CreateERExperiment(CMElement* pSource, CMElement* pResponse) {
    return pSource && pResponse ? CreateExperimentOn(1, pSource->GetName(), pResponse->GetName()) : nullptr;
}

CHSEAExp* CHSEAExpSet::CreateIEExperiment(CMElement* pSource, CMElement* pResponse) {
    return pSource && pResponse ? CreateExperimentOn(2, pSource->GetName(), pResponse->GetName()) : nullptr;
}

// Both elements must be non-null, as their names are read unchecked. There is no search for an
// equal experiment; CreateExperimentOn does that for its callers.
CHSEAExp* CHSEAExpSet::NewExperiment(LPCTSTR lpszName, int nElementKind, CMElement* pSource, CMElement* pResponse) {
    auto* pExp = new CHSEAExp(lpszName, this, nElementKind);
    AddChild(pExp);
    pExp->SetSubsystemName(0, pSource->GetName());
    pExp->SetSubsystemName(1, pResponse->GetName());
    pExp->RenewExpID();
    return pExp;
}

// Adds without searching; AddExperimentFor looks first. Names beyond kMaxSubsystems are left out
// of both the slots and the name, and a null table leaves both without names.
CHSEAExp* CHSEAExpSet::NewIEExperiment(int nElementKind, CHSEASubsystemTable* pTable) {
    auto* pExp = new CHSEAExp("", this, nElementKind);
    AddChild(pExp);
    CString strNames;
    for (int i = 0; pTable && i < pTable->GetCount() && i < CHSEAExp::kMaxSubsystems; i++) {
        pExp->SetSubsystemName(i, pTable->GetName(i));
        strNames += "[" + pTable->GetName(i) + "]";
    }
    // The ID has to be set before the name, which begins with it: names A, B, C give the ID
    // followed by "-[A][B][C]".
    pExp->SetExpID(nullptr);
    pExp->SetName(pExp->GetExpID() + "-" + strNames);
    return pExp;
}

// Both names must be in the model before the set is touched, so a failed look-up leaves it
// unchanged. bReport is handed on to the look-ups.
CHSEAExp* CHSEAExpSet::AddExperiment(LPCTSTR lpszSource, LPCTSTR lpszResponse, int nKind, BOOL bReport) {
    ISystemContext& context = GetSystemContext();
    // The look-up writes back the model's spelling of each name.
    CString s(lpszSource ? lpszSource : "");
    if (!context.FindModelSubsystem(s, bReport, TRUE)) return nullptr;
    CString r(lpszResponse ? lpszResponse : "");
    // Copied after the source look-up, so a source standing alone carries the model's spelling in
    // both slots.
    if (r.IsEmpty())
        r = s;
    else if (!context.FindModelSubsystem(r, bReport, TRUE))
        return nullptr;
    // The command log records an experiment the set did not hold yet; one found is not added.
    const int nBefore = GetChildCount();
    CHSEAExp* pExp = CreateExperimentOn(nKind, s, r);
    if (pExp && GetChildCount() > nBefore) context.AddCommandLog(0, 2, pExp->GetName().GetString(), GetName().GetString());
    return pExp;
}

// Kind 2 has its own path because an IE experiment can have more than two names, while
// AddExperiment takes a pair. On that path the names are not looked up in the model.
CHSEAExp* CHSEAExpSet::AddExperimentFor(CHSEASubsystemTable* pTable, int nKind) {
    if (!pTable || pTable->GetCount() == 0) return nullptr;
    if (nKind == 2) {
        CHSEAExp* pExp = FindExperiment(pTable, 2);
        if (!pExp) {
            pExp = NewIEExperiment(29, pTable);
            GetSystemContext().AddCommandLog(0, 2, pExp->GetName().GetString(), GetName().GetString());
        }
        return pExp;
    }
    // A table with one name passes an empty response, which AddExperiment reads as the source
    // alone.
    return AddExperiment(pTable->GetName(0), pTable->GetCount() > 1 ? pTable->GetName(1) : CString(), nKind, TRUE);
}

// The names are taken as given, with no look-up in the model, so an imported run can be placed
// even when its subsystems are unknown there.
CHSEAExp* CHSEAExpSet::NewExperimentFromNames(LPCTSTR lpszName, int nElementKind, LPCTSTR lpszName0,
                                              LPCTSTR lpszName1, LPCTSTR lpszExpID) {
    auto* pExp = new CHSEAExp(lpszName, this, nElementKind);
    pExp->SetSubsystemName(0, lpszName0);
    pExp->SetSubsystemName(1, lpszName1);
    pExp->SetExpIDText(lpszExpID);
    CString strElement;
    // The element name joins the ID and the experiment name, so the ID must be set before this
    // line.
    strElement.Format("%s-%s", pExp->GetExpID().GetString(), pExp->GetExpName().GetString());
    pExp->SetName(strElement);
    AddChild(pExp);
    return pExp;
}

// The values are freed before the frequencies change and allocated again afterwards, so that they
// fit the new count. A count of zero or less leaves no frequencies and clears the flag.
void CHSEAExpSet::ResizeFrequencies(int nCount) {
    FreeValues();
    m_Frequencies.assign(static_cast<std::size_t>(nCount > 0 ? nCount : 0), 0.0);
    m_bHasFrequencies = nCount > 0;
    AllocateValues();
}

// A set under the old fixed English name takes the text from the string table; other names are
// kept.
void CHSEAExpSet::ApplyLegacyName() {
    if (GetName() != HSEAExpSet_cpp::kLegacyMultiInputPower) return;
    CString strName;
    strName.LoadString(HSEAExpSet_cpp::kMultiInputPowerID);
    SetName(strName);
}

// Runs stored directly in a set of the oldest forms go into the experiment of their kind and
// names (made when missing) and take its next number; a run that cannot be placed is dropped.
// Stored experiments are read but not kept: the set is rebuilt from its runs.
void CHSEAExpSet::ReadChildrenAsRuns(CArchive& ar) {
    // m_nChildCount still holds the number read from the archive. It is saved because it is set to
    // the real child count at the end, which is lower when runs share an experiment or are
    // dropped.
    const DWORD nStored = m_nChildCount;
    // Each stored object takes at least a two-byte tag, so a count the remaining data cannot hold
    // is refused before the loop. Widening first keeps the product from overflowing 32 bits.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nStored) * 2);
    for (DWORD i = 0; i < nStored; i++) {
        CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CMElement));
        if (!pOb) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        auto* pRun = dynamic_cast<CDAQExperiment*>(pOb);
        // A null from AddDAQExperiment means no experiment took the run, so it is still owned here
        // and has to be released.
        if (!pRun || pRun->GetExpType() < 0 || !AddDAQExperiment(pRun)) {
            static_cast<CMElement*>(pOb)->ExternalRelease();
            continue;
        }
        // AddDAQExperiment has just set the parent to the experiment that took the run, so the
        // cast holds.
        auto* pExp = static_cast<CHSEAExp*>(pRun->GetParent());
        // Stored numbers are replaced: with a last number of 2 in the experiment, the run becomes
        // 3.
        pRun->SetSerialNumber(pExp->GetLastDAQNumber() + 1);
        pRun->InitAsCopy(TRUE);
        pExp->EnableSerialNumber(pRun->GetSerialNumber());
    }
    m_nChildCount = static_cast<DWORD>(GetChildCount());
}

// The reading order must mirror the writing order: base part, subsystem name, properties,
// children. Each older schema lacks or changes some of these, hence the tests on nSchema.
void CHSEAExpSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAVectorFunction::Serialize(ar);
        ar << m_strSubsystem;
        ar.WriteObject(m_pProperties);
        SerializeChildren(ar);
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    const CNetworkDataHooks& hooks = NetworkDataHooks();
    // Schema 1 can be read only through the network-data hook; schemas 2 and 3 have a plain table
    // reader to fall back on.
    if (nSchema == 0 || (nSchema == 1 && !hooks.pReadNetworkData))
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    if (nSchema <= 3) {
        // The former network-data element: the set takes its name, kind and child count.
        if (hooks.pReadNetworkData) {
            // The schema is put back into the archive so that the hook can ask for it in turn.
            ar.SetObjectSchema(nSchema);
            CString strName;
            int nID = -1;
            DWORD nChildCount = 0;
            if (!hooks.pReadNetworkData(this, ar, strName, nID, nChildCount))
                AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
            m_strName = strName;
            m_nID = nID;
            m_nChildCount = nChildCount;
        } else {
            CHSEATableData::Serialize(ar);
        }
        // Tested after the part above has been read, since the kind comes from the stored data.
        if (GetID() == kKindIEExpSet) SetTableDataType(0);
    } else {
        CHSEAVectorFunction::Serialize(ar);
    }
    ar >> m_strSubsystem;
    if (nSchema >= 6) {
        auto* pProperties = static_cast<CExpSetProp*>(ar.ReadNewObject(RUNTIME_CLASS(CExpSetProp)));
        // The constructor has already made a properties object. A stored one replaces it; a stored
        // null leaves it, so m_pProperties does not become null.
        if (pProperties) {
            delete m_pProperties;
            m_pProperties = pProperties;
        }
    }
    if (nSchema <= 2) {
        ReadChildrenAsRuns(ar);
    } else {
        ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
        SerializeChildren(ar);
        for (int i = 0; i < GetChildCount(); i++) {
            auto* pExp = dynamic_cast<CHSEAExp*>(GetChild(i));
            if (!pExp) continue;
            // Sets before schema 6 need their current run marked after loading; those before
            // schema 5 also get their IE names rebuilt from the slots, such as "IE-[A][B]".
            if (nSchema <= 5) pExp->MarkCurrentDAQExperiment();
            if (nSchema <= 4 && pExp->GetExpType() == 2) {
                CString strName("IE-");
                for (int k = 0; k < pExp->GetSubsystemCount(); k++)
                    strName += "[" + pExp->GetSubsystemName(k) + "]";
                pExp->SetName(strName);
            }
        }
    }
    ApplyLegacyName();
    // Leaves the archive with this object's schema for a caller that asks after the read.
    ar.SetObjectSchema(nSchema);
}

// =============================================================================================

CIEExpSet::CIEExpSet() = default;

// The base constructor first gives the per-source name for an empty subsystem; SetName then
// replaces it with the numbered one.
CIEExpSet::CIEExpSet(CMElement* pParent) : CHSEAExpSet("", pParent, kKindIEExpSet) {
    // Raised before use: a counter of 0 gives the first set number 1.
    m_nNumber = ++IEExpSetCounter();
    CString strName;
    strName.Format(HSEAExpSet_cpp::kIESetNameID, m_nNumber);
    SetName(strName);
    m_bCanEditName = TRUE;
}

void CIEExpSet::Serialize(CArchive& ar) {
    // Asking for the schema may use it up, so it is put back at once for the base Serialize, which
    // asks again.
    const UINT nSchema = ar.IsLoading() ? ar.GetObjectSchema() : 0;
    if (ar.IsLoading()) ar.SetObjectSchema(nSchema);
    CHSEAExpSet::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nNumber;
    else
        ar >> m_nNumber;
}
