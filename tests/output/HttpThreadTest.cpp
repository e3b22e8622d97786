// The HTTP worker against a web server on the loopback address: the three kinds of request and
// what reaches the server, failures, a reply too large to keep, and a cancel that ends a
// request the server never answers.
#include "output/HttpThread.h"

#include "LoopbackServer.h"
#include "OutputFixture.h"
#include "tests/support/WaitUntil.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh folder and its own server, so recorded requests are numbered from 0 in
// every test.
class HttpWorker : public testing::Test
{
protected:
    // The order matters: the server writes its script, reply and request records into the folder,
    // so the path must be known before the server is made.
    void SetUp() override
    {
        QtTestApplication();
        folder = dir.path().toStdString();
        server = std::make_unique<LoopbackServer>(folder);
    }

    // Runs a request to its end on the worker's thread.
    static void run(THTTPThread &request)
    {
        // Join blocks until the worker ends, so a request that hangs would hang the test here. A
        // failed ASSERT leaves this function, not the calling test.
        request.Start();
        request.Join();
        ASSERT_TRUE(request.Finished());
    }

    // Members are destroyed in reverse order, so the server's process is stopped before its folder
    // is removed.
    QTemporaryDir dir;
    std::string folder;
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(HttpWorker, RequestsReachTheServerAsSent)
{
    // The blanks and line ends around the address are deliberate: Reply() is expected without
    // them.
    server->SetReply("\r\n  url=http://127.0.0.1/p/7 \r\n");
    const std::string attachment = folder + "/puzzle.jpz";
    // The explicit length carries the bytes past the embedded zero, where a plain C string would
    // stop; 18 is 17 characters and the literal's closing zero.
    WriteWholeFile(attachment, std::string("PK\x03\x04 zipped\0bytes", 18));
    struct Case
    {
        // Values must be percent-encoded: unencoded, the & and = in "p&w=d" would read as
        // separators, so p%26w%3Dd is expected.
        std::vector<std::pair<std::string, std::string>> fields;
        std::vector<TMultipartField> parts;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {}, {"GET /path?q=1\n", "Cache-Control: no-cache", "Accept: text/html, */*"}},
        {{{"username", "a b"}, {"password", "p&w=d"}},
         {},
         {"POST /path?q=1", "username=a%20b&password=p%26w%3Dd"}},
        {{},
         {{"filename", "My_Puzzle", {}, {}},
          {"sub_type", "Mark", {}, {}},
          {"xml_file", {}, attachment, "application/octet-stream"}},
         {"multipart/form-data; boundary=", "name=\"filename\"\r\n\r\nMy_Puzzle\r\n",
          "name=\"sub_type\"\r\n\r\nMark\r\n", "name=\"xml_file\"; filename=\"puzzle.jpz\"",
          "Content-Type: application/octet-stream\r\n\r\n" +
              std::string("PK\x03\x04 zipped\0bytes", 18)}},
    };
    // No case is redirected, so each makes one request and the case's index is also the number of
    // its record.
    for (size_t i = 0; i < std::size(cases); ++i) {
        THTTPThread request;
        request.Url = server->Base() + "/path?q=1";
        request.FormFields = cases[i].fields;
        request.Multipart = cases[i].parts;
        run(request);
        EXPECT_FALSE(request.Failed()) << request.Error();
        EXPECT_EQ(request.Reply(), "url=http://127.0.0.1/p/7");
        const std::string received = server->Request(static_cast<int>(i));
        for (const std::string &part : cases[i].expected)
            EXPECT_NE(received.find(part), std::string::npos) << i << ": " << part << "\n"
                                                              << received;
    }
}

TEST_F(HttpWorker, FailuresAreReportedNotThrown)
{
    // A failure must leave the reply empty even where the server sent a body, as /status/500 does
    // with "failed".
    const std::string urls[] = {server->Base() + "/status/500", server->Base() + "/big",
                                "http://127.0.0.1:1/", "file:///etc/passwd"};
    for (const std::string &url : urls) {
        THTTPThread request;
        request.Url = url;
        run(request);
        EXPECT_TRUE(request.Failed()) << url;
        EXPECT_TRUE(request.Reply().empty()) << url;
    }
}

// The server answers only after longer than the test waits: a request that ends within the wait
// was ended by Cancel, however busy the machine.
TEST_F(HttpWorker, CancelEndsARequestTheServerNeverAnswers)
{
    THTTPThread request;
    request.Url = server->Base() + "/sleep";
    // The run helper won't do here: its Join would block before Cancel could be called.
    request.Start();
    // Wait until the server has the request, so the cancel meets a running transfer.
    ASSERT_TRUE(test_support::WaitUntil([this] { return !server->Request(0).empty(); },
                                        test_support::PatientWait));
    request.Cancel();
    // The timed wait comes before Join, which by itself would also return once the server's sleep
    // ended and so prove nothing about Cancel.
    EXPECT_TRUE(test_support::WaitUntil([&request] { return request.Finished(); },
                                        test_support::PatientWait));
    request.Join();
    EXPECT_TRUE(request.Failed());
}

TEST_F(HttpWorker, RedirectsStayOnTheServerAndNeverSendTheFormAgain)
{
    server->SetReply("landed");
    // The last colon precedes the port; the first one belongs to "http:".
    const std::string port = server->Base().substr(server->Base().rfind(':') + 1);
    const struct
    {
        std::string redirect;
        bool followed;
    } cases[] = {
        {"/redirect/307/" + server->Base() + "/landing", true},
        {"/redirect/308//landing", true},
        {"/redirect/302/" + server->Base() + "/landing", true},
        {"/redirect/307/http://localhost:" + port + "/landing", false},
        {"/redirect/308/https://127.0.0.1:" + port + "/landing", false},
        {"/redirect/301/http://127.0.0.1:1/landing", false},
    };
    // Runs on across the cases: a followed redirect uses two records, the POST and the GET after
    // it, and a refused one uses one.
    int requests = 0;
    for (const auto &c : cases) {
        THTTPThread request;
        request.Url = server->Base() + c.redirect;
        request.FormFields = {{"username", "me"}, {"password", "secret"}};
        run(request);
        EXPECT_EQ(request.Failed(), !c.followed) << c.redirect << ": " << request.Error();
        EXPECT_NE(server->Request(requests++).find("password=secret"), std::string::npos);
        if (c.followed) {
            EXPECT_EQ(request.Reply(), "landed") << c.redirect;
            // Even after 307 and 308, which by the HTTP standard keep the method, the second
            // request must be a GET without the form.
            const std::string again = server->Request(requests++);
            EXPECT_EQ(again.rfind("GET /landing", 0), 0u) << again;
            EXPECT_EQ(again.find("secret"), std::string::npos) << again;
        }
        // Looks at the next unused number without advancing; a missing record reads as empty, so
        // text here means an extra request arrived.
        EXPECT_TRUE(server->Request(requests).empty()) << c.redirect << " reached another server";
    }
}

// The pages a reply may open are recognised by their scheme, host and port.
TEST(HttpAddresses, OriginsOfAddresses)
{
    // User and password are dropped, an explicit port stays, and an address without a host gives
    // an empty origin. The last host merely begins with example.org and must come back whole, so
    // that comparing origins tells the two apart.
    const std::pair<std::string, std::string> origins[] = {
        {"https://example.org/p/1?x#y", "https://example.org"},
        {"http://user:pw@example.org:8080/p", "http://example.org:8080"},
        {"javascript:alert(1)", ""},
        {"https://example.org.evil.test/p", "https://example.org.evil.test"}};
    for (const auto &[url, origin] : origins)
        EXPECT_EQ(AddressOrigin(url), origin) << url;
}

} // namespace
