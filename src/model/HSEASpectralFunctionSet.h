// The sets of the legacy model's spectra under the document: "SpectralFunctions" holds the
// spectra of both kinds in the order they were added and writes them back, the real ones first;
// "ComplexSpectralFunctions" is only loaded from the projects that hold one.
#pragma once

#include <ostream>

#include "core/MElement.h"

class CNeutralFileTokenStream;

class CHSEASpectralFunctionSet : public CMElement {
    DECLARE_SERIAL(CHSEASpectralFunctionSet)
public:
    CHSEASpectralFunctionSet();  // for loading: no parent
    explicit CHSEASpectralFunctionSet(CMElement* pParent);
    ~CHSEASpectralFunctionSet() override;

    // The element record, then each child as an object.
    void Serialize(CArchive& ar) override;

    // Reads SPECTRUM block bodies (each without keyword, name and "{") one after another and
    // appends each; ends at the first that cannot be read (the end of the text among them).
    // TRUE.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // "# SpectralFunctions", the real spectra, an empty line, "# Complex SpectralFunctions", the
    // complex spectra and an empty line. FALSE (nothing written, the cause in strCause) for a
    // child that is no spectrum or a value that cannot be written.
    virtual BOOL WriteSet(std::ostream& out, CString& strCause);
};

class CHSEAComplexSpectralFunctionSet : public CMElement {
    DECLARE_SERIAL(CHSEAComplexSpectralFunctionSet)
public:
    CHSEAComplexSpectralFunctionSet();
    explicit CHSEAComplexSpectralFunctionSet(CMElement* pParent);
    ~CHSEAComplexSpectralFunctionSet() override;

    void Serialize(CArchive& ar) override;

    // As the set of both kinds, with COMPLEX_SPECTRUM block bodies.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
};
