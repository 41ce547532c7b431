// CQtuChIO: reads the channel database of a project from a tab-separated text file or from a
// workbook, and writes it as a text file. Every run collects its problems in an error report
// whose text the caller shows. Reading also refills the sensor bundles of the sensor database,
// one bundle per terminal unit, with the sensors wired to the unit's channels.
//
// An import reads into a database of its own and replaces the project's records only when the
// file could be read: a path that cannot be opened leaves the project's wiring as it was.
#pragma once

#include <memory>
#include <vector>

#include "daq/QtuChDB.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"

class CHSEASubsystemTable;
class CSensorProject;

class CQtuChIO : public CObject {
public:
    // What a run works on; everything is borrowed. The project supplies its subsystem table
    // and the sensor database of its experimental data set.
    class CParams : public CObject {
    public:
        CString& GetPath() { return m_strPath; }
        CQtuChDB*& GetChDB() { return m_pChDB; }
        CSensorProject*& GetSensorProject() { return m_pSensors; }
        CHSEASubsystemTable*& GetSubsystems() { return m_pSubsystems; }

        CString m_strPath;
        CQtuChDB* m_pChDB = nullptr;
        CSensorProject* m_pSensors = nullptr;
        CHSEASubsystemTable* m_pSubsystems = nullptr;
    };

    // Error kinds: index of the report's headers.
    enum {
        kErrOpen = 0, kErrCreate = 1, kErrRead = 2, kErrMissing = 3, kErrSubsystem = 4, kErrSerial = 5,
        kErrChannel = 6, kErrSensor = 7, kErrBundle = 8, kErrApplication = 9, kErrWorkbooks = 10,
        kErrWorkbook = 11, kErrWorksheets = 12, kErrWorksheet = 13, kErrKinds = 14
    };

    class CErrItem : public CObject {
    public:
        int m_nKind = -1;
        std::vector<CString> m_arrTexts;
    };

    class CErrRep : public CObject {
    public:
        void RemoveAll() { m_items.clear(); }
        void Add(int nKind, std::vector<CString> texts);
        int GetCount() const { return static_cast<int>(m_items.size()); }
        const CErrItem& GetAt(int i) const { return *m_items[static_cast<std::size_t>(i)]; }
        // "### NO ERROR ###\r\n", or per kind in increasing order its header, its items (texts
        // joined by tabs, each ending in CR LF) and one more CR LF.
        void GetReport(CString& strReport) const;

    private:
        std::vector<std::unique_ptr<CErrItem>> m_items;
    };

    CQtuChIO();
    ~CQtuChIO() override;

    void SetParams(CParams* pParams) { m_pParams = pParams; }
    CParams* GetParams() const { return m_pParams; }
    CErrRep* GetErrRep() const { return m_pErrRep.get(); }

    // A path ending in ".xls" or ".xlsx" (any case) is read as a workbook, every other one as
    // text. strVersion receives the file's version text. TRUE when every record was read
    // without an error.
    BOOL Import(CString& strVersion);
    // Writes the records in their order under the title; FALSE when the file cannot be made.
    BOOL Export(const char* pszTitle);

    // The settings value of a key in a workbook note: the text after the first "key=" up to the
    // next line feed; empty when the key is not directly followed by "=".
    static CString NoteValue(const CString& strNote, const char* pszKey);

private:
    class CImport;
    CParams* m_pParams = nullptr;
    std::unique_ptr<CErrRep> m_pErrRep;
};
