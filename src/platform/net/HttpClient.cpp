/*
 * Performs one blocking GET with a libcurl easy handle made and freed within the call. The
 * received bytes pass through a write callback that fills the response body up to the request's
 * limit, and the outcome is then read from curl's result code and the HTTP status.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// curl_global_init must run before other curl use and is kept to a single run across threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    std::size_t limit;
};

// Keeps what fits and reports the whole block as taken, because curl aborts the transfer when
// fewer bytes are returned. With a limit of 65536 and 65000 bytes stored, a block of 1000 adds 536
// and returns 1000.
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    const std::size_t room = sink->limit > sink->body->size() ? sink->limit - sink->body->size() : 0;
    sink->body->append(data, n < room ? n : room);
    return n;  // the rest is dropped, not an error
}

} // namespace

BOOL AfxHttpGet(const CHttpRequest& request, CHttpResponse& response) {
    response = CHttpResponse();
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.strError = "the HTTP client cannot be made";
        return FALSE;
    }
    CString path = request.strPath;
    // An empty path becomes "/", and "a?b=1" becomes "/a?b=1".
    if (path.IsEmpty() || path[0] != '/') path = "/" + path;
    CString url;
    url.Format("http://%s:%d%s", request.strHost.GetString(), request.nPort, path.GetString());
    Sink sink{&response.body, request.nMaxBytes};
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.GetString());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    // A redirect is not followed: its 3xx status is handed to the caller as the answer.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for time-outs, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.nTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.nTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    if (!request.strUserAgent.IsEmpty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.strUserAgent.GetString());
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // The status has to be read before the cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    response.nStatus = status;
    // A transfer that breaks off midway also returns FALSE, with the status and bytes received so
    // far left in the response.
    if (rc != CURLE_OK || status == 0) {
        response.strError = error[0] ? error : curl_easy_strerror(rc);
        return FALSE;
    }
    return TRUE;
}
