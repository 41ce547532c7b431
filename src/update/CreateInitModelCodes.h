// Codes shared by the files of the initial-model tool.
#pragma once

namespace initmodel {

inline constexpr long kHintReset = 2230;          // view hint: the tree is rebuilt
inline constexpr int kUpdateModelTypeStructural = 2;  // update model type with structural ERs

}  // namespace initmodel
