/*
 * Holds the imported model together: it picks the file format, keeps the frequency domain with its
 * bands, finds elements by name in the child sets, answers geometric questions and archives the
 * whole. Lookups first fetch the set through GetSet, then search it by name and check the class of
 * the hit before casting. The geometry runs from a subsystem's face ids to faces in the subsystem
 * set and from their node ids to positions in the node set, so both sets must be present. The band
 * set and the tree node are reference counted, and the model releases its one reference to each
 * when it replaces them or is destroyed.
 */
#include "import/ModelData.h"

#include <cmath>

#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "import/ImportMessage.h"
#include "import/ModelBands.h"
#include "import/ModelFace.h"
#include "import/ModelFunction.h"
#include "import/ModelJunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "platform/base/Archive.h"

// VERSIONABLE_SCHEMA lets archives of older schemas reach Serialize instead of being refused. A
// new schema number needs its own load branch there, and the fallback for an unknown schema names
// the current number too.
IMPLEMENT_SERIAL(CModelData, CMElement, VERSIONABLE_SCHEMA | 6)

namespace {

// Reads a counted object that may be null; a reference back to an object read before shares it
// through its reference count.
CCmdTarget* ReadCountedObject(CArchive& ar, const CRuntimeClass* pClass) {
    // A map count that does not grow means that the object was read earlier and its first
    // reference already has an owner. The extra reference lets this caller release it
    // independently.
    DWORD nBefore = ar.GetMapCount();
    CObject* pOb = ar.ReadObject(pClass);
    if (!pOb) return nullptr;
    auto* pTarget = static_cast<CCmdTarget*>(pOb);
    if (ar.GetMapCount() == nBefore) pTarget->ExternalAddRef();
    return pTarget;
}

CModelPoint Minus(const CModelPoint& a, const CModelPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

CModelData::CModelData(CMElement* pParent) : CMElement("Model Data", pParent, nKind) {
    // The root node exists from the start because SetTitle and the loading of old archives convert
    // their data into it.
    m_pTreeNode = new CTreeNode("ROOT", "");
}

CModelData::~CModelData() {
    SafeExternalRelease(m_pBands);
    SafeExternalRelease(m_pTreeNode);
}

// ---- files --------------------------------------------------------------------------------------

BOOL CModelData::ReadModelFile(LPCTSTR lpszPath) {
    CString strPath(lpszPath);
    // Only a dot after the last separator of either kind starts an extension. In "dir.xml/model"
    // the dot is at 3 and the slash at 7, so the extension is empty and the neutral reader is
    // chosen.
    int nSlash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    int nDot = strPath.ReverseFind('.');
    CString strExt = nDot > nSlash ? strPath.Mid(nDot) : CString();
    return strExt == ".xml" ? ReadXmlFile(lpszPath) : ReadNeutralFile(lpszPath);
}

BOOL CModelData::WriteModelFile(LPCTSTR lpszPath) {
    // The extension of the path plays no part in writing. To write another format, set the file
    // type with SetFileType first.
    switch (m_nFileType) {
    case fileNeutral: return WriteNeutralFile(lpszPath);
    case fileXml: return WriteXmlFile(lpszPath);
    default: return FALSE;
    }
}

// ---- fields -------------------------------------------------------------------------------------

void CModelData::ReplaceBands(COctaveManager* pBands) {
    // Takes over the caller's reference to pBands without adding one. Null is accepted and leaves
    // the model without bands.
    SafeExternalRelease(m_pBands);
    m_pBands = pBands;
}

BOOL CModelData::SetFrequencyDomain(int nDomain, double dStart, double dEnd, double dBandwidth) {
    m_nDomain = nDomain;
    m_dStart = dStart;
    m_dEnd = dEnd;
    m_dBandwidth = dBandwidth;
    BOOL bOk = TRUE;
    // The old bands are replaced even when the values are refused: the model then keeps the
    // refused values with an empty band set, and only the result and the message tell of it.
    ReplaceBands(CreateModelBands(nDomain, dStart, dEnd, dBandwidth, &bOk));
    if (!bOk) ShowImportMessage(IDS_NTF_BAD_BANDS, dStart, dEnd, dBandwidth);
    return bOk;
}

void CModelData::SetTitle(const CString& strTitle) {
    // The title passes through a temporary one-entry list, so that it enters the tree by the same
    // conversion as the lists of old archives.
    CTvDataList list;
    list.Add(new CTvStringData(39, strTitle));
    ConvertTvDataListToTree(&list, m_pTreeNode);
    list.ReleaseAll();
}

// ---- sets ---------------------------------------------------------------------------------------

template <class T>
T* CModelData::GetSet(const CRuntimeClass* pClass, int nKind, BOOL bReport, UINT nIDMessage, LPCTSTR lpszMessage) {
    CMElement* pSet = FindByID(nKind, 1);
    // The search goes by kind alone, so the class test is what makes the cast valid. A child of
    // another class counts as a missing set.
    if (pSet && pSet->IsKindOf(pClass)) return static_cast<T*>(pSet);
    if (bReport) {
        // Id 0 selects the literal text, so a caller that reports must pass either an id or a
        // text.
        if (nIDMessage)
            ShowImportMessage(nIDMessage);
        else
            ShowImportMessageText(lpszMessage);
    }
    return nullptr;
}

CModelSubsystemSet* CModelData::GetSubsystemSet(BOOL bReport) {
    return GetSet<CModelSubsystemSet>(RUNTIME_CLASS(CModelSubsystemSet), CModelSubsystemSet::nKind, bReport, IDS_MODEL_NO_SUBSYSTEM_SET, nullptr);
}

CModelNodeSet* CModelData::GetNodeSet(BOOL bReport) {
    return GetSet<CModelNodeSet>(RUNTIME_CLASS(CModelNodeSet), CModelNodeSet::nKind, bReport, IDS_MODEL_NO_NODE_SET, nullptr);
}

CModelFunctionSet* CModelData::GetFunctionSet() {
    // This lookup stays silent, so the id 0 and the null text are never used.
    return GetSet<CModelFunctionSet>(RUNTIME_CLASS(CModelFunctionSet), CModelFunctionSet::nKind, FALSE, 0, nullptr);
}

CModelJunctionSet* CModelData::GetJunctionSet(BOOL bReport) {
    return GetSet<CModelJunctionSet>(RUNTIME_CLASS(CModelJunctionSet), CModelJunctionSet::nKind, bReport, IDS_MODEL_NO_JUNCTION_SET, nullptr);
}

CModelXSectionSet* CModelData::GetXSectionSet(BOOL bReport) {
    return GetSet<CModelXSectionSet>(RUNTIME_CLASS(CModelXSectionSet), CModelXSectionSet::nKind, bReport, 0,
                                     "There are not any xsectioins in the model data.");
}

CModelMaterialSet* CModelData::GetMaterialSet(BOOL bReport) {
    return GetSet<CModelMaterialSet>(RUNTIME_CLASS(CModelMaterialSet), CModelMaterialSet::nKind, bReport, 0,
                                     "There are not any materials in the model data.");
}

// ---- lookups ------------------------------------------------------------------------------------

CModelSubsystem* CModelData::FindSubsystem(CString& strName, BOOL bReport, BOOL bWriteBack) {
    // Works on a copy, so a miss leaves the caller's name unchanged even with bWriteBack. The
    // message below shows the stripped name, not the one passed in.
    CString strStripped = strName;
    CGfxUtil::RemoveWaveSuffix(strStripped);
    CModelSubsystemSet* pSet = GetSubsystemSet(bReport);
    // GetSubsystemSet has already reported the missing set, so no second message about the name
    // follows.
    if (!pSet) return nullptr;
    CMElement* pHit = pSet->FindElementByName(strStripped);
    if (pHit && pHit->IsKindOf(RUNTIME_CLASS(CModelSubsystem))) {
        if (bWriteBack) strName = strStripped;
        return static_cast<CModelSubsystem*>(pHit);
    }
    if (bReport) ShowImportMessage(IDS_MODEL_SUBSYSTEM_NOT_FOUND, strStripped.GetString());
    return nullptr;
}

CModelJunction* CModelData::FindJunction(LPCTSTR lpszName, BOOL bReport) {
    CModelJunctionSet* pSet = GetJunctionSet(bReport);
    if (!pSet) return nullptr;
    CModelJunction* pJunction = pSet->FindJunctionByName(lpszName);
    // A null name is replaced by an empty text because passing a null pointer for %s is undefined.
    if (!pJunction && bReport) ShowImportMessage(IDS_MODEL_JUNCTION_NOT_FOUND, lpszName ? lpszName : "");
    return pJunction;
}

CModelXSection* CModelData::FindXSection(LPCTSTR lpszName, BOOL bReport) {
    CModelXSectionSet* pSet = GetXSectionSet(bReport);
    if (!pSet) return nullptr;
    CMElement* pHit = pSet->FindElementByName(lpszName);
    if (pHit && pHit->IsKindOf(RUNTIME_CLASS(CModelXSection))) return static_cast<CModelXSection*>(pHit);
    if (bReport) {
        CString s;
        s.Format("XSection [%s] is not in model data.", lpszName ? lpszName : "");
        ShowImportMessageText(s);
    }
    return nullptr;
}

CModelMaterial* CModelData::FindMaterial(LPCTSTR lpszName, BOOL bReport) {
    CModelMaterialSet* pSet = GetMaterialSet(bReport);
    if (!pSet) return nullptr;
    CMElement* pHit = pSet->FindElementByName(lpszName);
    if (pHit && pHit->IsKindOf(RUNTIME_CLASS(CModelMaterial))) return static_cast<CModelMaterial*>(pHit);
    if (bReport) {
        CString s;
        s.Format("Material [%s] is not in the model data.", lpszName ? lpszName : "");
        ShowImportMessageText(s);
    }
    return nullptr;
}

namespace {

CMElement* FindOwnOrChild(CMElement* pElement, LPCTSTR lpszName) {
    // Accepting null lets FindShell and FindCavity be called with the unchecked result of another
    // lookup.
    if (!pElement) return nullptr;
    if (pElement->IsKindOf(RUNTIME_CLASS(CModelSubsystemSet)))
        return static_cast<CModelSubsystemSet*>(pElement)->FindElementByName(lpszName);
    return pElement->FindByName(lpszName, 1, TRUE);
}

}  // namespace

CModelShell* CModelData::FindShell(CMElement* pElement, LPCTSTR lpszName) {
    CMElement* pHit = FindOwnOrChild(pElement, lpszName);
    // Only the one hit is tested. If the name leads to an element of another class, the result is
    // null and the search does not go on to a later shell of that name.
    return pHit && pHit->IsKindOf(RUNTIME_CLASS(CModelShell)) ? static_cast<CModelShell*>(pHit) : nullptr;
}

CModelCavity* CModelData::FindCavity(CMElement* pElement, LPCTSTR lpszName) {
    CMElement* pHit = FindOwnOrChild(pElement, lpszName);
    return pHit && pHit->IsKindOf(RUNTIME_CLASS(CModelCavity)) ? static_cast<CModelCavity*>(pHit) : nullptr;
}

// ---- queries ------------------------------------------------------------------------------------

int CModelData::GetSubsystemCount(int nType) {
    CModelSubsystemSet* pSet = GetSubsystemSet(FALSE);
    if (!pSet) return -1;
    int n = 0;
    for (int i = 0; i < pSet->GetChildCount(); i++) {
        CMElement* pChild = pSet->GetChild(i);
        // The class test must come first, since only a CModelSubsystem has a subsystem type. Other
        // children are not counted.
        if (pChild && pChild->IsKindOf(RUNTIME_CLASS(CModelSubsystem)) &&
            static_cast<CModelSubsystem*>(pChild)->GetSubsystemType() == nType)
            n++;
    }
    return n;
}

BOOL CModelData::GetMassLawPlates(LPCTSTR lpszName1, LPCTSTR lpszName2, CHSEASubsystemTable& table) {
    table.RemoveAll();
    CModelJunctionSet* pJunctions = GetJunctionSet(TRUE);
    if (!pJunctions) return FALSE;
    CMElementList found;
    pJunctions->FindJunctions(lpszName1, lpszName2, 2, found);
    BOOL bOk = found.GetCount() > 0;
    // The first area junction without a shell name ends the loop with FALSE, while shells added
    // before it stay in the table. Other kinds of junction are skipped, so TRUE can also come with
    // an empty table.
    for (int i = 0; bOk && i < found.GetCount(); i++) {
        if (!found[i] || !found[i]->IsKindOf(RUNTIME_CLASS(CModelAreaJunction))) continue;
        CString strShell = static_cast<CModelAreaJunction*>(found[i])->GetShellName();
        if (strShell.IsEmpty())
            bOk = FALSE;
        else
            table.Add(strShell);
    }
    found.RemoveAll();  // the list holds no references
    return bOk;
}

CString CModelData::GetTrimName(LPCTSTR lpszSubsystem, int nSide) {
    CModelSubsystemSet* pSet = GetSubsystemSet(TRUE);
    if (!pSet) return CString();
    CModelShell* pShell = FindShell(pSet, lpszSubsystem);
    int nFace;
    // nFace has no value until GetFirstFaceID succeeds, so it may be used only after this test.
    if (!pShell || !pShell->GetFirstFaceID(nFace)) return CString();
    CModelFace* pFace = pSet->FindFace(nFace);
    return pFace ? pFace->GetTrimName(nSide) : CString();
}

CModelTrimXSection* CModelData::GetTrim(LPCTSTR lpszSubsystem, int nSide) {
    CString strName = GetTrimName(lpszSubsystem, nSide);
    // Returning here keeps a shell without a trim from raising a message; FindXSection reports
    // only a trim name that the model does not hold.
    if (strName.IsEmpty()) return nullptr;
    CModelXSection* pXSection = FindXSection(strName, TRUE);
    return pXSection && pXSection->IsKindOf(RUNTIME_CLASS(CModelTrimXSection)) ? static_cast<CModelTrimXSection*>(pXSection)
                                                                               : nullptr;
}

CModelPoint CModelData::GetSubsystemCentroid(const CModelSubsystem* pSubsystem) {
    CModelPoint sum;
    CModelSubsystemSet* pSet = GetSubsystemSet(TRUE);
    CModelNodeSet* pNodes = GetNodeSet(TRUE);
    // The zero point returned here looks the same as a centroid at the origin, so callers that
    // must tell them apart have to check the sets themselves.
    if (!pSubsystem || !pSet || !pNodes) return sum;
    long nCount = 0;
    for (int nFaceID : pSubsystem->GetFaceIDs()) {
        const CModelFace* pFace = pSet->FindFace(nFaceID);
        if (!pFace) continue;
        // A node counts once for each face that uses it, so shared nodes weigh more. With faces
        // 1-2-3 and 2-3-4 and x values 0, 6, 6, 6 the sum is 30 over 6 vertices, giving 5 instead
        // of the plain mean 4.5.
        for (int nNode : pFace->GetNodeIDs()) {
            const CModelPoint& p = pNodes->GetNodePosition(nNode);
            sum.x += p.x;
            sum.y += p.y;
            sum.z += p.z;
            nCount++;
        }
    }
    if (nCount == 0) return CModelPoint{};
    return {sum.x / nCount, sum.y / nCount, sum.z / nCount};
}

void CModelData::GetShellCentroidAndNormal(const CModelShell* pShell, CModelPoint& centroid, CModelPoint& normal) {
    // This call reports missing sets, which is why the two lookups below are silent: the user sees
    // each message once.
    centroid = GetSubsystemCentroid(pShell);
    normal = CModelPoint{};
    CModelSubsystemSet* pSet = GetSubsystemSet(FALSE);
    CModelNodeSet* pNodes = GetNodeSet(FALSE);
    int nFace;
    if (!pShell || !pSet || !pNodes || !pShell->GetFirstFaceID(nFace)) return;
    const CModelFace* pFace = pSet->FindFace(nFace);
    if (!pFace || pFace->GetNodeIDs().empty()) return;
    const std::vector<int>& ids = pFace->GetNodeIDs();
    const std::size_t n = ids.size();
    // Sums the cross products along the edges of the face; the modulo closes the loop from the
    // last vertex to the first. A square (1,1,0), (-1,1,0), (-1,-1,0), (1,-1,0) about the origin
    // gives z = 2 per edge, 8 in all, and 2 after the division by 4. The reverse vertex order
    // gives -2, so the node order decides which side is positive.
    for (std::size_t i = 0; i < n; i++) {
        CModelPoint a = Minus(pNodes->GetNodePosition(ids[i]), centroid);
        CModelPoint b = Minus(pNodes->GetNodePosition(ids[(i + 1) % n]), centroid);
        normal.x += a.y * b.z - a.z * b.y;
        normal.y += a.z * b.x - a.x * b.z;
        normal.z += a.x * b.y - a.y * b.x;
    }
    normal.x /= static_cast<double>(n);
    normal.y /= static_cast<double>(n);
    normal.z /= static_cast<double>(n);
}

int CModelData::IsCavityOnNegativeSide(LPCTSTR lpszShell, LPCTSTR lpszCavity) {
    // FindSubsystem takes a CString it may change, hence the local copies.
    CString strShell(lpszShell), strCavity(lpszCavity);
    CModelSubsystem* pShell = FindSubsystem(strShell, FALSE, FALSE);
    CModelSubsystem* pCavity = FindSubsystem(strCavity, FALSE, FALSE);
    if (!pShell || !pShell->IsKindOf(RUNTIME_CLASS(CModelShell)) || !pCavity ||
        !pCavity->IsKindOf(RUNTIME_CLASS(CModelCavity)))
        return -1;
    CModelPoint c, N;
    GetShellCentroidAndNormal(static_cast<CModelShell*>(pShell), c, N);
    CModelPoint k = GetSubsystemCentroid(pCavity);
    // Only the sign of this projection matters, so the normal need not have unit length. With N =
    // (0,0,2) and the shell at the origin, a cavity centroid at z = 3 gives 6 and the result 0,
    // one at z = -3 gives -6 and the result 1. A zero normal gives 0 and therefore also 1.
    double d = N.x * (k.x - c.x) + N.y * (k.y - c.y) + N.z * (k.z - c.z);
    return d > 0 ? 0 : 1;
}

BOOL CModelData::CopyXSection(CModelData* pOther, const CString& strName) {
    CModelXSectionSet* pMine = GetXSectionSet(TRUE);
    CModelXSectionSet* pTheirs = pOther->GetXSectionSet(TRUE);
    if (!pMine || !pTheirs) return FALSE;
    CMElement* pTheirHit = pTheirs->FindElementByName(strName);
    // The search can return the set itself when the set bears the name, so that hit is ruled out
    // here and again for the own set below.
    if (!pTheirHit || pTheirHit == pTheirs || !pTheirHit->IsKindOf(RUNTIME_CLASS(CModelXSection))) return FALSE;
    auto* pOtherXSection = static_cast<CModelXSection*>(pTheirHit);
    CMElement* pMyHit = pMine->FindElementByName(strName);
    if (pMyHit && pMyHit != pMine && pMyHit->IsKindOf(RUNTIME_CLASS(CModelXSection))) {
        auto* pMyXSection = static_cast<CModelXSection*>(pMyHit);
        // Equal kinds are updated in place, so the existing object stays in the set. The casts in
        // the switch rely on both sections being of the same kind.
        if (pMyXSection->GetXSectionKind() == pOtherXSection->GetXSectionKind()) {
            switch (pMyXSection->GetXSectionKind()) {
            case CModelXSection::kindUniformPlate:
                static_cast<CModelUniformPlateXSection*>(pMyXSection)
                    ->CopyValues(*static_cast<CModelUniformPlateXSection*>(pOtherXSection));
                return TRUE;
            case CModelXSection::kindCompositePlate:
                static_cast<CModelCompositPlateXSection*>(pMyXSection)
                    ->CopyValues(*static_cast<CModelCompositPlateXSection*>(pOtherXSection));
                return TRUE;
            default: {
                CString s;
                s.Format("Not supported xsection type:%d", pMyXSection->GetXSectionKind());
                ShowImportMessageText(s);
                return FALSE;
            }
            }
        }
        // A section of another kind cannot take the values, so it goes and a duplicate takes its
        // place. A section that is missing here is added the same way, whatever its kind.
        pMine->RemoveChild(pMyXSection, TRUE);
    }
    if (CMElement* pCopy = pOtherXSection->Duplicate(pMine)) pMine->AddChild(pCopy);
    return TRUE;
}

BOOL CModelData::UpdateFrom(CModelData* pOther) {
    // Each path returns TRUE, even when a set is missing, so the result does not say whether
    // anything was taken over.
    if (!pOther || pOther == this) return TRUE;
    CModelSubsystemSet* pMine = GetSubsystemSet(TRUE);
    CModelSubsystemSet* pTheirs = pOther->GetSubsystemSet(TRUE);
    if (!pMine || !pTheirs) return TRUE;
    for (int i = 0; i < pTheirs->GetChildCount(); i++) {
        CMElement* pChild = pTheirs->GetChild(i);
        if (!pChild) continue;
        if (pChild->IsKindOf(RUNTIME_CLASS(CModelShell))) {
            auto* pOtherShell = static_cast<CModelShell*>(pChild);
            // Only shells found in both models are updated. Shells known only to the other model
            // are not added, and own shells without a counterpart stay as they are.
            if (CModelShell* pShell = FindShell(pMine, pOtherShell->GetName())) {
                pShell->CopyValues(*pOtherShell);
                CopyXSection(pOther, pOtherShell->GetXSectionName());
            }
        } else if (pChild->IsKindOf(RUNTIME_CLASS(CModelCavity))) {
            auto* pOtherCavity = static_cast<CModelCavity*>(pChild);
            if (CModelCavity* pCavity = FindCavity(pMine, pOtherCavity->GetName())) pCavity->CopyValues(*pOtherCavity);
        }
    }
    return TRUE;
}

void CModelData::CollectModelElements(CMElementList& list) { CollectByClass(RUNTIME_CLASS(CModelElement), list, -1); }

// ---- archive ------------------------------------------------------------------------------------

void CModelData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        // The order of the stored parts is the archive format; the loading branch below must read
        // them in exactly this order.
        ar << m_strPath << m_nNtfRevision << m_nMajorVersion << m_nMinorVersion << m_nRevisionVersion;
        ar << m_nFileType << m_strXmlVersion << m_dOffsetX << m_dOffsetY << m_dOffsetZ << m_strSymmetry;
        ar << m_nDomain << m_dStart << m_dEnd << m_dBandwidth;
        ar.WriteObject(m_pBands);
        SerializeChildren(ar);
        m_NeutralLines.Serialize(ar);
        ar.WriteObject(m_pTreeNode);
        return;
    }
    UINT nSchema = ModelObjectSchema(ar);
    // An archive that gives no schema is read as the current one.
    if (nSchema == static_cast<UINT>(-1)) nSchema = 6;
    CMElement::Serialize(ar);
    ar >> m_strPath >> m_nNtfRevision >> m_nMajorVersion >> m_nMinorVersion >> m_nRevisionVersion;
    // Schemas 2 to 5 store no domain values, so these members keep what they had. A schema 4
    // archive, for example, holds the path and versions, the band set, the children, the neutral
    // lines and a data list.
    if (nSchema >= 6) {
        ar >> m_nFileType >> m_strXmlVersion >> m_dOffsetX >> m_dOffsetY >> m_dOffsetZ >> m_strSymmetry;
        ar >> m_nDomain >> m_dStart >> m_dEnd >> m_dBandwidth;
    } else if (nSchema == 1) {
        ar >> m_nDomain >> m_dStart >> m_dEnd >> m_dBandwidth;
        // Schema 1 has no stored band set, so it is rebuilt from the domain. Values that give no
        // bands lead to an empty set without a message.
        ReplaceBands(CreateModelBands(m_nDomain, m_dStart, m_dEnd, m_dBandwidth));
    }
    if (nSchema >= 2)
        ReplaceBands(static_cast<COctaveManager*>(ReadCountedObject(ar, RUNTIME_CLASS(COctaveManager))));
    SerializeChildren(ar);
    if (nSchema >= 4) m_NeutralLines.Serialize(ar);
    if (nSchema >= 5) {
        auto* pNode = static_cast<CTreeNode*>(ReadCountedObject(ar, RUNTIME_CLASS(CTreeNode)));
        // The old node is released only after the new one has been read, so an exception while
        // reading leaves the member valid. A stored null becomes a fresh root, which keeps the
        // pointer from being null.
        SafeExternalRelease(m_pTreeNode);
        m_pTreeNode = pNode ? pNode : new CTreeNode("ROOT", "");
    } else if (nSchema == 3 || nSchema == 4) {
        CTvDataList list;
        try {
            list.Serialize(ar);
        } catch (...) {
            // The entries read so far are released before the exception goes on to the caller.
            list.ReleaseAll();
            throw;
        }
        ConvertTvDataListToTree(&list, m_pTreeNode);
        list.ReleaseAll();
    }
}
