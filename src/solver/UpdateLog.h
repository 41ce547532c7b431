// CUpdateLog: one update step of an SEA model, an ordered list of UPDATE records (a change of
// one loss factor, modal density or eta-matrix entry in one band). The updating tools build a
// log and hand it to the model, which applies the records, keeps the log with the next serial
// number, stores it with itself and appends its text form to the project's "_upd.log".
//
// A log is reference counted (its automation clients and the model's list of kept logs hold
// references). Its owner model, the model it was made for, is a weak link: it is cleared when
// that model goes, so a client that outlives the model gets the "no owner" error, not a crash.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/base/Time.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

class CArchive;
class CHSEAData;
class CHSEAGeneralData;
class CHSEAMatrixFunction;
class CHSEAVectorFunction;
class CMElement;
class CMElementList;
class COctaveManager;
class CSEAModelData;
class IHSEAClfRatioDatabase;
class IHSEADlfAlphaDatabase;
class IHSEAExperimentalData;

// The kinds of change a record makes.
enum : int {
    UPDATE_DIRECT_CLF = 0,
    UPDATE_GLOBAL_CLF = 1,
    UPDATE_TOTAL_DLF = 2,
    UPDATE_UNUSED = 3,
    UPDATE_INTERNAL_CLF = 4,
    UPDATE_MODAL_DENSITY = 5,
    UPDATE_WAVE_NUMBER = 6,
    UPDATE_ETA_MATRIX = 7,
    UPDATE_GLOBAL_CLF_OF_SOURCE = 8,  // the input-power source in the third name
    UPDATE_TYPE_COUNT = 9,
};

// One change. The first and second names are the pair (both the subsystem itself for the
// per-subsystem kinds); the third names the input-power source of a type-8 global CLF.
struct UPDATE {
    CString Name1;
    CString Name2;
    CString Name3;
    int Type = -1;
    int Band = 0;
    double OldValue = 0.0;  // filled in by the model when it applies the record
    double NewValue = 0.0;
};

// The label of an update type in the update log file; "---" for codes without one.
LPCTSTR GetUpdateTypeName(int nType);

inline constexpr IID IID_IUpdateLog = MakeGuid("{6CC09DA9-1760-4BB7-91FF-A79C016B1CEF}");

class IUpdateLog : public IDispatch {
public:
    STDMETHOD(get_ClassName)(BSTR* pName) PURE;
    STDMETHOD(get_SerialNumber)(LONG* pNumber) PURE;
    STDMETHOD(put_SerialNumber)(LONG number) PURE;
    STDMETHOD(get_Time)(DATE* pTime) PURE;
    STDMETHOD(put_Time)(DATE time) PURE;
    STDMETHOD(get_Comment)(BSTR* pComment) PURE;
    STDMETHOD(put_Comment)(BSTR comment) PURE;
    STDMETHOD(get_Count)(LONG* pCount) PURE;
    STDMETHOD(get_Item)(LONG field, LONG index, VARIANT* pValue) PURE;
    STDMETHOD(put_Item)(LONG field, LONG index, VARIANT value) PURE;
    STDMETHOD(Add)(BSTR name1, BSTR name2, LONG type, LONG band, double value, LONG* pIndex) PURE;
    STDMETHOD(Delete)(LONG index) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Index)(VARIANT name1, VARIANT name2, VARIANT type, VARIANT band, VARIANT value, VARIANT start,
                     LONG* pIndex) PURE;

protected:
    ~IUpdateLog() = default;
};

class CUpdateLog : public CCmdTarget {
    DECLARE_SERIAL(CUpdateLog)
public:
    CUpdateLog();
    explicit CUpdateLog(CSEAModelData* pOwnerModel);
    ~CUpdateLog() override;

    // ---- fields ---------------------------------------------------------------------------------
    int GetUpdateNumber() const { return m_nUpdateNumber; }
    void SetUpdateNumber(int nNumber) { m_nUpdateNumber = nNumber; }
    const CTime& GetTime() const { return m_Time; }
    void SetTime(const CTime& time) { m_Time = time; }
    CString GetComments() const { return m_strComments; }
    void SetComments(LPCTSTR lpszComments) { m_strComments = lpszComments; }
    // The model the log was made for; null for a loaded log, one made without owner, or when
    // the owner is gone.
    CSEAModelData* GetOwnerModel() const { return m_pOwnerModel; }
    void SetOwnerModel(CSEAModelData* pModel);

    // ---- records --------------------------------------------------------------------------------
    int GetUpdateCount() const { return static_cast<int>(m_Updates.size()); }
    // Null when the index is out of range.
    UPDATE* GetUpdate(int nIndex) const;
    // Appends the record, which the log owns from now on; returns its index.
    int AddUpdate(std::unique_ptr<UPDATE> pUpdate);
    // Appends a new record (old value 0); returns it.
    UPDATE* AddUpdate(LPCTSTR lpszName1, LPCTSTR lpszName2, int nType, int nBand, double dNewValue,
                      LPCTSTR lpszName3 = "");
    // Deletes the record and closes the gap; FALSE (nothing done) out of range.
    BOOL RemoveUpdate(int nIndex);
    void RemoveAllUpdates();
    // Whether a record changes that band.
    BOOL HasUpdateOfBand(int nBand) const;

    virtual CString GetClassName();

    // ---- building from data sets --------------------------------------------------------------
    // The list holds the model at 0 and the data sets from 1 on. Stops with FALSE at the first
    // element that is no data set or whose data cannot be taken (its position in pStoppedAt
    // when given); the records made so far stay.
    BOOL AddFromDataSets(CMElementList* pList, int* pStoppedAt = nullptr);
    // By the data set's class: the experimental data, a CLF-ratio database (its groups' CLF
    // spectra as direct CLFs) or a general data set. Any other data set gives FALSE.
    BOOL AddFromDataSet(CHSEAData* pData);
    // The experimental data: its CLF/DLF matrix (pairs of connection code 16 zeroed), its modal
    // densities (their absence reported with message 8069 and skipped) and the global CLFs the
    // generator gives for the owner model, each where there is one; FALSE when a step failed.
    BOOL AddFromDaqData(CHSEAData* pData, IHSEAExperimentalData* pExperimental);
    BOOL AddFromClfRatioDatabase(IHSEAClfRatioDatabase* pDatabase);
    BOOL AddFromDlfAlphaDatabase(IHSEADlfAlphaDatabase* pDatabase);
    // General data sets: kind 1 its CLF/DLF matrix, 2 its CLF spectra (direct CLFs), 3 its
    // total-DLF spectra; any other kind gives FALSE.
    BOOL AddFromGeneralData(CHSEAGeneralData* pData);

    // ---- building from spectra ----------------------------------------------------------------
    // One record (old value 0) for every value strictly above 0, appended in the order given.
    // Vector: per subsystem, per band; both names the subsystem.
    BOOL AddFromVector(CHSEAVectorFunction* pVector, int nType);
    // Matrix: per row, per column, per band; "Total DLF" on the diagonal (equal names), else
    // "Direct CLF" from the row subsystem to the column subsystem.
    BOOL AddFromMatrix(CHSEAMatrixFunction* pMatrix);
    // The CLF spectra among the group's children: direction 0, then 1, per band.
    BOOL AddFromClfFunctions(CMElement* pGroup, int nType);
    // The DLF spectra among the group's children: per band, "Total DLF".
    BOOL AddFromDlfFunctions(CMElement* pGroup);

    // ---- text form ----------------------------------------------------------------------------------
    // The block this log adds to the update log file, with "\n" line ends: header, column line
    // and one line per record (band centre from the band set, 0 for a band it lacks).
    CString FormatText(LPCTSTR lpszModelName, const COctaveManager* pBands) const;

    void Serialize(CArchive& ar) override;

    // The log behind an IDispatch (or an IUpdateLog) of this program; null for any other.
    static CUpdateLog* FromDispatch(IDispatch* pDispatch);
    // Clears the owner link of every log made for the model; the model calls it as it goes.
    static void OwnerModelDestroyed(const CSEAModelData* pModel);

protected:
    // ---- automation -----------------------------------------------------------------------------
    CString AutoGetClassName();
    LONG AutoGetSerialNumber();
    void AutoSetSerialNumber(LONG nNumber);
    DATE AutoGetTime();
    void AutoSetTime(DATE time);
    CString AutoGetComment();
    void AutoSetComment(LPCTSTR lpszComment);
    LONG AutoGetCount();
    VARIANT AutoGetItem(LONG nField, LONG nIndex);
    void AutoSetItem(LONG nField, LONG nIndex, const VARIANT& value);
    LONG AutoAdd(LPCTSTR lpszName1, LPCTSTR lpszName2, LONG nType, LONG nBand, double dValue);
    void AutoDelete(LONG nIndex);
    void AutoDeleteAll();
    LONG AutoIndex(const VARIANT& name1, const VARIANT& name2, const VARIANT& type, const VARIANT& band,
                   const VARIANT& value, const VARIANT& start);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualUpdateLog, IUpdateLog)
        STDMETHOD(get_ClassName)(BSTR* pName) override;
        STDMETHOD(get_SerialNumber)(LONG* pNumber) override;
        STDMETHOD(put_SerialNumber)(LONG number) override;
        STDMETHOD(get_Time)(DATE* pTime) override;
        STDMETHOD(put_Time)(DATE time) override;
        STDMETHOD(get_Comment)(BSTR* pComment) override;
        STDMETHOD(put_Comment)(BSTR comment) override;
        STDMETHOD(get_Count)(LONG* pCount) override;
        STDMETHOD(get_Item)(LONG field, LONG index, VARIANT* pValue) override;
        STDMETHOD(put_Item)(LONG field, LONG index, VARIANT value) override;
        STDMETHOD(Add)(BSTR name1, BSTR name2, LONG type, LONG band, double value, LONG* pIndex) override;
        STDMETHOD(Delete)(LONG index) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Index)(VARIANT name1, VARIANT name2, VARIANT type, VARIANT band, VARIANT value, VARIANT start,
                         LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualUpdateLog)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IUpdateLog)

private:
    // The owner's band count; raises error 10 without an owner.
    int OwnerBandCount() const;

    int m_nUpdateNumber = 0;
    CTime m_Time;
    CString m_strComments;
    std::vector<std::unique_ptr<UPDATE>> m_Updates;
    CSEAModelData* m_pOwnerModel = nullptr;  // weak, see OwnerModelDestroyed
};
