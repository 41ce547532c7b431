// The duct and the semi-infinite fluid subsystems of the legacy model.
//
//     DUCT "D" {                           SEMI_INFINITE_FLUID "S" {
//     NODES_LIST { 1 2 }                   FLUID "Air"
//     XSECTION "X" FLUID "Air" DAMPING "DD" NODE 12
//     [OVERRIDE_VOLUME kfalse ... PERIMETER 1   }
//      [INCLUDE_IN_PBE ktrue XSEA_NAME "" UD_VOLUME "" UD_MODALDENSITY ""]]   variants 1 and 2
//     }
#pragma once

#include <vector>

#include "model/HSEASubsystem.h"

// A declaration is enough here, since the classes only return references to grammars; the full
// template is needed just where the tables are built.
template <class T> class TNeutralBlockGrammar;

// A duct refers to its cross-section, fluid and damping by name and to its nodes by number;
// nothing in this class resolves or checks them. The volume, surface area and perimeter with their
// override flags live in the base class.
class CHSEADuct : public CHSEASubsystem {
    DECLARE_SERIAL(CHSEADuct)
public:
    CHSEADuct();
    CHSEADuct(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEADuct() override;

    // The nodes, the cross-section, fluid and damping names and the volume.
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    double GetVolume() override { return m_dVolume; }
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    // Leaves the flag m_bOverrideVolume as it is; a caller that wants the flag changed must do so
    // separately.
    virtual void SetVolume(double d) { m_dVolume = d; }
    // Hands out the member itself, so writing through the reference changes the duct without a
    // call to the setter. The fluid and cross-section getters do the same.
    virtual CString& GetDamping() { return m_strDamping; }
    virtual void SetDamping(const CString& s) { m_strDamping = s; }
    virtual CString& GetFluid() { return m_strFluid; }
    virtual void SetFluid(const CString& s) { m_strFluid = s; }
    virtual CString& GetXSection() { return m_strXSection; }
    virtual void SetXSection(const CString& s) { m_strXSection = s; }
    virtual void AddNode(int n) { m_Nodes.push_back(n); }
    // An index outside the list throws std::out_of_range; a negative one becomes a huge unsigned
    // value and throws as well.
    virtual int GetNode(int i) const { return m_Nodes.at(static_cast<std::size_t>(i)); }
    virtual int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }

private:
    static const TNeutralBlockGrammar<CHSEADuct>& Grammar();
    // Kept in the order read or added, duplicates included.
    std::vector<int> m_Nodes;
    CString m_strXSection;
    CString m_strFluid;
    CString m_strDamping;
};

class CHSEASemiInfiniteFluid : public CHSEASubsystem {
    DECLARE_SERIAL(CHSEASemiInfiniteFluid)
public:
    CHSEASemiInfiniteFluid();
    CHSEASemiInfiniteFluid(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEASemiInfiniteFluid() override;

    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual int GetNode() const { return m_nNode; }
    virtual void SetNode(int n) { m_nNode = n; }
    virtual CString& GetFluid() { return m_strFluid; }
    virtual void SetFluid(const CString& s) { m_strFluid = s; }

private:
    static const TNeutralBlockGrammar<CHSEASemiInfiniteFluid>& Grammar();
    CString m_strFluid;
    // Zero until a block, an archive or SetNode gives a value.
    int m_nNode = 0;
};
