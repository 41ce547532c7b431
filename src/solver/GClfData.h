// Global CLFs of a Hybrid SEA model: CGClfData ("Global CLFs", kind 49) holds one CLF spectrum
// per subsystem pair, either at its top level or inside CGClfGroup elements (kind 70). A group
// is named after the excited (source) subsystem without its wave suffix; the group "Common
// Global CLFs" holds spectra that apply to every source.
//
// A spectrum serves its pair in either order: the value a->b is the direction of the spectrum
// whose origin is a (GetSubsystemIndex(a)). Spectra of pairs that the model connects directly
// are of kind 82, others of kind 83. Look-ups that find no spectrum answer CGfxCalc::NoValue.
#pragma once

#include <vector>

#include "core/ElementKinds.h"
#include "core/MElement.h"

class CArchive;
class CHSEAClfFunction;
class CHSEAData;
class COctaveManager;
class CStdioFile;
class IClfFunc;
class IOctaveManager;

inline constexpr IID IID_IGClfData = MakeGuid("{55DBAAE2-5428-45B8-A2D2-5654DFAD6155}");

class IGClfData : public IDispatch {
public:
    STDMETHOD(get_OctaveManager)(IOctaveManager** ppBands) PURE;
    STDMETHOD(get_GlobalClf)(BSTR source, BSTR receiver, VARIANT band, VARIANT* pResult) PURE;
    STDMETHOD(Add)(BSTR source, BSTR receiver, IClfFunc** ppFunction) PURE;

protected:
    ~IGClfData() = default;
};

// ---------------------------------------------------------------------------------------------
class CGClfGroup : public CMElement {
    DECLARE_SERIAL(CGClfGroup)
public:
    static constexpr int kID = kKindGlobalClfGroup;

    CGClfGroup();
    CGClfGroup(LPCTSTR lpszName, CMElement* pParent);

    // The element part and the spectra.
    void Serialize(CArchive& ar) override;
};

// ---------------------------------------------------------------------------------------------
class CGClfData : public CMElement {
    DECLARE_SERIAL(CGClfData)
public:
    static constexpr int kID = kKindGlobalClfs;
    static constexpr int kClfID = kKindClf;                    // a spectrum before its kind is set
    static constexpr int kConnectedClfID = kKindConnectedClf;  // pair connected directly
    static constexpr int kIndirectClfID = kKindIndirectClf;    // pair not connected
    static const char* const kCommonGroupName;  // "Common Global CLFs"

    CGClfData();  // for loading: no band set until the archive gives one
    // A copy of the band set when one is given.
    CGClfData(CMElement* pParent, const COctaveManager* pBands);
    ~CGClfData() override;

    COctaveManager* GetBandSet() const { return m_pBands; }
    int GetBandCount() const;
    // Replaces the own band set by a copy (none for null). The spectra keep their points.
    void SetBandSet(const COctaveManager* pBands);

    // ---- groups ------------------------------------------------------------------------------
    // The group of the name (wave suffix removed, case ignored) among this element and its
    // children: the first element of that name counts only when it is a group. With bMirror,
    // a name with a side letter is tried with the other side when nothing counted.
    CGClfGroup* FindGroup(LPCTSTR lpszName, BOOL bMirror);
    // A new group named without wave suffix, appended; no check for an existing one.
    CGClfGroup* CreateGroup(LPCTSTR lpszName);
    CGClfGroup* FindCommonGroup();
    CGClfGroup* GetCommonGroup();

    // ---- spectra -----------------------------------------------------------------------------
    // The first CLF spectrum among the element's direct children of the pair (either order,
    // case counts) and, unless nKind is -1, of that kind.
    static CHSEAClfFunction* FindClfInElement(CMElement* pElement, LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nKind);
    // In the named group when it exists (mirror allowed); when it lacks the pair, only with
    // bFallback the common group and the top level. Without a group (none named or none of
    // that name): the common group, then the top level.
    CHSEAClfFunction* FindClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nKind, LPCTSTR lpszGroup, BOOL bFallback);
    // The value source->receiver in the band; NoValue without a spectrum or outside its bands.
    double GetClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind, LPCTSTR lpszGroup);
    // Fills nCount values with NoValue, then copies source->receiver of the bands the spectrum
    // has; 1 when a spectrum was found.
    int GetClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, int nKind, LPCTSTR lpszGroup);
    // The pair's spectrum, made zeroed in the common group when missing (none for equal
    // names); with a source data set both directions take its direct CLFs.
    CHSEAClfFunction* AddClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, BYTE nConnection, CHSEAData* pSource);
    // Kind 82 and name 8074 for a connection code of 1 or 17, else kind 83 and name 8075.
    static void SetClfKind(CHSEAClfFunction* pFunction, BYTE nConnection);
    // Places the spectrum (which the group then holds) into the group, found or created. An
    // existing spectrum of the pair there is replaced, or, with bKeepExisting, kept (0; the
    // caller still owns the spectrum).
    int MoveClfToGroup(CHSEAClfFunction* pFunction, LPCTSTR lpszGroup, BOOL bKeepExisting);
    // Copies the pair's common or top-level spectrum into each named group (existing ones
    // kept) and removes it; 0 when the pair has none.
    int MoveClfToGroups(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const std::vector<CString>& groups);
    int RemoveClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, LPCTSTR lpszGroup);
    // Sets source->receiver to 0 in the band (every band for -1) in the pair's spectrum and in
    // every group's; 1 when a value was set.
    int ZeroClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    // Takes the other's values of one band, adding zeroed copies of spectra this one lacks.
    void CopyBandFrom(CGClfData* pOther, int nBand, LPCTSTR lpszGroup);
    // Takes the other's spectra: values of found ones, copies of missing ones.
    void MergeFrom(CGClfData* pOther, LPCTSTR lpszGroup);

    // ---- text form ---------------------------------------------------------------------------
    // "[name]", the top-level spectra, an empty line, then per group "[group]", its spectra and
    // an empty line. 1 on success, 0 on a file error or a spectrum that fails.
    virtual int ReadText(CStdioFile& file);
    virtual int WriteText(CStdioFile& file);

    // The element part, the band set object, the children (schema 0: domain, start and end).
    void Serialize(CArchive& ar) override;

    // The spectra of every depth (groups included).
    void CollectClfs(std::vector<CHSEAClfFunction*>& functions);

protected:
    // Reads spectra until a block is not one; FALSE when the file could not be read.
    BOOL ReadClfs(CStdioFile& file, CMElement* pScope);
    int WriteClfs(CStdioFile& file, CMElement* pScope);
    // A new zeroed spectrum of the pair over the own bands, kind 36, not attached.
    CHSEAClfFunction* NewClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CMElement* pParent, int nBands,
                             const COctaveManager* pBands);
    CMElement* SourceScope(CGClfData* pOther, LPCTSTR lpszGroup);
    CMElement* DestinationScope(LPCTSTR lpszGroup);

    // ---- automation -----------------------------------------------------------------------------
    IDispatch* AutoGetOctaveManager();
    VARIANT AutoGetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& band);
    IDispatch* AutoAdd(LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    IDispatch* AutoGetSrcGroup(LPCTSTR lpszName);
    double AutoGetClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, LONG nBand, const VARIANT& group);
    IDispatch* AutoGetClfData(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& group);
    VARIANT AutoGetClfArray(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& group);
    IDispatch* AutoAddClfData(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& group);
    BOOL AutoDisconnect(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& band);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualGClfData, IGClfData)
        STDMETHOD(get_OctaveManager)(IOctaveManager** ppBands) override;
        STDMETHOD(get_GlobalClf)(BSTR source, BSTR receiver, VARIANT band, VARIANT* pResult) override;
        STDMETHOD(Add)(BSTR source, BSTR receiver, IClfFunc** ppFunction) override;
    END_DUAL_INTERFACE_PART(DualGClfData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IGClfData)

private:
    COctaveManager* m_pBands = nullptr;  // owned (one reference), may be null
};
