// The materials of the legacy model: CHSEAMaterial is the base of the five kinds (fluid,
// isotropic solid, orthotropic solid, foam, fiber; HSEAMaterialKinds.h) with the material type
// and the density that every kind keeps; CHSEAMaterialSet, "Materials", holds them under the
// document. Cross sections find a material by its name in that set and ask for its density.
//
// A material's block is written for the format variant the writer is asked for: the lines of the
// newer versions (Prandtl number, viscous and thermal length, ...) only for variant 3.
#pragma once

#include <ostream>
#include <string>

#include "core/MElement.h"
#include "model/HSEAModelElement.h"

class CHSEANeutralFile;
class CHSEAMaterialSet;

class CHSEAMaterial : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEAMaterial)
public:
    enum { typeNone = -1, typeFluid = 0, typeIsotropicSolid = 1, typeOrthotropicSolid = 2, typeFoam = 3, typeFiber = 4 };

    CHSEAMaterial();  // for loading: type -1, empty name, no parent
    CHSEAMaterial(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAMaterial() override;

    // The element record, the material type and the density, then the kind's stored fields.
    void Serialize(CArchive& ar) override;

    // Writes the block for the format variant; FALSE (nothing written, the cause in strCause)
    // for a material of no kind or a value that cannot be written.
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause);
    virtual int GetMaterialType() const { return m_nType; }
    virtual double GetDensity() const { return m_dDensity; }
    virtual void SetDensity(double d) { m_dDensity = d; }
    // The document above the material's set; none when there is none.
    virtual CHSEANeutralFile* GetNeutralFile() const;

    // Appends the kind's block; a material of no kind has none.
    virtual BOOL AppendMaterialBlock(std::string& out, int nVariant, CString& strCause) const;

protected:
    int m_nType = typeNone;
    double m_dDensity = 0.0;
};

class CHSEAMaterialSet : public CMElement {
    DECLARE_SERIAL(CHSEAMaterialSet)
public:
    CHSEAMaterialSet();  // for loading: no parent
    explicit CHSEAMaterialSet(CMElement* pParent);
    ~CHSEAMaterialSet() override;

    void Serialize(CArchive& ar) override;

    // Reads materials of a listing (a header line "KEYWORD<tab>"name"<tab>{" and the block) and
    // appends each, up to an empty line, a line of another keyword or a block that fails. TRUE.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // "# Materials", each material's block and an empty line. FALSE (nothing written, the cause
    // in strCause) for a child that is no material of a kind, or a value that cannot be written.
    virtual BOOL WriteSet(std::ostream& out, int nVariant, CString& strCause);
};

// One material of a listing: its header line, read past the token stream, then its block from
// the token stream. None for an empty line, the end of the text, a keyword that is none of
// FLUID, ISOTROPIC_SOLID, ORTHOTROPIC_SOLID, FOAM and FIBER (whole, case-sensitive), or a block
// that fails. The material has the set as its parent but is not yet its child.
CHSEAMaterial* CreateHSEAMaterialFromLine(CNeutralFileTokenStream& stream, CHSEAMaterialSet* pSet);
