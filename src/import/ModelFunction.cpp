/*
 * Reads spectral functions from the neutral file, writes them back, archives them and supplies
 * their table cells. The set looks for block starts, creates the matching spectrum class and lets
 * it read its own block; the shared reader takes the header fields and hands other lines to that
 * class. SetFrequencyDomain builds the bands and sizes the values to them, both at the end of a
 * block and during loading. From then on a value's index is its band's index, which the table and
 * the archive code rely on.
 */
#include "import/ModelFunction.h"

#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/StringList.h"
#include "import/ImportMessage.h"
#include "import/ModelBands.h"
#include "import/NeutralFile.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

IMPLEMENT_SERIAL(CModelFunction, CModelElement, VERSIONABLE_SCHEMA | 1)
// Schema 2 stores the values of constant-bandwidth spectra, which now have bands.
IMPLEMENT_SERIAL(CModelSpectrum, CModelFunction, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelComplexSpectrum, CModelFunction, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelFunctionSet, CMElement, VERSIONABLE_SCHEMA | 1)

const char* NeutralDomainKeyword(int nDomain) {
    switch (nDomain) {
    case 0: return "THIRD_OCTAVE_FREQUENCY_DOMAIN";
    case 1: return "OCTAVE_FREQUENCY_DOMAIN";
    case 2: return "CONSTANTBW_FREQUENCY_DOMAIN";
    // Empty, not null, since WriteNeutralHeader passes the result to %s whatever the domain is.
    default: return "";
    }
}

int NeutralDomainFromKeyword(std::string_view keyword) {
    // Searches the keywords that the writer uses, so reading and writing cannot drift apart.
    for (int nDomain = 0; nDomain <= 2; nDomain++)
        if (keyword == NeutralDomainKeyword(nDomain)) return nDomain;
    return -1;
}

namespace {

// How many values a stored spectrum holds: every band from schema 2 on; schema 1 had none for
// the constant-bandwidth domain, whose bands were empty then.
int StoredValueCount(UINT nSchema, int nDomain, int nBands) {
    // A schema of -1 counts as the current one. For schema 1 the 0 keeps the loader from reading
    // bytes that belong to whatever follows, although the domain has bands now.
    if (nSchema != static_cast<UINT>(-1) && nSchema < 2 && nDomain == 2) return 0;
    return nBands;
}

void WriteLine(CStdioFile& file, const CString& strLine) { file.WriteString(strLine + "\n"); }

}  // namespace

// ---- CModelFunction -----------------------------------------------------------------------------

CModelFunction::CModelFunction() { SetTableDataType(typeSpectrum); }

CModelFunction::CModelFunction(LPCTSTR lpszName, CMElement* pParent, int nID) : CModelElement(lpszName, pParent, nID) {
    SetTableDataType(typeSpectrum);
}

CModelFunction::~CModelFunction() { SafeExternalRelease(m_pBands); }

// Without bands the count is 0, so the table shrinks to its heading row.
int CModelFunction::GetBandCount() const { return m_pBands ? m_pBands->GetCount() : 0; }

// The parameters are kept even when they give no bands, and the result then tells the caller. The
// values are resized last, once the new bands are in place, because the cell and archive code
// index them by band.
BOOL CModelFunction::SetFrequencyDomain(int nDomain, double dStart, double dEnd, double dBandwidth) {
    m_nDomain = nDomain;
    m_dStart = dStart;
    m_dEnd = dEnd;
    m_dBandwidth = dBandwidth;
    SafeExternalRelease(m_pBands);
    BOOL bOk = TRUE;
    m_pBands = CreateModelBands(nDomain, dStart, dEnd, dBandwidth, &bOk);
    ClearUndoRecords();
    ResizeValues();
    return bOk;
}

BOOL CModelFunction::WriteNeutralBlock(CStdioFile& /*file*/) { return FALSE; }

// Reads the part of a block that both spectrum classes share. Lines that match no header field go
// to handleValueLine, and its false ends the read. The bands are made at the last closing brace,
// so the handler runs before the band count is known and has to collect its values aside.
template <class Fn>
BOOL CModelFunction::ReadBlock(CHSEAStringList& lines, Fn handleValueLine) {
    SafeExternalRelease(m_pBands);
    m_pBands = nullptr;
    ResizeValues();
    // Reset so that a field missing from the block cannot keep its value from an earlier read.
    // Spectrum type, form and dimensions are not reset and keep theirs.
    m_nDomain = -1;
    m_dStart = m_dEnd = m_dBandwidth = 0.0;
    const UINT nStart = lines.GetPosition();
    // Counts the closing braces still to come, and opening ones are not counted. The first "}"
    // ends the domain block (2 to 1), the value lines follow, and the second ends the function's
    // block (1 to 0).
    int nDepth = 2;
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        const std::string_view first = tokens.First();
        int nDomain;
        if (first == "}") {
            // The result is that of the band creation, so a block with sound syntax can still fail
            // over its frequency range.
            if (--nDepth == 0) return SetFrequencyDomain(m_nDomain, m_dStart, m_dEnd, m_dBandwidth);
        } else if (first == "SPECTRUM_TYPE") {
            if (!NeutralReadIntegerValues(lines, tokens, &m_nSpectrumType, 1, m_strReadFault)) return FALSE;
        } else if (first == "SPECTRUM_FORM") {
            if (!NeutralReadIntegerValues(lines, tokens, &m_nSpectrumForm, 1, m_strReadFault)) return FALSE;
        } else if (first == "DIMENSIONS") {
            if (!NeutralReadIntegerValues(lines, tokens, m_nDimensions, 3, m_strReadFault)) return FALSE;
        } else if ((nDomain = NeutralDomainFromKeyword(first)) >= 0) {
            m_nDomain = nDomain;
        } else if (first == "START_FREQ" || first == "END_FREQ" || first == "BANDWIDTH") {
            // Binds the member that the keyword names, so one read call serves all three fields.
            double& dValue = first == "START_FREQ" ? m_dStart : first == "END_FREQ" ? m_dEnd : m_dBandwidth;
            if (!NeutralReadRealValues(lines, tokens, &dValue, 1, m_strReadFault)) return FALSE;
        } else if (!handleValueLine(tokens)) {
            return FALSE;
        }
    }
    return NeutralBlockNotClosed(lines, nStart, m_strReadFault);
}

// TRUE means "no fault", not "values found", so the handlers test the token count again. With
// nValues 1, "3.5" passes, "3.5 4.0" is a fault, and "some text" passes here and is then skipped
// by the handler.
BOOL CModelFunction::ValueLineHolds(const CHSEAStringList& lines, const CNeutralTokenList& tokens, int nValues) {
    // A line of other words (a comment, a keyword of no field) is passed over; one that begins
    // with a number is a line of values and must hold the band's values, no more, no fewer.
    double d = 0.0;
    if (tokens.GetCount() == nValues || !NeutralParseDouble(tokens.First(), d)) return TRUE;
    return NeutralValueCountFault(lines, "a value line", tokens.GetCount(), nValues, m_strReadFault);
}

BOOL CModelFunction::TooFewValues(const CHSEAStringList& lines, UINT nStart, std::size_t nRead) {
    // The title is a temporary that lives until the end of this statement, so its pointer stays
    // valid during the call.
    m_strReadFault.Format("line %u: %s holds %zu value%s for its %d bands", nStart,
                          NeutralBlockTitle(lines, nStart).GetString(), nRead, nRead == 1 ? "" : "s", GetBandCount());
    return FALSE;
}

CString CModelFunction::GetPageText(int /*nPage*/) { return CString(); }
// Row 0 holds the headings and band i stands in row i + 1, so 21 bands give 22 rows.
int CModelFunction::GetTableRowCount(int /*nPage*/) { return GetBandCount() + 1; }
int CModelFunction::GetPageCount() { return 1; }

CString CModelFunction::FormatValue(double d, int nPrecision) const {
    // Zero is shown as a bare digit at any precision, not in exponent form.
    if (d == 0.0) return "0";
    CString s;
    CGfxUtil::FormatExponent(s, d, nPrecision);
    return s;
}

// Writes the domain block whole but leaves the function's own block open. The caller adds the
// value lines and the last "}", which gives the two closing braces that ReadBlock counts.
BOOL CModelFunction::WriteNeutralHeader(CStdioFile& file, LPCTSTR lpszKeyword) {
    CString s;
    s.Format("%s\t\"%s\"\t{", lpszKeyword, GetName().GetString());
    WriteLine(file, s);
    s.Format("SPECTRUM_TYPE\t%d", m_nSpectrumType);
    WriteLine(file, s);
    s.Format("SPECTRUM_FORM\t%d", m_nSpectrumForm);
    WriteLine(file, s);
    s.Format("%s\t( %d,%d,%d )", "DIMENSIONS", m_nDimensions[0], m_nDimensions[1], m_nDimensions[2]);
    WriteLine(file, s);
    s.Format("%s\t{", NeutralDomainKeyword(m_nDomain));
    WriteLine(file, s);
    s.Format("START_FREQ\t%g", m_dStart);
    WriteLine(file, s);
    s.Format("END_FREQ\t%g", m_dEnd);
    WriteLine(file, s);
    // The other domains get no such line, and ReadBlock then leaves their bandwidth at 0.
    if (m_nDomain == 2) {
        s.Format("BANDWIDTH\t%g", m_dBandwidth);
        WriteLine(file, s);
    }
    WriteLine(file, "}");
    return TRUE;
}

void CModelFunction::Serialize(CArchive& ar) {
    CModelElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nSpectrumType << m_nSpectrumForm << m_nDimensions[0] << m_nDimensions[1] << m_nDimensions[2] << m_nDomain;
        ar << m_dStart << m_dEnd << m_dBandwidth;
        return;
    }
    // The bands are not stored but rebuilt from the domain and its range. That has to happen in
    // this layer, because the derived Serialize goes on to read values into the array that
    // SetFrequencyDomain has sized.
    int nDomain;
    double dStart, dEnd, dBandwidth;
    ar >> m_nSpectrumType >> m_nSpectrumForm >> m_nDimensions[0] >> m_nDimensions[1] >> m_nDimensions[2] >> nDomain;
    ar >> dStart >> dEnd >> dBandwidth;
    SetFrequencyDomain(nDomain, dStart, dEnd, dBandwidth);  // values that give no bands give an empty spectrum
}

// ---- CModelSpectrum -----------------------------------------------------------------------------

CModelSpectrum::CModelSpectrum() = default;
CModelSpectrum::CModelSpectrum(LPCTSTR lpszName, CMElement* pParent, int nID) : CModelFunction(lpszName, pParent, nID) {}

BOOL CModelSpectrum::ReadNeutralBlock(CHSEAStringList& lines) {
    const UINT nStart = lines.GetPosition();
    std::vector<double> read;
    BOOL bOk = ReadBlock(lines, [&](const CNeutralTokenList& t) {
        if (!ValueLineHolds(lines, t, 1)) return false;
        // Drops the lines of other words that ValueLineHolds let pass.
        if (t.GetCount() != 1) return true;
        double d = 0.0;
        if (!NeutralReadRealField(lines, "a value", t[0], d, m_strReadFault)) return false;
        read.push_back(d);
        return true;
    });
    if (!bOk) return FALSE;
    // Too few values fail the read, while surplus ones are ignored: for 21 bands, 20 values are a
    // fault and of 22 the first 21 are copied. The test also keeps the end of the copy below
    // inside the collected values.
    if (read.size() < m_values.size()) return TooFewValues(lines, nStart, read.size());
    std::copy(read.begin(), read.begin() + static_cast<long>(m_values.size()), m_values.begin());
    return TRUE;
}

// A failed write does not show in the result; it arrives as a CFileException, which WriteNeutral
// catches.
BOOL CModelSpectrum::WriteNeutralBlock(CStdioFile& file) {
    WriteNeutralHeader(file, "SPECTRUM");
    CString s;
    for (double d : m_values) {
        // %g keeps six significant digits, so 1234.5678 is written as 1234.57 and reads back as
        // that.
        s.Format("%g", d);
        WriteLine(file, s);
    }
    WriteLine(file, "}");
    return TRUE;
}

CString CModelSpectrum::GetCellText(int nRow, int nColumn, int /*nPage*/, int nPrecision) {
    // Also covers a function without bands: the count is 0, so only row 0 passes, and that row
    // touches neither m_pBands nor the values.
    if (nRow < 0 || nRow > GetBandCount()) return CString();
    if (nColumn == 0) return nRow == 0 ? GetName() : m_pBands->GetFrequencyText(nRow - 1);
    if (nColumn == 1) return nRow == 0 ? CString("Spectrum") : FormatValue(m_values[static_cast<std::size_t>(nRow - 1)], nPrecision);
    return CString();
}

int CModelSpectrum::GetTableColCount(int /*nPage*/) { return 2; }

void CModelSpectrum::Serialize(CArchive& ar) {
    // Taken before the base layers load, since one of them may ask for the schema and so reset it.
    // The 2 for storing is only a filler, as that path does not use it.
    UINT nSchema = ar.IsLoading() ? ModelObjectSchema(ar) : 2;
    CModelFunction::Serialize(ar);
    if (ar.IsStoring()) {
        // No count is stored; the loader derives it from the domain and the range that the base
        // layer wrote.
        for (double d : m_values) ar << d;
        return;
    }
    // At most the band count, so the loop stays inside the values that the base layer has just
    // sized.
    int n = StoredValueCount(nSchema, m_nDomain, GetBandCount());
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 8);
    for (int i = 0; i < n; i++) ar >> m_values[static_cast<std::size_t>(i)];
}

// ---- CModelComplexSpectrum ----------------------------------------------------------------------

CModelComplexSpectrum::CModelComplexSpectrum() = default;
CModelComplexSpectrum::CModelComplexSpectrum(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CModelFunction(lpszName, pParent, nID) {}

BOOL CModelComplexSpectrum::ReadNeutralBlock(CHSEAStringList& lines) {
    const UINT nStart = lines.GetPosition();
    std::vector<std::complex<double>> read;
    BOOL bOk = ReadBlock(lines, [&](const CNeutralTokenList& t) {
        // Works as in CModelSpectrum, but a line has to hold a real and an imaginary part.
        if (!ValueLineHolds(lines, t, 2)) return false;
        if (t.GetCount() != 2) return true;
        double re = 0.0, im = 0.0;
        if (!NeutralReadRealField(lines, "a value", t[0], re, m_strReadFault) ||
            !NeutralReadRealField(lines, "a value", t[1], im, m_strReadFault))
            return false;
        // Reached only when both parts were read, so a pair is never half filled.
        read.emplace_back(re, im);
        return true;
    });
    if (!bOk) return FALSE;
    if (read.size() < m_values.size()) return TooFewValues(lines, nStart, read.size());
    std::copy(read.begin(), read.begin() + static_cast<long>(m_values.size()), m_values.begin());
    return TRUE;
}

BOOL CModelComplexSpectrum::WriteNeutralBlock(CStdioFile& file) {
    WriteNeutralHeader(file, "COMPLEX_SPECTRUM");
    CString s;
    for (const auto& v : m_values) {
        // Has to read back as exactly two tokens, because the handler in ReadNeutralBlock passes
        // over or rejects lines with another count.
        s.Format("( %g, %g)", v.real(), v.imag());
        WriteLine(file, s);
    }
    WriteLine(file, "}");
    return TRUE;
}

CString CModelComplexSpectrum::GetCellText(int nRow, int nColumn, int /*nPage*/, int nPrecision) {
    if (nRow < 0 || nRow > GetBandCount()) return CString();
    if (nColumn == 0) return nRow == 0 ? GetName() : m_pBands->GetFrequencyText(nRow - 1);
    // With other columns gone, the tests below can take anything but 1 as the imaginary part.
    if (nColumn != 1 && nColumn != 2) return CString();
    if (nRow == 0) return nColumn == 1 ? CString("Real") : CString("Imag.");
    const auto& v = m_values[static_cast<std::size_t>(nRow - 1)];
    return FormatValue(nColumn == 1 ? v.real() : v.imag(), nPrecision);
}

int CModelComplexSpectrum::GetTableColCount(int /*nPage*/) { return 3; }

void CModelComplexSpectrum::Serialize(CArchive& ar) {
    UINT nSchema = ar.IsLoading() ? ModelObjectSchema(ar) : 2;
    CModelFunction::Serialize(ar);
    if (ar.IsStoring()) {
        for (const auto& v : m_values) ar << v.real() << v.imag();
        return;
    }
    int n = StoredValueCount(nSchema, m_nDomain, GetBandCount());
    // Two doubles a band, so 21 bands need 336 bytes.
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 16);
    for (int i = 0; i < n; i++) {
        // Read into locals because real() and imag() of std::complex return copies that cannot be
        // read into.
        double re, im;
        ar >> re >> im;
        m_values[static_cast<std::size_t>(i)] = {re, im};
    }
}

// ---- CModelFunctionSet --------------------------------------------------------------------------

CModelFunctionSet::CModelFunctionSet(CMElement* pModel) : CMElement("Spectral Functions", pModel, nKind) {}

CModelFunctionSet::~CModelFunctionSet() = default;

BOOL CModelFunctionSet::ReadNeutral(CHSEAStringList& lines, CString* pFault) {
    // Makes its own pass from the first line, so the cursor position on entry does not matter.
    // Functions already in the set are not removed.
    lines.ResetPosition();
    CNeutralTokenList tokens;
    while (NeutralLinesReadBlockStart(lines, tokens)) {
        // Blocks of other kinds leave this null and are passed over by going on to the next block
        // start.
        CModelFunction* pFunction = nullptr;
        if (tokens[0] == "SPECTRUM")
            pFunction = new CModelSpectrum(CString(tokens[1]), this);
        else if (tokens[0] == "COMPLEX_SPECTRUM")
            pFunction = new CModelComplexSpectrum(CString(tokens[1]), this);
        else
            continue;
        if (!pFunction->ReadNeutralBlock(lines)) {
            // Fault and name have to be taken before the release, as both belong to the function.
            // Functions added by earlier turns of the loop stay in the set.
            if (pFault) *pFault = pFunction->GetReadFault();
            ShowImportMessage(IDS_NTF_BAD_FUNCTION, pFunction->GetName().GetString());
            pFunction->ExternalRelease();
            return FALSE;
        }
        // Added only after a complete read, so a function that failed does not become a child.
        AddChild(pFunction);
    }
    return TRUE;
}

BOOL CModelFunctionSet::WriteNeutral(CStdioFile& file) {
    try {
        file.WriteString("\n# SpectralFunctions\n");
        // Two passes put the plain spectra before the complex ones, whatever the order of the
        // children. CModelComplexSpectrum does not derive from CModelSpectrum, so no function is
        // written twice.
        for (int i = 0; i < GetChildCount(); i++)
            if (GetChild(i)->IsKindOf(RUNTIME_CLASS(CModelSpectrum)) &&
                !static_cast<CModelFunction*>(GetChild(i))->WriteNeutralBlock(file))
                return FALSE;
        file.WriteString("\n# Complex SpectralFunctions\n");
        for (int i = 0; i < GetChildCount(); i++)
            if (GetChild(i)->IsKindOf(RUNTIME_CLASS(CModelComplexSpectrum)) &&
                !static_cast<CModelFunction*>(GetChild(i))->WriteNeutralBlock(file))
                return FALSE;
    } catch (CFileException&) {
        // What was written before the error stays in the file; the caller learns only that the
        // write failed.
        return FALSE;
    }
    return TRUE;
}

void CModelFunctionSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}
