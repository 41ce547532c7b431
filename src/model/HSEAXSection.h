// The cross sections of the legacy model: CHSEAXSection is the base of the nine kinds of
// cross-section blocks (beam, four plates, boundary, duct and two trims), with the type code, the
// color of the block's COLOR group and the mass per unit area that shells add up;
// CHSEAPlateXSection is the base of the four plates; CHSEAXSectionSet, "Cross Sections", holds
// them under the document.
//
// Cross sections name their materials (and a ribbed plate its base plate) by element name; the
// names are looked up, case-insensitively, each time a mass per unit area is asked for: a name
// that finds nothing counts 0.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "core/MElement.h"
#include "model/HSEAModelElement.h"

template <class T> class TNeutralBlockGrammar;

class CHSEAXSection : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEAXSection)
public:
    enum {
        typeNone = -1,
        typeBeam = 0,
        typeUniformPlate = 1,
        typeSandwichPlate = 2,
        typeCompositePlate = 3,
        typeRibbedPlate = 4,
        typeBoundary = 5,
        typeDuct = 5,
        typeTrim = 7,
        typeUserDefinedTrim = 8,
    };

    CHSEAXSection();  // for loading: type -1, empty name, no parent
    CHSEAXSection(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAXSection() override;

    // The element record and the type code, then the kind's stored fields; the color is not
    // stored.
    void Serialize(CArchive& ar) override;

    virtual double GetMassPerUnitArea();
    virtual double GetColorRed() const { return m_dRed; }
    virtual double GetColorGreen() const { return m_dGreen; }
    virtual double GetColorBlue() const { return m_dBlue; }

    int GetXSectionType() const { return m_nType; }
    // Appends the kind's block for the format variant; a cross section of no kind has none.
    virtual BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const;

protected:
    // The density of the material named so in the document's "Materials"; 0 when there is none.
    double MaterialDensity(const CString& strName) const;
    // The COLOR group of a kind's block: "COLOR ( r , g , b )", written indented by a tab for
    // format variant 3 only.
    template <class T>
    static std::shared_ptr<const TNeutralBlockGrammar<T>> ColorPart();
    static bool WritesColor(int nVariant);
    // The block's heading line: keyword, separator, the name in quotes, separator, "{".
    static bool AppendHeading(std::string& out, const char* pszKeyword, const CString& strName, const char* pszSeparator,
                              CString& strCause);
    // Writes what AppendBlock appends; nothing when it fails.
    BOOL WriteAppended(std::ostream& out, int nVariant, CString& strCause) const;

    int m_nType = typeNone;
    double m_dRed = 0.0;
    double m_dGreen = 0.0;
    double m_dBlue = 0.0;
};

class CHSEAPlateXSection : public CHSEAXSection {
    DECLARE_SERIAL(CHSEAPlateXSection)
public:
    CHSEAPlateXSection();
    CHSEAPlateXSection(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAPlateXSection() override;

    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    double GetMassPerUnitArea() override;
};

class CHSEAXSectionSet : public CMElement {
    DECLARE_SERIAL(CHSEAXSectionSet)
public:
    CHSEAXSectionSet();  // for loading: no parent
    explicit CHSEAXSectionSet(CMElement* pParent);
    ~CHSEAXSectionSet() override;

    void Serialize(CArchive& ar) override;

    // Reads a listing of cross sections (each a header line "KEYWORD "name" {" and its block) up
    // to a line that starts none, then a line holding "# Trim" and the trims' listing after it,
    // appending each cross section read. FALSE when the line after the first group holds no
    // "# Trim"; what was read until then stays.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // "# XSections", the plate, beam, boundary and duct sections' blocks, then after an empty
    // line and "# Trim" the trims' blocks, and an empty line. FALSE (nothing written, the cause
    // naming the element) at the first child that cannot be written.
    virtual BOOL WriteSet(std::ostream& out, int nVariant, CString& strCause);
};

// One cross section of a listing: its header line, read past the token stream, then its block
// from the token stream. The keyword is the line's first word, compared whole and
// case-sensitively with the nine cross-section keywords; the name is the text between the
// quotes that follow it. None for an empty line, the end of the text, another keyword or a block
// that fails. The cross section has the set as its parent but is not yet its child.
CHSEAXSection* CreateHSEAXSectionFromLine(CNeutralFileTokenStream& stream, CHSEAXSectionSet* pSet);
