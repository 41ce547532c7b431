// The faces of the legacy model: in the face form of the neutral file a shell or a cavity names a
// face by its identifier, and a face record gives the face's nodes, the kind's extra geometry and
// a trim and coverage for each side. CHSEAFaceSet, "Faces", holds them under the document; its
// presence tells the shells that their face sides carry no TRIM.
//
//     # Face 12                              the record's name        } read by the file
//     FACE 12 {                                                       } reader
//         FLAT_PLATE {                       the subsystem kind       }
//     NODES_LIST { 1 2 3 }                   the face reads from here on
//     }
//     [CORNER_INDICES 1,2,3]                 open cylinder
//     [NUMBER_OF_RINGS 4]                    spheroidal cap
//     POSITIVE_FACE { TRIM "T1" COVERAGE 100 }
//     NEGATIVE_FACE { TRIM "" COVERAGE 0 }
//     }
#pragma once

#include <ostream>
#include <string>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/MElement.h"
#include "model/HSEAModelElement.h"
#include "model/HSEARarePart.h"

class CHSEAFace : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEAFace)
public:
    CHSEAFace();
    CHSEAFace(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAFace() override;

    // The element record, the subsystem type and the face identifier.
    void Serialize(CArchive& ar) override;
    // Reads the record from after the kind's "{" up to the FACE block's "}".
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // Writes the whole record; FALSE (nothing written, the cause in strCause) for a face of no
    // subsystem kind or a name no reader takes back.
    virtual BOOL WriteBlock(std::ostream& out, CString& strCause);
    BOOL AppendBlock(std::string& out, CString& strCause) const;

    void SetFaceId(int n) { m_nFaceId = n; }
    int GetFaceId() const { return m_nFaceId; }
    // The subsystem codes (0 beam ... 4 closed cylinder, 5 duct, 6 cavity, 7 semi-infinite
    // fluid); -1 for none.
    void SetSubsystemType(int n) { m_nSubsystemType = n; }
    int GetSubsystemType() const { return m_nSubsystemType; }
    // The kind word of a subsystem code and back (-1 and none for what is no kind).
    static const char* KindWord(int nType);
    static int KindFromWord(const CString& strWord);

    CString& GetPositiveTrim() { return m_Sides.Own().strPositiveTrim; }
    int GetPositiveCoverage() const { return m_Sides.Get().nPositiveCoverage; }
    CString& GetNegativeTrim() { return m_Sides.Own().strNegativeTrim; }
    int GetNegativeCoverage() const { return m_Sides.Get().nNegativeCoverage; }
    const std::vector<int>& GetNodes() const { return m_Nodes; }
    const std::vector<int>& GetCornerIndices() const { return m_Sides.Get().corners; }
    void AddCornerIndex(int n) { m_Sides.Own().corners.push_back(n); }
    int GetNumberOfRings() const { return m_Sides.Get().nRings; }

private:
    // The trims and coverages of the two sides, the corner indices and the number of rings: most
    // faces have none of them, so they are kept apart, made when one of them first differs from
    // its default.
    struct SSides {
        CString strPositiveTrim;
        int nPositiveCoverage = 0;
        CString strNegativeTrim;
        int nNegativeCoverage = 0;
        std::vector<int> corners;
        int nRings = 0;
    };

    std::vector<int> m_Nodes;
    THSEARarePart<SSides> m_Sides;
    int m_nSubsystemType = -1;
    int m_nFaceId = 0;
};

class CHSEAFaceSet : public CMElement {
    DECLARE_SERIAL(CHSEAFaceSet)
public:
    CHSEAFaceSet();  // for loading: no parent
    explicit CHSEAFaceSet(CMElement* pParent);
    ~CHSEAFaceSet() override;

    void Serialize(CArchive& ar) override;
    // The file reader reads the records itself: reads nothing, TRUE.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // Each face's record; FALSE (nothing written, the cause in strCause) at the first that
    // cannot be written.
    virtual BOOL WriteSet(std::ostream& out, CString& strCause);
    // The first face with the identifier; none when there is none. Found through an index of
    // the faces, so that a file's many lookups stay linear.
    CHSEAFace* FindFace(int nFaceId);

private:
    std::unordered_map<int, std::pair<int, CHSEAFace*>> m_Index;
};

// An index of a set's children by a number they carry: the number's first child and its position.
template <class TElement>
using ChildIndex = std::unordered_map<int, std::pair<int, TElement*>>;

// Finds the first child of a set that carries the number, through the index. What the index finds
// is checked to be still that child at that position and to carry the number; otherwise, and for
// a number the index does not know, the index is made again from the children.
template <class TElement, class TNumber>
TElement* FindIndexedChild(CMElement& set, ChildIndex<TElement>& index, int nNumber, TNumber number) {
    const auto found = [&]() -> TElement* {
        const auto it = index.find(nNumber);
        if (it == index.end()) return nullptr;
        const auto [nPosition, p] = it->second;
        if (nPosition >= set.GetChildCount() || set.GetChild(nPosition) != p || number(*p) != nNumber) return nullptr;
        return p;
    };
    if (TElement* p = found()) return p;
    index.clear();
    for (int i = 0; i < set.GetChildCount(); ++i)
        if (auto* p = dynamic_cast<TElement*>(set.GetChild(i))) index.emplace(number(*p), std::make_pair(i, p));
    return found();
}
