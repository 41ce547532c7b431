/*
 * Fills, archives and writes the two containers of spectra. Both ReadSet methods run the same
 * template loop, which turns consecutive block bodies into children until one cannot be read. Both
 * Serialize methods store the element record before the children. Only CHSEASpectralFunctionSet
 * can write text: it sorts its children by their runtime type and hands the stream nothing until
 * every block has been built.
 */
#include "model/HSEASpectralFunctionSet.h"

#include <string>

#include "model/HSEAModelElement.h"
#include "model/HSEASpectralFunction.h"
#include "model/NeutralFileTokens.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEASpectralFunctionSet, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAComplexSpectralFunctionSet, CMElement, VERSIONABLE_SCHEMA | 1)

namespace hsea_spectral_function_set {

// Reads elements of the class one after another and appends them; an element that cannot be
// read ends the set and is not kept.
template <class TElement>
void ReadElements(CMElement& set, CNeutralFileTokenStream& stream) {
    // The failing ReadBlock is the only way out, so the end of the text is the normal end. With
    // three bodies in the stream, a fourth element is created, fails and is released, and the set
    // has gained three children.
    for (;;) {
        auto* pElement = new TElement;
        if (!pElement->ReadBlock(stream)) {
            pElement->ExternalRelease();
            return;
        }
        // Reached only after a successful read, so a half-filled element never gets into the child
        // list.
        pElement->SetParent(&set);
        set.AddChild(pElement);
    }
}

}  // namespace hsea_spectral_function_set

// ---- SpectralFunctions ----------------------------------------------------------------------------

CHSEASpectralFunctionSet::CHSEASpectralFunctionSet() : CHSEASpectralFunctionSet(nullptr) {}

CHSEASpectralFunctionSet::CHSEASpectralFunctionSet(CMElement* pParent)
    : CMElement("SpectralFunctions", pParent, kKindLegacyFamily) {}

CHSEASpectralFunctionSet::~CHSEASpectralFunctionSet() = default;

void CHSEASpectralFunctionSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    // Must follow the base call, which handles the element record with the child count. The count
    // is widened before it is doubled, so a large one cannot wrap in 32 bits and slip past the
    // check.
    SerializeChildren(ar);
}

BOOL CHSEASpectralFunctionSet::ReadSet(CNeutralFileTokenStream& stream) {
    hsea_spectral_function_set::ReadElements<CHSEASpectralFunction>(*this, stream);
    return TRUE;
}

BOOL CHSEASpectralFunctionSet::WriteSet(std::ostream& out, CString& strCause) {
    std::vector<const CHSEASpectralFunction*> reals;
    std::vector<const CHSEAComplexSpectralFunction*> complexes;
    // One pass splits the children by kind and keeps their order within each kind: complex A, real
    // B, complex C come out as B, A, C.
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = GetChild(i);
        if (const auto* pReal = dynamic_cast<const CHSEASpectralFunction*>(pChild)) {
            reals.push_back(pReal);
        } else if (const auto* pComplex = dynamic_cast<const CHSEAComplexSpectralFunction*>(pChild)) {
            complexes.push_back(pComplex);
        } else {
            // A null child fails both casts and also lands here, so its name is replaced by an
            // empty one.
            strCause = "the element \"" + (pChild ? pChild->GetName() : CString()) + "\" is no spectrum";
            return FALSE;
        }
    }
    // Blocks gather in a local string, because a later spectrum may still fail. Writing straight
    // to the stream would then leave a partial section behind. Both headings appear even when a
    // kind has no spectra.
    std::string text = "# SpectralFunctions\n";
    for (const CHSEASpectralFunction* p : reals)
        if (!p->AppendBlock(text, strCause)) return FALSE;
    text += "\n# Complex SpectralFunctions\n";
    for (const CHSEAComplexSpectralFunction* p : complexes)
        if (!p->AppendBlock(text, strCause)) return FALSE;
    out << text << "\n";
    return TRUE;
}

// ---- ComplexSpectralFunctions -----------------------------------------------------------------------

CHSEAComplexSpectralFunctionSet::CHSEAComplexSpectralFunctionSet() : CHSEAComplexSpectralFunctionSet(nullptr) {}

CHSEAComplexSpectralFunctionSet::CHSEAComplexSpectralFunctionSet(CMElement* pParent)
    : CMElement("ComplexSpectralFunctions", pParent, kKindLegacyFamily) {}

CHSEAComplexSpectralFunctionSet::~CHSEAComplexSpectralFunctionSet() = default;

void CHSEAComplexSpectralFunctionSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

BOOL CHSEAComplexSpectralFunctionSet::ReadSet(CNeutralFileTokenStream& stream) {
    hsea_spectral_function_set::ReadElements<CHSEAComplexSpectralFunction>(*this, stream);
    return TRUE;
}
