// The COLOR group of the cross-section blocks, for the kinds' grammars.
#pragma once

#include "model/BlockGrammar.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAXSection.h"

template <class T>
std::shared_ptr<const TNeutralBlockGrammar<T>> CHSEAXSection::ColorPart() {
    auto part = std::make_shared<TNeutralBlockGrammar<T>>("\t");
    part->Tuple("COLOR", {&T::m_dRed, &T::m_dGreen, &T::m_dBlue});
    return part;
}

inline bool CHSEAXSection::WritesColor(int nVariant) { return nVariant == CHSEANeutralFile::variant22; }
