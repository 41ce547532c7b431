// The subsystems of the legacy model: CHSEASubsystem is the base of the eight kinds of subsystem
// blocks (beam, four shells, duct, cavity, semi-infinite fluid) with the fields they share;
// CHSEASubsystemSet, "Subsystems", holds them under the document and writes their blocks.
//
// A subsystem's block is written for the format variants 0, 1 and 2 of the neutral file; any
// other variant, or a subsystem that does not fit the variant, stops the writer with the cause.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/MElement.h"
#include "import/ElementNameIndex.h"
#include "model/HSEAModelElement.h"
#include "model/HSEARarePart.h"

class CHSEANeutralFile;
class CNeutralBlockWalk;
class CHSEAShell;
class CHSEAShellTextPool;
class CHSEASubsystemTable;

class CHSEASubsystem : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEASubsystem)
public:
    enum {
        typeNone = -1,
        typeBeam = 0,
        typeFlatPlate = 1,
        typeOpenCylinder = 2,
        typeSpheroidalCap = 3,
        typeClosedCylinder = 4,
        typeDuct = 5,
        typeCavity = 6,
        typeSemiInfiniteFluid = 7,
    };

    CHSEASubsystem();  // for loading: type -1, empty name, no parent
    CHSEASubsystem(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEASubsystem() override;

    // The element record and the type; each kind stores its own fields after them.
    void Serialize(CArchive& ar) override;

    virtual double GetMassPerArea() { return 0.0; }
    virtual double GetArea() { return 0.0; }
    virtual double GetVolume() { return 0.0; }
    virtual int GetSubsystemType() const { return m_nType; }
    virtual void SetSubsystemType(int n) { m_nType = n; }
    virtual BOOL GetOverrideVolume() const { return m_bOverrideVolume; }
    virtual void SetOverrideVolume(BOOL b) { m_bOverrideVolume = b != FALSE; }
    virtual BOOL GetOverrideSurfaceArea() const { return m_bOverrideSurfaceArea; }
    virtual void SetOverrideSurfaceArea(BOOL b) { m_bOverrideSurfaceArea = b != FALSE; }
    virtual BOOL GetOverridePerimeter() const { return m_bOverridePerimeter; }
    virtual void SetOverridePerimeter(BOOL b) { m_bOverridePerimeter = b != FALSE; }
    virtual double GetSurfaceArea() const { return m_dSurfaceArea; }
    virtual void SetSurfaceArea(double d) { m_dSurfaceArea = d; }
    virtual double GetPerimeter() const { return m_dPerimeter; }
    virtual void SetPerimeter(double d) { m_dPerimeter = d; }
    virtual BOOL GetIncludeInPBE() const { return m_bIncludeInPBE; }
    virtual void SetIncludeInPBE(BOOL b) { m_bIncludeInPBE = b != FALSE; }
    virtual CString& GetXSEAName() { return m_UserTexts.Own().strXSEAName; }
    virtual void SetXSEAName(const CString& s) { m_UserTexts.Own().strXSEAName = s; }
    virtual CString& GetUDVolume() { return m_UserTexts.Own().strUDVolume; }
    virtual void SetUDVolume(const CString& s) { m_UserTexts.Own().strUDVolume = s; }
    virtual CString& GetUDModalDensity() { return m_UserTexts.Own().strUDModalDensity; }
    virtual void SetUDModalDensity(const CString& s) { m_UserTexts.Own().strUDModalDensity = s; }
    // Writes the block for the format variant; FALSE (nothing written, the cause in strCause)
    // for a plain subsystem, another variant, or what the variant cannot carry.
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause);
    // The document above the subsystem's set; none when there is none.
    virtual CHSEANeutralFile* GetNeutralFile() const;

    // Appends the block; a plain subsystem has none.
    virtual BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const;
    // The subsystem identifier: -1, nothing sets it.
    int GetSubsystemId() const { return m_nId; }

protected:
    // The XSEA name and the user-defined volume and modal density, which only cavity and duct
    // blocks give: kept apart, made when one is first given, since shells are most of a large model.
    struct SUserTexts {
        CString strXSEAName, strUDVolume, strUDModalDensity;
    };
    // The user texts' keywords and places, in block order.
    static const std::pair<const char*, CString SUserTexts::*> kUserTextFields[3];
    // Reads the keyword and its text into the user text (made only for a text that is not empty);
    // writes them back as a grammar's text field is written.
    bool ReadUserText(CNeutralBlockWalk& walk, const char* pszKeyword, CString SUserTexts::* pText);
    bool AppendUserText(std::string& out, const std::string& indent, const char* pszKeyword,
                        CString SUserTexts::* pText, CString& strCause) const;
    // Adds the three user texts to a kind's grammar, in block order.
    template <class TGrammar>
    static void AddUserTextFields(TGrammar& grammar) {
        for (const auto& field : kUserTextFields) {
            const char* pszKeyword = field.first;
            CString SUserTexts::* pText = field.second;
            grammar.Custom(
                [pszKeyword, pText](CNeutralBlockWalk& walk, auto& t) { return t.ReadUserText(walk, pszKeyword, pText); },
                [pszKeyword, pText](std::string& out, const auto& t, CString& strCause, const std::string& indent, int) {
                    return t.AppendUserText(out, indent, pszKeyword, pText, strCause);
                });
        }
    }

    // Variants 0, 1 and 2 are written; FALSE with the cause for another.
    bool WritableVariant(int nVariant, CString& strCause) const;

    int m_nType = typeNone;
    int m_nId = -1;
    bool m_bOverrideVolume = false;
    bool m_bOverrideSurfaceArea = false;
    bool m_bOverridePerimeter = false;
    double m_dVolume = 0.0;
    double m_dSurfaceArea = 0.0;
    double m_dPerimeter = 0.0;
    bool m_bIncludeInPBE = true;
    THSEARarePart<SUserTexts> m_UserTexts;
};

// A keyword and its text, as a grammar's text field reads and writes them, for the texts that an
// element keeps outside its own fields.
bool NeutralFileReadTextField(CNeutralBlockWalk& walk, const char* pszKeyword, CString& strText);
bool NeutralFileAppendTextField(std::string& out, const std::string& indent, const char* pszKeyword,
                                const CString& strText, CString& strCause);

class CHSEASubsystemSet : public CMElement {
    DECLARE_SERIAL(CHSEASubsystemSet)
public:
    CHSEASubsystemSet();  // for loading: no parent
    explicit CHSEASubsystemSet(CMElement* pParent);
    ~CHSEASubsystemSet() override;

    void Serialize(CArchive& ar) override;

    // The file reader reads the subsystem blocks itself: reads nothing, TRUE.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // Each subsystem's block; FALSE (nothing written, the cause naming the subsystem) at the
    // first that cannot be written.
    virtual BOOL WriteSet(std::ostream& out, int nVariant, CString& strCause);
    // Empties the table and appends each subsystem's name in child order.
    virtual void GetSubsystemNames(CHSEASubsystemTable* pTable);
    // The first shell with the face identifier; none when there is none. Found through an index
    // of the shells, so that a file's many lookups stay linear.
    CHSEAShell* FindShell(int nFaceId);
    // What FindByName (name, depth 1, exact) finds, through an index of the children's names, so
    // that many lookups stay linear.
    CMElement* FindElementByName(LPCTSTR lpszName) { return m_Names.Find(this, lpszName); }
    // The texts that the set's shells share (made on first use).
    CHSEAShellTextPool& ShellTexts();

private:
    CElementNameIndex m_Names;
    std::unordered_map<int, std::pair<int, CHSEAShell*>> m_ShellIndex;
    std::unique_ptr<CHSEAShellTextPool> m_pShellTexts;
};
