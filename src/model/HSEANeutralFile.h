// CHSEANeutralFile: the "Model Information" document of the legacy model (kind 21), the contents
// of one neutral file as older projects hold it: the file's header values (revision, version
// text, frequency domain and range, the eleven OPTIONS flags), the format variant of the file
// last read, a file-name record, a subsystem table, per-type subsystem counts and, as children,
// one set element per family of blocks ("Nodes", "SpectralFunctions", "Materials", ...).
//
// It stands where the imported model (CModelData, also kind 21) stands in current projects: as
// the kind-21 child of an analytical model. The analytical models recognise it by its type and
// report that it cannot be used as an imported model.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/MElement.h"
#include "model/HSEANeutralFileName.h"

class CMappedFile;
class CHSEAJunction;
class CHSEAJunctionSet;
class CHSEANode;
class CHSEASubsystem;
class CHSEASubsystemSet;
class CHSEASubsystemTable;

class CHSEANeutralFile : public CMElement {
    DECLARE_SERIAL(CHSEANeutralFile)
public:
    enum { nKind = 21, nSubsystemTypes = 8 };
    // The format variants of the neutral file; a document not read from a file has none.
    enum {
        variantNone = -1,      // rejected, or not read from a file
        variant200 = 0,        // version "2.0.0"
        variant200Faces = 1,   // version "2.0.0" with face records
        variant21 = 2,         // version "2.1"
        variant22 = 3,         // versions "2.2.1" and "2.2.2"
    };

    CHSEANeutralFile();  // for loading: no parent
    explicit CHSEANeutralFile(CMElement* pParent);
    ~CHSEANeutralFile() override;

    // ---- OPTIONS flags (construction: true, false, true x 8, false) ----------------------------
    virtual BOOL GetSymmetricPbe() const { return m_bOptions[0]; }
    virtual void SetSymmetricPbe(BOOL b) { m_bOptions[0] = b != FALSE; }
    virtual BOOL GetOverrideWavefields() const { return m_bOptions[1]; }
    virtual void SetOverrideWavefields(BOOL b) { m_bOptions[1] = b != FALSE; }
    virtual BOOL GetBeamFlexXX() const { return m_bOptions[2]; }
    virtual void SetBeamFlexXX(BOOL b) { m_bOptions[2] = b != FALSE; }
    virtual BOOL GetBeamFlexYY() const { return m_bOptions[3]; }
    virtual void SetBeamFlexYY(BOOL b) { m_bOptions[3] = b != FALSE; }
    virtual BOOL GetBeamExten() const { return m_bOptions[4]; }
    virtual void SetBeamExten(BOOL b) { m_bOptions[4] = b != FALSE; }
    virtual BOOL GetBeamTors() const { return m_bOptions[5]; }
    virtual void SetBeamTors(BOOL b) { m_bOptions[5] = b != FALSE; }
    virtual BOOL GetShellExten() const { return m_bOptions[6]; }
    virtual void SetShellExten(BOOL b) { m_bOptions[6] = b != FALSE; }
    virtual BOOL GetShellShear() const { return m_bOptions[7]; }
    virtual void SetShellShear(BOOL b) { m_bOptions[7] = b != FALSE; }
    virtual BOOL GetShellFlex() const { return m_bOptions[8]; }
    virtual void SetShellFlex(BOOL b) { m_bOptions[8] = b != FALSE; }
    virtual BOOL GetAcoustic() const { return m_bOptions[9]; }
    virtual void SetAcoustic(BOOL b) { m_bOptions[9] = b != FALSE; }
    virtual BOOL GetAverageRadeff() const { return m_bOptions[10]; }
    virtual void SetAverageRadeff(BOOL b) { m_bOptions[10] = b != FALSE; }

    // ---- variant, file names, subsystem-type counts ----------------------------------------------
    virtual int GetVariant() const { return m_nVariant; }
    virtual void SetVariant(int nVariant) { m_nVariant = nVariant; }
    virtual CHSEANeutralFileName& GetFileNames() { return m_FileNames; }
    virtual void SetFileNames(const CHSEANeutralFileName& names) { m_FileNames = names; }
    // Type index 0 to 7 (BEAM ... SEMI_INFINITE_FLUID); another index sets nothing and reads 0.
    virtual void SetSubsystemTypeCount(int nType, int nCount);
    virtual int GetSubsystemTypeCount(int nType) const;

    // ---- header values ---------------------------------------------------------------------------
    virtual CString& GetPathName() { return m_strPathName; }
    virtual UINT GetRevision() const { return m_nRevision; }
    virtual CString& GetVersionText() { return m_strVersionText; }
    virtual int GetDomain() const { return m_nDomain; }  // 0 third octave, 1 octave
    virtual double GetStartFrequency() const { return m_dStartFrequency; }
    virtual double GetEndFrequency() const { return m_dEndFrequency; }

    BOOL GetReservedFlag() const { return m_bReserved; }
    CHSEASubsystemTable* GetSubsystemTable() const { return m_pSubsystemTable; }
    // What CollectJunctions found last (the document's own list; it holds no references).
    CMElementList& GetJunctionResults() { return m_JunctionResults; }

    // The node set: the element named "Nodes" (ASCII case-insensitive) among the document and
    // its direct children when it is a node set. None when no element has the name (message
    // 7541 when reporting) or when the one found is of another class (no message).
    CHSEANode* GetNodeSet(BOOL bReport);

    // ---- lookups ---------------------------------------------------------------------------------
    // The sets, found by name as the node set is: none when no element has the name (message
    // 7539, respectively 7540, when reporting) or when the one found is of another class (no
    // message).
    CHSEASubsystemSet* GetSubsystemSet(BOOL bReport);
    CHSEAJunctionSet* GetJunctionSet(BOOL bReport);
    // The subsystem set's child count; 0 without a set, and no message.
    int GetSubsystemCount();
    // Cuts the wave-type suffix off the caller's name and finds the subsystem of that base name
    // (whole name, ASCII case-insensitive) in the subsystem set. None when there is none
    // (message 1096 with the name when reporting; 7539 when there is no set) or when the
    // element of that name is no subsystem (no message).
    CHSEASubsystem* FindSubsystem(CString& strName, BOOL bReport);
    // The junction of that name in the junction set, the same way (messages 7258 and 7540).
    CHSEAJunction* FindJunction(const CString& strName, BOOL bReport);
    // The junctions of the type, in the first "Junctions" set of the document's subtree, whose
    // ports hold both names (the name at least twice when both are the same), whatever else
    // they hold. The list is the document's own and is emptied by the next call.
    CMElementList& CollectJunctions(const CString& strName1, const CString& strName2, int nJunctionType);
    // The summed length of the line junctions (type 4) that join the two subsystems.
    double GetLineJunctionLength(const CString& strName1, const CString& strName2);

    // Junction names that connections could not be attached to (AttachToJunction). Between
    // BeginUnattachedReport and EndUnattachedReport (one reading of a file) they are collected
    // and reported once, in one message 1036 naming each once, in the order first met; outside
    // that bracket each is reported at once.
    void BeginUnattachedReport();
    void EndUnattachedReport();
    void ReportUnattachedJunction(const CString& strName);
    // How many of the document and its children bear the name (what FindAllByName (name, 1,
    // exact) finds), and the first of them (what FindByName (name, 1, exact) finds): the face
    // and junction sets, looked for by every shell and connection a reading makes. Within one
    // reading (the bracket above) an answer is kept until the document's child list changes,
    // as the reading renames no set.
    int CountChildrenNamed(LPCTSTR lpszName, CMElement*& pFirst);

    // ---- reading and writing neutral files ---------------------------------------------------------
    // The format variant of the file (variantNone when it cannot be opened, message 8053, or its
    // version is none of 2.0.0, 2.1, 2.2.1 and 2.2.2); stores the revision and version text met.
    virtual int ScanVersion(LPCTSTR lpszPath);
    // Reads the file into the document: the header and every top-level block, each set added to
    // the children in the order its family first appears. A file that cannot be read leaves the
    // document as it was, and one message names the file, the line and the cause (GetReadError).
    virtual BOOL ReadNeutralFile(LPCTSTR lpszPath);
    // The same over the file's text, without a message; lpszFileName names it in the error. A
    // text that lies in a mapping of the file is refused when the file was cut short meanwhile.
    BOOL ReadNeutralText(std::string_view text, LPCTSTR lpszFileName, const CMappedFile* pMapping = nullptr);
    // Why the last reading failed: "file: line N: cause"; empty after a reading that succeeded.
    const CString& GetReadError() const { return m_strReadError; }
    // Writes the document as a neutral file of variant 0, 1 or 2. The file is replaced only when
    // the whole text could be made and written; otherwise the old file stays, and the message
    // and GetWriteError name what stopped the writer.
    virtual BOOL WriteNeutralFile(LPCTSTR lpszPath, int nVariant);
    // The text WriteNeutralFile writes; FALSE with the cause when the document cannot be written.
    BOOL MakeNeutralText(int nVariant, std::string& text, CString& strCause);
    const CString& GetWriteError() const { return m_strWriteError; }

    // Schema 3 written; 1, 2 and 3 read (any other as 3). After schema 1 the kind becomes 21;
    // after schema 1 or 2 a stored domain 3 becomes 0. The variant, option flags and type counts
    // are not stored: a loaded document has their values at construction.
    void Serialize(CArchive& ar) override;

private:
    int m_nVariant = variantNone;
    CString m_strPathName;
    UINT m_nRevision = 0;
    CString m_strVersionText;
    int m_nDomain = 0;
    double m_dStartFrequency = 0.0;
    double m_dEndFrequency = 0.0;
    CHSEANeutralFileName m_FileNames;
    bool m_bReserved = false;
    CHSEASubsystemTable* m_pSubsystemTable = nullptr;  // owned (one reference)
    std::array<int, nSubsystemTypes> m_nTypeCounts{};
    CMElementList m_JunctionResults;
    CString m_strReadError;
    CString m_strWriteError;
    bool m_bCollectUnattached = false;
    std::vector<CString> m_Unattached;
    struct SNamedChildren {
        CString strName;
        std::uint64_t nChanges;  // the document's child-list change count when counted
        int nCount;
        CMElement* pFirst;
    };
    std::vector<SNamedChildren> m_NamedChildren;  // kept within one reading
    std::array<bool, 11> m_bOptions{true, false, true, true, true, true, true, true, true, true, false};
};
