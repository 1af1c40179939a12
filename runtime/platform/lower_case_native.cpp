/*
 * Returns every double-byte character unchanged, so case-blind text comparison in this build folds
 * only ASCII letters.
 */
#include "runtime/platform/lower_case.h"

std::uint16_t LowerCaseDoubleByte(std::uint16_t character) { return character; }
