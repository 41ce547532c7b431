// The XML forms of nodes ("Vertices" and "Vertex"), faces ("Surface") and facets
// ("PolygonFacet", "StripFacet", "FanFacet").
#include "import/ModelFace.h"
#include "import/ModelNode.h"
#include "import/ModelXml.h"

// ---- nodes --------------------------------------------------------------------------------------

BOOL CModelNodeSet::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode vertices = XmlAddElement(pDoc, "Vertices", parent);
    if (vertices.IsNull())
        return FALSE;
    for (const auto& pNode : m_nodes) {
        CXmlNode vertex = XmlAddElement(pDoc, "Vertex", vertices);
        const CModelPoint& p = pNode->GetPosition();
        if (vertex.IsNull() || !XmlSetAttribute(vertex, "id", pNode->GetID()) || !XmlSetAttribute(vertex, "x", p.x) ||
            !XmlSetAttribute(vertex, "y", p.y) || !XmlSetAttribute(vertex, "z", p.z))
            return FALSE;
    }
    return TRUE;
}

BOOL CModelNodeSet::ReadXml(CTvXMLDoc* pDoc) {
    CXmlNodeArray vertices;
    if (!pDoc || !pDoc->GetElementsByTagName("Vertex", vertices)) {
        // An empty node set is written as an empty "Vertices" and reads back as one.
        return !XmlFirstElement(pDoc, "Vertices").IsNull();
    }
    m_strReadFault.Empty();
    for (const CXmlNode& vertex : vertices) {
        int nID = 0;
        double xyz[3] = {};
        if (!XmlReadIntAttribute(vertex, "id", nID, m_strReadFault) ||
            !XmlReadDoubleAttribute(vertex, "x", xyz[0], m_strReadFault) ||
            !XmlReadDoubleAttribute(vertex, "y", xyz[1], m_strReadFault) ||
            !XmlReadDoubleAttribute(vertex, "z", xyz[2], m_strReadFault)) {
            BuildIndex();
            return FALSE;
        }
        auto* pNode = new CModelNode;
        pNode->SetID(nID);
        pNode->SetPosition(xyz[0], xyz[1], xyz[2]);
        AddNode(pNode);
    }
    BuildIndex();
    return TRUE;
}

// ---- facets -------------------------------------------------------------------------------------

BOOL CModelFacet::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    // A facet of no known type has no tag: the document refuses the empty name.
    CXmlNode element = XmlAddElementWithNote(pDoc, GetTypeTag(m_nType), parent);
    if (element.IsNull() || !XmlSetAttribute(element, "id", m_nID))
        return FALSE;
    for (int nNode : m_nodeIDs) {
        CXmlNode ref = XmlAddElement(pDoc, "VertexRef", element);
        if (ref.IsNull() || !XmlSetAttribute(ref, "id", nNode))
            return FALSE;
    }
    return TRUE;
}

BOOL CModelFacet::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    // A facet without nodes is written without "VertexRef" and reads back as it was.
    for (const CXmlNode& ref : XmlChildElements(element, "VertexRef"))
        m_nodeIDs.push_back(XmlGetIntAttribute(ref, "id"));
    return TRUE;
}

// ---- faces --------------------------------------------------------------------------------------

BOOL CModelFace::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode surface = XmlAddElementWithNote(pDoc, "Surface", parent);
    if (surface.IsNull() || !XmlSetAttribute(surface, "id", m_nID) || !XmlSetAttribute(surface, "area", m_dArea) ||
        !XmlSetAttribute(surface, "perimeter", m_dPerimeter))
        return FALSE;
    CXmlNode frame = XmlAddElement(pDoc, "Frame", surface);
    if (frame.IsNull())
        return FALSE;
    for (int nNode : m_nodeIDs) {
        CXmlNode ref = XmlAddElement(pDoc, "VertexRef", frame);
        if (ref.IsNull() || !XmlSetAttribute(ref, "id", nNode))
            return FALSE;
    }
    for (int nFacet : m_facetIDs) {
        CXmlNode ref = XmlAddElement(pDoc, "FacetRef", surface);
        if (ref.IsNull() || !XmlSetAttribute(ref, "id", nFacet))
            return FALSE;
    }
    return TRUE;
}

BOOL CModelFace::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_dArea = XmlGetDoubleAttribute(element, "area");
    m_dPerimeter = XmlGetDoubleAttribute(element, "perimeter");
    const CXmlNodeArray frames = XmlChildElements(element, "Frame");
    if (frames.empty())
        return FALSE;
    // Faces without nodes or without facets (every face of a neutral file) are written without
    // "VertexRef" or "FacetRef" and read back as they were.
    for (const CXmlNode& ref : XmlChildElements(frames.front(), "VertexRef"))
        m_nodeIDs.push_back(XmlGetIntAttribute(ref, "id"));
    for (const CXmlNode& ref : XmlChildElements(element, "FacetRef"))
        m_facetIDs.push_back(XmlGetIntAttribute(ref, "id"));
    m_nShape = 1;
    return TRUE;
}
