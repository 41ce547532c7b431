/*
 * Holds spectra, real or complex values over frequency bands, and moves them between a binary
 * archive, a text block and, for the real ones, table pages. Both kinds share CHSEASpectrumHeader,
 * whose domain and frequency range determine the bands. Reading a block therefore runs in a fixed
 * order: header, band frequencies worked out from it, values set to zero, then the values of the
 * file placed by band index. The archive instead stores the frequencies beside the values as
 * floats, and the constant bandwidth is worked out again from them after loading. Throughout
 * reading and loading, the frequency and value arrays are kept at equal length, with one index for
 * one band.
 */
#include "model/HSEASpectralFunction.h"

#include <memory>

#include "core/GfxUtil.h"
#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "import/ModelBands.h"
#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEASpectralFunction, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAComplexSpectralFunction, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)

namespace hsea_spectral_function {

// The bytes of one stored entry: the frequency and the value, or its two parts, as floats.
constexpr UINT kRealEntrySize = 2 * 4;
// These sizes must match what the two Serialize methods write for one band, two or three floats of
// four bytes. A further stored part needs a change in both places.
constexpr UINT kComplexEntrySize = 3 * 4;

// Any domain other than octave reads as third-octave. That holds here because StandardBands, the
// caller, is reached from Bands for those two domains alone.
const char* DomainText(int nDomain) {
    return nDomain == CHSEASpectralFunction::domainOctave ? "octave" : "third-octave";
}

// The standard band index of the domain (third-octave or octave bands), where START_FREQ and
// END_FREQ must name band centres exactly.
bool StandardBands(int nDomain, double dStart, double dEnd, std::vector<double>& centres, CString& strCause) {
    // Declared ahead of the index that is given its address, so it is destroyed after it.
    COctaveManager source;
    // The domain type set on the source has to agree with the index class chosen below: 1 goes
    // with CM1OctaveManager, 0 with CM3rdOctaveManager.
    source.SetDomainType(nDomain == CHSEASpectralFunction::domainOctave ? 1 : 0);
    std::unique_ptr<CMOctaveManager> pIndex;
    if (nDomain == CHSEASpectralFunction::domainOctave)
        pIndex = std::make_unique<CM1OctaveManager>(&source);
    else
        pIndex = std::make_unique<CM3rdOctaveManager>(&source);
    // A negative index means that the frequency is not a centre; there is no rounding to the
    // nearest band here.
    const int nFirst = pIndex->FindCentre(dStart);
    const int nLast = pIndex->FindCentre(dEnd);
    // If both ends are wrong, the message names START_FREQ and its value; END_FREQ is reported
    // once the start is right.
    if (nFirst < 0 || nLast < 0) {
        strCause = CString(CrtFormat("%s %g is no centre of the %s bands", nFirst < 0 ? "START_FREQ" : "END_FREQ",
                                     nFirst < 0 ? dStart : dEnd, DomainText(nDomain))
                               .c_str());
        return false;
    }
    // Equal indices pass and give a spectrum of a single band. Without this check a reversed range
    // would quietly give no bands at all.
    if (nLast < nFirst) {
        strCause = CString(CrtFormat("END_FREQ %g is below START_FREQ %g", dEnd, dStart).c_str());
        return false;
    }
    centres.clear();
    // Both ends are included: indices 3 to 5 give three centres, in rising index order.
    for (int i = nFirst; i <= nLast; ++i) centres.push_back(pIndex->GetCentre(i));
    return true;
}

// The band frequencies of a spectrum just read, with its values set to 0; FALSE (recorded,
// naming the spectrum) when its header gives no bands.
bool SetUpBands(CNeutralBlockWalk& walk, const CMElement& element, const CHSEASpectrumHeader& header,
                std::vector<double>& frequencies) {
    // Fills the frequencies alone; the callers size their own value arrays afterwards, as the
    // element type differs between real and complex spectra.
    CString strCause;
    if (header.Bands(frequencies, strCause)) return true;
    // An unnamed spectrum drops the " of " part, so the message starts "the bands: " and not with
    // a gap where the name should be.
    const CString strName = element.GetName().IsEmpty() ? CString() : " of " + element.GetName();
    return walk.stream.Fail("the bands" + strName + ": " + strCause);
}

// The name is quoted before anything is appended, so a name that cannot be quoted leaves the text
// unchanged. The brace opened here is closed by the step that writes the values.
bool AppendHeading(std::string& out, const char* pszKeyword, const CMElement& element, CString& strCause) {
    CString strName;
    if (!NeutralFileQuoteText(element.GetName(), strName, strCause)) return false;
    out += std::string(pszKeyword) + "\t" + strName.GetString() + "\t{\n";
    return true;
}

// Appends the bare number without separators, since the real spectrum puts one on a line and the
// complex one wraps two in parentheses.
bool AppendReal(std::string& out, double d, CString& strCause) {
    CString strValue;
    if (!NeutralFileFormatReal(d, strValue)) {
        strCause = "a value that is not finite";
        return false;
    }
    out += strValue.GetString();
    return true;
}

}  // namespace hsea_spectral_function

// ---- header ---------------------------------------------------------------------------------------

const TNeutralBlockGrammar<CHSEASpectrumHeader>& CHSEASpectrumHeader::Grammar() {
    using G = TNeutralBlockGrammar<CHSEASpectrumHeader>;
    // This table has no End step of its own, because the block stays open after the header: the
    // band values follow, and the spectrum's own grammar deals with the last brace. The End calls
    // on the nested tables close just the frequency domain part.
    static const G grammar = [] {
        // One nested table serves both the third-octave and the octave entry, since both give a
        // start and an end and take the spacing from the band standard. The constant-bandwidth
        // domain needs BANDWIDTH as well.
        auto range = std::make_shared<G>("");
        range->Field("START_FREQ", &CHSEASpectrumHeader::dStart).Field("END_FREQ", &CHSEASpectrumHeader::dEnd).End();
        auto rangeBandwidth = std::make_shared<G>("");
        rangeBandwidth->Field("START_FREQ", &CHSEASpectrumHeader::dStart)
            .Field("END_FREQ", &CHSEASpectrumHeader::dEnd)
            .Field("BANDWIDTH", &CHSEASpectrumHeader::dBandwidth)
            .End();
        G g("");
        // The third-octave keyword holds the octave keyword: it is tested first.
        g.Field("SPECTRUM_TYPE", &CHSEASpectrumHeader::nType)
            .Field("SPECTRUM_FORM", &CHSEASpectrumHeader::nForm)
            .Tuple("DIMENSIONS", {&CHSEASpectrumHeader::dX, &CHSEASpectrumHeader::dY, &CHSEASpectrumHeader::dZ}, true)
            .Branch(&CHSEASpectrumHeader::nDomain,
                    {{"THIRD_OCTAVE_FREQUENCY_DOMAIN", CHSEASpectralFunction::domainThirdOctave, range, "\t{"},
                     {"OCTAVE_FREQUENCY_DOMAIN", CHSEASpectralFunction::domainOctave, range, "\t{"},
                     {"CONSTANTBW_FREQUENCY_DOMAIN", CHSEASpectralFunction::domainConstantBandwidth, rangeBandwidth,
                      "\t{"}});
        return g;
    }();
    return grammar;
}

// Turns the header into a list of band frequencies. The list is emptied first, so an unknown
// domain or a failed lookup of standard bands does not leave the bands of an earlier read.
bool CHSEASpectrumHeader::Bands(std::vector<double>& centres, CString& strCause) const {
    centres.clear();
    switch (nDomain) {
    case CHSEASpectralFunction::domainThirdOctave:
    case CHSEASpectralFunction::domainOctave:
        return hsea_spectral_function::StandardBands(nDomain, dStart, dEnd, centres, strCause);
    case CHSEASpectralFunction::domainConstantBandwidth:
        if (GetConstantBandwidthCentres(dStart, dEnd, dBandwidth, centres)) return true;
        strCause = CString(
            CrtFormat("no constant-bandwidth bands from %g to %g, %g apart", dStart, dEnd, dBandwidth).c_str());
        return false;
    // Also covers a header whose domain has not been set to one of the three known values.
    default: strCause = CString(CrtFormat("no frequency domain %d", nDomain).c_str()); return false;
    }
}

// dBandwidth is not part of the stored record. After loading it stays unset by this method until
// RestoreBandwidth is called with the loaded frequencies, which the spectra do at the end of their
// own Serialize.
void CHSEASpectrumHeader::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(nType) << static_cast<DWORD>(nForm) << dX << dY << dZ << nDomain << dStart << dEnd;
        return;
    }
    // Type and form pass through DWORD variables, so that they take four bytes in the archive
    // whatever integer type the members have.
    DWORD nStoredType = 0, nStoredForm = 0;
    ar >> nStoredType >> nStoredForm >> dX >> dY >> dZ >> nDomain >> dStart >> dEnd;
    nType = nStoredType;
    nForm = nStoredForm;
}

// Takes the distance of the first two bands as the bandwidth: 100, 110, 120 gives 10. The stored
// frequencies are floats, so a spacing such as 0.1 comes back to float precision only.
void CHSEASpectrumHeader::RestoreBandwidth(const std::vector<double>& frequencies) {
    dBandwidth = 0.0;
    // In the octave domains the spacing is not constant, so the bandwidth stays 0.
    if (nDomain != CHSEASpectralFunction::domainConstantBandwidth) return;
    // A single band has no neighbour to measure from, and 1 stands in for the lost width.
    dBandwidth = frequencies.size() >= 2 ? frequencies[1] - frequencies[0] : 1.0;
}

// ---- real spectrum -----------------------------------------------------------------------------------

CHSEASpectralFunction::CHSEASpectralFunction() : CHSEAModelElement("", nullptr, kKindLegacyElement) {
    SetTableDataType(1);
}

// Makes nCount bands with frequency and value 0. The header keeps its defaults, so the frequencies
// are not derived from it here.
CHSEASpectralFunction::CHSEASpectralFunction(LPCTSTR lpszName, UINT nCount, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyFamily), m_Frequencies(nCount, 0.0), m_Values(nCount, 0.0) {}

CHSEASpectralFunction::~CHSEASpectralFunction() = default;

// The record is the element, the header, a four-byte count and then frequency and value for each
// band. Ten bands take 80 bytes after the count. Doubles are narrowed to float, so 0.1 returns as
// about 0.10000000149.
void CHSEASpectralFunction::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    m_Header.Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Values.size());
        for (std::size_t i = 0; i < m_Values.size(); ++i)
            ar << static_cast<float>(m_Frequencies[i]) << static_cast<float>(m_Values[i]);
        return;
    }
    // The count is read together with the size of one entry before the arrays are sized from it.
    const DWORD n = ReadCheckedCount(ar, hsea_spectral_function::kRealEntrySize);
    m_Frequencies.assign(n, 0.0);
    m_Values.assign(n, 0.0);
    for (DWORD i = 0; i < n; ++i) {
        float fFrequency = 0.0F, fValue = 0.0F;
        ar >> fFrequency >> fValue;
        m_Frequencies[i] = fFrequency;
        m_Values[i] = fValue;
    }
    // Must come after the loop, as it needs both the domain from the header and the frequencies
    // just read.
    m_Header.RestoreBandwidth(m_Frequencies);
}

CString CHSEASpectralFunction::GetPageText(int nPage) {
    return nPage == 0 ? CString("property") : nPage == 1 ? CString("spectrum") : CString();
}

// Page 0 pairs a label with a header value in six rows; page 1 has a heading row and then one row
// a band. Anything outside these gets an empty text, so a grid may ask for cells beyond the data.
CString CHSEASpectralFunction::GetCellText(int nRow, int nColumn, int nPage, int) {
    if (nColumn < 0 || nColumn > 1 || nRow < 0) return CString();
    if (nPage == 0) {
        static const char* const labels[] = {"Name", "Spectrum Type", "Spectrum Form", "Dimension of X", "Dimension of Y",
                                             "Dimension of Z"};
        // Keeps the row within the six labels, and lets the default case below stand for row 5,
        // the Z dimension.
        if (nRow > 5) return CString();
        if (nColumn == 0) return labels[nRow];
        switch (nRow) {
        case 0: return GetName();
        case 1: return CString(CrtFormat("%d", static_cast<int>(m_Header.nType)).c_str());
        case 2: return CString(CrtFormat("%d", static_cast<int>(m_Header.nForm)).c_str());
        case 3: return CString(CrtFormat("%g", m_Header.dX).c_str());
        case 4: return CString(CrtFormat("%g", m_Header.dY).c_str());
        default: return CString(CrtFormat("%g", m_Header.dZ).c_str());
        }
    }
    // The negative rows are gone by now, so the cast cannot turn one into a huge index. With three
    // bands rows 0 to 3 are valid and row 4 is refused.
    if (nPage != 1 || static_cast<std::size_t>(nRow) > m_Values.size()) return CString();
    if (nRow == 0) return nColumn == 0 ? CString("Frequency") : CString("Spectrum");
    // The heading takes row 0, so row 1 shows the band at index 0.
    const std::size_t i = static_cast<std::size_t>(nRow) - 1;
    return nColumn == 0 ? CGfxUtil::FormatFrequency(m_Frequencies[i]) : CString(CrtFormat("%g", m_Values[i]).c_str());
}

// Has to agree with GetCellText: the extra row on page 1 is the heading, so three bands give four
// rows and an empty spectrum gives one.
int CHSEASpectralFunction::GetTableRowCount(int nPage) {
    return nPage == 0 ? 6 : nPage == 1 ? static_cast<int>(m_Values.size()) + 1 : 1;
}

int CHSEASpectralFunction::GetTableColCount(int nPage) { return nPage == 0 || nPage == 1 ? 2 : 1; }

int CHSEASpectralFunction::GetPageCount() { return 2; }

const TNeutralBlockGrammar<CHSEASpectralFunction>& CHSEASpectralFunction::Grammar() {
    using G = TNeutralBlockGrammar<CHSEASpectralFunction>;
    static const G grammar = [] {
        G g("");
        g.Custom(
             [](CNeutralBlockWalk& walk, CHSEASpectralFunction& s) {
                 // The header is read by its own table on the same walk, which leaves the walk at
                 // the first band value. The bands depend on the header, and the size of the value
                 // array on the bands, so these steps cannot be reordered.
                 if (!CHSEASpectrumHeader::Grammar().ReadFrom(walk, s.m_Header)) return false;
                 if (!hsea_spectral_function::SetUpBands(walk, s, s.m_Header, s.m_Frequencies)) return false;
                 s.m_Values.assign(s.m_Frequencies.size(), 0.0);
                 return true;
             },
             [](std::string& out, const CHSEASpectralFunction& s, CString& strCause, const std::string& indent,
                int nVariant) { return CHSEASpectrumHeader::Grammar().WriteTo(out, s.m_Header, strCause, indent, nVariant); })
            .Custom(
                // One value a token, in band order, up to the "}"; tokens beyond the bands are
                // dropped, a token that is no number keeps its band at 0 and a number past the
                // range of a double fails the block.
                [](CNeutralBlockWalk& walk, CHSEASpectralFunction& s) {
                    // The loop has no limit of its own and ends at the brace or when no further
                    // token can be had. With three bands, the tokens 1, x, 3, 4 and the brace give
                    // 1, 0 and 3; a block with fewer tokens leaves the remaining bands at 0.
                    for (std::size_t i = 0;; ++i) {
                        if (!walk.Next("a value or '}'")) return false;
                        if (walk.Begins('}')) return true;
                        // The index is tested first, so a surplus token is neither converted nor
                        // able to fail the block. NeutralFileBeginsNumber then separates a number
                        // that could not be held from a word.
                        if (i < s.m_Values.size() && !NeutralFileReadReal(walk.strToken, s.m_Values[i]) &&
                            NeutralFileBeginsNumber(walk.strToken))
                            return walk.OutOfRange("a band value");
                    }
                },
                [](std::string& out, const CHSEASpectralFunction& s, CString& strCause, const std::string& indent, int) {
                    // Frequencies are not written, as a reader works them out again from the
                    // header. The values must therefore stay in band order.
                    for (double d : s.m_Values) {
                        out += indent;
                        if (!hsea_spectral_function::AppendReal(out, d, strCause)) return false;
                        out += "\n";
                    }
                    out += "}\n";
                    return true;
                });
        return g;
    }();
    return grammar;
}

BOOL CHSEASpectralFunction::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

// The grammar starts at SPECTRUM_TYPE, so keyword, name and opening brace are added by
// AppendHeading. Both parts go into a local block, and a failure in either leaves the caller's
// text unchanged.
BOOL CHSEASpectralFunction::AppendBlock(std::string& out, CString& strCause) const {
    std::string block;
    if (!hsea_spectral_function::AppendHeading(block, "SPECTRUM", *this, strCause) ||
        !Grammar().Write(block, *this, strCause))
        return FALSE;
    out += block;
    return TRUE;
}

BOOL CHSEASpectralFunction::WriteBlock(std::ostream& out, CString& strCause) {
    std::string block;
    if (!AppendBlock(block, strCause)) return FALSE;
    out << block;
    return TRUE;
}

// ---- complex spectrum -------------------------------------------------------------------------------

CHSEAComplexSpectralFunction::CHSEAComplexSpectralFunction() : CHSEAModelElement("", nullptr, kKindLegacyElement) {}

// The complex values are value-initialized, so all bands start at 0 for both parts.
CHSEAComplexSpectralFunction::CHSEAComplexSpectralFunction(LPCTSTR lpszName, UINT nCount, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyFamily), m_Frequencies(nCount, 0.0), m_Values(nCount) {}

CHSEAComplexSpectralFunction::~CHSEAComplexSpectralFunction() = default;

// Same layout as the real spectrum with a third float for the imaginary part: 12 bytes a band, 120
// for ten bands after the count.
void CHSEAComplexSpectralFunction::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    m_Header.Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Values.size());
        for (std::size_t i = 0; i < m_Values.size(); ++i)
            ar << static_cast<float>(m_Frequencies[i]) << static_cast<float>(m_Values[i].real())
               << static_cast<float>(m_Values[i].imag());
        return;
    }
    const DWORD n = ReadCheckedCount(ar, hsea_spectral_function::kComplexEntrySize);
    m_Frequencies.assign(n, 0.0);
    m_Values.assign(n, {});
    for (DWORD i = 0; i < n; ++i) {
        float fFrequency = 0.0F, fReal = 0.0F, fImaginary = 0.0F;
        ar >> fFrequency >> fReal >> fImaginary;
        m_Frequencies[i] = fFrequency;
        m_Values[i] = {fReal, fImaginary};
    }
    // As with the real spectrum, the bandwidth can be restored once the frequencies are in place.
    m_Header.RestoreBandwidth(m_Frequencies);
}

const TNeutralBlockGrammar<CHSEAComplexSpectralFunction>& CHSEAComplexSpectralFunction::Grammar() {
    using G = TNeutralBlockGrammar<CHSEAComplexSpectralFunction>;
    static const G grammar = [] {
        G g("");
        g.Custom(
             [](CNeutralBlockWalk& walk, CHSEAComplexSpectralFunction& s) {
                 if (!CHSEASpectrumHeader::Grammar().ReadFrom(walk, s.m_Header)) return false;
                 if (!hsea_spectral_function::SetUpBands(walk, s, s.m_Header, s.m_Frequencies)) return false;
                 // The zeros also stand for bands that the block gives no pair for.
                 s.m_Values.assign(s.m_Frequencies.size(), {});
                 return true;
             },
             [](std::string& out, const CHSEAComplexSpectralFunction& s, CString& strCause, const std::string& indent,
                int nVariant) { return CHSEASpectrumHeader::Grammar().WriteTo(out, s.m_Header, strCause, indent, nVariant); })
            .Custom(
                // One ( re , im ) pair a band up to the "}"; pairs beyond the bands are dropped.
                [](CNeutralBlockWalk& walk, CHSEAComplexSpectralFunction& s) {
                    for (std::size_t i = 0;; ++i) {
                        if (!walk.Next("'(' or '}'")) return false;
                        if (walk.Begins('}')) return true;
                        // Stricter than the real spectrum: a token that opens neither a pair nor
                        // the end of the block is an error and is not skipped.
                        if (!walk.Begins('(')) return walk.Mismatch("'(' or '}'");
                        // The pair is read into local variables that start from the band's present
                        // value, and surplus pairs start from 0.
                        double dReal = 0.0, dImaginary = 0.0;
                        if (i < s.m_Values.size()) {
                            dReal = s.m_Values[i].real();
                            dImaginary = s.m_Values[i].imag();
                        }
                        // Surplus pairs are parsed in full too, so a malformed one still fails the
                        // block. With two bands, (1,2) (3,4) (5,6) keeps the first two pairs and
                        // drops the third.
                        if (!walk.Real("a complex value", dReal) || !walk.Punctuation(',') ||
                            !walk.Real("a complex value", dImaginary) || !walk.Punctuation(')'))
                            return false;
                        // Stored after the closing parenthesis has been seen, so a broken pair
                        // does not change its band.
                        if (i < s.m_Values.size()) s.m_Values[i] = {dReal, dImaginary};
                    }
                },
                [](std::string& out, const CHSEAComplexSpectralFunction& s, CString& strCause, const std::string& indent,
                   int) {
                    // Writes one pair a line without spaces inside the parentheses. The text built
                    // so far is left partial if a part is not finite; AppendBlock discards it.
                    for (const std::complex<double>& c : s.m_Values) {
                        out += indent + "(";
                        if (!hsea_spectral_function::AppendReal(out, c.real(), strCause)) return false;
                        out += ",";
                        if (!hsea_spectral_function::AppendReal(out, c.imag(), strCause)) return false;
                        out += ")\n";
                    }
                    out += "}\n";
                    return true;
                });
        return g;
    }();
    return grammar;
}

BOOL CHSEAComplexSpectralFunction::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

// Works as in the real spectrum, with COMPLEX_SPECTRUM as the keyword that tells the two blocks
// apart.
BOOL CHSEAComplexSpectralFunction::AppendBlock(std::string& out, CString& strCause) const {
    std::string block;
    if (!hsea_spectral_function::AppendHeading(block, "COMPLEX_SPECTRUM", *this, strCause) ||
        !Grammar().Write(block, *this, strCause))
        return FALSE;
    out += block;
    return TRUE;
}

// The block is complete before the stream is used, so a failure writes nothing.
BOOL CHSEAComplexSpectralFunction::WriteBlock(std::ostream& out, CString& strCause) {
    std::string block;
    if (!AppendBlock(block, strCause)) return FALSE;
    out << block;
    return TRUE;
}
