// The source loads of the legacy model: a diffuse, plane-wave or turbulent-boundary-layer (TBL)
// pressure acting from a fluid, and powers or energies the user gives as spectra for beams,
// plates and acoustic spaces. CHSEASourceLoad holds the load type; CHSEASourceLoadSet, "Source
// Loads", holds the loads under the document. A load names its spectra and its fluid as text and
// looks none of them up.
//
// Each kind describes its block once, as a grammar table that both reads the block and writes
// it back.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "core/MElement.h"
#include "model/HSEAModelElement.h"

template <class T> class TNeutralBlockGrammar;

class CHSEASourceLoad : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEASourceLoad)
public:
    // The load types; the beam power and the diffuse pressure share 3, the acoustic energy and
    // the acoustic power share 5.
    enum {
        typeNone = -1,
        typePlaneWavePressure = 1,
        typeTblPressure = 2,
        typeBeamPower = 3,
        typeDiffusePressure = 3,
        typePlatePower = 4,
        typeAcoustic = 5,
    };

    CHSEASourceLoad();  // for loading: type -1, empty name, no parent
    CHSEASourceLoad(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEASourceLoad() override;

    // The element record and the load type; each kind stores its fields after.
    void Serialize(CArchive& ar) override;
    // A plain load has no block: reads nothing, TRUE.
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    virtual int GetLoadType() const { return m_nType; }

    // Appends the kind's block ("KEYWORD<tab>"name"<tab>{", its lines, "}") in the form the
    // file reader takes back; FALSE with the cause, and nothing appended, for a load of no kind
    // or a value that cannot be written.
    virtual BOOL AppendBlock(std::string& out, CString& strCause) const;
    BOOL WriteBlock(std::ostream& out, CString& strCause) const;

protected:
    // Reads the block with the kind's grammar, and appends the heading and the block.
    template <class T>
    static BOOL ReadWith(const TNeutralBlockGrammar<T>& grammar, CNeutralFileTokenStream& stream, T& load);
    template <class T>
    static BOOL AppendWith(const TNeutralBlockGrammar<T>& grammar, const char* pszKeyword, const T& load,
                           std::string& out, CString& strCause);

    int m_nType = typeNone;
};

class CHSEAPlaneWavePressure : public CHSEASourceLoad {
    DECLARE_SERIAL(CHSEAPlaneWavePressure)
public:
    CHSEAPlaneWavePressure();
    CHSEAPlaneWavePressure(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAPlaneWavePressure() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual double GetAngle() const { return m_dAngle; }
    virtual void SetAngle(double d) { m_dAngle = d; }
    virtual CString& GetPressureSpectrum() { return m_strPressureSpectrum; }
    virtual void SetPressureSpectrum(const CString& s) { m_strPressureSpectrum = s; }
    virtual double GetDecayCoefficient(int i) const { return m_Decay.at(static_cast<std::size_t>(i)); }
    virtual void SetDecayCoefficient(int i, double d) { m_Decay.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetWavenumberCoefficient(int i) const { return m_Wavenumber.at(static_cast<std::size_t>(i)); }
    virtual void SetWavenumberCoefficient(int i, double d) { m_Wavenumber.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetTraceVelocity(int i) const { return m_Trace.at(static_cast<std::size_t>(i)); }
    virtual void SetTraceVelocity(int i, double d) { m_Trace.at(static_cast<std::size_t>(i)) = d; }
    virtual CString& GetFluid() { return m_strFluid; }
    virtual void SetFluid(const CString& s) { m_strFluid = s; }

private:
    static const TNeutralBlockGrammar<CHSEAPlaneWavePressure>& Grammar();
    CString m_strFluid;
    std::array<double, 2> m_Trace{};
    std::array<double, 2> m_Wavenumber{};
    std::array<double, 2> m_Decay{};
    CString m_strPressureSpectrum;
    double m_dAngle = 0.0;
};

class CHSEATblPressure : public CHSEASourceLoad {
    DECLARE_SERIAL(CHSEATblPressure)
public:
    // The spectrum kinds: none given yet, user-defined, calculated.
    enum { spectrumNone = -1, spectrumUserDefined = 0, spectrumCalculated = 1 };

    CHSEATblPressure();
    CHSEATblPressure(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEATblPressure() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual double GetAngle() const { return m_dAngle; }
    virtual void SetAngle(double d) { m_dAngle = d; }
    virtual CString& GetPressureSpectrum() { return m_strPressureSpectrum; }
    virtual void SetPressureSpectrum(const CString& s) { m_strPressureSpectrum = s; }
    virtual double GetDecayCoefficient(int i) const { return m_Decay.at(static_cast<std::size_t>(i)); }
    virtual void SetDecayCoefficient(int i, double d) { m_Decay.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetWavenumberCoefficient(int i) const { return m_Wavenumber.at(static_cast<std::size_t>(i)); }
    virtual void SetWavenumberCoefficient(int i, double d) { m_Wavenumber.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetConvectionFraction() const { return m_dConvectionFraction; }
    virtual void SetConvectionFraction(double d) { m_dConvectionFraction = d; }
    virtual double GetLengthOfDevelopment() const { return m_dLengthOfDevelopment; }
    virtual void SetLengthOfDevelopment(double d) { m_dLengthOfDevelopment = d; }
    virtual double GetFreeSpeed() const { return m_dFreeSpeed; }
    virtual void SetFreeSpeed(double d) { m_dFreeSpeed = d; }
    virtual CString& GetFluid() { return m_strFluid; }
    virtual void SetFluid(const CString& s) { m_strFluid = s; }

    int GetSpectrumKind() const { return m_nSpectrumKind; }
    bool IsSeparated() const { return m_bSeparated; }

private:
    static const TNeutralBlockGrammar<CHSEATblPressure>& Grammar();
    CString m_strFluid;
    double m_dFreeSpeed = 0.0;
    double m_dLengthOfDevelopment = 0.0;
    double m_dConvectionFraction = 0.0;
    std::array<double, 2> m_Wavenumber{};
    std::array<double, 2> m_Decay{};
    int m_nSpectrumKind = spectrumNone;
    bool m_bSeparated = false;
    CString m_strPressureSpectrum;
    double m_dAngle = 0.0;
};

class CHSEABeamPowerUserDefined : public CHSEASourceLoad {
    DECLARE_SERIAL(CHSEABeamPowerUserDefined)
public:
    CHSEABeamPowerUserDefined();
    CHSEABeamPowerUserDefined(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEABeamPowerUserDefined() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual CString& GetTorsionalSpectrum() { return m_strTorsional; }
    virtual void SetTorsionalSpectrum(const CString& s) { m_strTorsional = s; }
    virtual CString& GetFlexYYSpectrum() { return m_strFlexYY; }
    virtual void SetFlexYYSpectrum(const CString& s) { m_strFlexYY = s; }
    virtual CString& GetFlexXXSpectrum() { return m_strFlexXX; }
    virtual void SetFlexXXSpectrum(const CString& s) { m_strFlexXX = s; }
    virtual CString& GetExtensionalSpectrum() { return m_strExtensional; }
    virtual void SetExtensionalSpectrum(const CString& s) { m_strExtensional = s; }

private:
    static const TNeutralBlockGrammar<CHSEABeamPowerUserDefined>& Grammar();
    CString m_strExtensional;
    CString m_strFlexXX;
    CString m_strFlexYY;
    CString m_strTorsional;
};

class CHSEADiffusePressure : public CHSEASourceLoad {
    DECLARE_SERIAL(CHSEADiffusePressure)
public:
    CHSEADiffusePressure();
    CHSEADiffusePressure(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEADiffusePressure() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual CString& GetPressureSpectrum() { return m_strPressureSpectrum; }
    virtual void SetPressureSpectrum(const CString& s) { m_strPressureSpectrum = s; }
    virtual CString& GetFluid() { return m_strFluid; }
    virtual void SetFluid(const CString& s) { m_strFluid = s; }

private:
    static const TNeutralBlockGrammar<CHSEADiffusePressure>& Grammar();
    CString m_strFluid;
    CString m_strPressureSpectrum;
};

class CHSEAPlatePowerUserDefined : public CHSEASourceLoad {
    DECLARE_SERIAL(CHSEAPlatePowerUserDefined)
public:
    CHSEAPlatePowerUserDefined();
    CHSEAPlatePowerUserDefined(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAPlatePowerUserDefined() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual CString& GetShearSpectrum() { return m_strShear; }
    virtual void SetShearSpectrum(const CString& s) { m_strShear = s; }
    virtual CString& GetExtensionalSpectrum() { return m_strExtensional; }
    virtual void SetExtensionalSpectrum(const CString& s) { m_strExtensional = s; }
    virtual CString& GetFlexuralSpectrum() { return m_strFlexural; }
    virtual void SetFlexuralSpectrum(const CString& s) { m_strFlexural = s; }

private:
    static const TNeutralBlockGrammar<CHSEAPlatePowerUserDefined>& Grammar();
    CString m_strFlexural;
    CString m_strExtensional;
    CString m_strShear;
};

// The acoustic energy and the acoustic power: one spectrum name each.
class CHSEAAcousticUserDefined : public CHSEASourceLoad {
    DECLARE_DYNAMIC(CHSEAAcousticUserDefined)
public:
    ~CHSEAAcousticUserDefined() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual CString& GetSpectrum() { return m_strSpectrum; }
    virtual void SetSpectrum(const CString& s) { m_strSpectrum = s; }

protected:
    CHSEAAcousticUserDefined(const char* pszKeyword, LPCTSTR lpszName, CMElement* pParent);

private:
    static const TNeutralBlockGrammar<CHSEAAcousticUserDefined>& Grammar();
    const char* m_pszKeyword;
    CString m_strSpectrum;
};

class CHSEAAcousticEnergyUserDefined : public CHSEAAcousticUserDefined {
    DECLARE_SERIAL(CHSEAAcousticEnergyUserDefined)
public:
    CHSEAAcousticEnergyUserDefined();
    CHSEAAcousticEnergyUserDefined(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAAcousticEnergyUserDefined() override;
};

class CHSEAAcousticPowerUserDefined : public CHSEAAcousticUserDefined {
    DECLARE_SERIAL(CHSEAAcousticPowerUserDefined)
public:
    CHSEAAcousticPowerUserDefined();
    CHSEAAcousticPowerUserDefined(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAAcousticPowerUserDefined() override;
};

// ---- the set ----------------------------------------------------------------------------------------
class CHSEASourceLoadSet : public CMElement {
    DECLARE_SERIAL(CHSEASourceLoadSet)
public:
    CHSEASourceLoadSet();  // for loading: no parent
    explicit CHSEASourceLoadSet(CMElement* pParent);
    ~CHSEASourceLoadSet() override;

    void Serialize(CArchive& ar) override;
    // The file reader reads the load blocks itself: reads nothing, TRUE.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // "# Source Loads", each load's block and an empty line; FALSE (nothing written, the cause
    // naming the load) at the first that cannot be written.
    BOOL WriteSet(std::ostream& out, CString& strCause);
};
