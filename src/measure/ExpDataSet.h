// CExpDataSet: one tap or one repeat of an excitation: the channel records acquired together,
// the source record first, then the responses slot by slot.
#pragma once

#include "core/MElement.h"

class CExpData;
class IExpData;
class CExpProject;
class CExcitation;

inline constexpr IID IID_IExpDataSet = MakeGuid("{BE6C7346-8631-4BAB-9023-1737626D44B7}");

// The automation interface of a data set; the dispatch members of the same names.
class IExpDataSet : public IDispatch {
public:
    STDMETHOD(get_SourceData)(IExpData** ppRecord) PURE;
    STDMETHOD(get_ResponceData)(LONG i, LONG j, IExpData** ppRecord) PURE;
    STDMETHOD(get_SpeakerData)(IExpData** ppRecord) PURE;

protected:
    ~IExpDataSet() = default;
};

class CExpDataSet : public CMElement {
    DECLARE_SERIAL(CExpDataSet)
public:
    enum { kKind = 2 };
    CExpDataSet();
    CExpDataSet(LPCTSTR lpszName, CMElement* pParent, int nKind = kKind);

    CExcitation* GetExcitation() const;
    CExpProject* GetProject() const;
    CExpData* GetRecordAt(int i) const;
    // Kind 1 excitations: the force record; kind 9: the driving-point record; null otherwise.
    CExpData* GetSourceRecord() const;
    // Null when l is outside the local points of slot k; else the record named after the slot's
    // subsystem and l + 1, or after the older numbered form.
    CExpData* FindResponseData(int k, int l) const;
    CExpData* GetRecord(int k, int l) const;
    CExpData* FindRecordOfKind(int nKind) const;
    // Adds the source record (when the project has a source channel) and the response records
    // of the experiment's sensor groups, each with its sensor from the current sensor database
    // and nRows rows of nPerRow zeroed samples. FALSE when a sensor is missing (message 8050),
    // a group has no common unit or one other than acceleration and pressure, or no slot is
    // named like the excitation where the experiment asks for that; records added before stay.
    BOOL Create(int nRows, int nPerRow);
    // The number after the first "#" of the name; 0 without one.
    int GetNumber() const;

    void Serialize(CArchive& ar) override;
    // One text block of the samples (rate, duration, names, then one line per sample index with
    // every record's value), the first record giving rate and length; nothing when loading.
    void WriteText(CArchive& ar) const;

    // ---- automation (ExpProjectAutomation.cpp) ------------------------------------------------------
    IDispatch* AutoGetSourceData();
    IDispatch* AutoGetResponceData(LONG i, LONG j);
    IDispatch* AutoGetSpeakerData();

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualExpDataSet, IExpDataSet)
        STDMETHOD(get_SourceData)(IExpData** ppRecord) override;
        STDMETHOD(get_ResponceData)(LONG i, LONG j, IExpData** ppRecord) override;
        STDMETHOD(get_SpeakerData)(IExpData** ppRecord) override;
    END_DUAL_INTERFACE_PART(DualExpDataSet)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IExpDataSet)
};

// Names of response records: the current form (subsystem, local point + 1) and the older
// numbered one (slot + 1, local point + 1).
CString ResponseRecordName(LPCTSTR lpszSubsystem, int nLocalPoint);
CString OldResponseRecordName(int nSlot, int nLocalPoint);
