// CHSEAData: the base of every data set of a project (SEA models, results, experimental and
// general data, the databases of the updating tools, temporary data). Besides the element part
// a data set owns its subsystem table and its band set, and keeps a merge order, a serial
// number, a creation time and, once SetConnectionInfo was called, a cube of per-band
// connection flags between the subsystems of a connection table.
//
// The value queries and spectrum creators are virtual: the base answers "no value" (the
// missing-value marker, 0, null or FALSE) and the concrete data sets answer what they hold.
// The base also writes and reads the header of the data sets' text files.
//
// Connection cube: n x n x B flag bytes, n the connection table's count and B the band count
// at the time the cube was built. Queries test against the n and B of the cube, and the cube is
// built anew (zeroed) when the band set or the connection table changes, so it never stands
// for names or bands it was not built for.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "platform/base/Time.h"

class CArchive;
class CHSEAClfFunction;
class CHSEADlfFunction;
class CHSEAMatrixFunction;
class CHSEAVectorFunction;
class COctaveManager;
class CStdioFile;
class IMatrixFunc;
class IOctaveManager;
class ISubsystemTable;
class IVectorFunc;

// The last data-set serial number issued. A new or duplicated data set increments it and takes
// the new value; a new project sets it to 0 and a loaded project restores it. Atomic, since
// temporary results made on a worker thread draw numbers too.
extern std::atomic<DWORD> DataSetSerialCounter;

// ---- dual interface ---------------------------------------------------------------------------

inline constexpr IID IID_IData = MakeGuid("{4AA193F3-518C-4CB7-8922-410BF2B3E04A}");

// Object parameters are taken as IDispatch. The members of the element part are reached through
// IElement or IDispatch; "SubsystemTable" only through IDispatch.
class IData : public IDispatch {
public:
    STDMETHOD(get_MergeOrder)(LONG* pOrder) PURE;
    STDMETHOD(put_MergeOrder)(LONG order) PURE;
    STDMETHOD(get_SerialNumber)(LONG* pNumber) PURE;
    STDMETHOD(get_CreationTime)(DATE* pTime) PURE;
    STDMETHOD(get_Subsystems)(VARIANT unused, ISubsystemTable** ppTable) PURE;
    STDMETHOD(get_OctaveManager)(IOctaveManager** ppBands) PURE;
    STDMETHOD(get_EtaMatrix)(IMatrixFunc** ppMatrix) PURE;
    STDMETHOD(get_ModalDensity)(IVectorFunc** ppVector) PURE;
    STDMETHOD(get_WaveNumber)(IVectorFunc** ppVector) PURE;
    STDMETHOD(get_ClfDlfMatrix)(IMatrixFunc** ppMatrix) PURE;
    STDMETHOD(GetDirectClf)(BSTR source, BSTR receiver, VARIANT band, VARIANT* pResult) PURE;
    STDMETHOD(GetIntrinsicDlf)(BSTR subsystem, VARIANT band, VARIANT* pResult) PURE;
    STDMETHOD(GetTotalDlf)(BSTR subsystem, VARIANT band, VARIANT* pResult) PURE;
    STDMETHOD(GetModalDensity)(BSTR subsystem, VARIANT band, VARIANT* pResult) PURE;
    STDMETHOD(GetWaveNumber)(BSTR subsystem, VARIANT band, VARIANT* pResult) PURE;
    STDMETHOD(Update)(VARIANT data, VARIANT flag, VARIANT unused, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(UpdateSubsystems)(IDispatch* pTable) PURE;
    STDMETHOD(CreateConnectionInfo)(IDispatch* pTable, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(UpdateConnectionInfo)(VARIANT_BOOL* pResult) PURE;
    STDMETHOD(UpdateOctaveManager)(IDispatch* pBands) PURE;

protected:
    ~IData() = default;
};

// ---------------------------------------------------------------------------------------------
class CHSEAData : public CMElement, private CSubsystemTableObserver {
    DECLARE_SERIAL(CHSEAData)
public:
    // For loading: empty name, kind -1, no parent, no band set.
    CHSEAData();
    // A copy of the band set when one is given, else none.
    CHSEAData(LPCTSTR lpszName, int nID, CMElement* pParent, COctaveManager* pBands);
    // The standard bands of the domain from start to end; an empty band set of that domain when
    // the domain has no standard table or the selection fails.
    CHSEAData(LPCTSTR lpszName, CMElement* pParent, int nID, int nDomainType, double dStart, double dEnd);
    ~CHSEAData() override;

    // ---- fields ---------------------------------------------------------------------------------
    int GetSerialNumber() const { return m_nSerialNumber; }
    // The next serial number of the process in place of the one held (a data set read from an
    // element file must not share its stored number with one of the project); gives it.
    int RenewSerialNumber() { return m_nSerialNumber = static_cast<int>(++DataSetSerialCounter); }
    const CTime& GetCreationTime() const { return m_CreationTime; }
    COctaveManager* GetOctaveManager() const { return m_pBands; }
    // The band count of the band set; 0 without one.
    int GetBandCount() const;
    CHSEASubsystemTable* GetConnectionTable() const { return m_pConnectionTable; }
    // The number of names and of bands the connection cube was built for (0 without a cube).
    int GetConnectionCount() const { return m_nConnectionCount; }
    int GetConnectionBandCount() const { return m_nConnectionBands; }
    // The flag byte of a pair of connection-table positions in a band; 0 outside the cube.
    BYTE GetConnectionFlag(int i, int j, int nBand) const;
    void SetConnectionFlag(int i, int j, int nBand, BYTE nFlag);
    // A band's flags at once, [i][j] (n x n; empty outside the cube), and the band set from
    // such a table: the same as GetConnectionFlag and SetConnectionFlag on every pair.
    void GetConnectionBandFlags(int nBand, std::vector<BYTE>& flags) const;
    void SetConnectionBandFlags(int nBand, const std::vector<BYTE>& flags);
    // The fingerprint of what a band's flags were last made from, which Recompute keeps to
    // pass over a band whose inputs have not changed since; 0 (none) for every band of a cube
    // built anew. Staged with the flags during RecomputeConnectionFlags.
    std::uint64_t GetConnectionBandKey(int nBand) const;
    void SetConnectionBandKey(int nBand, std::uint64_t nKey);

    // ---- value queries (the base has no values) ---------------------------------------------
    virtual double GetDirectClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    virtual int GetDirectClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount);
    virtual CHSEAClfFunction* CreateDirectClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    virtual double GetIntrinsicDlf(LPCTSTR lpszSubsystem, int nBand);
    virtual int GetIntrinsicDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount);
    virtual CHSEADlfFunction* CreateIntrinsicDlfFunction(LPCTSTR lpszSubsystem);
    virtual double GetTotalDlf(LPCTSTR lpszSubsystem, int nBand);
    virtual int GetTotalDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount);
    virtual CHSEADlfFunction* CreateTotalDlfFunction(LPCTSTR lpszSubsystem);
    virtual double GetModalDensity(LPCTSTR lpszSubsystem, int nBand);
    virtual int GetModalDensities(LPCTSTR lpszSubsystem, double* pValues, int nCount);
    virtual double GetWaveNumber(LPCTSTR lpszSubsystem, int nBand);
    virtual int GetWaveNumbers(LPCTSTR lpszSubsystem, double* pValues, int nCount);

    // ---- standard children ----------------------------------------------------------------------
    // The first element of the kind among this data set and its direct children, when it is of
    // the expected class; else null, and with bShowMessage a message box names the data set.
    virtual CHSEAMatrixFunction* GetEtaMatrix(BOOL bShowMessage);            // kind 2
    virtual CHSEAVectorFunction* GetModalDensityFunction(BOOL bShowMessage); // kind 4
    virtual CHSEAVectorFunction* GetWaveNumberFunction(BOOL bShowMessage);   // kind 35
    virtual CHSEAMatrixFunction* GetClfDlfMatrix(BOOL bShowMessage);         // kind 31
    // The child CLF spectrum of the pair; unless bNoReverse, also the one stored for the pair
    // the other way round, and then the caller's names are exchanged.
    virtual CHSEAClfFunction* FindClfFunction(CString& strSource, CString& strReceiver, BOOL bNoReverse);
    virtual CHSEADlfFunction* FindTotalDlfFunction(LPCTSTR lpszSubsystem);
    virtual CHSEADlfFunction* FindIntrinsicDlfFunction(LPCTSTR lpszSubsystem);
    // The data set's spectra that the windows show: the CLF spectrum of a pair, the total-DLF
    // spectrum (kind 42) and the intrinsic-DLF spectrum (kind 43) of a subsystem, made from the
    // data set's values and kept as its children. Null where the data set holds no such values
    // (the base, and the intrinsic DLFs of measured data).
    virtual CHSEAClfFunction* GetClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    virtual CHSEADlfFunction* GetDlfFunction(LPCTSTR lpszSubsystem);
    virtual CHSEADlfFunction* GetSubsystemFunction(LPCTSTR lpszSubsystem);

    // ---- subsystems, merge order, connections -------------------------------------------------
    // The own table takes the other's names in order.
    virtual CHSEASubsystemTable* SetSubsystems(CHSEASubsystemTable* pTable);
    virtual CHSEASubsystemTable* CopySubsystems(CHSEASubsystemTable* pTable);
    virtual CHSEASubsystemTable* GetSubsystemTable();
    virtual int GetSubsystemCount();
    virtual BOOL HasMergeOrder();
    virtual int GetMergeOrder();
    virtual void SetMergeOrder(int nOrder);
    // The name at that position of the own table; empty out of range or without a table.
    virtual const CString& GetSubsystemName(int nIndex);
    // Fills the output table with the partners of the subsystem in the band: with flag byte 255
    // those flagged in either direction, otherwise those whose byte [subsystem][partner] has
    // the flag byte's bits 0 and 4.
    virtual void GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable* pOutput, int nBand,
                                        BYTE nFlag);
    // The flag byte of the pair in the band; 0 when either is unknown or there is no cube.
    virtual BYTE IsConnected(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    // Takes the table (not owned) as connection table, builds a zeroed cube and lets Recompute
    // fill it; FALSE without a table, names or bands.
    virtual BOOL SetConnectionInfo(CHSEASubsystemTable* pTable);
    virtual BOOL Recompute();
    // For data sets whose flags are used by solves on several threads: one run at a time in the
    // process, SetConnectionInfo(pTableIfNone) when there is no connection table yet, else
    // Recompute with its changes kept apart, of which only the bytes that change are stored. Flags
    // that keep their values are never written again, so a thread that reads them after its
    // own run never meets another thread's writing.
    BOOL RecomputeConnectionFlags(CHSEASubsystemTable* pTableIfNone);
    // The header of the data sets' text files: "[name]", the domain, the first and last band
    // centre, the subsystem names, an empty line. Only third-octave and octave domains.
    virtual BOOL WriteTextHeader(CStdioFile& file);
    virtual BOOL ReadTextHeader(CStdioFile& file);
    virtual BOOL Update(CHSEAData* pData, int nFlag, CHSEAData* pSecond);
    // The own band set takes over the other's domain and bands (a data set without one gets
    // one); gives the own band set.
    virtual COctaveManager* CopyBands(COctaveManager* pBands);

    // ---- non-virtual --------------------------------------------------------------------------
    void ReplaceBands(int nDomainType, const std::vector<double>& centres, const std::vector<double>& lowers,
                      const std::vector<double>& uppers);
    // (Re)builds a zeroed cube for the connection table and the band set; FALSE (no cube) when
    // there is no table or either count is 0.
    BOOL BuildConnectionFlags();
    void FreeConnectionFlags();
    // A text block's frequency domain: the domain line, start and end, and for user-defined
    // bands one "centre\tlower\tupper" line per band up to the band at the end frequency.
    BOOL ReadFrequencyDomain(CStdioFile& file);

    // A new serial number and the current time for the copy.
    CMElement* Duplicate(CMElement* pParent) override;
    void Serialize(CArchive& ar) override;

    // The data set behind an IDispatch (or a dual pointer) of this program; null for any other.
    static CHSEAData* FromDispatch(IDispatch* pDispatch);

protected:
    // Bands of a domain's standard table from start to end (the constructors and old archives).
    void MakeStandardBands(int nDomainType, double dStart, double dEnd);

    // ---- automation -----------------------------------------------------------------------------
    LONG AutoGetMergeOrder();
    void AutoSetMergeOrder(LONG nOrder);
    LONG AutoGetSerialNumber();
    DATE AutoGetCreationTime();
    IDispatch* AutoGetSubsystems(const VARIANT& unused);
    IDispatch* AutoGetOctaveManager();
    IDispatch* AutoGetEtaMatrix();
    IDispatch* AutoGetModalDensityFunction();
    IDispatch* AutoGetWaveNumberFunction();
    IDispatch* AutoGetClfDlfMatrix();
    VARIANT AutoGetDirectClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& band);
    VARIANT AutoGetIntrinsicDlf(LPCTSTR lpszSubsystem, const VARIANT& band);
    VARIANT AutoGetTotalDlf(LPCTSTR lpszSubsystem, const VARIANT& band);
    VARIANT AutoGetModalDensity(LPCTSTR lpszSubsystem, const VARIANT& band);
    VARIANT AutoGetWaveNumber(LPCTSTR lpszSubsystem, const VARIANT& band);
    BOOL AutoUpdate(const VARIANT& data, const VARIANT& flag, const VARIANT& unused);
    void AutoUpdateSubsystems(IDispatch* pTable);
    BOOL AutoCreateConnectionInfo(IDispatch* pTable);
    BOOL AutoUpdateConnectionInfo();
    void AutoUpdateOctaveManager(IDispatch* pBands);
    IDispatch* AutoGetSubsystemTable();

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAData, IData)
    STDMETHOD(get_MergeOrder)(LONG* pOrder) override;
    STDMETHOD(put_MergeOrder)(LONG order) override;
    STDMETHOD(get_SerialNumber)(LONG* pNumber) override;
    STDMETHOD(get_CreationTime)(DATE* pTime) override;
    STDMETHOD(get_Subsystems)(VARIANT unused, ISubsystemTable** ppTable) override;
    STDMETHOD(get_OctaveManager)(IOctaveManager** ppBands) override;
    STDMETHOD(get_EtaMatrix)(IMatrixFunc** ppMatrix) override;
    STDMETHOD(get_ModalDensity)(IVectorFunc** ppVector) override;
    STDMETHOD(get_WaveNumber)(IVectorFunc** ppVector) override;
    STDMETHOD(get_ClfDlfMatrix)(IMatrixFunc** ppMatrix) override;
    STDMETHOD(GetDirectClf)(BSTR source, BSTR receiver, VARIANT band, VARIANT* pResult) override;
    STDMETHOD(GetIntrinsicDlf)(BSTR subsystem, VARIANT band, VARIANT* pResult) override;
    STDMETHOD(GetTotalDlf)(BSTR subsystem, VARIANT band, VARIANT* pResult) override;
    STDMETHOD(GetModalDensity)(BSTR subsystem, VARIANT band, VARIANT* pResult) override;
    STDMETHOD(GetWaveNumber)(BSTR subsystem, VARIANT band, VARIANT* pResult) override;
    STDMETHOD(Update)(VARIANT data, VARIANT flag, VARIANT unused, VARIANT_BOOL* pResult) override;
    STDMETHOD(UpdateSubsystems)(IDispatch* pTable) override;
    STDMETHOD(CreateConnectionInfo)(IDispatch* pTable, VARIANT_BOOL* pResult) override;
    STDMETHOD(UpdateConnectionInfo)(VARIANT_BOOL* pResult) override;
    STDMETHOD(UpdateOctaveManager)(IDispatch* pBands) override;
    END_DUAL_INTERFACE_PART(DualHSEAData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IData)

    int m_nMergeOrder = -1;
    CHSEASubsystemTable* m_pSubsystems = nullptr;      // owned (one reference)
    CHSEASubsystemTable* m_pConnectionTable = nullptr; // not owned; watched until it goes
    std::vector<BYTE> m_ConnectionFlags;               // [band][i][j], B x n x n
    int m_nConnectionCount = 0;                        // n
    int m_nConnectionBands = 0;                        // B
    std::vector<std::uint64_t> m_ConnectionBandKeys;   // B, 0: none
    int m_nSerialNumber = 0;
    CTime m_CreationTime;
    COctaveManager* m_pBands = nullptr; // owned (one reference), may be null

private:
    void Construct();
    // The place of a pair's flag of a band in the cube.
    std::size_t FlagIndex(int i, int j, int nBand) const;
    void SetConnectionTable(CHSEASubsystemTable* pTable);
    // The cube follows the connection table: rebuilt (zeroed) when its names change, dropped
    // with the table when the table goes.
    void OnSubsystemTableChange(CHSEASubsystemTable* pTable, int nChange, int i, int j) override;
    // After the band set changed: a cube of the old bands is built anew for the new ones.
    void OnBandsChanged();
    // Value queries of the automation: names checked and completed, then one band or all.
    using SingleQuery = double (CHSEAData::*)(LPCTSTR, int);
    using AllQuery = int (CHSEAData::*)(LPCTSTR, double*, int);
    VARIANT QuerySubsystemValue(LPCTSTR lpszSubsystem, const VARIANT& band, SingleQuery single, AllQuery all);
};
