// CPostExpProcess: the check after a measurement campaign of which directly connected subsystems
// of each excited subsystem already have an experimental energy ratio (ER) in the experimental
// SEA data. The post-experiment check dialog runs it and lists its entries.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEADaqData;
class CHSEASubsystemTable;

class CPostExpProcess {
public:
    struct CEntry {
        CString strSource;     // the source's name as the caller gave it
        CString strConnected;  // the connected subsystem, without its wave sign
        BOOL bHasER = FALSE;   // the data hold an ER of the pair above 0 in at least one band
    };

    // Works on the data (not owned); null data give entries whose flag is never set.
    explicit CPostExpProcess(CHSEADaqData* pData) : m_pData(pData) {}

    // For each source of the table in its order, each subsystem that the analytical model
    // connects directly to it (once, in the model's order, never the source itself) gives an
    // entry. The entries of an earlier call are dropped. Returns the entry count; sources the
    // model does not connect contribute nothing.
    int ListConnectedERs(const CHSEASubsystemTable& sources);

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    const CEntry& GetEntry(int i) const { return m_Entries[static_cast<std::size_t>(i)]; }
    const std::vector<CEntry>& GetEntries() const { return m_Entries; }

private:
    BOOL HasER(const CString& strSource, const CString& strResponse) const;

    CHSEADaqData* m_pData;
    std::vector<CEntry> m_Entries;
};
