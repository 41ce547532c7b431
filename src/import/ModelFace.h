// Faces and facets of the imported model, kept by the subsystem set. A face is a numbered
// surface: an ordered list of node ids with its shape, area, perimeter, trims and the facets
// that tessellate it. A facet is a numbered polygon, strip or fan of node ids.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;
class CHSEAStringList;
class CTvXMLDoc;
class CXmlNode;

class CModelFacet : public CObject {
    DECLARE_SERIAL(CModelFacet)
public:
    enum { typeUnknown = -1, typePolygon = 0, typeStrip = 1, typeFan = 2 };

    CModelFacet();  // for the archive: id 0, type -1
    CModelFacet(int nID, int nType) : m_nID(nID), m_nType(nType) {}

    int GetID() const { return m_nID; }
    int GetType() const { return m_nType; }
    const std::vector<int>& GetNodeIDs() const { return m_nodeIDs; }
    std::vector<int>& GetNodeIDs() { return m_nodeIDs; }

    // "PolygonFacet", "StripFacet", "FanFacet"; empty for other types.
    static CString GetTypeTag(int nType);
    // The type of a tag (exact, case-sensitive); -1 for any other.
    static int TypeFromTag(LPCTSTR lpszTag);

    // The facet element of the type's tag with its "VertexRef" children.
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element);

    // DWORD id, DWORD type, DWORD count, the node ids.
    void Serialize(CArchive& ar) override;

private:
    int m_nID = 0;
    int m_nType = typeUnknown;
    std::vector<int> m_nodeIDs;
};

// The node ids of a face: a list of ints that keeps the first few in the list itself, so a
// face of up to four corners takes no heap block for them. It reads, compares, converts and
// assigns as a std::vector<int>.
class CModelIdList {
public:
    using value_type = int;
    using size_type = std::size_t;
    using iterator = int*;
    using const_iterator = const int*;
    using reference = int&;
    using const_reference = const int&;

    CModelIdList() = default;
    CModelIdList(std::initializer_list<int> ids) { assign(ids.begin(), ids.end()); }
    CModelIdList(const std::vector<int>& ids) { assign(ids.data(), ids.data() + ids.size()); }
    CModelIdList(const CModelIdList& other) { assign(other.begin(), other.end()); }
    CModelIdList(CModelIdList&& other) noexcept { Take(other); }
    ~CModelIdList() { delete[] m_pHeap; }
    CModelIdList& operator=(const CModelIdList& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    CModelIdList& operator=(CModelIdList&& other) noexcept {
        if (this != &other) {
            delete[] m_pHeap;
            Take(other);
        }
        return *this;
    }
    CModelIdList& operator=(const std::vector<int>& ids) {
        assign(ids.data(), ids.data() + ids.size());
        return *this;
    }
    CModelIdList& operator=(std::initializer_list<int> ids) {
        assign(ids.begin(), ids.end());
        return *this;
    }
    operator std::vector<int>() const { return std::vector<int>(begin(), end()); }

    std::size_t size() const { return m_nSize; }
    std::size_t capacity() const { return m_nCapacity; }
    bool empty() const { return m_nSize == 0; }
    int* data() { return m_pHeap ? m_pHeap : m_inline; }
    const int* data() const { return m_pHeap ? m_pHeap : m_inline; }
    int* begin() { return data(); }
    int* end() { return data() + m_nSize; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + m_nSize; }
    int& operator[](std::size_t i) { return data()[i]; }
    const int& operator[](std::size_t i) const { return data()[i]; }
    int& front() { return data()[0]; }
    const int& front() const { return data()[0]; }
    int& back() { return data()[m_nSize - 1]; }
    const int& back() const { return data()[m_nSize - 1]; }

    void clear() { m_nSize = 0; }
    void reserve(std::size_t n) {
        if (n > m_nCapacity) Grow(n);
    }
    void push_back(int id) {
        if (m_nSize == m_nCapacity) Grow(m_nCapacity * 2);
        data()[m_nSize++] = id;
    }
    void assign(const int* pFirst, const int* pLast);

    friend bool operator==(const CModelIdList& a, const CModelIdList& b) { return Equal(a, b.data(), b.size()); }
    friend bool operator==(const CModelIdList& a, const std::vector<int>& b) { return Equal(a, b.data(), b.size()); }

private:
    static constexpr std::uint32_t kInline = 4;
    static bool Equal(const CModelIdList& a, const int* pOther, std::size_t nOther);
    void Grow(std::size_t nCapacity);
    void Take(CModelIdList& other) noexcept;

    int m_inline[kInline];
    int* m_pHeap = nullptr;  // null while the ids fit in m_inline
    std::uint32_t m_nSize = 0;
    std::uint32_t m_nCapacity = kInline;
};

class CModelFace : public CObject {
    DECLARE_SERIAL(CModelFace)
public:
    CModelFace();  // for the archive: id 0
    explicit CModelFace(int nID) : m_nID(nID) {}

    int GetID() const { return m_nID; }
    // -1 unknown, 1 flat plate, 2 open cylinder, 3 spheroidal cap, 4 closed cylinder.
    int GetShape() const { return m_nShape; }
    void SetShape(int nShape) { m_nShape = nShape; }
    double GetArea() const { return m_dArea; }
    void SetArea(double d) { m_dArea = d; }
    double GetPerimeter() const { return m_dPerimeter; }
    void SetPerimeter(double d) { m_dPerimeter = d; }
    const CString& GetPositiveTrimName() const { return m_strPositiveTrim; }
    const CString& GetNegativeTrimName() const { return m_strNegativeTrim; }
    void SetPositiveTrimName(LPCTSTR lpszName) { m_strPositiveTrim = lpszName; }
    void SetNegativeTrimName(LPCTSTR lpszName) { m_strNegativeTrim = lpszName; }
    // Side 0 the positive, side 1 the negative trim; empty for any other side.
    CString GetTrimName(int nSide) const;
    int GetNumberOfRings() const { return m_nRings; }
    void SetNumberOfRings(int n) { m_nRings = n; }
    const std::array<int, 3>& GetCornerIndices() const { return m_corners; }
    void SetCornerIndices(int i, int j, int k) { m_corners = {i, j, k}; }
    const CModelIdList& GetNodeIDs() const { return m_nodeIDs; }
    CModelIdList& GetNodeIDs() { return m_nodeIDs; }
    const std::vector<int>& GetFacetIDs() const { return m_facetIDs; }
    std::vector<int>& GetFacetIDs() { return m_facetIDs; }

    // The FACE block after its opening line: shape keywords, "NODES_LIST" (one node id per
    // line, its first token), "CORNER_INDICES" i j k, "NUMBER_OF_RINGS" n, and "TRIM" name in
    // the "POSITIVE_FACE" and "NEGATIVE_FACE" sections; nested blocks only count depth. FALSE
    // (with the line and the field in strFault) when the lines end before the block does, when a
    // value does not fit its field, and when a line holds another number of values than its
    // field takes.
    BOOL ReadNeutral(CHSEAStringList& lines, CString& strFault);
    // A "Surface" element: area, perimeter, the "Frame" of node ids and the "FacetRef"s.
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element);

    // Schema 2: id, shape, area, perimeter, the trims, rings, corners, node ids, facet ids.
    // Schema 1 lacks area, perimeter and facet ids.
    void Serialize(CArchive& ar) override;

private:
    int m_nID = 0;
    int m_nShape = -1;
    double m_dArea = 0.0;
    double m_dPerimeter = 0.0;
    CString m_strPositiveTrim;
    CString m_strNegativeTrim;
    int m_nRings = 0;
    std::array<int, 3> m_corners{};
    CModelIdList m_nodeIDs;
    std::vector<int> m_facetIDs;
};

// Shell types of the neutral keywords ("FLAT_PLATE" 1, "OPEN_CYLINDER" 2, "SPHEROIDAL_CAP" 3,
// "CLOSED_CYLINDER" 4); 0 for any other text.
int ShellTypeFromKeyword(std::string_view keyword);

// Archive helpers for lists of ids: DWORD count (checked against the data left), DWORD ids.
void SerializeIDList(CArchive& ar, std::vector<int>& ids);
void SerializeIDList(CArchive& ar, CModelIdList& ids);
