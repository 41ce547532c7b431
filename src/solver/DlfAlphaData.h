// IHSEADlfAlphaDatabase: what the update log asks of the self-adjusting DLF-alpha database of the
// updating tools when it is taken as a data set: its groups, each a container of DLF spectra.
// The database implements it; the solver reaches it only through this interface.
#pragma once

class CMElement;

class IHSEADlfAlphaDatabase {
public:
    virtual int GetDlfAlphaGroupCount() = 0;
    // The group (its DLF spectra are among its direct children).
    virtual CMElement* GetDlfAlphaGroup(int nIndex) = 0;

protected:
    ~IHSEADlfAlphaDatabase() = default;
};
