// The command indexes of the command log's lines that more than one layer writes (the first
// argument of AddCommandLog).
#pragma once

inline constexpr int kLogAddItem = 0;     // an element was added: its name and its parent's
inline constexpr int kLogDeleteItem = 1;  // an element was deleted: its name and its parent's
