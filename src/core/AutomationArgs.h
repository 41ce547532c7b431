// Small helpers of the automation members: the dispatch errors of bad arguments by code (with
// the message resource each code uses) and the test for an omitted optional argument.
#pragma once

#include "core/VariantConvert.h"
#include "platform/base/PathCheck.h"
#include "platform/com/OleException.h"

enum : WORD {
    kDispErrNoObject = 1,      // 7612: a needed object is not available
    kDispErrBadValue = kAfxDispErrBadArgument,  // 7607: unacceptable value or wrong class (+ position)
    kDispErrRange = 3,         // 7608: index out of range (+ position)
    kDispErrNull = 4,          // 7609: null object (+ position)
    kDispErrConvert = 5,       // 7610: not convertible (+ position)
    kDispErrNotSupported = 6,  // 7611: not supported
    kDispErrFileMissing = 7,   // 7613: no file at the path (+ path)
};

inline constexpr UINT kIdsFileMissing = 7613;
inline constexpr UINT kIdsPathTooLong = 9176;  // the path (PathForMessage)

constexpr UINT DispatchErrorResource(WORD wCode) {
    switch (wCode) {
        case kDispErrNoObject: return 7612;
        case kDispErrBadValue: return 7607;
        case kDispErrRange: return 7608;
        case kDispErrNull: return 7609;
        case kDispErrConvert: return 7610;
        default: return 7611;
    }
}

// Without a position the text names no argument (codes 1 and 6 never do).
[[noreturn]] inline void ThrowArgumentError(WORD wCode) {
    ThrowDispatchErrorWithoutPosition(wCode, DispatchErrorResource(wCode), 0);
}
[[noreturn]] inline void ThrowArgumentError(WORD wCode, int nPosition) {
    ThrowDispatchError(wCode, DispatchErrorResource(wCode), 0, nPosition);
}

// The file-missing error (code 7) for a path that names no file: 7613 with the path, or 9176
// when the path is longer than the system takes (then it names no file whatever is meant).
[[noreturn]] inline void ThrowFileMissing(const CString& strPath) {
    if (IsPathTooLong(strPath.GetString()))
        ThrowDispatchError(kDispErrFileMissing, kIdsPathTooLong, 0, PathForMessage(strPath.GetString()).GetString());
    ThrowDispatchError(kDispErrFileMissing, kIdsFileMissing, 0, strPath.GetString());
}

// An optional argument the client left out arrives as VT_ERROR holding DISP_E_PARAMNOTFOUND.
inline bool IsArgumentGiven(const VARIANT& v) { return !(v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND); }
