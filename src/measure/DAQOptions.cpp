/*
 * Moves the calculation options between three places: the members of CDAQOptions, DWORD and string
 * values under one registry key, and a versioned archive. Registry access opens a COptionKey for
 * the length of one call, and ReadOption lets a member keep its value when nothing usable is
 * stored. Construction reads the registry first, so an archive loaded afterwards overwrites those
 * values, and fields that an older layout lacks stay as construction left them. Serialize handles
 * the current layout and passes lower schemas to SerializeOlder, which fills the same switch
 * matrix through the helpers at the top. Clone is a store and a load through the same Serialize
 * code.
 */
#include "measure/DAQOptions.h"

#include <algorithm>
#include <cstring>

#include "core/SystemContext.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/settings/Registry.h"

// VERSIONABLE_SCHEMA lets Serialize receive an older stored schema number instead of the archive
// refusing it. The 19 given for CDAQOptions has to stay equal to kCurrentSchema, because Serialize
// compares the stored number with that constant to choose a layout.
IMPLEMENT_SERIAL(CCalcLPOption, CCmdTarget, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CDAQOptions, CCmdTarget, VERSIONABLE_SCHEMA | 19)

namespace DAQOptions_cpp {

constexpr UINT kIdOptionKeyNotOpened = 7547;
// Raise this together with the number in IMPLEMENT_SERIAL whenever the stored layout changes, and
// give the layout being replaced its own branch in SerializeOlder.
constexpr UINT kCurrentSchema = 19;

// The application's option key, opened (created when missing) for reading and writing. A key
// that cannot be opened shows message 7547.
class COptionKey {
public:
    // An empty path counts as a failure without calling the registry. After either failure the
    // object still exists with a null handle, and the read and write methods then report failure,
    // so callers test IsOpen only to stop early.
    COptionKey() {
        const CString strPath = GetSystemContext().GetOptionsKeyPath();
        DWORD dwDisposition = 0;
        if (strPath.IsEmpty() || RegCreateKeyEx(HKEY_CURRENT_USER, strPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                KEY_ALL_ACCESS, nullptr, &m_hKey, &dwDisposition) != ERROR_SUCCESS) {
            // The destructor closes any non-null handle, so a failed open has to leave null here.
            m_hKey = nullptr;
            GetSystemContext().ShowMessage(kIdOptionKeyNotOpened, LoadText(kIdOptionKeyNotOpened));
        }
    }
    ~COptionKey() {
        if (m_hKey) RegCloseKey(m_hKey);
    }
    // The object owns its handle; a copy would close the same key a second time.
    COptionKey(const COptionKey&) = delete;
    COptionKey& operator=(const COptionKey&) = delete;

    bool IsOpen() const { return m_hKey != nullptr; }
    // -1 when the value is missing or not a DWORD.
    int ReadInt(LPCTSTR lpszName) const {
        // cbData goes in as the buffer size and comes back as the stored size, so both the type
        // and the size can be checked. A stored 0xFFFFFFFF also comes back as -1 and cannot be
        // told from a missing value.
        DWORD dwType = 0, dwData = 0, cbData = sizeof dwData;
        if (!m_hKey ||
            RegQueryValueEx(m_hKey, lpszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwData), &cbData) !=
                ERROR_SUCCESS ||
            dwType != REG_DWORD || cbData != sizeof dwData)
            return -1;
        return static_cast<int>(dwData);
    }
    // Leaves strValue untouched on failure. A value longer than the 256-byte buffer makes the
    // query fail and is treated like a missing one.
    bool ReadString(LPCTSTR lpszName, CString& strValue) const {
        BYTE buffer[256] = {};
        DWORD dwType = 0, cbData = sizeof buffer;
        if (!m_hKey || RegQueryValueEx(m_hKey, lpszName, nullptr, &dwType, buffer, &cbData) != ERROR_SUCCESS ||
            dwType != REG_SZ)
            return false;
        // Registry strings need not end in a null, so the length is counted up to the first null
        // or the end of the data. "12.5" stored with its terminator has cbData 5, and n stops at
        // 4.
        std::size_t n = 0;
        while (n < cbData && n < sizeof buffer && buffer[n]) ++n;
        strValue = CString(reinterpret_cast<const char*>(buffer), static_cast<int>(n));
        return true;
    }
    // Writing -1 succeeds, but ReadOption will later treat it as no value.
    bool WriteInt(LPCTSTR lpszName, int nValue) const {
        const DWORD dwValue = static_cast<DWORD>(nValue);
        return m_hKey && RegSetValueEx(m_hKey, lpszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                                       sizeof dwValue) == ERROR_SUCCESS;
    }
    // The byte count includes the terminating null, as REG_SZ data should; lpszValue must not be
    // null.
    bool WriteString(LPCTSTR lpszName, LPCTSTR lpszValue) const {
        return m_hKey && RegSetValueEx(m_hKey, lpszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                       static_cast<DWORD>(std::strlen(lpszValue) + 1)) == ERROR_SUCCESS;
    }

private:
    HKEY m_hKey = nullptr;
};

// A member read from a DWORD value: -1 (missing, or stored as -1) keeps it.
void ReadOption(const COptionKey& key, LPCTSTR lpszName, int& nMember) {
    const int nValue = key.ReadInt(lpszName);
    if (nValue != -1) nMember = nValue;
}

struct IntOption {
    const char* pszName;
    int nValue;
};

// Opens the key once for the whole list. Values written before a failed one stay in the registry;
// nothing is rolled back.
BOOL WriteOptions(std::initializer_list<IntOption> values) {
    COptionKey key;
    if (!key.IsOpen()) return FALSE;
    for (const IntOption& v : values)
        if (!key.WriteInt(v.pszName, v.nValue)) return FALSE;
    return TRUE;
}

// Also used with the result ignored, to step over a stored int that has no member now.
int ReadInt(CArchive& ar) {
    int n = 0;
    ar >> n;
    return n;
}

double ReadDouble(CArchive& ar) {
    double d = 0.0;
    ar >> d;
    return d;
}

void SkipInts(CArchive& ar, int nCount) {
    for (int i = 0; i < nCount; i++) ReadInt(ar);
}

// A stored matrix size: both counts within the bounds, and the cells present in the archive.
void CheckStoredSize(CArchive& ar, int nSubsystems, int nPoints, ULONGLONG nBytesPerCell) {
    if (nSubsystems > CCalcLPOption::kMaxSubsystems || nPoints > CCalcLPOption::kMaxLocalPoints)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    if (nSubsystems > 0 && nPoints > 0) {
        // The first factor is widened so that the whole product is computed in 64 bits.
        const ULONGLONG nCells = static_cast<ULONGLONG>(nSubsystems) * nSubsystems * nPoints * nPoints;
        if (!ar.EnsureAvailable(nCells * nBytesPerCell))
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
}

// The full matrix of older files: one int per cell, its low byte kept.
void ReadIntMatrix(CArchive& ar, CCalcLPOption& lp, int nSubsystems, int nPoints) {
    CheckStoredSize(ar, nSubsystems, nPoints, 4);
    lp.Allocate(nSubsystems, nPoints);
    for (int s = 0; s < nSubsystems; s++)
        for (int p = 0; p < nPoints; p++)
            for (int r = 0; r < nSubsystems; r++)
                for (int q = 0; q < nPoints; q++) lp.SetCalcLP(s, p, r, q, ReadInt(ar) & 0xFF);
}

// One switch per response point (2 subsystems, 16 points) that holds for every source point.
void ReadPerPointSwitches(CArchive& ar, CCalcLPOption& lp) {
    // Zero bytes per cell limits this call to the bounds check, because the archive holds 32 ints
    // and not one per cell. The next line checks for those 128 bytes.
    CheckStoredSize(ar, 2, 16, 0);
    if (!ar.EnsureAvailable(32 * 4)) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    lp.Allocate(2, 16);
    for (int r = 0; r < 2; r++)
        for (int q = 0; q < 16; q++) {
            const int v = ReadInt(ar) & 0xFF;
            // Each stored int is copied to the 2 * 16 = 32 source points, so 32 ints fill all 1024
            // cells.
            for (int s = 0; s < 2; s++)
                for (int p = 0; p < 16; p++) lp.SetCalcLP(s, p, r, q, v);
        }
}

} // namespace DAQOptions_cpp

// ---- CCalcLPOption --------------------------------------------------------------------------------

CCalcLPOption::CCalcLPOption() { EnableAutomation(); }

CCalcLPOption::~CCalcLPOption() = default;

// Keeps the rule that m_cells holds exactly subsystems² * points² entries, and that both counts
// are 0 when it is empty. Index depends on it.
void CCalcLPOption::Allocate(int nSubsystems, int nPoints) {
    m_cells.clear();
    if (nSubsystems <= 0 || nPoints <= 0) {
        m_nSubsystems = m_nPoints = 0;
        return;
    }
    m_nSubsystems = nSubsystems;
    m_nPoints = nPoints;
    const std::size_t nCells = static_cast<std::size_t>(nSubsystems) * nSubsystems * nPoints * nPoints;
    m_cells.assign(nCells, 1);
}

// Cells outside the old counts keep the 1 that Allocate gives them. Shrinking drops the cells
// beyond the new counts for good.
void CCalcLPOption::Resize(int nSubsystems, int nPoints) {
    // The old counts and cells are saved first because Allocate overwrites both.
    const int nOldSubsystems = m_nSubsystems, nOldPoints = m_nPoints;
    const std::vector<BYTE> old = std::move(m_cells);
    Allocate(nSubsystems, nPoints);
    const int nS = std::min(nOldSubsystems, m_nSubsystems), nP = std::min(nOldPoints, m_nPoints);
    for (int s = 0; s < nS; s++)
        for (int p = 0; p < nP; p++)
            for (int r = 0; r < nS; r++)
                for (int q = 0; q < nP; q++)
                    m_cells[Index(s, p, r, q)] =
                        old[((static_cast<std::size_t>(s) * nOldPoints + p) * nOldSubsystems + r) * nOldPoints + q];
}

// Sets every cell without changing the size. Only the low byte of nValue is kept, so 256 stores 0.
void CCalcLPOption::Reset(int nValue) { std::fill(m_cells.begin(), m_cells.end(), static_cast<BYTE>(nValue)); }

void CCalcLPOption::CopyFrom(const CCalcLPOption& other) {
    if (&other == this) return;
    // Allocate is called here to take over the other object's counts; the assignment below then
    // replaces the cells it filled.
    if (other.m_nSubsystems != m_nSubsystems || other.m_nPoints != m_nPoints) Allocate(other.m_nSubsystems, other.m_nPoints);
    m_cells = other.m_cells;
}

void CCalcLPOption::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nSubsystems << m_nPoints;
        if (!m_cells.empty()) ar.Write(m_cells.data(), static_cast<UINT>(m_cells.size()));
        return;
    }
    const int nSubsystems = DAQOptions_cpp::ReadInt(ar);
    const int nPoints = DAQOptions_cpp::ReadInt(ar);
    // The size check has to precede Allocate, and Allocate has to precede the read, which goes
    // straight into the vector's storage.
    DAQOptions_cpp::CheckStoredSize(ar, nSubsystems, nPoints, 1);
    Allocate(nSubsystems, nPoints);
    if (!m_cells.empty() && ar.Read(m_cells.data(), static_cast<UINT>(m_cells.size())) != m_cells.size())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

// ---- CDAQOptions --------------------------------------------------------------------------------

CDAQOptions::CDAQOptions() {
    EnableAutomation();
    // The matrix is handed out on its own: a client holding it holds the options.
    CalcLPOptions.SetReferenceOwner(this);
    LoadFromRegistry();
}

// Gives up the reference held on the last loaded switch object.
CDAQOptions::~CDAQOptions() {
    if (m_pReadSwitches) m_pReadSwitches->InternalRelease();
}

// Runs from the constructor and can be called again to reread the values. If the key does not
// open, all members stay as they are. IPMI and MovingAveFreq have registry values for their first
// two entries only.
void CDAQOptions::LoadFromRegistry() {
    using DAQOptions_cpp::ReadOption;
    DAQOptions_cpp::COptionKey key;
    if (!key.IsOpen()) return;
    ReadOption(key, "DAQ_DlfCalcMethod", DlfCalcMethod);
    ReadOption(key, "DAQ_CalcE11ByIPMI", IPMI[0]);
    ReadOption(key, "DAQ_CalcE22ByIPMI", IPMI[1]);
    ReadOption(key, "DAQ_AutoEnergyCalc", CalcEnergyAuto);
    ReadOption(key, "DAQ_MeanMethod", MeanMethod);
    ReadOption(key, "DAQ_MakeCalcLog", MakeCalcLog);
    ReadOption(key, "DAQ_BumpUpTDlf", BumpUpTDlfs);
    ReadOption(key, "DAQ_MovingAvgFreq", MovingAveFreq[0]);
    ReadOption(key, "DAQ_MovingAvgFreq2", MovingAveFreq[1]);
    ReadOption(key, "DAQ_CalcImpedance", CalcImpedance);
    ReadOption(key, "DAQ_AnaliticImpedance", CalcAnaImpedance);
    ReadOption(key, "DAQ_DataWindowing", DataWindow);
    CString strHighPass;
    // Stored as text because the value is fractional. Unlike the int options, a missing string
    // sets 0.0 here and does not keep the member.
    HighPassFreq = key.ReadString("DAQ_HighPass", strHighPass) ? CrtAtof(strHighPass) : 0.0;
    ReadOption(key, "DAQ_BandAveMethod", BandAveMethod);
    ReadOption(key, "DAQ_LPAveMethod1", LPAveMethod[0]);
    ReadOption(key, "DAQ_LPAveMethod2", LPAveMethod[1]);
    ReadOption(key, "DAQ_LPAveMethod3", LPAveMethod[2]);
    ReadOption(key, "DAQ_LPAveMethod4", LPAveMethod[3]);
}

BOOL ReadDAQHighPassSetting(double& dValue) {
    // Set first, so each failing return leaves 0.0 in the caller's variable.
    dValue = 0.0;
    DAQOptions_cpp::COptionKey key;
    CString strValue;
    if (!key.IsOpen() || !key.ReadString("DAQ_HighPass", strValue)) return FALSE;
    dValue = CrtAtof(strValue);
    return TRUE;
}

BOOL ReadDAQRegistryInts(std::initializer_list<std::pair<LPCTSTR, int*>> values) {
    DAQOptions_cpp::COptionKey key;
    if (!key.IsOpen()) return FALSE;
    // The pointers are written through directly, so each must point to a live int.
    for (const auto& v : values) DAQOptions_cpp::ReadOption(key, v.first, *v.second);
    return TRUE;
}

BOOL WriteDAQRegistryInts(std::initializer_list<std::pair<LPCTSTR, int>> values) {
    DAQOptions_cpp::COptionKey key;
    if (!key.IsOpen()) return FALSE;
    for (const auto& v : values)
        if (!key.WriteInt(v.first, v.second)) return FALSE;
    return TRUE;
}

BOOL CDAQOptions::SaveCalcMethodSettings() {
    return DAQOptions_cpp::WriteOptions({{"DAQ_DlfCalcMethod", DlfCalcMethod},
                                         {"DAQ_CalcE11ByIPMI", IPMI[0]},
                                         {"DAQ_CalcE22ByIPMI", IPMI[1]},
                                         {"DAQ_AutoEnergyCalc", CalcEnergyAuto},
                                         {"DAQ_AnaliticImpedance", CalcAnaImpedance}});
}

BOOL CDAQOptions::SaveDecayRateSettings() {
    return DAQOptions_cpp::WriteOptions({{"DAQ_BumpUpTDlf", BumpUpTDlfs},
                                         {"DAQ_MovingAvgFreq", MovingAveFreq[0]},
                                         {"DAQ_MovingAvgFreq2", MovingAveFreq[1]},
                                         {"DAQ_CalcImpedance", CalcImpedance}});
}

BOOL CDAQOptions::SaveWindowingSetting() { return DAQOptions_cpp::WriteOptions({{"DAQ_DataWindowing", DataWindow}}); }

BOOL CDAQOptions::SaveHighPassSetting() {
    DAQOptions_cpp::COptionKey key;
    CString strValue;
    // %g keeps six significant digits: 1234.5678 is stored as "1234.57".
    strValue.Format("%g", HighPassFreq);
    return key.IsOpen() && key.WriteString("DAQ_HighPass", strValue);
}

BOOL CDAQOptions::SaveBandAveMethodSetting() {
    return DAQOptions_cpp::WriteOptions({{"DAQ_BandAveMethod", BandAveMethod}});
}

BOOL CDAQOptions::SaveLPAveMethodSettings() {
    return DAQOptions_cpp::WriteOptions({{"DAQ_LPAveMethod1", LPAveMethod[0]},
                                         {"DAQ_LPAveMethod2", LPAveMethod[1]},
                                         {"DAQ_LPAveMethod3", LPAveMethod[2]},
                                         {"DAQ_LPAveMethod4", LPAveMethod[3]}});
}

CString CDAQOptions::GetCalcMethodName() const {
    switch (DlfCalcMethod) {
        case 0: return "Decay Rate Method";
        case 1: return "Power Injection Method";
        default: return "Unknown";
    }
}

CString CDAQOptions::GetMeanMethodName() const {
    switch (MeanMethod) {
        case 0: return "Arithmetic Mean Method";
        case 1: return "Geometric Mean Method";
        default: return "Unknown";
    }
}

CString CDAQOptions::GetWindowingName() const {
    switch (DataWindow) {
        case 0: return "None (Square Windowing)";
        case 1: return "Bartlett Windowing";
        case 2: return "Welch Windowing";
        default: return "Unknown";
    }
}

CString CDAQOptions::GetBandAveMethodName() const {
    // The text ids are consecutive: method 0 loads 7502 and method 1 loads 7503. The range test
    // keeps other values from loading an unrelated text.
    if (BandAveMethod == 0 || BandAveMethod == 1) return LoadText(static_cast<UINT>(7502 + BandAveMethod));
    return "Unknown method";
}

CString CDAQOptions::GetLPAveMethodName(int nSlot) const {
    // A slot outside 0 to 3 becomes method -1, which falls through to the unknown text without
    // reading past the array. Methods 0 to 2 load texts 7512 to 7514.
    const int nMethod = nSlot >= 0 && nSlot < 4 ? LPAveMethod[nSlot] : -1;
    if (nMethod >= 0 && nMethod <= 2) return LoadText(static_cast<UINT>(7512 + nMethod));
    return "Unknown method";
}

// The copy is first built by its constructor, registry read included, and then overwritten by the
// load. A member left out of Serialize would therefore come from the registry or the defaults, not
// from this object.
CDAQOptions* CDAQOptions::Clone() const {
    CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteObject(this);
        // Closing flushes the buffered data into the memory file, which has to happen before it is
        // rewound and read.
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 4096);
    auto* pCopy = static_cast<CDAQOptions*>(ar.ReadObject(RUNTIME_CLASS(CDAQOptions)));
    ar.Close();
    return pCopy;
}

void CDAQOptions::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The order of writing is the file format. The loading half below must read the same
        // fields in the same order.
        for (int v : IPMI) ar << v;
        ar << CalcEnergyAuto << DlfCalcMethod << HighPassFreq << StartFreqIndex << EndFreqIndex << ConstBandWidth
           << FreqBandType << DataWindow << MeanMethod << BumpUpTDlfs;
        for (int v : MovingAveFreq) ar << v;
        ar << MakeCalcLog << CalcImpedance << CalcAnaImpedance;
        ar.WriteObject(&CalcLPOptions);
        ar << BandAveMethod;
        for (int v : LPAveMethod) ar << v;
        return;
    }
    UINT nSchema = ar.GetObjectSchema();
    // An archive that reports no schema is read with the layout of schema 1.
    if (nSchema == static_cast<UINT>(-1)) nSchema = 1;
    if (nSchema < DAQOptions_cpp::kCurrentSchema) {
        SerializeOlder(ar, nSchema);
        return;
    }
    for (int& v : IPMI) ar >> v;
    ar >> CalcEnergyAuto >> DlfCalcMethod >> HighPassFreq >> StartFreqIndex >> EndFreqIndex >> ConstBandWidth >>
        FreqBandType >> DataWindow >> MeanMethod >> BumpUpTDlfs;
    for (int& v : MovingAveFreq) ar >> v;
    ar >> MakeCalcLog >> CalcImpedance >> CalcAnaImpedance;
    // The stored switches arrive as a separate new object, while CalcLPOptions is embedded here,
    // so the contents are copied across.
    CObject* pRead = ar.ReadNewObject(RUNTIME_CLASS(CCalcLPOption));
    if (auto* pLP = static_cast<CCalcLPOption*>(pRead)) {
        CalcLPOptions.CopyFrom(*pLP);
        // The archive still knows the object read: it is emptied and kept until these options
        // go, so that nothing the archive reads later can refer to a deleted object.
        pLP->Allocate(0, 0);
        // Loading twice into one object replaces the object kept from the first load, so its
        // reference is released first.
        if (m_pReadSwitches) m_pReadSwitches->InternalRelease();
        m_pReadSwitches = pLP;
    }
    ar >> BandAveMethod;
    for (int& v : LPAveMethod) ar >> v;
}

// Each branch consumes exactly the fields its schema stored, including ints and doubles that are
// read and dropped, so that the archive stands at the next object afterwards. A member missing
// from a layout is not touched.
void CDAQOptions::SerializeOlder(CArchive& ar, UINT nSchema) {
    using DAQOptions_cpp::ReadDouble;
    using DAQOptions_cpp::ReadInt;
    using DAQOptions_cpp::SkipInts;
    if (nSchema <= 2) {
        ar >> IPMI[0] >> IPMI[1] >> CalcEnergyAuto;
        ReadInt(ar);
        ar >> DlfCalcMethod >> MakeCalcLog >> HighPassFreq >> StartFreqIndex >> EndFreqIndex >> ConstBandWidth >>
            FreqBandType;
        // Schema 2 appended four ints and four doubles that no member takes.
        if (nSchema == 2) {
            ReadInt(ar);
            ReadDouble(ar);
            ReadDouble(ar);
            ReadInt(ar);
            ReadDouble(ar);
            ReadDouble(ar);
            SkipInts(ar, 2);
        }
        return;
    }
    // Schemas 3 to 5 hold no DlfCalcMethod, so it keeps its present value. MeanMethod comes with
    // schema 5, ahead of the two ints that schemas 4 and 5 discard.
    if (nSchema <= 5) {
        ar >> IPMI[0] >> IPMI[1] >> CalcEnergyAuto >> MakeCalcLog >> HighPassFreq >> StartFreqIndex >> EndFreqIndex >>
            ConstBandWidth >> FreqBandType >> DataWindow;
        if (nSchema == 5) ar >> MeanMethod;
        if (nSchema >= 4) SkipInts(ar, 2);
        return;
    }
    if (nSchema <= 14) {
        ar >> IPMI[0] >> IPMI[1] >> CalcEnergyAuto >> DlfCalcMethod >> HighPassFreq >> StartFreqIndex >>
            EndFreqIndex >> ConstBandWidth >> FreqBandType >> DataWindow >> MeanMethod;
        if (nSchema >= 7) ar >> BumpUpTDlfs;
        if (nSchema >= 13) {
            ar >> MovingAveFreq[0] >> MovingAveFreq[1];
        } else if (nSchema >= 8) {
            // Schemas 8 to 12 stored one value for both entries: a stored 200 sets both to 200.
            // From 13 on each has its own.
            MovingAveFreq[0] = MovingAveFreq[1] = ReadInt(ar);
        }
        if (nSchema >= 9) ar >> MakeCalcLog >> CalcImpedance;
        if (nSchema >= 10) ar >> CalcAnaImpedance;
        // The switches changed form across these schemas: 11 has one per response point, 12 and 13
        // put an unused int before the same form, and 14 has that int followed by a full 2 by 16
        // matrix. Schemas 6 to 10 store none, and the matrix is left alone.
        if (nSchema == 11) {
            DAQOptions_cpp::ReadPerPointSwitches(ar, CalcLPOptions);
        } else if (nSchema >= 12 && nSchema <= 13) {
            ReadInt(ar);
            DAQOptions_cpp::ReadPerPointSwitches(ar, CalcLPOptions);
        } else if (nSchema == 14) {
            ReadInt(ar);
            DAQOptions_cpp::ReadIntMatrix(ar, CalcLPOptions, 2, 16);
        }
        return;
    }
    // Schemas 15 to 18.
    for (int& v : IPMI) ar >> v;
    ar >> CalcEnergyAuto >> DlfCalcMethod >> HighPassFreq >> StartFreqIndex >> EndFreqIndex >> ConstBandWidth >>
        FreqBandType >> DataWindow >> MeanMethod >> BumpUpTDlfs;
    for (int& v : MovingAveFreq) ar >> v;
    ar >> MakeCalcLog >> CalcImpedance >> CalcAnaImpedance;
    if (nSchema == 15) ReadInt(ar);
    // The size is fixed by the layout and not stored: 4 * 4 * 16 * 16 = 4096 ints, one per cell.
    // Schema 19 replaced this with a switch object that carries its own counts and one byte per
    // cell.
    DAQOptions_cpp::ReadIntMatrix(ar, CalcLPOptions, 4, 16);
    if (nSchema >= 17) ar >> BandAveMethod;
    if (nSchema >= 18)
        for (int& v : LPAveMethod) ar >> v;
}
