// An index of an element's direct children by name (ASCII case-insensitive, as the element
// searches compare names), so that the lookups of a large model's import do not scan the
// children every time. It gives what CMElement::FindByName (name, depth 1, exact) gives: the
// element itself when its own name matches, else the first child of that name.
//
// The index follows the child list by itself: children appended since the last lookup are
// added, a shorter list or a hit whose name no longer matches makes it start again, and a name
// it does not know is looked for along the list, so a renamed child is still found.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/base/String.h"

class CMElement;

class CElementNameIndex {
public:
    CMElement* Find(CMElement* pOwner, LPCTSTR lpszName);
    // How many of the owner and its direct children bear the name (what FindAllByName (name,
    // depth 1, exact) finds), and the first of them (none when there is none).
    int Count(CMElement* pOwner, LPCTSTR lpszName, CMElement*& pFirst);
    void Reset();

private:
    struct SEntry {
        int nFirst;  // the first child position of the name
        int nCount;  // the children of that name
    };
    void Update(const CMElement* pOwner);
    // The folded name in m_key (reused, so that a lookup allocates nothing).
    const std::string& Key(LPCTSTR lpszName);

    std::unordered_map<std::string, SEntry> m_map;  // folded name -> its children
    std::string m_key;
    int m_nIndexed = 0;
};
