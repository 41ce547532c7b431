// CMaxClfData ("Max CLFs", kind 94): the upper limits of the CLFs of a Hybrid SEA model, one
// CLF spectrum per subsystem pair. A pair is keyed by its two base names (wave suffix removed)
// in byte order: the smaller name is the spectrum's source. The children stay sorted by name,
// so that a pair is found by binary search.
#pragma once

#include "core/ElementKinds.h"
#include "core/MElement.h"

class CArchive;
class CHSEAClfFunction;
class COctaveManager;
class IClfFunc;
class IOctaveManager;

inline constexpr IID IID_IMaxClfData = MakeGuid("{DD696E76-C3EE-480C-9749-388CC72D7D0E}");

class IMaxClfData : public IDispatch {
public:
    STDMETHOD(get_OctaveManager)(IOctaveManager** ppBands) PURE;
    STDMETHOD(MaxClf)(BSTR source, BSTR receiver, VARIANT band, VARIANT* pResult) PURE;
    STDMETHOD(Add)(BSTR source, BSTR receiver, VARIANT values, IClfFunc** ppFunction) PURE;

protected:
    ~IMaxClfData() = default;
};

class CMaxClfData : public CMElement {
    DECLARE_SERIAL(CMaxClfData)
public:
    static constexpr int kID = kKindMaxClfs;

    CMaxClfData();
    // A copy of the band set when one is given.
    CMaxClfData(const COctaveManager* pBands, CMElement* pParent);
    ~CMaxClfData() override;

    COctaveManager* GetBandSet() const { return m_pBands; }
    int GetBandCount() const;

    // Sorted by name, as SortByName does.
    void SortByID() override;
    // Inserts where the children stay sorted by name; nothing when it is a child already.
    void AddChild(CMElement* pElement) override;

    // Binary search over the children's names: the index, else the complement of the place
    // where the name would go.
    int IndexOfName(LPCTSTR lpszName) const;
    // The child of the pair (either order, wave suffixes ignored); negative when missing.
    int IndexOfPair(LPCTSTR lpszA, LPCTSTR lpszB) const;
    CHSEAClfFunction* FindMaxClfFunction(LPCTSTR lpszA, LPCTSTR lpszB) const;

    // The limit from a to b in a band; 0.0 without a spectrum for the pair or out of range.
    double GetMaxClf(LPCTSTR lpszA, LPCTSTR lpszB, int nBand) const;
    // The limits from a to b in bands 0 to count - 1 (0 beyond the band set); 1, or count
    // zeros and 0 without a spectrum.
    int GetMaxClfs(LPCTSTR lpszA, LPCTSTR lpszB, double* pValues, int nCount) const;
    // The pair's spectrum, made (zero values, frequencies at the band centres) when missing;
    // given values are stored as the limits from a to b for the bands below count.
    CHSEAClfFunction* SetMaxClfs(LPCTSTR lpszA, LPCTSTR lpszB, const double* pValues, int nCount);

    // Fills the limits from the parent model's estimates for every pair of its subsystems (base
    // names, each once, in table order): a failed estimate leaves 0 in a spectrum the pair has,
    // and such a spectrum goes when neither of its first-band limits is positive.
    int Build(BOOL bUseMeasured);

    void Serialize(CArchive& ar) override;

    // The key of a pair: both base names, the smaller (byte order) first.
    static void PairKey(LPCTSTR lpszA, LPCTSTR lpszB, CString& strFirst, CString& strSecond);

protected:
    // ---- automation -----------------------------------------------------------------------------
    IDispatch* AutoGetOctaveManager();
    VARIANT AutoMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& band);
    IDispatch* AutoAdd(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& values);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualMaxClfData, IMaxClfData)
        STDMETHOD(get_OctaveManager)(IOctaveManager** ppBands) override;
        STDMETHOD(MaxClf)(BSTR source, BSTR receiver, VARIANT band, VARIANT* pResult) override;
        STDMETHOD(Add)(BSTR source, BSTR receiver, VARIANT values, IClfFunc** ppFunction) override;
    END_DUAL_INTERFACE_PART(DualMaxClfData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IMaxClfData)

private:
    // The limits of one direction of the spectrum (a's), for every band.
    double* DirectionValue(CHSEAClfFunction* pFunction, LPCTSTR lpszA, int nBand) const;

    COctaveManager* m_pBands = nullptr;  // owned (one reference)
};
