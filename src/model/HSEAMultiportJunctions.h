// The junctions of the legacy model that stand on nodes of the node set: the line and circle
// junctions with an optional line impedance, and the multipoint line, circle and area junctions
// and the point junction with an optional impedance basis. The two line junctions measure their
// length along their nodes.
//
//     MULTIPORT_LINE_JUNCTION "J1" {                MULTIPORT_MULTIPOINT_LINE_JUNCTION "J2" {
//         NODES_LIST { 3 4 7 }                          NODES_LIST { 3 4 }      (point: NODE 12)
//         LINE_IMPEDANCE "Z" {                          IMPEDANCE "Z" {
//             ANGLE 30                                      BASIS (1,0,0),(0,1,0),(0,0,1)
//             OFFSET ( 0.1 , 0.2 )                          OFFSET (0.5,0,0)
//             REF_SUBSYSTEM "P1"                        }
//         }                                         }
//     }
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/HSEAJunction.h"
#include "model/HSEARarePart.h"

class CNeutralBlockWalk;
template <class T> class TNeutralBlockGrammar;

// ---- the line-impedance family ---------------------------------------------------------------------

class CHSEALineImpedanceJunction : public CHSEAJunction {
    DECLARE_DYNAMIC(CHSEALineImpedanceJunction)
public:
    ~CHSEALineImpedanceJunction() override;

    // The node list, the flag, the impedance name, the angle, offset components 1 and 2 and the
    // reference subsystem.
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    // The reference subsystem; an assignment through the reference renames it.
    virtual CString& GetRefSubsystemName() { return m_strRefSubsystem; }
    virtual void SetRefSubsystemName(const CString& s) { m_strRefSubsystem = s; }
    virtual double GetAngle() const { return m_Impedance.Get().dAngle; }
    virtual void SetAngle(double d) { m_Impedance.Own().dAngle = d; }
    // Components 0 to 2 (the block gives 1 and 2); another index throws std::out_of_range.
    virtual double GetOffset(int i) const { return m_Impedance.Get().offset.at(static_cast<std::size_t>(i)); }
    virtual void SetOffset(int i, double d) { m_Impedance.Own().offset.at(static_cast<std::size_t>(i)) = d; }
    virtual CString& GetLineImpedanceName() { return m_Impedance.Own().strName; }
    virtual void SetLineImpedanceName(const CString& s) { m_Impedance.Own().strName = s; }
    virtual BOOL HasLineImpedance() const { return m_bHasLineImpedance; }
    virtual void SetHasLineImpedance(BOOL b) { m_bHasLineImpedance = b != FALSE; }
    virtual void AddNode(int nNode) { m_Nodes.push_back(nNode); }
    // A 0-based index below the count; another throws std::out_of_range.
    virtual int GetNode(int i) const { return m_Nodes.at(static_cast<std::size_t>(i)); }
    virtual int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }

protected:
    CHSEALineImpedanceJunction(int nType, const char* pszKeyword, LPCTSTR lpszName, CMElement* pParent);
    const std::vector<int>& Nodes() const { return m_Nodes; }

private:
    static const TNeutralBlockGrammar<CHSEALineImpedanceJunction>& Grammar();

    const char* m_pszKeyword;
    std::vector<int> m_Nodes;
    bool m_bHasLineImpedance = false;
    // Most junctions have no line impedance (the flag says whether the block has the part).
    THSEARarePart<SHSEALineImpedance> m_Impedance;
    CString m_strRefSubsystem;
};

class CHSEAMultiportLineJunction : public CHSEALineImpedanceJunction {
    DECLARE_SERIAL(CHSEAMultiportLineJunction)
public:
    CHSEAMultiportLineJunction();
    CHSEAMultiportLineJunction(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAMultiportLineJunction() override;
    // The length along the nodes (see MeasureAlongNodes).
    virtual double GetLength() const;
};

class CHSEAMultiportCircleJunction : public CHSEALineImpedanceJunction {
    DECLARE_SERIAL(CHSEAMultiportCircleJunction)
public:
    CHSEAMultiportCircleJunction();
    CHSEAMultiportCircleJunction(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAMultiportCircleJunction() override;
};

// ---- the basis family --------------------------------------------------------------------------------

class CHSEABasisJunction : public CHSEAJunction {
    DECLARE_DYNAMIC(CHSEABasisJunction)
public:
    ~CHSEABasisJunction() override;

    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    // Indexes 0 to 2; another throws std::out_of_range.
    virtual double GetOffset(int i) const { return m_Offset.at(static_cast<std::size_t>(i)); }
    virtual void SetOffset(int i, double d) { m_Offset.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetBasis(int i, int j) const {
        return m_Basis.at(static_cast<std::size_t>(i)).at(static_cast<std::size_t>(j));
    }
    virtual void SetBasis(int i, int j, double d) {
        m_Basis.at(static_cast<std::size_t>(i)).at(static_cast<std::size_t>(j)) = d;
    }
    virtual CString& GetImpedanceName() { return m_strImpedanceName; }
    virtual void SetImpedanceName(const CString& s) { m_strImpedanceName = s; }
    virtual BOOL HasImpedance() const { return m_bHasImpedance; }
    virtual void SetHasImpedance(BOOL b) { m_bHasImpedance = b != FALSE; }

protected:
    CHSEABasisJunction(int nType, const char* pszKeyword, LPCTSTR lpszName, CMElement* pParent);
    // The flag, the name, the basis row by row and the offset.
    void SerializeImpedance(CArchive& ar);
    // The nodes' part of the block: a node list, or the point junction's one node.
    virtual bool ReadNodes(CNeutralBlockWalk& walk) = 0;
    virtual bool AppendNodes(std::string& out, const std::string& indent) const = 0;

private:
    static const TNeutralBlockGrammar<CHSEABasisJunction>& Grammar();

    const char* m_pszKeyword;
    bool m_bHasImpedance = false;
    CString m_strImpedanceName;
    std::array<std::array<double, 3>, 3> m_Basis{};
    std::array<double, 3> m_Offset{};
};

// The multipoint junctions: a node list and an auxiliary value before the impedance.
class CHSEAMultipointJunction : public CHSEABasisJunction {
    DECLARE_DYNAMIC(CHSEAMultipointJunction)
public:
    ~CHSEAMultipointJunction() override;

    void Serialize(CArchive& ar) override;

    virtual int GetAuxiliaryValue() const { return m_nAuxiliary; }
    virtual void SetAuxiliaryValue(int n) { m_nAuxiliary = n; }
    virtual void AddNode(int nNode) { m_Nodes.push_back(nNode); }
    virtual int GetNode(int i) const { return m_Nodes.at(static_cast<std::size_t>(i)); }
    virtual int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }

protected:
    CHSEAMultipointJunction(int nType, const char* pszKeyword, LPCTSTR lpszName, CMElement* pParent);
    bool ReadNodes(CNeutralBlockWalk& walk) override;
    bool AppendNodes(std::string& out, const std::string& indent) const override;
    const std::vector<int>& Nodes() const { return m_Nodes; }

private:
    std::vector<int> m_Nodes;
    int m_nAuxiliary = 0;
};

class CHSEAMultiportMultipointLineJunction : public CHSEAMultipointJunction {
    DECLARE_SERIAL(CHSEAMultiportMultipointLineJunction)
public:
    CHSEAMultiportMultipointLineJunction();
    CHSEAMultiportMultipointLineJunction(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAMultiportMultipointLineJunction() override;
    virtual double GetLength() const;
};

class CHSEAMultiportMultipointCircleJunction : public CHSEAMultipointJunction {
    DECLARE_SERIAL(CHSEAMultiportMultipointCircleJunction)
public:
    CHSEAMultiportMultipointCircleJunction();
    CHSEAMultiportMultipointCircleJunction(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAMultiportMultipointCircleJunction() override;
};

class CHSEAMultiportMultipointAreaJunction : public CHSEAMultipointJunction {
    DECLARE_SERIAL(CHSEAMultiportMultipointAreaJunction)
public:
    CHSEAMultiportMultipointAreaJunction();
    CHSEAMultiportMultipointAreaJunction(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAMultiportMultipointAreaJunction() override;
};

class CHSEAMultiportPointJunction : public CHSEABasisJunction {
    DECLARE_SERIAL(CHSEAMultiportPointJunction)
public:
    CHSEAMultiportPointJunction();
    CHSEAMultiportPointJunction(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAMultiportPointJunction() override;

    // The node number, then the impedance.
    void Serialize(CArchive& ar) override;

    virtual int GetNode() const { return m_nNode; }
    virtual void SetNode(int n) { m_nNode = n; }

protected:
    bool ReadNodes(CNeutralBlockWalk& walk) override;
    bool AppendNodes(std::string& out, const std::string& indent) const override;

private:
    int m_nNode = -1;
};

// The length along a junction's nodes: the sum of the straight distances between neighbouring
// nodes, found in the node set of the junction's document. 0 without a document or a node set
// (message 7541) and for fewer than two nodes. A pair with a node the set lacks adds nothing;
// each missing node number is reported once (message 8064).
double MeasureAlongNodes(const CHSEAJunction& junction, const std::vector<int>& nodes);
