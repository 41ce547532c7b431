// Frequency bands. COctaveManager is the band set that indexes every spectrum: parallel arrays
// of centre, lower and upper frequencies (Hz) and one domain type for the whole set
// (0 third-octave, 1 octave, 2 constant bandwidth, 3 user-defined, -1 none). It is serialisable
// (data sets store theirs) and a creatable automation object ("KELVOR.OctaveManager").
//
// The free functions select bands from the two built-in standard tables (third-octave and
// octave); all comparisons with table values are exact.
#pragma once

#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

// The band set's dual interface: after the IDispatch methods, the members of its dispatch map
// in order, a property as get, then put where there is one.
inline constexpr IID IID_IOctaveManager = MakeGuid("{78FA9F6A-4F9A-43B8-A029-A904A0D0F4CC}");

class IOctaveManager : public IDispatch {
public:
    STDMETHOD(get_FreqCount)(LONG* pCount) PURE;
    STDMETHOD(get_Freq)(LONG index, double* pFreq) PURE;
    STDMETHOD(get_LowerFreq)(LONG index, double* pFreq) PURE;
    STDMETHOD(get_UpperFreq)(LONG index, double* pFreq) PURE;
    STDMETHOD(get_BandWidth)(LONG index, double* pWidth) PURE;
    STDMETHOD(get_DomainType)(LONG* pType) PURE;
    STDMETHOD(put_DomainType)(LONG type) PURE;
    STDMETHOD(get_StartFreq)(double* pFreq) PURE;
    STDMETHOD(get_EndFreq)(double* pFreq) PURE;
    STDMETHOD(AddFreq)(double centre, double lower, double upper, LONG* pIndex) PURE;
    STDMETHOD(DeleteFreq)(VARIANT item) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Index)(double freq, LONG* pIndex) PURE;
    STDMETHOD(Copy)(IDispatch* pBands) PURE;

protected:
    ~IOctaveManager() = default;
};

class CArchive;

class COctaveManager : public CCmdTarget {
    DECLARE_SERIAL(COctaveManager)
public:
    // An empty band set of domain 3 (user-defined): bands added one by one are no standard
    // table until a domain is set.
    COctaveManager();
    COctaveManager(const COctaveManager& other);
    ~COctaveManager() override;

    int GetDomainType() const { return m_nDomainType; }
    void SetDomainType(int nDomainType) { m_nDomainType = nDomainType; }

    int GetCount() const { return static_cast<int>(m_Centres.size()); }
    // Centre, lower and upper limit of a band; 0.0 out of range.
    double GetFrequency(int nIndex) const;
    double GetLowerFrequency(int nIndex) const;
    double GetUpperFrequency(int nIndex) const;
    double GetBandWidth(int nIndex) const;
    // The centre as a band label ("1000", "31.5"); empty out of range.
    CString GetFrequencyText(int nIndex) const;
    // The first band whose centre equals the frequency exactly; -1 when none.
    int FindFrequency(double dFrequency) const;
    // The centres of the first and last band; the missing-value marker for an empty set.
    double GetStartFrequency() const;
    double GetEndFrequency() const;

    const std::vector<double>& GetCentres() const { return m_Centres; }
    const std::vector<double>& GetLowers() const { return m_Lowers; }
    const std::vector<double>& GetUppers() const { return m_Uppers; }

    int AddBand(double dCentre, double dLower, double dUpper);
    // Out-of-range indexes are ignored.
    void RemoveBand(int nIndex);
    // Empties the bands; the domain type stays.
    void RemoveAll();
    // Domain and one band per centre (a missing lower or upper limit is taken as 0).
    void SetBands(int nDomainType, const std::vector<double>& centres, const std::vector<double>& lowers,
                  const std::vector<double>& uppers);
    void Copy(const COctaveManager& other);
    COctaveManager& operator=(const COctaveManager& other) {
        Copy(other);
        return *this;
    }
    BOOL IsEqual(const COctaveManager& other) const;
    BOOL IsDifferent(const COctaveManager& other) const { return !IsEqual(other); }
    // Both sets taken as ascending: the centres only the other has and those only this one has;
    // TRUE when either list is non-empty.
    BOOL DiffBands(const COctaveManager& other, std::vector<double>& onlyInOther,
                   std::vector<double>& onlyInThis) const;
    // The same walk against n ascending frequencies: frequencies that are no band centre, and
    // band centres missing among the frequencies.
    BOOL DiffFrequencies(const double* pFrequencies, int n, std::vector<double>& noBand,
                         std::vector<double>& missingBands) const;

    // DWORD domain type, then the centres, the lower and the upper limits, each as a WORD count
    // (0xFFFF + DWORD when larger) followed by the doubles.
    void Serialize(CArchive& ar) override;

    // ---- automation: "KELVOR.OctaveManager" -------------------------------------------------
    // Index arguments out of range raise dispatch error 3; "DeleteFreq" takes a centre
    // frequency (a real) or a band index (an integer); "Copy" takes another band set.
    LONG GetFreqCount();
    double GetFreq(LONG nIndex);
    double GetLowerFreq(LONG nIndex);
    double GetUpperFreq(LONG nIndex);
    double GetBandWidthAt(LONG nIndex);
    LONG GetDomainTypeProp();
    void SetDomainTypeProp(LONG nDomainType);
    double GetStartFreq();
    double GetEndFreq();
    LONG AddFreq(double dCentre, double dLower, double dUpper);
    void DeleteFreq(const VARIANT& item);
    void DeleteAll();
    LONG Index(double dFrequency);
    void CopyFrom(LPDISPATCH pBands);

    DECLARE_OLECREATE(COctaveManager)
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

    BEGIN_DUAL_INTERFACE_PART(DualOctaveManager, IOctaveManager)
        STDMETHOD(get_FreqCount)(LONG* pCount) override;
        STDMETHOD(get_Freq)(LONG index, double* pFreq) override;
        STDMETHOD(get_LowerFreq)(LONG index, double* pFreq) override;
        STDMETHOD(get_UpperFreq)(LONG index, double* pFreq) override;
        STDMETHOD(get_BandWidth)(LONG index, double* pWidth) override;
        STDMETHOD(get_DomainType)(LONG* pType) override;
        STDMETHOD(put_DomainType)(LONG type) override;
        STDMETHOD(get_StartFreq)(double* pFreq) override;
        STDMETHOD(get_EndFreq)(double* pFreq) override;
        STDMETHOD(AddFreq)(double centre, double lower, double upper, LONG* pIndex) override;
        STDMETHOD(DeleteFreq)(VARIANT item) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Index)(double freq, LONG* pIndex) override;
        STDMETHOD(Copy)(IDispatch* pBands) override;
    END_DUAL_INTERFACE_PART(DualOctaveManager)

    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IOctaveManager)

private:
    LONG CheckedIndex(LONG nIndex) const;

    int m_nDomainType = 3;
    std::vector<double> m_Centres;
    std::vector<double> m_Lowers;
    std::vector<double> m_Uppers;
};

// ---- standard tables ------------------------------------------------------------------------
// Bands of the domain's table (0 third-octave, 1 octave) whose centre lies in [start, end]; all
// of them when start and end are both 0. FALSE with an empty output for domain -1 or start >
// end; other domains give TRUE and an empty output (the list form FALSE).
BOOL GetStandardCentres(int nDomainType, double dStart, double dEnd, std::vector<double>& centres);
BOOL GetStandardCentreList(int nDomainType, double dStart, double dEnd, std::vector<double>& centres);
BOOL GetStandardLowerEdges(int nDomainType, double dStart, double dEnd, std::vector<double>& lowers);
BOOL GetStandardUpperEdges(int nDomainType, double dStart, double dEnd, std::vector<double>& uppers);
BOOL BuildStandardBands(int nDomainType, double dStart, double dEnd, std::vector<double>& centres,
                        std::vector<double>& lowers, std::vector<double>& uppers);
// The nominal centre of the standard band holding the frequency (the band above on an inner
// edge; the first or last band beyond the table); -1.0 for domains without a table.
double NominalCentreFrequency(int nDomainType, double dFrequency);
// Index of a standard centre in the domain's table; -1 when absent.
int StandardBandIndex(int nDomainType, double dFrequency);

// The edge table of a domain (44 third-octave or 15 octave edges; band i spans edge i to
// edge i+1); null and 0 for other domains.
const double* GetStandardEdges(int nDomainType, int* pnCount);
