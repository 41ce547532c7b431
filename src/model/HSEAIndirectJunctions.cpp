/*
 * Defines the three indirect junction classes from one macro, since they differ only in name,
 * junction type and message. Archiving goes straight to CHSEAJunction, and ReadBlock hands the
 * stream and the message to ReadUnsupportedBlock.
 */
#include "model/HSEAIndirectJunctions.h"

#include "import/ImportMessage.h"
#include "model/HSEAConnectionKinds.h"
#include "platform/base/Archive.h"

#define KV_HSEA_INDIRECT_JUNCTION_BODY(Class, nType, nMessage)                                   \
    IMPLEMENT_SERIAL(Class, CHSEAJunction, VERSIONABLE_SCHEMA | 1)                               \
    Class::Class() : Class("", nullptr) {}                                                       \
    Class::Class(LPCTSTR lpszName, CMElement* pParent) : CHSEAJunction(nType, lpszName, pParent) {} \
    Class::~Class() = default;                                                                   \
    void Class::Serialize(CArchive& ar) { CHSEAJunction::Serialize(ar); }                        \
    BOOL Class::ReadBlock(CNeutralFileTokenStream& stream) { return ReadUnsupportedBlock(stream, nMessage); }

// The area junction has a message of its own; the point and line junctions share one.
KV_HSEA_INDIRECT_JUNCTION_BODY(CHSEAIndirectPointJunction, typeIndirectPoint, IDS_MODEL_INDIRECT_JUNCTION)
KV_HSEA_INDIRECT_JUNCTION_BODY(CHSEAIndirectLineJunction, typeIndirectLine, IDS_MODEL_INDIRECT_JUNCTION)
KV_HSEA_INDIRECT_JUNCTION_BODY(CHSEAIndirectAreaJunction, typeIndirectArea, IDS_MODEL_INDIRECT_AREA_JUNCTION)
