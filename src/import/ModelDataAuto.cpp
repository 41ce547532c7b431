// The imported model's automation: 25 read-only properties after those of the element.
#include "core/ExceptionToHResult.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelFunction.h"
#include "import/ModelJunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"

namespace {

// Turns a model object into what an automation client receives. TRUE makes GetIDispatch add a
// reference, which the client gives back with Release, so the model's own reference stays
// untouched. A null pointer yields a null interface, which lets the getters below pass on a
// lookup's result without testing it.
IDispatch* DispatchOf(CCmdTarget* p) { return p ? p->GetIDispatch(TRUE) : nullptr; }

}  // namespace

// Both readers set the path once the file's text has loaded but before its content is checked, so
// a read that fails later still leaves the new path here.
CString CModelData::AutoGetFileName() { return m_strPath; }
// ReadNeutralFile fills this from the NEUTRAL_FILE_REVISION line, while ReadXmlModel keeps the
// version text of an XML file in m_strXmlVersion.
LONG CModelData::AutoGetNtfRevision() { return m_nNtfRevision; }
// ReadNeutralFile sets the three version numbers to -1 and then scans AUTOSEA_VERSION as
// "%d.%d.%d". A part the text lacks therefore stays -1: "5.2" gives 5, 2 and -1.
LONG CModelData::AutoGetMajorVersion() { return m_nMajorVersion; }
LONG CModelData::AutoGetMinorVersion() { return m_nMinorVersion; }
LONG CModelData::AutoGetRevisionVersion() { return m_nRevisionVersion; }
IDispatch* CModelData::AutoGetOctaveManager() { return DispatchOf(m_pBands); }
// In both file formats 0 is third octave, 1 is octave and 2 is constant bandwidth; the XML writer
// also accepts 3 and writes it like 2. ReadNeutralFile resets the field to -1 before it checks
// that a domain line was found, so a read that stops there leaves -1.
LONG CModelData::AutoGetDomainType() { return m_nDomain; }
// For domain 2 an XML file holds no limits of its own: ReadXmlModel takes the first "Freq" element
// as the start and the last one as the end.
double CModelData::AutoGetStartFreq() { return m_dStart; }
double CModelData::AutoGetEndFreq() { return m_dEnd; }
// The neutral file states a bandwidth for domain 2 alone. From XML it is the second "Freq" less
// the first, so 100, 110, 120 gives 10. For domains 0 and 1 both readers hand SetFrequencyDomain a
// bandwidth of 0.
double CModelData::AutoGetBandWidth() { return m_dBandwidth; }
// When FindMaterial returns null, the client gets a null object from this getter and no error is
// raised here. The lookups of cross sections, junctions, subsystems and trims follow the same
// pattern.
IDispatch* CModelData::AutoGetMaterial(LPCTSTR lpszName) { return DispatchOf(FindMaterial(lpszName, FALSE)); }
IDispatch* CModelData::AutoGetMaterialSet() { return DispatchOf(GetMaterialSet(FALSE)); }
IDispatch* CModelData::AutoGetXSection(LPCTSTR lpszName) { return DispatchOf(FindXSection(lpszName, FALSE)); }
IDispatch* CModelData::AutoGetXSectionSet() { return DispatchOf(GetXSectionSet(FALSE)); }
IDispatch* CModelData::AutoGetJunction(LPCTSTR lpszName) { return DispatchOf(FindJunction(lpszName, FALSE)); }
IDispatch* CModelData::AutoGetJunctionSet() { return DispatchOf(GetJunctionSet(FALSE)); }

IDispatch* CModelData::AutoGetSubsystem(LPCTSTR lpszName) {
    CString strName(lpszName);
    return DispatchOf(FindSubsystem(strName, FALSE, FALSE));
}

IDispatch* CModelData::AutoGetSubsystemSet() { return DispatchOf(GetSubsystemSet(FALSE)); }
IDispatch* CModelData::AutoGetNodeSet() { return DispatchOf(GetNodeSet(FALSE)); }
// GetFunctionSet takes no flag, unlike the getters of the other sets, but a null result is passed
// on in the same way.
IDispatch* CModelData::AutoGetFunctionSet() { return DispatchOf(GetFunctionSet()); }
LONG CModelData::AutoGetSubsystemCount(LONG nType) { return GetSubsystemCount(nType); }

// Builds a new table on each call, so two reads of the property give two separate objects. The
// table is a result handed to the client, not an element of the model, and that is why it bypasses
// DispatchOf.
IDispatch* CModelData::AutoGetMassLawPlates(LPCTSTR lpszName1, LPCTSTR lpszName2) {
    auto* pTable = new CHSEASubsystemTable;
    GetMassLawPlates(lpszName1, lpszName2, *pTable);
    // A new CCmdTarget starts with a count of 1. FALSE leaves it at 1, so the client's Release
    // brings it to 0 and frees the table; with TRUE it would be 2 and that Release would leave the
    // table alive.
    return pTable->GetIDispatch(FALSE);  // the table's one reference goes to the caller
}

// The side number goes to GetTrimName as the client gave it, with no range check at this level.
CString CModelData::AutoGetTrimName(LPCTSTR lpszSubsystem, LONG nSide) { return GetTrimName(lpszSubsystem, nSide); }
IDispatch* CModelData::AutoGetTrim(LPCTSTR lpszSubsystem, LONG nSide) { return DispatchOf(GetTrim(lpszSubsystem, nSide)); }
IDispatch* CModelData::AutoGetTreeNode() { return DispatchOf(m_pTreeNode); }

// Late-bound clients find these getters by name, so the spelling "NTFRevesion" is part of the
// interface. MFC numbers entries without an explicit ID by their position, so inserting or
// reordering one shifts the IDs of those after it. The VT_ and VTS_ codes must match each getter's
// signature, because the call is built from them. SetNotSupported makes a write to a property
// fail.
BEGIN_DISPATCH_MAP(CModelData, CMElement)
    DISP_PROPERTY_EX(CModelData, "FileName", AutoGetFileName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CModelData, "NTFRevesion", AutoGetNtfRevision, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CModelData, "MajorVersion", AutoGetMajorVersion, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CModelData, "MinorVersion", AutoGetMinorVersion, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CModelData, "RevisionVersion", AutoGetRevisionVersion, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CModelData, "OctaveManager", AutoGetOctaveManager, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CModelData, "DomainType", AutoGetDomainType, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CModelData, "StartFreq", AutoGetStartFreq, SetNotSupported, VT_R8)
    DISP_PROPERTY_EX(CModelData, "EndFreq", AutoGetEndFreq, SetNotSupported, VT_R8)
    DISP_PROPERTY_EX(CModelData, "BandWidth", AutoGetBandWidth, SetNotSupported, VT_R8)
    DISP_PROPERTY_PARAM(CModelData, "Material", AutoGetMaterial, SetNotSupported, VT_DISPATCH, VTS_BSTR)
    DISP_PROPERTY_EX(CModelData, "MaterialSet", AutoGetMaterialSet, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CModelData, "XSection", AutoGetXSection, SetNotSupported, VT_DISPATCH, VTS_BSTR)
    DISP_PROPERTY_EX(CModelData, "XSectionSet", AutoGetXSectionSet, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CModelData, "Junction", AutoGetJunction, SetNotSupported, VT_DISPATCH, VTS_BSTR)
    DISP_PROPERTY_EX(CModelData, "JunctionSet", AutoGetJunctionSet, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CModelData, "Subsystem", AutoGetSubsystem, SetNotSupported, VT_DISPATCH, VTS_BSTR)
    DISP_PROPERTY_EX(CModelData, "SubsystemSet", AutoGetSubsystemSet, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CModelData, "NodeSet", AutoGetNodeSet, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CModelData, "FunctionSet", AutoGetFunctionSet, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CModelData, "SubsystemCount", AutoGetSubsystemCount, SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_PARAM(CModelData, "MassLawPlates", AutoGetMassLawPlates, SetNotSupported, VT_DISPATCH,
                        VTS_BSTR VTS_BSTR)
    DISP_PROPERTY_PARAM(CModelData, "TrimName", AutoGetTrimName, SetNotSupported, VT_BSTR, VTS_BSTR VTS_I4)
    DISP_PROPERTY_PARAM(CModelData, "Trim", AutoGetTrim, SetNotSupported, VT_DISPATCH, VTS_BSTR VTS_I4)
    DISP_PROPERTY_EX(CModelData, "TreeNode", AutoGetTreeNode, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CModelData, CMElement)
    INTERFACE_PART(CModelData, DIID_ModelData, Dispatch)
    INTERFACE_PART(CModelData, IID_IModelData, DualModelData)
    INTERFACE_PART(CModelData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define MODEL_DUAL(body)                                                                                       \
    METHOD_PROLOGUE(CModelData, DualModelData)                                                                 \
    return DualCall(IID_IModelData, [&] { body; })

STDMETHODIMP CModelData::XDualModelData::get_FileName(BSTR* pName) { MODEL_DUAL(*pName = AfxAllocBstr(pThis->AutoGetFileName())); }
// The dual getters reach the same AutoGet methods as the dispatch map, so early-bound and
// late-bound clients read the same values. METHOD_PROLOGUE recovers pThis, the enclosing model,
// from the embedded interface object, and the HRESULT is whatever DualCall returns.
STDMETHODIMP CModelData::XDualModelData::get_NTFRevesion(LONG* p) { MODEL_DUAL(*p = pThis->AutoGetNtfRevision()); }
STDMETHODIMP CModelData::XDualModelData::get_MajorVersion(LONG* p) { MODEL_DUAL(*p = pThis->AutoGetMajorVersion()); }
STDMETHODIMP CModelData::XDualModelData::get_MinorVersion(LONG* p) { MODEL_DUAL(*p = pThis->AutoGetMinorVersion()); }
STDMETHODIMP CModelData::XDualModelData::get_RevisionVersion(LONG* p) { MODEL_DUAL(*p = pThis->AutoGetRevisionVersion()); }
// The reference DispatchOf added passes straight to the client through the out parameter; another
// AddRef here would leak the object.
STDMETHODIMP CModelData::XDualModelData::get_OctaveManager(IDispatch** pp) { MODEL_DUAL(*pp = pThis->AutoGetOctaveManager()); }
STDMETHODIMP CModelData::XDualModelData::get_DomainType(LONG* p) { MODEL_DUAL(*p = pThis->AutoGetDomainType()); }
STDMETHODIMP CModelData::XDualModelData::get_StartFreq(double* p) { MODEL_DUAL(*p = pThis->AutoGetStartFreq()); }
STDMETHODIMP CModelData::XDualModelData::get_EndFreq(double* p) { MODEL_DUAL(*p = pThis->AutoGetEndFreq()); }
STDMETHODIMP CModelData::XDualModelData::get_BandWidth(double* p) { MODEL_DUAL(*p = pThis->AutoGetBandWidth()); }
STDMETHODIMP CModelData::XDualModelData::get_Material(BSTR name, IDispatch** pp) {
    // The converted name is a temporary that lives until the end of the full expression, so the
    // pointer AutoGetMaterial receives stays valid for the whole lookup. The conversion is part of
    // the body, so it too runs inside DualCall.
    MODEL_DUAL(*pp = pThis->AutoGetMaterial(BstrToString(name)));
}
STDMETHODIMP CModelData::XDualModelData::get_MaterialSet(IDispatch** pp) { MODEL_DUAL(*pp = pThis->AutoGetMaterialSet()); }
STDMETHODIMP CModelData::XDualModelData::get_XSection(BSTR name, IDispatch** pp) {
    MODEL_DUAL(*pp = pThis->AutoGetXSection(BstrToString(name)));
}
STDMETHODIMP CModelData::XDualModelData::get_XSectionSet(IDispatch** pp) { MODEL_DUAL(*pp = pThis->AutoGetXSectionSet()); }
STDMETHODIMP CModelData::XDualModelData::get_Junction(BSTR name, IDispatch** pp) {
    MODEL_DUAL(*pp = pThis->AutoGetJunction(BstrToString(name)));
}
STDMETHODIMP CModelData::XDualModelData::get_JunctionSet(IDispatch** pp) { MODEL_DUAL(*pp = pThis->AutoGetJunctionSet()); }
STDMETHODIMP CModelData::XDualModelData::get_Subsystem(BSTR name, IDispatch** pp) {
    MODEL_DUAL(*pp = pThis->AutoGetSubsystem(BstrToString(name)));
}
STDMETHODIMP CModelData::XDualModelData::get_SubsystemSet(IDispatch** pp) { MODEL_DUAL(*pp = pThis->AutoGetSubsystemSet()); }
STDMETHODIMP CModelData::XDualModelData::get_NodeSet(IDispatch** pp) { MODEL_DUAL(*pp = pThis->AutoGetNodeSet()); }
STDMETHODIMP CModelData::XDualModelData::get_FunctionSet(IDispatch** pp) { MODEL_DUAL(*pp = pThis->AutoGetFunctionSet()); }
STDMETHODIMP CModelData::XDualModelData::get_SubsystemCount(LONG type, LONG* p) {
    MODEL_DUAL(*p = pThis->AutoGetSubsystemCount(type));
}
STDMETHODIMP CModelData::XDualModelData::get_MassLawPlates(BSTR name1, BSTR name2, IDispatch** pp) {
    // The comma between the names sits inside the call's parentheses, so the preprocessor still
    // sees one macro argument. The interface already carries the table's single reference and is
    // stored as it is.
    MODEL_DUAL(*pp = pThis->AutoGetMassLawPlates(BstrToString(name1), BstrToString(name2)));
}
STDMETHODIMP CModelData::XDualModelData::get_TrimName(BSTR subsystem, LONG side, BSTR* pName) {
    // The text is copied into a newly allocated BSTR, which the client owns and frees with
    // SysFreeString.
    MODEL_DUAL(*pName = AfxAllocBstr(pThis->AutoGetTrimName(BstrToString(subsystem), side)));
}
STDMETHODIMP CModelData::XDualModelData::get_Trim(BSTR subsystem, LONG side, IDispatch** pp) {
    MODEL_DUAL(*pp = pThis->AutoGetTrim(BstrToString(subsystem), side));
}
STDMETHODIMP CModelData::XDualModelData::get_TreeNode(IDispatch** pp) { MODEL_DUAL(*pp = pThis->AutoGetTreeNode()); }
