/*
 * Keeps the result-file names and enable flags of an analytical model and moves them to and from
 * an archive. Names set from outside pass through SetName, which consults the kind's enable flag,
 * whereas the getters return what is stored without looking at it. Serialize bypasses the setters
 * and works on the fields in an order fixed by the schema. A new field therefore has to be added
 * to the assignment, to IsEqual and, under a new schema number, to both halves of Serialize.
 */
#include "solver/HSEAAnalyticalDataFiles.h"

#include "platform/base/Archive.h"

// Schema 3 adds the mass/volume names, which schema 2 lost on every save.
IMPLEMENT_SERIAL(CHSEAAnalyticalDataFiles, CObject, VERSIONABLE_SCHEMA | 3)

CHSEAAnalyticalDataFiles::CHSEAAnalyticalDataFiles() = default;
// CObject is default-constructed because MFC's CObject cannot be copied; the assignment then
// copies the fields.
CHSEAAnalyticalDataFiles::CHSEAAnalyticalDataFiles(const CHSEAAnalyticalDataFiles& other) : CObject() { *this = other; }

CHSEAAnalyticalDataFiles& CHSEAAnalyticalDataFiles::operator=(const CHSEAAnalyticalDataFiles& other) {
    if (this == &other) return *this;
    m_strEtaFile = other.m_strEtaFile;
    m_strModalDensity = other.m_strModalDensity;
    m_strWaveNumber = other.m_strWaveNumber;
    m_strSpare = other.m_strSpare;
    m_strMassVolume = other.m_strMassVolume;
    m_bEnabled = other.m_bEnabled;
    m_bFlagA = other.m_bFlagA;
    m_bFlagB = other.m_bFlagB;
    m_bFlagC = other.m_bFlagC;
    m_bFlagD = other.m_bFlagD;
    return *this;
}
CHSEAAnalyticalDataFiles::~CHSEAAnalyticalDataFiles() = default;

CString CHSEAAnalyticalDataFiles::GetEtaFile() const { return m_strEtaFile; }
void CHSEAAnalyticalDataFiles::SetEtaFile(LPCTSTR lpszPath) { m_strEtaFile = lpszPath; }

// Setting a name for a disabled kind also erases the name it had.
void CHSEAAnalyticalDataFiles::SetName(std::array<CString, nKinds>& names, int nKind, LPCTSTR lpszName) {
    if (!IsKind(nKind)) return;
    names[static_cast<std::size_t>(nKind)] = m_bEnabled[static_cast<std::size_t>(nKind)] ? lpszName : "";
}

// Generates the getter and setter of one name array, so all four share the range check and the
// enable rule.
#define KV_NAME_ACCESSORS(Name, member)                                                             \
    CString CHSEAAnalyticalDataFiles::Get##Name##File(int nKind) const {                            \
        return IsKind(nKind) ? member[static_cast<std::size_t>(nKind)] : CString();                  \
    }                                                                                               \
    void CHSEAAnalyticalDataFiles::Set##Name##File(int nKind, LPCTSTR lpszName) { SetName(member, nKind, lpszName); }

KV_NAME_ACCESSORS(ModalDensity, m_strModalDensity)
KV_NAME_ACCESSORS(WaveNumber, m_strWaveNumber)
KV_NAME_ACCESSORS(Spare, m_strSpare)
KV_NAME_ACCESSORS(MassVolume, m_strMassVolume)
#undef KV_NAME_ACCESSORS

BOOL CHSEAAnalyticalDataFiles::IsEnabled(int nKind) const {
    return IsKind(nKind) && m_bEnabled[static_cast<std::size_t>(nKind)];
}

// Disabling a kind leaves its stored names in place; they are emptied only when a name setter is
// next called for it.
void CHSEAAnalyticalDataFiles::SetEnabled(int nKind, BOOL bEnabled) {
    if (IsKind(nKind)) m_bEnabled[static_cast<std::size_t>(nKind)] = bEnabled != FALSE;
}

// Names are compared with regard to case, and those of disabled kinds count too.
BOOL CHSEAAnalyticalDataFiles::IsEqual(const CHSEAAnalyticalDataFiles& other) const {
    return m_strEtaFile == other.m_strEtaFile && m_strModalDensity == other.m_strModalDensity &&
           m_strWaveNumber == other.m_strWaveNumber && m_strSpare == other.m_strSpare &&
           m_strMassVolume == other.m_strMassVolume && m_bEnabled == other.m_bEnabled &&
           m_bFlagA == other.m_bFlagA && m_bFlagB == other.m_bFlagB && m_bFlagC == other.m_bFlagC &&
           m_bFlagD == other.m_bFlagD;
}

void CHSEAAnalyticalDataFiles::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_bFlagD) << static_cast<DWORD>(m_bFlagB) << static_cast<DWORD>(m_bFlagA)
           << static_cast<DWORD>(m_bFlagC);
        ar << m_strEtaFile;
        for (std::size_t i = 0; i < nKinds; i++)
            ar << m_strWaveNumber[i] << m_strSpare[i] << m_strModalDensity[i] << static_cast<DWORD>(m_bEnabled[i]);
        // Written after the per-kind blocks, so that everything before it has the same layout as
        // schema 2.
        for (std::size_t i = 0; i < nKinds; i++) ar << m_strMassVolume[i];
        return;
    }
    UINT nSchema = ar.GetObjectSchema();
    auto readFlag = [&ar]() {
        DWORD dw;
        ar >> dw;
        return dw != 0;
    };
    if (nSchema == 2 || nSchema == 3) {
        m_bFlagD = readFlag();
        m_bFlagB = readFlag();
        m_bFlagA = readFlag();
        m_bFlagC = readFlag();
    } else if (nSchema == 1) {
        // Schema 1 has no fourth word; reading one would eat into the Eta path that follows.
        m_bFlagD = readFlag();
        m_bFlagB = readFlag();
        m_bFlagA = readFlag();
        m_bFlagC = true;
    } else {
        m_bFlagA = m_bFlagB = m_bFlagC = m_bFlagD = true;
    }
    ar >> m_strEtaFile;
    for (std::size_t i = 0; i < nKinds; i++) {
        ar >> m_strWaveNumber[i] >> m_strSpare[i] >> m_strModalDensity[i];
        // A kind is enabled by the value 1 alone.
        DWORD dwEnabled;
        ar >> dwEnabled;
        // Flags A to D take any non-zero word as true, so a stored 2 would set them but leave a
        // kind disabled.
        m_bEnabled[i] = dwEnabled == 1;
    }
    // Runs for every schema, so that loading an older one into a used object clears its previous
    // mass/volume names.
    for (std::size_t i = 0; i < nKinds; i++) {
        if (nSchema == 3)
            ar >> m_strMassVolume[i];
        else
            m_strMassVolume[i].Empty();
    }
}
