// The cavity subsystem of the legacy model (CAVITY block), bounded either by face records
// (FACES_LIST: format variants 1 and 2) or by shells, neighbouring cavities and loops of nodes
// with their trims (SHELLS_LIST, CAVITIES_LIST, LOOPS_LIST: variant 0).
//
//     CAVITY "C1" {
//     SHELLS_LIST { "P1" "P2" }            or FACES_LIST { 4 5 }
//     CAVITIES_LIST { "C2" 3 }
//     LOOPS_LIST { LOOP { NODES_LIST { 1 2 3 } TRIM_POSITIVE "T1" TRIM_NEGATIVE "T2" } }
//     FLUID "Air"
//     [FORCE_ALL_FACES_DIRECTION "..."]    variants 1 and 2; may come more than once
//     DAMPING_METHOD CALCULATED            UNKNOWN, USER_DEFINED_DAMPING,
//                                          USER_DEFINED_ABSORPTION or CALCULATED
//     DAMPING_SPECTRUM "D"
//     [OVERRIDE_VOLUME kfalse ... FACE_ABSORPTION_SPECTRUM "A"
//      [INCLUDE_IN_PBE ktrue XSEA_NAME "" UD_VOLUME "" UD_MODALDENSITY ""]]   variants 1 and 2
//     }
#pragma once

#include <memory>
#include <vector>

#include "model/HSEASubsystem.h"

template <class T> class TNeutralBlockGrammar;

// One loop of a cavity: its nodes and the trims on its two sides.
class CHSEACavityLoop : public CObject {
    DECLARE_SERIAL(CHSEACavityLoop)
public:
    CHSEACavityLoop();
    ~CHSEACavityLoop() override;

    // The node count and identifiers, the positive and the negative trim.
    void Serialize(CArchive& ar) override;
    static const TNeutralBlockGrammar<CHSEACavityLoop>& Grammar();

    virtual CString& GetTrimPositive() { return m_strTrimPositive; }
    virtual void SetTrimPositive(const CString& s) { m_strTrimPositive = s; }
    virtual CString& GetTrimNegative() { return m_strTrimNegative; }
    virtual void SetTrimNegative(const CString& s) { m_strTrimNegative = s; }
    virtual void AddNode(int n) { m_Nodes.push_back(n); }
    virtual int GetNode(int i) const { return m_Nodes.at(static_cast<std::size_t>(i)); }
    virtual int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }

private:
    std::vector<int> m_Nodes;
    CString m_strTrimPositive;
    CString m_strTrimNegative;
};

class CHSEACavity : public CHSEASubsystem {
    DECLARE_SERIAL(CHSEACavity)
public:
    enum { dampingUnknown = -1, dampingUserDefined = 0, dampingUserDefinedAbsorption = 1, dampingCalculated = 2 };

    CHSEACavity();
    CHSEACavity(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEACavity() override;

    // The mode and its lists, fluid, damping method and spectrum, volume and surface area (read
    // from schema 2 on).
    void Serialize(CArchive& ar) override;
    // "Properties", "Shells List" and "Cavities List".
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    double GetVolume() override { return m_dVolume; }
    // Faces mode for variants 1 and 2, shells mode for variant 0.
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual void SetCavitySurfaceArea(double d) { m_dSurfaceArea = d; }
    virtual void SetVolume(double d) { m_dVolume = d; }
    virtual CString& GetDampingSpectrum() { return m_strDampingSpectrum; }
    virtual void SetDampingSpectrum(const CString& s) { m_strDampingSpectrum = s; }
    virtual int GetDampingMethod() const { return m_nDampingMethod; }
    virtual void SetDampingMethod(int n) { m_nDampingMethod = n; }
    virtual CString& GetFluid() { return m_strFluid; }
    virtual void SetFluid(const CString& s) { m_strFluid = s; }
    // Takes the loop over.
    virtual void AddLoop(CHSEACavityLoop* pLoop) { m_Loops.emplace_back(pLoop); }
    virtual CHSEACavityLoop* GetLoop(int i) const { return m_Loops.at(static_cast<std::size_t>(i)).get(); }
    virtual int GetLoopCount() const { return static_cast<int>(m_Loops.size()); }
    virtual void AddCavityNumber(int n) { m_CavityNumbers.push_back(n); }
    virtual int GetCavityNumber(int i) const { return m_CavityNumbers.at(static_cast<std::size_t>(i)); }
    virtual int GetCavityNumberCount() const { return static_cast<int>(m_CavityNumbers.size()); }
    virtual void AddCavityName(const CString& s) { m_CavityNames.push_back(s); }
    virtual CString GetCavityName(int i) const { return m_CavityNames.at(static_cast<std::size_t>(i)); }
    virtual int GetCavityCount() const { return static_cast<int>(m_CavityNames.size()); }
    virtual void AddShell(const CString& s) { m_Shells.push_back(s); }
    virtual CString GetShell(int i) const { return m_Shells.at(static_cast<std::size_t>(i)); }
    virtual int GetShellCount() const { return static_cast<int>(m_Shells.size()); }
    virtual void AddFace(int n) { m_Faces.push_back(n); }
    virtual int GetFace(int i) const { return m_Faces.at(static_cast<std::size_t>(i)); }
    virtual int GetFaceCount() const { return static_cast<int>(m_Faces.size()); }
    virtual void SetFacesMode(BOOL b) { m_bFacesMode = b != FALSE; }
    virtual BOOL GetFacesMode() const { return m_bFacesMode; }
    virtual CString& GetForceAllFacesDirection() { return m_strForceAllFacesDirection; }
    virtual void SetForceAllFacesDirection(const CString& s) { m_strForceAllFacesDirection = s; }
    virtual CString& GetFaceAbsorptionSpectrum() { return m_strFaceAbsorptionSpectrum; }
    virtual void SetFaceAbsorptionSpectrum(const CString& s) { m_strFaceAbsorptionSpectrum = s; }

private:
    static const TNeutralBlockGrammar<CHSEACavity>& Grammar();

    bool m_bFacesMode = false;
    std::vector<int> m_Faces;
    std::vector<CString> m_Shells;
    std::vector<CString> m_CavityNames;
    std::vector<int> m_CavityNumbers;
    std::vector<std::unique_ptr<CHSEACavityLoop>> m_Loops;
    CString m_strFluid;
    int m_nDampingMethod = dampingUnknown;
    CString m_strDampingSpectrum;
    CString m_strForceAllFacesDirection;
    CString m_strFaceAbsorptionSpectrum;
};
