// IHSEAClfRatioDatabase: what a Hybrid SEA model asks of the self-adjusting CLF-ratio database
// of the updating tools when the database is applied to it as a data set: its groups, each a
// container of CLF spectra with a subsystem table of its own. The database implements it; the
// model reaches it only through this interface.
#pragma once

class CHSEASubsystemTable;
class CMElement;

class IHSEAClfRatioDatabase {
public:
    virtual int GetClfRatioGroupCount() = 0;
    // The group (its CLF spectra are among its direct children) and its subsystem table.
    virtual CMElement* GetClfRatioGroup(int nIndex) = 0;
    virtual CHSEASubsystemTable* GetClfRatioGroupTable(int nIndex) = 0;

protected:
    ~IHSEAClfRatioDatabase() = default;
};
