// The beam subsystem of the legacy model (BEAM block): its chain of nodes, its orientation, its
// cross section, a nonstructural mass and, per wave field (FLEXXX, FLEXYY, EXTEN, TORS), a
// damping spectrum, a modal flag and, from version 2.1 on, a wave-field flag and three names.
//
//     BEAM "B1" {
//     NODES_LIST { 3 4 5 }
//     ORIENTED_AXIS "Y"                X, Y or Z
//     ORIENTING_NODE_ID 7
//     XSECTION "I-beam"
//     [NONSTRUCTURAL_MASS 1,2,3,4,5,6]
//     DAMPING_FLEXXX "D" ... DAMPING_TORS "D"
//     MODAL_FLEXXX kfalse ... MODAL_TORS kfalse
//     [BEAM_FLEXXX ktrue ... BEAM_TORS_UD_MD "n"]   format variant 2 only
//     }
#pragma once

#include <array>
#include <vector>

#include "model/HSEASubsystem.h"

template <class T> class TNeutralBlockGrammar;

class CHSEABeam : public CHSEASubsystem {
    DECLARE_SERIAL(CHSEABeam)
public:
    enum { waveFlexXX, waveFlexYY, waveExten, waveTors, waveCount };

    CHSEABeam();
    CHSEABeam(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEABeam() override;

    // The nodes, axis, orienting node, cross-section and damping names, modal flags and the six
    // nonstructural masses.
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual void AddNode(int n) { m_Nodes.push_back(n); }
    virtual int GetNode(int i) const { return m_Nodes.at(static_cast<std::size_t>(i)); }
    virtual int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    // The list written as NONSTRUCTURAL_MASS, filled only here; while it is empty the writer
    // writes the six values a block or an archive gave.
    virtual void AddNonstructuralMass(double d) { m_NonstructuralMassList.push_back(d); }
    virtual double GetNonstructuralMass(int i) const { return m_NonstructuralMassList.at(static_cast<std::size_t>(i)); }
    virtual int GetNonstructuralMassCount() const { return static_cast<int>(m_NonstructuralMassList.size()); }
    virtual int GetOrientedAxis() const { return m_nOrientedAxis; }
    virtual void SetOrientedAxis(int n) { m_nOrientedAxis = n; }
    virtual UINT GetOrientingNodeId() const { return m_nOrientingNode; }
    virtual void SetOrientingNodeId(UINT n) { m_nOrientingNode = n; }
    virtual CString& GetXSection() { return m_strXSection; }
    virtual void SetXSection(const CString& s) { m_strXSection = s; }

    // Per wave field (waveFlexXX ... waveTors).
    CString& GetDamping(int nWave) { return m_Waves.at(static_cast<std::size_t>(nWave)).strDamping; }
    bool GetModal(int nWave) const { return m_Waves.at(static_cast<std::size_t>(nWave)).bModal; }
    void SetModal(int nWave, bool b) { m_Waves.at(static_cast<std::size_t>(nWave)).bModal = b; }
    bool GetWaveField(int nWave) const { return m_Waves.at(static_cast<std::size_t>(nWave)).bWaveField; }
    void SetWaveField(int nWave, bool b) { m_Waves.at(static_cast<std::size_t>(nWave)).bWaveField = b; }
    CString& GetWaveXSEAName(int nWave) { return m_Waves.at(static_cast<std::size_t>(nWave)).strXSEAName; }
    CString& GetWaveUDMass(int nWave) { return m_Waves.at(static_cast<std::size_t>(nWave)).strUDMass; }
    CString& GetWaveUDModalDensity(int nWave) { return m_Waves.at(static_cast<std::size_t>(nWave)).strUDModalDensity; }
    // The six values NONSTRUCTURAL_MASS gave (and the archive keeps).
    double GetStoredNonstructuralMass(int i) const { return m_NonstructuralMass.at(static_cast<std::size_t>(i)); }

    virtual CString& GetDampingFlexXX() { return GetDamping(waveFlexXX); }
    virtual void SetDampingFlexXX(const CString& s) { GetDamping(waveFlexXX) = s; }
    virtual CString& GetDampingFlexYY() { return GetDamping(waveFlexYY); }
    virtual void SetDampingFlexYY(const CString& s) { GetDamping(waveFlexYY) = s; }
    virtual CString& GetDampingExten() { return GetDamping(waveExten); }
    virtual void SetDampingExten(const CString& s) { GetDamping(waveExten) = s; }
    virtual CString& GetDampingTors() { return GetDamping(waveTors); }
    virtual void SetDampingTors(const CString& s) { GetDamping(waveTors) = s; }
    virtual BOOL GetModalFlexXX() const { return GetModal(waveFlexXX); }
    virtual void SetModalFlexXX(BOOL b) { SetModal(waveFlexXX, b != FALSE); }
    virtual BOOL GetModalFlexYY() const { return GetModal(waveFlexYY); }
    virtual void SetModalFlexYY(BOOL b) { SetModal(waveFlexYY, b != FALSE); }
    virtual BOOL GetModalExten() const { return GetModal(waveExten); }
    virtual void SetModalExten(BOOL b) { SetModal(waveExten, b != FALSE); }
    virtual BOOL GetModalTors() const { return GetModal(waveTors); }
    virtual void SetModalTors(BOOL b) { SetModal(waveTors, b != FALSE); }
    virtual BOOL GetBeamFlexXX() const { return GetWaveField(waveFlexXX); }
    virtual void SetBeamFlexXX(BOOL b) { SetWaveField(waveFlexXX, b != FALSE); }
    virtual BOOL GetBeamFlexYY() const { return GetWaveField(waveFlexYY); }
    virtual void SetBeamFlexYY(BOOL b) { SetWaveField(waveFlexYY, b != FALSE); }
    virtual BOOL GetBeamExten() const { return GetWaveField(waveExten); }
    virtual void SetBeamExten(BOOL b) { SetWaveField(waveExten, b != FALSE); }
    virtual BOOL GetBeamTors() const { return GetWaveField(waveTors); }
    virtual void SetBeamTors(BOOL b) { SetWaveField(waveTors, b != FALSE); }
    virtual CString& GetXSEANameFlexXX() { return GetWaveXSEAName(waveFlexXX); }
    virtual void SetXSEANameFlexXX(const CString& s) { GetWaveXSEAName(waveFlexXX) = s; }
    virtual CString& GetXSEANameFlexYY() { return GetWaveXSEAName(waveFlexYY); }
    virtual void SetXSEANameFlexYY(const CString& s) { GetWaveXSEAName(waveFlexYY) = s; }
    virtual CString& GetXSEANameExten() { return GetWaveXSEAName(waveExten); }
    virtual void SetXSEANameExten(const CString& s) { GetWaveXSEAName(waveExten) = s; }
    virtual CString& GetXSEANameTors() { return GetWaveXSEAName(waveTors); }
    virtual void SetXSEANameTors(const CString& s) { GetWaveXSEAName(waveTors) = s; }
    virtual CString& GetUDMassFlexXX() { return GetWaveUDMass(waveFlexXX); }
    virtual void SetUDMassFlexXX(const CString& s) { GetWaveUDMass(waveFlexXX) = s; }
    virtual CString& GetUDMassFlexYY() { return GetWaveUDMass(waveFlexYY); }
    virtual void SetUDMassFlexYY(const CString& s) { GetWaveUDMass(waveFlexYY) = s; }
    virtual CString& GetUDMassExten() { return GetWaveUDMass(waveExten); }
    virtual void SetUDMassExten(const CString& s) { GetWaveUDMass(waveExten) = s; }
    virtual CString& GetUDMassTors() { return GetWaveUDMass(waveTors); }
    virtual void SetUDMassTors(const CString& s) { GetWaveUDMass(waveTors) = s; }
    virtual CString& GetUDModalDensityFlexXX() { return GetWaveUDModalDensity(waveFlexXX); }
    virtual void SetUDModalDensityFlexXX(const CString& s) { GetWaveUDModalDensity(waveFlexXX) = s; }
    virtual CString& GetUDModalDensityFlexYY() { return GetWaveUDModalDensity(waveFlexYY); }
    virtual void SetUDModalDensityFlexYY(const CString& s) { GetWaveUDModalDensity(waveFlexYY) = s; }
    virtual CString& GetUDModalDensityExten() { return GetWaveUDModalDensity(waveExten); }
    virtual void SetUDModalDensityExten(const CString& s) { GetWaveUDModalDensity(waveExten) = s; }
    virtual CString& GetUDModalDensityTors() { return GetWaveUDModalDensity(waveTors); }
    virtual void SetUDModalDensityTors(const CString& s) { GetWaveUDModalDensity(waveTors) = s; }

    // One wave field's values.
    struct CWave {
        CString strDamping;
        bool bModal = false;
        bool bWaveField = true;
        CString strXSEAName;
        CString strUDMass;
        CString strUDModalDensity;
    };

private:
    static const TNeutralBlockGrammar<CHSEABeam>& Grammar();

    std::vector<int> m_Nodes;
    int m_nOrientedAxis = -1;
    UINT m_nOrientingNode = 0;
    CString m_strXSection;
    std::array<double, 6> m_NonstructuralMass{};
    std::vector<double> m_NonstructuralMassList;
    std::array<CWave, waveCount> m_Waves;
};
