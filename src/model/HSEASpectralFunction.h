// The spectra of the legacy model: CHSEASpectralFunction holds a SPECTRUM block (one real value
// per frequency band), CHSEAComplexSpectralFunction a COMPLEX_SPECTRUM block (one complex value
// per band). Other blocks name a spectrum by its element name; nothing holds a pointer to one.
//
//     SPECTRUM "Source" {
//     SPECTRUM_TYPE 1
//     SPECTRUM_FORM 0
//     DIMENSIONS ( 1,2,3 )
//     THIRD_OCTAVE_FREQUENCY_DOMAIN {       or OCTAVE_FREQUENCY_DOMAIN, or
//     START_FREQ 100                        CONSTANTBW_FREQUENCY_DOMAIN with BANDWIDTH after
//     END_FREQ 1000                         END_FREQ
//     }
//     0.5                                   one value a band, or ( re , im ) for a complex one;
//     ...                                   values beyond the bands are dropped
//     }
//
// The domain code is 3 for third-octave bands, 1 for octave bands and 2 for constant-bandwidth
// bands. START_FREQ and END_FREQ must be band centres of the domain (of the standard tables,
// exactly), the end not below the start; the bands from the start to the end decide the number
// of values, and a band the block gives no value for holds 0. The archive keeps the band
// frequencies and the values as 32-bit floats.
#pragma once

#include <complex>
#include <ostream>
#include <vector>

#include "model/HSEAModelElement.h"

class CNeutralBlockWalk;
template <class T> class TNeutralBlockGrammar;

// What both kinds of spectrum read before their values.
struct CHSEASpectrumHeader {
    UINT nType = 0;
    UINT nForm = 0;
    double dX = 0.0, dY = 0.0, dZ = 0.0;
    int nDomain = 0;
    double dStart = 0.0;
    double dEnd = 0.0;
    double dBandwidth = 0.0;  // of the constant-bandwidth domain; not archived

    static const TNeutralBlockGrammar<CHSEASpectrumHeader>& Grammar();
    // The centres of the bands from the start to the end frequency of the domain; FALSE with
    // the cause when the header gives none.
    bool Bands(std::vector<double>& centres, CString& strCause) const;
    void Serialize(CArchive& ar);
    // After loading, a constant-bandwidth spectrum takes its bandwidth from its bands.
    void RestoreBandwidth(const std::vector<double>& frequencies);
};

class CHSEASpectralFunction : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEASpectralFunction)
public:
    enum { domainOctave = 1, domainConstantBandwidth = 2, domainThirdOctave = 3 };

    CHSEASpectralFunction();  // for loading and the file reader: kind 63, table type 1
    CHSEASpectralFunction(LPCTSTR lpszName, UINT nCount, CMElement* pParent);
    ~CHSEASpectralFunction() override;

    // The header, then the value count and each band's frequency and value as 32-bit floats.
    void Serialize(CArchive& ar) override;

    // ---- table: "property" and "spectrum" pages --------------------------------------------------
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // Reads the block after its "{" up to its "}"; replaces the bands and values.
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // Appends the block; FALSE (nothing written) with the cause when a value cannot be written.
    virtual BOOL WriteBlock(std::ostream& out, CString& strCause);
    BOOL AppendBlock(std::string& out, CString& strCause) const;

    virtual void SetSpectrumType(UINT n) { m_Header.nType = n; }
    virtual UINT GetSpectrumType() const { return m_Header.nType; }
    virtual void SetSpectrumForm(UINT n) { m_Header.nForm = n; }
    virtual UINT GetSpectrumForm() const { return m_Header.nForm; }
    virtual void SetDimensionX(double d) { m_Header.dX = d; }
    virtual double GetDimensionX() const { return m_Header.dX; }
    virtual void SetDimensionY(double d) { m_Header.dY = d; }
    virtual double GetDimensionY() const { return m_Header.dY; }
    virtual void SetDimensionZ(double d) { m_Header.dZ = d; }
    virtual double GetDimensionZ() const { return m_Header.dZ; }
    virtual void SetFrequencyDomain(int n) { m_Header.nDomain = n; }
    virtual int GetFrequencyDomain() const { return m_Header.nDomain; }
    virtual void SetStartFrequency(double d) { m_Header.dStart = d; }
    virtual double GetStartFrequency() const { return m_Header.dStart; }
    virtual void SetEndFrequency(double d) { m_Header.dEnd = d; }
    virtual double GetEndFrequency() const { return m_Header.dEnd; }
    virtual void SetBandwidth(double d) { m_Header.dBandwidth = d; }
    virtual double GetBandwidth() const { return m_Header.dBandwidth; }

    virtual UINT GetValueCount() const { return static_cast<UINT>(m_Values.size()); }
    // Entry i below the value count.
    virtual double& GetValueAt(UINT i) { return m_Values.at(i); }
    virtual double& GetFrequencyAt(UINT i) { return m_Frequencies.at(i); }

private:
    static const TNeutralBlockGrammar<CHSEASpectralFunction>& Grammar();

    CHSEASpectrumHeader m_Header;
    std::vector<double> m_Frequencies;
    std::vector<double> m_Values;
};

class CHSEAComplexSpectralFunction : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEAComplexSpectralFunction)
public:
    CHSEAComplexSpectralFunction();  // for loading and the file reader: kind 63
    CHSEAComplexSpectralFunction(LPCTSTR lpszName, UINT nCount, CMElement* pParent);
    ~CHSEAComplexSpectralFunction() override;

    // The header, then the value count and each band's frequency, real and imaginary part as
    // 32-bit floats.
    void Serialize(CArchive& ar) override;

    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;

    virtual void SetSpectrumType(UINT n) { m_Header.nType = n; }
    virtual UINT GetSpectrumType() const { return m_Header.nType; }
    virtual void SetSpectrumForm(UINT n) { m_Header.nForm = n; }
    virtual UINT GetSpectrumForm() const { return m_Header.nForm; }
    virtual void SetDimensionX(double d) { m_Header.dX = d; }
    virtual double GetDimensionX() const { return m_Header.dX; }
    virtual void SetDimensionY(double d) { m_Header.dY = d; }
    virtual double GetDimensionY() const { return m_Header.dY; }
    virtual void SetDimensionZ(double d) { m_Header.dZ = d; }
    virtual double GetDimensionZ() const { return m_Header.dZ; }
    virtual void SetFrequencyDomain(int n) { m_Header.nDomain = n; }
    virtual int GetFrequencyDomain() const { return m_Header.nDomain; }
    virtual void SetStartFrequency(double d) { m_Header.dStart = d; }
    virtual double GetStartFrequency() const { return m_Header.dStart; }
    virtual void SetEndFrequency(double d) { m_Header.dEnd = d; }
    virtual double GetEndFrequency() const { return m_Header.dEnd; }
    virtual void SetBandwidth(double d) { m_Header.dBandwidth = d; }
    virtual double GetBandwidth() const { return m_Header.dBandwidth; }

    virtual UINT GetValueCount() const { return static_cast<UINT>(m_Values.size()); }
    virtual std::complex<double>& GetValueAt(UINT i) { return m_Values.at(i); }
    virtual double& GetFrequencyAt(UINT i) { return m_Frequencies.at(i); }

    virtual BOOL WriteBlock(std::ostream& out, CString& strCause);
    BOOL AppendBlock(std::string& out, CString& strCause) const;

private:
    static const TNeutralBlockGrammar<CHSEAComplexSpectralFunction>& Grammar();

    CHSEASpectrumHeader m_Header;
    std::vector<double> m_Frequencies;
    std::vector<std::complex<double>> m_Values;
};
