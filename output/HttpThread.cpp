/*
 * Carries out one HTTP request with libcurl, on its own thread through Start or on the caller's
 * through Execute. The request's fields must be filled in beforehand; Execute turns them into curl
 * options, while the two callbacks gather the reply and watch for cancelling. Redirects are
 * followed by repeating the transfer on the same handle. The outcome is published through
 * finished_, so another thread may read the reply and the error only once that is set.
 */
#include "output/HttpThread.h"

#include "common/TextUtils.h"

#include <QUrl>
#include <curl/curl.h>
#include <memory>

namespace {

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

struct Transfer
{
    std::string Body;
    bool TooLarge = false;
    std::atomic<bool> *Cancelled;
};

// Returning fewer bytes than were offered makes curl abort the transfer. The size is checked
// before appending, so Body never passes the limit: a reply of exactly 1,048,576 bytes is kept,
// and one byte more sets TooLarge.
size_t collect(char *data, size_t size, size_t count, void *user)
{
    auto &transfer = *static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    if (transfer.Body.size() + bytes > THTTPThread::MaxReplySize) {
        transfer.TooLarge = true;
        return 0;
    }
    transfer.Body.append(data, bytes);
    return bytes;
}

// A result other than 0 makes curl abort the transfer, which is how Cancel takes effect.
int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer *>(user)->Cancelled->load() ? 1 : 0;
}

// The fields a = "1" and b = "x y" give a=1&b=x%20y. The strings from curl_easy_escape belong to
// the caller and must go back through curl_free.
std::string urlEncoded(CURL *curl, const std::vector<std::pair<std::string, std::string>> &fields)
{
    std::string body;
    for (const auto &[name, value] : fields) {
        std::unique_ptr<char, decltype(&curl_free)> n(
            curl_easy_escape(curl, name.c_str(), static_cast<int>(name.size())), curl_free);
        std::unique_ptr<char, decltype(&curl_free)> v(
            curl_easy_escape(curl, value.c_str(), static_cast<int>(value.size())), curl_free);
        body += (body.empty() ? "" : "&") + std::string(n.get()) + "=" + v.get();
    }
    return body;
}

constexpr int MaxRedirects = 10;

// Redirects are followed here rather than by the library: only within the address's own origin
// (scheme, host and port), and always as a GET, so that a form's fields (an account's password
// among them) never go to another server, over plain http, or a second time. Empty when the
// request succeeded, else why it failed.
std::string performFollowingRedirects(CURL *curl, Transfer &transfer)
{
    // Ten redirects are followed, which makes eleven requests at most; an eleventh redirect is an
    // error.
    for (int redirects = 0;; ++redirects) {
        const CURLcode result = curl_easy_perform(curl);
        if (result != CURLE_OK)
            return curl_easy_strerror(result);
        char *next = nullptr;
        char *current = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &current);
        if (!next)
            return {};
        // Copied because curl owns the string and may replace it when the handle is used again.
        const std::string target = next;
        const std::string origin = AddressOrigin(target);
        if (origin.empty() || origin != AddressOrigin(current ? current : ""))
            return "Refused to follow the server to another address: " + target;
        if (redirects == MaxRedirects)
            return curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS);
        // The redirect's own page must neither stand before the final reply nor count towards its
        // size limit.
        transfer.Body.clear();
        curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
}

} // namespace

// Destroying a std::thread that is still joinable would end the program, so the thread is joined
// here; cancelling first shortens the wait.
THTTPThread::~THTTPThread()
{
    Cancel();
    Join();
}

void THTTPThread::Start()
{
    thread_ = std::thread([this] { Execute(); });
}

void THTTPThread::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void THTTPThread::Execute()
{
    failed_ = false;
    Transfer transfer{{}, false, &cancelled_};
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    std::unique_ptr<curl_mime, CurlDeleter> mime;
    std::unique_ptr<curl_slist, CurlDeleter> headers(curl_slist_append(
        curl_slist_append(nullptr, "Cache-Control: no-cache"), "Accept: text/html, */*"));
    std::string formBody;
    // This stands as the error when curl_easy_init gives no handle.
    std::string error = curl_easy_strerror(CURLE_FAILED_INIT);
    if (curl) {
        CURL *c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, Url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
        // The 30 seconds cover connecting only; a transfer that has begun is not limited by them.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
        // Keeps curl from using signals for its timeouts, which do not suit a program with several
        // threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
        // Progress reports are off by default; without this line curl would not call progress and
        // Cancel would do nothing.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
        if (!Proxy.Server.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXY, Proxy.Server.c_str());
            curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(Proxy.Port));
            if (!Proxy.UserName.empty()) {
                curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, Proxy.UserName.c_str());
                curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, Proxy.Password.c_str());
            }
        }
        // Form fields win when both lists are filled, and with neither the request is a GET. Curl
        // keeps only a pointer to the POST text, so formBody is declared outside this block to
        // last through the transfer.
        if (!FormFields.empty()) {
            formBody = urlEncoded(c, FormFields);
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, formBody.c_str());
        } else if (!Multipart.empty()) {
            mime.reset(curl_mime_init(c));
            for (const TMultipartField &field : Multipart) {
                curl_mimepart *part = curl_mime_addpart(mime.get());
                curl_mime_name(part, field.Name.c_str());
                if (field.FileName.empty())
                    curl_mime_data(part, field.Value.c_str(), field.Value.size());
                else
                    curl_mime_filedata(part, field.FileName.c_str());
                if (!field.ContentType.empty())
                    curl_mime_type(part, field.ContentType.c_str());
            }
            curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
        }
        error = performFollowingRedirects(c, transfer);
    }
    // For an oversized reply curl reports only a failed write, so TooLarge supplies the message
    // instead. A failed request never hands out a partial reply.
    failed_ = !error.empty() || transfer.TooLarge;
    error_ = transfer.TooLarge ? "The reply is too large" : error;
    reply_ = failed_ ? std::string() : std::string(TrimBlanksAndControls(transfer.Body));
    // This must stay the last step: the release store pairs with the acquire load in Finished, so
    // a thread that sees true also sees the three results set above.
    finished_.store(true, std::memory_order_release);
}

// QUrl puts the scheme and host in lower case, so addresses that differ only in that compare as
// equal. A port given in the address stays in the result, while a user name and password are
// dropped.
std::string AddressOrigin(const std::string &url)
{
    const QUrl address(QString::fromStdString(url));
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https") ||
        address.host().isEmpty())
        return {};
    return address
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                  QUrl::RemoveUserInfo)
        .toString()
        .toStdString();
}
