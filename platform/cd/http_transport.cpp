// The HTTP transport of the CDDB client over libcurl: plain HTTP only, no
// redirects, the proxy only when one is set (the environment's is never
// taken), time-outs on connecting and on the whole transfer, and the answer
// cut off (and the request failed) beyond kMaxReplyBytes.
#include <curl/curl.h>

#include <mutex>

#include "platform/cd/cddb.h"

namespace cddb {
namespace {

// The state one HttpGet call shares with its two callbacks through libcurl's user pointers;
// tooLong lets HttpGet tell an answer cut off by size from any other failed transfer.
struct Transfer {
    std::string body;
    bool tooLong = false;
    const std::function<bool()>* cancelled = nullptr;
};

// libcurl's write callback appends each chunk while the total stays within kMaxReplyBytes; a
// return smaller than the chunk makes libcurl fail the transfer, so an over-long answer is dropped
// whole, not kept truncated.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > kMaxReplyBytes) {
        transfer->tooLong = true;
        return 0;  // ends the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// libcurl calls this repeatedly while the transfer runs, and a nonzero return aborts it; an empty
// std::function is tested first, so a client given no cancel test never cancels.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<Transfer*>(user);
    return (*transfer->cancelled && (*transfer->cancelled)()) ? 1 : 0;
}

// call_once makes the first HttpGet, from whichever thread, run curl_global_init once for the
// whole process.
void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpResult HttpGet(const std::string& url, const ServerSettings& server, const std::function<bool()>& cancelled) {
    InitialiseCurl();
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the HTTP library could not start";
        return result;
    }
    Transfer transfer;
    transfer.cancelled = &cancelled;
    // An empty string given to CURLOPT_PROXY turns proxies off outright, which also keeps libcurl
    // from taking one from the environment.
    const std::string proxy =
        server.useProxy && !server.proxyAddress.empty() ? server.proxyAddress : std::string();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, as requests may run on threads other
    // than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    if (!proxy.empty() && server.proxyPort > 0) curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(server.proxyPort));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(server.timeout.count()));
    // The temporary string dies after this statement, which is fine because libcurl copies string
    // options.
    curl_easy_setopt(curl, CURLOPT_USERAGENT, (std::string(kClientName) + "/" + kClientVersion).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    // The status is read even when the transfer failed, so the caller still gets the HTTP code
    // with the error.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        // A write error caused by Collect's size limit is reported as too long rather than as
        // libcurl's generic write failure.
        result.error = transfer.tooLong ? "the answer is too long" : curl_easy_strerror(code);
        return result;
    }
    result.ok = true;
    result.body = std::move(transfer.body);
    return result;
}

}  // namespace cddb
