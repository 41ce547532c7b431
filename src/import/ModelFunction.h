// Spectral functions of the imported model and their set "Spectral Functions": spectra defined by
// name with one value per frequency band of their own domain (input powers, loss factors, the CLF
// spectra of user-defined junctions). Real spectra hold doubles, complex spectra pairs.
#pragma once

#include <complex>
#include <vector>

#include "core/ElementKinds.h"
#include "import/ModelElement.h"

class CNeutralTokenList;
class COctaveManager;
class CStdioFile;

class CModelFunction : public CModelElement {
    DECLARE_SERIAL(CModelFunction)
public:
    enum { nKind = kKindModelSpectrum };
    CModelFunction();  // for the archive
    CModelFunction(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CModelFunction() override;

    int GetDomain() const { return m_nDomain; }
    double GetStartFrequency() const { return m_dStart; }
    double GetEndFrequency() const { return m_dEnd; }
    double GetBandwidth() const { return m_dBandwidth; }
    // The function's own bands; null before a domain was set.
    COctaveManager* GetOctaveManager() const { return m_pBands; }
    int GetBandCount() const;

    // Stores the domain and rebuilds the bands from it (the values become zeros, one per band).
    // FALSE for a constant-bandwidth domain whose values cannot give bands.
    virtual BOOL SetFrequencyDomain(int nDomain, double dStart, double dEnd, double dBandwidth);
    // Writes the function's neutral block; the base writes nothing.
    virtual BOOL WriteNeutralBlock(CStdioFile& file);

    CString GetPageText(int nPage) override;
    int GetTableRowCount(int nPage) override;
    int GetPageCount() override;
    // The element part, type, form, the three dimensions and the domain (32-bit each), start,
    // end and bandwidth; loading rebuilds the bands.
    void Serialize(CArchive& ar) override;

    int m_nSpectrumType = 0;
    int m_nSpectrumForm = 0;
    int m_nDimensions[3] = {0, 0, 0};

protected:
    // The lines of a block after its first line, up to its second "}" line: the header
    // keywords set the fields and the domain, each other line goes to the handler. FALSE when the
    // lines end first, the domain gives no bands, or a value does not fit its field (the handler
    // gives FALSE for one of its own).
    template <class Fn>
    BOOL ReadBlock(CHSEAStringList& lines, Fn handleValueLine);
    // Whether a line handed to the handler is no line of values, or one of nValues values; FALSE
    // with the line in the read fault for a line of values that holds another number.
    BOOL ValueLineHolds(const CHSEAStringList& lines, const CNeutralTokenList& tokens, int nValues);
    // The read fault of a block (begun on line nStart) that closed with fewer values than bands.
    BOOL TooFewValues(const CHSEAStringList& lines, UINT nStart, std::size_t nRead);
    // Resizes the values to the band count (zeros).
    virtual void ResizeValues() {}
    // The header lines of the neutral block, up to the "}" of the frequency part.
    BOOL WriteNeutralHeader(CStdioFile& file, LPCTSTR lpszKeyword);
    CString FormatValue(double d, int nPrecision) const;

    int m_nDomain = -1;
    double m_dStart = 0.0;
    double m_dEnd = 0.0;
    double m_dBandwidth = 0.0;
    COctaveManager* m_pBands = nullptr;  // owns one reference
};

class CModelSpectrum : public CModelFunction {
    DECLARE_SERIAL(CModelSpectrum)
public:
    CModelSpectrum();
    CModelSpectrum(LPCTSTR lpszName, CMElement* pParent, int nID = nKind);

    const std::vector<double>& GetValues() const { return m_values; }
    std::vector<double>& GetValues() { return m_values; }

    // A "SPECTRUM" block: one value line (a single number) per band at least; extra values are
    // ignored, too few fail the read.
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    BOOL WriteNeutralBlock(CStdioFile& file) override;
    // A "RealSpectrum" element with one "Real" per band.
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableColCount(int nPage) override;
    // Schema 2: one double per band. Schema 1 stored none for the constant-bandwidth domain.
    void Serialize(CArchive& ar) override;

protected:
    void ResizeValues() override { m_values.assign(static_cast<std::size_t>(GetBandCount()), 0.0); }
    std::vector<double> m_values;
};

class CModelComplexSpectrum : public CModelFunction {
    DECLARE_SERIAL(CModelComplexSpectrum)
public:
    CModelComplexSpectrum();
    CModelComplexSpectrum(LPCTSTR lpszName, CMElement* pParent, int nID = nKind);

    const std::vector<std::complex<double>>& GetValues() const { return m_values; }
    std::vector<std::complex<double>>& GetValues() { return m_values; }

    // A "COMPLEX_SPECTRUM" block: value lines of two numbers, real and imaginary part.
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    BOOL WriteNeutralBlock(CStdioFile& file) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableColCount(int nPage) override;
    void Serialize(CArchive& ar) override;

protected:
    void ResizeValues() override { m_values.assign(static_cast<std::size_t>(GetBandCount()), {}); }
    std::vector<std::complex<double>> m_values;
};

class CModelFunctionSet : public CMElement {
    DECLARE_SERIAL(CModelFunctionSet)
public:
    enum { nKind = kKindModelFunctionSet };
    explicit CModelFunctionSet(CMElement* pModel = nullptr);
    ~CModelFunctionSet() override;

    // Every "SPECTRUM" and "COMPLEX_SPECTRUM" block; one that cannot be read gives message 8062.
    // A value that does not fit its field fails it too, with the line and the field in *pFault.
    BOOL ReadNeutral(CHSEAStringList& lines, CString* pFault = nullptr);
    // The blocks of the real, then of the complex spectra, each group under its comment line.
    BOOL WriteNeutral(CStdioFile& file);
    // "SpectralFunctions" with the real spectra; reading takes the first such element.
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL ReadXml(CTvXMLDoc* pDoc);
    void Serialize(CArchive& ar) override;
};

// The neutral keyword of a domain ("THIRD_OCTAVE_FREQUENCY_DOMAIN" ...); empty for others.
const char* NeutralDomainKeyword(int nDomain);
// The domain of a neutral keyword; -1 for other texts.
int NeutralDomainFromKeyword(std::string_view keyword);
