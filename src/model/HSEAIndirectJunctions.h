// The indirect point, line and area junctions of the legacy model: junctions that no block
// creates and that project archives may hold. Their block reader shows that the kind is not read
// (message 1046, 1047 for the area junction) and passes over a block that holds only braces.
#pragma once

#include "model/HSEAJunction.h"

#define KV_HSEA_INDIRECT_JUNCTION(Class)                        \
    class Class : public CHSEAJunction {                        \
        DECLARE_SERIAL(Class)                                   \
    public:                                                     \
        Class();                                                \
        Class(LPCTSTR lpszName, CMElement* pParent);            \
        ~Class() override;                                      \
        void Serialize(CArchive& ar) override;                  \
        BOOL ReadBlock(CNeutralFileTokenStream& stream) override; \
    };
KV_HSEA_INDIRECT_JUNCTION(CHSEAIndirectPointJunction)
KV_HSEA_INDIRECT_JUNCTION(CHSEAIndirectLineJunction)
KV_HSEA_INDIRECT_JUNCTION(CHSEAIndirectAreaJunction)
#undef KV_HSEA_INDIRECT_JUNCTION
