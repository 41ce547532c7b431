#include "model/HSEABeam.h"

#include <algorithm>

#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "model/HSEANeutralFile.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEABeam, CHSEASubsystem, VERSIONABLE_SCHEMA | 1)

namespace hsea_beam {

const char* const kWaveNames[CHSEABeam::waveCount] = {"FLEXXX", "FLEXYY", "EXTEN", "TORS"};
const char kAxes[] = {'X', 'Y', 'Z'};

// A keyword of a wave field: prefix, wave name, suffix.
CString WaveKeyword(const char* pszPrefix, int nWave, const char* pszSuffix) {
    return CString(pszPrefix) + kWaveNames[nWave] + pszSuffix;
}

// What NONSTRUCTURAL_MASS writes: the list, or the six values a block or an archive gave.
std::vector<double> NonstructuralMasses(const std::vector<double>& list, const std::array<double, 6>& six) {
    if (!list.empty()) return list;
    if (std::all_of(six.begin(), six.end(), [](double d) { return d == 0.0; })) return {};
    return std::vector<double>(six.begin(), six.end());
}

}  // namespace hsea_beam

CHSEABeam::CHSEABeam() : CHSEABeam("", nullptr) {}

CHSEABeam::CHSEABeam(LPCTSTR lpszName, CMElement* pParent) : CHSEASubsystem(typeBeam, lpszName, pParent) {}

CHSEABeam::~CHSEABeam() = default;

void CHSEABeam::Serialize(CArchive& ar) {
    CHSEASubsystem::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Nodes.size());
        for (int n : m_Nodes) ar << n;
        ar << m_nOrientedAxis << static_cast<DWORD>(m_nOrientingNode) << m_strXSection;
        for (const CWave& w : m_Waves) ar << w.strDamping;
        for (const CWave& w : m_Waves) ar << static_cast<DWORD>(w.bModal ? 1 : 0);
        for (double d : m_NonstructuralMass) ar << d;
        return;
    }
    m_Nodes.clear();
    const DWORD n = ReadCheckedCount(ar, 4);
    m_Nodes.resize(n);
    for (int& node : m_Nodes) ar >> node;
    DWORD nOrientingNode = 0;
    ar >> m_nOrientedAxis >> nOrientingNode >> m_strXSection;
    m_nOrientingNode = nOrientingNode;
    for (CWave& w : m_Waves) ar >> w.strDamping;
    for (CWave& w : m_Waves) {
        DWORD nFlag = 0;
        ar >> nFlag;
        w.bModal = nFlag != 0;
    }
    for (double& d : m_NonstructuralMass) ar >> d;
}

const TNeutralBlockGrammar<CHSEABeam>& CHSEABeam::Grammar() {
    using T = CHSEABeam;
    using G = TNeutralBlockGrammar<T>;
    static const G grammar = [] {
        G g("");
        g.Integers("NODES_LIST", &T::m_Nodes)
            .Custom(
                // X, Y or Z by the value's first character.
                [](CNeutralBlockWalk& walk, T& beam) {
                    if (!walk.Keyword("ORIENTED_AXIS") || !walk.Next("the value of ORIENTED_AXIS")) return false;
                    for (int i = 0; i < 3; ++i)
                        if (walk.Begins(hsea_beam::kAxes[i])) {
                            beam.m_nOrientedAxis = i;
                            return true;
                        }
                    return walk.Mismatch("X, Y or Z");
                },
                [](std::string& out, const T& beam, CString& strCause, const std::string& indent, int) {
                    if (beam.m_nOrientedAxis < 0 || beam.m_nOrientedAxis > 2) {
                        strCause = CString(CrtFormat("the beam \"%s\" has no oriented axis (%d)",
                                                     beam.GetName().GetString(), beam.m_nOrientedAxis)
                                               .c_str());
                        return false;
                    }
                    out += indent + "ORIENTED_AXIS\t\"" + hsea_beam::kAxes[beam.m_nOrientedAxis] + "\"\n";
                    return true;
                })
            .Field("ORIENTING_NODE_ID", &T::m_nOrientingNode)
            .Field("XSECTION", &T::m_strXSection);
        // Six values separated by commas, read into the six values; the list stays as the list
        // operations left it, and the writer falls back on the six values while it is empty.
        auto mass = std::make_shared<G>("");
        mass->Custom(
            [](CNeutralBlockWalk& walk, T& beam) {
                if (!walk.Keyword("NONSTRUCTURAL_MASS")) return false;
                for (std::size_t i = 0; i < 6; ++i)
                    if ((i > 0 && !walk.Punctuation(',')) ||
                        !walk.Real("NONSTRUCTURAL_MASS", beam.m_NonstructuralMass[i]))
                        return false;
                return true;
            },
            [](std::string& out, const T& beam, CString& strCause, const std::string& indent, int) {
                const std::vector<double> values =
                    hsea_beam::NonstructuralMasses(beam.m_NonstructuralMassList, beam.m_NonstructuralMass);
                if (values.empty()) return true;
                if (values.size() != 6) {
                    strCause = CString(CrtFormat("the beam \"%s\" has %d nonstructural masses; a block holds 6",
                                                 beam.GetName().GetString(), static_cast<int>(values.size()))
                                           .c_str());
                    return false;
                }
                std::string line = indent + "NONSTRUCTURAL_MASS\t";
                for (std::size_t i = 0; i < values.size(); ++i) {
                    CString strValue;
                    if (!NeutralFileFormatReal(values[i], strValue)) {
                        strCause = "NONSTRUCTURAL_MASS: a value that is not finite";
                        return false;
                    }
                    line += (i > 0 ? "," : "") + std::string(strValue.GetString());
                }
                out += line + "\n";
                return true;
            });
        g.When("NONSTRUCTURAL_MASS", mass, [](const T&, int) { return true; });
        // The damping names, one a wave field.
        g.Custom(
            [](CNeutralBlockWalk& walk, T& beam) {
                for (int w = 0; w < waveCount; ++w) {
                    const CString strKeyword = hsea_beam::WaveKeyword("DAMPING_", w, "");
                    if (!walk.Keyword(strKeyword) || !walk.Next("the value of " + strKeyword)) return false;
                    beam.m_Waves[static_cast<std::size_t>(w)].strDamping = walk.strToken;
                }
                return true;
            },
            [](std::string& out, const T& beam, CString& strCause, const std::string& indent, int) {
                for (int w = 0; w < waveCount; ++w) {
                    CString strQuoted;
                    if (!NeutralFileQuoteText(beam.m_Waves[static_cast<std::size_t>(w)].strDamping, strQuoted, strCause))
                        return false;
                    out += indent + hsea_beam::WaveKeyword("DAMPING_", w, "").GetString() + "\t" +
                           strQuoted.GetString() + "\n";
                }
                return true;
            });
        // Flags: ktrue, kfalse; another value leaves the flag as it was.
        auto flags = [](const char* pszPrefix, bool CWave::* pFlag) {
            return std::make_pair(
                typename G::ItemReader([pszPrefix, pFlag](CNeutralBlockWalk& walk, T& beam) {
                    for (int w = 0; w < waveCount; ++w) {
                        const CString strKeyword = hsea_beam::WaveKeyword(pszPrefix, w, "");
                        if (!walk.Keyword(strKeyword) || !walk.Next("the value of " + strKeyword)) return false;
                        if (walk.Holds("ktrue")) beam.m_Waves[static_cast<std::size_t>(w)].*pFlag = true;
                        if (walk.Holds("kfalse")) beam.m_Waves[static_cast<std::size_t>(w)].*pFlag = false;
                    }
                    return true;
                }),
                typename G::ItemWriter([pszPrefix, pFlag](std::string& out, const T& beam, CString&,
                                                          const std::string& indent, int) {
                    for (int w = 0; w < waveCount; ++w)
                        out += indent + hsea_beam::WaveKeyword(pszPrefix, w, "").GetString() +
                               (beam.m_Waves[static_cast<std::size_t>(w)].*pFlag ? "\tktrue\n" : "\tkfalse\n");
                    return true;
                }));
        };
        auto names = [](const char* pszSuffix, CString CWave::* pName) {
            return std::make_pair(
                typename G::ItemReader([pszSuffix, pName](CNeutralBlockWalk& walk, T& beam) {
                    for (int w = 0; w < waveCount; ++w) {
                        const CString strKeyword = hsea_beam::WaveKeyword("BEAM_", w, pszSuffix);
                        if (!walk.Keyword(strKeyword) || !walk.Next("the value of " + strKeyword)) return false;
                        beam.m_Waves[static_cast<std::size_t>(w)].*pName = walk.strToken;
                    }
                    return true;
                }),
                typename G::ItemWriter([pszSuffix, pName](std::string& out, const T& beam, CString& strCause,
                                                          const std::string& indent, int) {
                    for (int w = 0; w < waveCount; ++w) {
                        CString strQuoted;
                        if (!NeutralFileQuoteText(beam.m_Waves[static_cast<std::size_t>(w)].*pName, strQuoted, strCause))
                            return false;
                        out += indent + hsea_beam::WaveKeyword("BEAM_", w, pszSuffix).GetString() + "\t" +
                               strQuoted.GetString() + "\n";
                    }
                    return true;
                }));
        };
        const auto modal = flags("MODAL_", &CWave::bModal);
        g.Custom(modal.first, modal.second);
        // Version 2.1: the wave-field flags and names.
        auto waveFields = std::make_shared<G>("");
        const auto beamFlags = flags("BEAM_", &CWave::bWaveField);
        const auto xsea = names("_XSEA_NAME", &CWave::strXSEAName);
        const auto mass2 = names("_UD_MASS", &CWave::strUDMass);
        const auto md = names("_UD_MD", &CWave::strUDModalDensity);
        waveFields->Custom(beamFlags.first, beamFlags.second)
            .Custom(xsea.first, xsea.second)
            .Custom(mass2.first, mass2.second)
            .Custom(md.first, md.second);
        g.When("BEAM_FLEXXX", waveFields, [](const T&, int nVariant) { return nVariant == CHSEANeutralFile::variant21; })
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEABeam::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

BOOL CHSEABeam::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    if (!WritableVariant(nVariant, strCause)) return FALSE;
    CString strName;
    if (!NeutralFileQuoteText(GetName(), strName, strCause)) return FALSE;
    std::string block = std::string("BEAM\t") + strName.GetString() + "\t{\n";
    if (!Grammar().Write(block, *this, strCause, nVariant)) return FALSE;
    out += block;
    return TRUE;
}
