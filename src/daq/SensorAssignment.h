// CSensorAssignment: the local-point assignment of a project, the IDs of the sensors at each
// subsystem's local points (local point 1 first), with a tab-separated text form shared by
// the file and the clipboard.
#pragma once

#include "core/TvArray.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;
class CHSEASubsystemTable;

struct tagSENSORASSIGN {
    CString strSubsystem;
    CTvArray<CString> arrSensors; // element k at local point k + 1

    tagSENSORASSIGN() = default;
    tagSENSORASSIGN(const tagSENSORASSIGN& other) : strSubsystem(other.strSubsystem) { arrSensors.Copy(other.arrSensors); }
    tagSENSORASSIGN& operator=(const tagSENSORASSIGN& other) {
        strSubsystem = other.strSubsystem;
        arrSensors.Copy(other.arrSensors);
        return *this;
    }
};

class CSensorAssignment : public CObject {
    DECLARE_SERIAL(CSensorAssignment)
public:
    explicit CSensorAssignment(const CHSEASubsystemTable* pTable = nullptr) { Rebuild(pTable); }

    // Without a table (or names) removes every subsystem; otherwise adds the table's names not
    // held yet, keeps the others, and sorts by name.
    void Rebuild(const CHSEASubsystemTable* pTable);
    int GetCount() const { return static_cast<int>(m_arrAssign.GetSize()); }
    int Find(LPCTSTR lpszName) const;
    // Empty / -1 out of range.
    CString GetName(int i) const;
    int GetSensorCount(int i) const;
    // n < 1 empties; new IDs are empty; ignored out of range.
    void SetSensorCount(int i, int n);
    CString GetSensor(int i, int k) const;
    void SetSensor(int i, int k, LPCTSTR lpszID);
    BOOL ContainsSensor(LPCTSTR lpszID) const;
    // i when subsystem i lists the ID, else -1.
    int FindSensorIn(int i, LPCTSTR lpszID) const;
    // The indexes of the subsystems that list the ID; TRUE when any.
    BOOL CollectSubsystemsWithSensor(LPCTSTR lpszID, CTvArray<int>& indexes) const;

    // One line a subsystem: the name and a tab before each ID. FALSE when the archive fails.
    BOOL WriteText(CArchive& ar) const;
    // Lines up to the end or an empty line; a held subsystem's IDs are replaced by the line's
    // non-empty tokens, other lines are ignored. FALSE when the archive fails.
    BOOL ReadText(CArchive& ar);
    // The "#@" header, then the text (CR LF lines). FALSE when the file cannot be written.
    BOOL ExportFile(LPCTSTR lpszPath, LPCTSTR lpszTitle) const;
    // Skips a "#@" header of three lines; any other first line is data.
    BOOL ImportFile(LPCTSTR lpszPath);

    // A count, then each name and its string array; counts are checked before allocating.
    void Serialize(CArchive& ar) override;

    CTvArray<tagSENSORASSIGN> m_arrAssign;
};
