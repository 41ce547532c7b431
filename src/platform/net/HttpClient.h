// A small HTTP client (GET only) over libcurl: one request, the status code and the body, with
// a time-out so that a server that does not answer never holds the caller for long. No proxy
// settings of its own: the environment's proxy variables apply, as a desktop program's should.
#pragma once

#include <string>

#include "platform/base/String.h"

struct CHttpResponse {
    long nStatus = 0;   // the HTTP status code; 0 when no answer came
    std::string body;   // the bytes of the answer (at most the size limit of the request)
    CString strError;   // why the request failed (empty when an answer came)
};

struct CHttpRequest {
    CString strHost;          // host name or address
    int nPort = 80;
    CString strPath;          // path and query, with or without a leading '/'
    CString strUserAgent;     // empty: none
    long nTimeoutMs = 5000;   // the whole request, connecting included
    std::size_t nMaxBytes = 64 * 1024;  // a longer answer is cut off at this size
};

// Sends one GET request ("http://host:port/path") and waits at most the time-out. TRUE when an
// answer with a status line came (any status); FALSE with the reason otherwise. Thread-safe:
// every call has its own handle.
BOOL AfxHttpGet(const CHttpRequest& request, CHttpResponse& response);
