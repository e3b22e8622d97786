#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// One part of a multipart form-data body: a named value, or a file sent with a content type.
struct TMultipartField
{
    std::string Name;
    std::string Value;
    /// When not empty, the part is this file's content and Value is unused.
    std::string FileName;
    std::string ContentType;
};

/// The proxy that requests go through; an empty server is a direct connection.
struct TProxySettings
{
    std::string Server;
    int Port = 0;
    std::string UserName;
    std::string Password;
};

/// The account at the puzzle hosting service.
struct TWebAccount
{
    std::string UserName;
    std::string Password;
    std::string Domain;
};

/// Where the program keeps passwords between sessions: the desktop's keyring when one answers;
/// without one, a file only the user can read when the user chose it, else nowhere.
struct TPasswordKeeping
{
    bool KeyringAnswers = false;
    bool KeepInFile = false;
};

/// One HTTP request on a thread of its own: a GET, a URL-encoded POST of form fields, or a
/// multipart POST. Certificates are verified; the reply is held in memory up to MaxReplySize.
class THTTPThread
{
public:
    /// The most reply bytes kept; a longer reply fails the request.
    static constexpr size_t MaxReplySize = 1024 * 1024;

    std::string Url;
    /// name=value fields of a URL-encoded POST; none: no such POST.
    std::vector<std::pair<std::string, std::string>> FormFields;
    /// The parts of a multipart POST; none: no such POST.
    std::vector<TMultipartField> Multipart;
    TProxySettings Proxy;

    THTTPThread() = default;
    ~THTTPThread();
    THTTPThread(const THTTPThread &) = delete;
    THTTPThread &operator=(const THTTPThread &) = delete;

    /// Starts the request on its thread.
    void Start();
    /// Makes the running request fail as soon as its transfer next reports progress.
    void Cancel() { cancelled_ = true; }
    /// The request has ended; Reply and Failed hold its outcome.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    /// Waits for the thread to end.
    void Join();

    /// The response body, trimmed of blanks and control characters at both ends; read after
    /// Finished.
    const std::string &Reply() const { return reply_; }
    /// The request failed or was cancelled; read after Finished.
    bool Failed() const { return failed_; }
    /// Why the request failed, for the log of a test; read after Finished.
    const std::string &Error() const { return error_; }

    /// Runs the request on the calling thread.
    void Execute();

private:
    std::thread thread_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::string reply_;
    std::string error_;
    bool failed_ = false;
};

/// The scheme and host ("https://example.org") of an http(s) address; empty for any other.
std::string AddressOrigin(const std::string &url);
