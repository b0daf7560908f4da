// What is read over the network, from a server that behaves in every way that servers do.

#include <cstdlib>
#include <memory>

#include <sys/resource.h>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>

#include "QRMUtils/XML/DOMInterface/XmlUrl.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RecordingParser.h"
#include "tests/support/TemporaryFile.h"
#include "tests/support/TestDocument.h"

namespace {

/// A body of some length, in which every place looks different.
std::string bodyOf(std::size_t length)
{
    std::string body;
    body.reserve(length + 16);
    for (std::size_t i = 0; body.size() < length; ++i) {
        body += std::to_string(i) + ' ';
    }
    body.resize(length);
    return body;
}

class Network : public testing::Test
{
protected:
    Network()
    {
        for (const char* const name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
    }
    ~Network() override
    {
        XmlUrl::setConnectTimeout(30000);
        XmlUrl::setStallTimeout(60000);
    }

    /// Everything that a URL gives.
    /// @throws xercesc::XMLException where reading fails
    static std::string contentOf(const std::string& url)
    {
        const std::unique_ptr<UrlInputStream> stream(XmlUrl(url.c_str()).makeNewStream());
        if (stream == nullptr) {
            return "(no stream)";
        }
        std::string content;
        QRMByteBuffer buffer;
        for (int count = 0; (count = stream->read(buffer, 10000)) > 0;) {
            content.append(buffer.data(), static_cast<std::size_t>(count));
        }
        return content;
    }

    /// The text of the error that opening the URL gives; empty where it gives none.
    static std::string errorOf(const std::string& url)
    {
        try {
            const std::unique_ptr<xercesc::BinInputStream> stream(
                xercesc::XMLURL(url.c_str()).makeNewStream());
            return "";
        } catch (const xercesc::XMLException& error) {
            return I18NString(error.getMessage()).toUtf8();
        }
    }
};

TEST_F(Network, ReadsBodiesOfAnyLength)
{
    for (const std::size_t length :
         {std::size_t(0), std::size_t(1), std::size_t(16384), std::size_t(16385), std::size_t(1000000)}) {
        const std::string body = bodyOf(length);
        const LoopbackServer server([&](const Connection& connection) { connection.answer(body); });
        EXPECT_TRUE(contentOf(server.url("/")) == body) << length;
    }
}

TEST_F(Network, ReadsAHundredMebibytesInLittleMemory)
{
    constexpr std::size_t kPiece = 1U << 20;
    constexpr std::size_t kPieces = 100;
    const std::string piece = bodyOf(kPiece);
    const LoopbackServer server([&](const Connection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kPiece * kPieces)
                        + "\r\n\r\n");
        for (std::size_t i = 0; i < kPieces && connection.send(piece); ++i) {
        }
    });
    const auto peak = [] {
        rusage usage = {};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const std::unique_ptr<UrlInputStream> stream(XmlUrl(server.url("/").c_str()).makeNewStream());
    ASSERT_NE(stream, nullptr);
    const long before = peak();
    QRMByteBuffer buffer;
    std::size_t total = 0;
    bool isEqual = true;
    for (int count = 0; (count = stream->read(buffer, 50000)) > 0;) {
        for (int i = 0; i < count; i += 997) {
            isEqual = isEqual && buffer.data()[i] == piece[(total + static_cast<std::size_t>(i)) % kPiece];
        }
        total += static_cast<std::size_t>(count);
    }
    EXPECT_EQ(total, kPiece * kPieces);
    EXPECT_TRUE(isEqual);
    EXPECT_LT(peak() - before, 16L * 1024) << "KiB";
}

TEST_F(Network, LetsTheServerWaitForASlowReader)
{
    std::atomic<std::size_t> sent{0};
    const std::string piece(65536, 'x');
    const LoopbackServer server([&](const Connection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n");
        while (sent < 104857600 && connection.send(piece)) {
            sent += piece.size();
        }
    });
    const std::unique_ptr<UrlInputStream> stream(XmlUrl(server.url("/").c_str()).makeNewStream());
    ASSERT_NE(stream, nullptr);
    QRMByteBuffer buffer;
    for (int i = 0; i < 20; ++i) {
        EXPECT_GT(stream->read(buffer, 1), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(sent, 52428800u) << "what nobody reads is not fetched, but for the buffers of the system";
}

TEST_F(Network, ReadsChunkedAndSlowBodies)
{
    const LoopbackServer server([](const Connection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        for (int i = 0; i < 20; ++i) {
            connection.send("5\r\nhello\r\n");
            connection.wait(connection.path() == "/slow" ? 20 : 0);
        }
        connection.send("0\r\n\r\n");
    });
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        expected += "hello";
    }
    EXPECT_EQ(contentOf(server.url("/")), expected);
    EXPECT_EQ(contentOf(server.url("/slow")), expected);
}

TEST_F(Network, FollowsRedirects)
{
    const LoopbackServer server([](const Connection& connection) {
        if (connection.path() == "/there") {
            connection.answer("arrived");
        } else {
            connection.answer("not here", "302 Found", "Location: /there\r\n");
        }
    });
    EXPECT_EQ(contentOf(server.url("/here")), "arrived");
    EXPECT_EQ(server.requests(), 2);
}

TEST_F(Network, LeavesARedirectLoop)
{
    const LoopbackServer server(
        [](const Connection& connection) { connection.answer("", "302 Found", "Location: /again\r\n"); });
    EXPECT_EQ(contentOf(server.url("/")), "(no stream)");
    EXPECT_EQ(server.requests(), 11) << "the first one and ten redirects";
    EXPECT_NE(errorOf(server.url("/")).find("Maximum (10) redirects followed"), std::string::npos);
}

TEST_F(Network, DoesNotFollowRedirectsToFiles)
{
    const TemporaryFile secret("secret");
    const LoopbackServer server([&](const Connection& connection) {
        connection.answer("", "302 Found", std::string("Location: file://") + secret.name() + "\r\n");
    });
    EXPECT_EQ(contentOf(server.url("/")), "(no stream)");
    EXPECT_NE(errorOf(server.url("/")), "");
}

TEST_F(Network, TakesErrorPagesForFailures)
{
    for (const char* const status :
         {"404 Not Found", "500 Internal Server Error", "401 Unauthorized", "400 Bad"}) {
        const LoopbackServer server(
            [&](const Connection& connection) { connection.answer("<html/>", status); });
        EXPECT_EQ(contentOf(server.url("/p")), "(no stream)") << status;
        EXPECT_EQ(errorOf(server.url("/p")), "unable to read from socket for URL '" + server.url("/p")
                                                 + " (HTTP status " + std::string(status, 3) + ")'");
    }
}

TEST_F(Network, TellsWhyNobodyCanBeReached)
{
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/";
    EXPECT_EQ(contentOf(refused), "(no stream)");
    EXPECT_EQ(errorOf(refused).find("unable to connect socket for URL '" + refused), 0u) << errorOf(refused);
    EXPECT_EQ(errorOf("http://no-such-host.invalid/").find("unable to resolve host/address"), 0u)
        << errorOf("http://no-such-host.invalid/");
    EXPECT_EQ(errorOf("file://another-host.example/x"), "URL protocol 'file' is unsupported");
}

TEST_F(Network, TakesABodyThatIsCutShortForAFailure)
{
    const LoopbackServer server([](const Connection& connection) {
        if (connection.path() == "/chunked") {
            connection.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n");
        } else {
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + bodyOf(50000));
        }
        connection.wait(50);
        if (connection.path() == "/reset") {
            connection.reset();
        }
    });
    for (const char* const path : {"/short", "/chunked", "/reset"}) {
        const std::unique_ptr<UrlInputStream> stream(XmlUrl(server.url(path).c_str()).makeNewStream());
        ASSERT_NE(stream, nullptr) << path;
        QRMByteBuffer buffer;
        try {
            while (stream->read(buffer, 1000) > 0) {
            }
            ADD_FAILURE() << path << ": it ended";
        } catch (const xercesc::NetAccessorException& error) {
            EXPECT_EQ(error.getCode(), xercesc::XMLExcepts::NetAcc_ReadSocket) << path;
        }
        EXPECT_THROW(stream->read(buffer, 1000), xercesc::NetAccessorException) << "and it stays so";
    }
}

TEST_F(Network, LeavesAServerThatNeverAnswers)
{
    XmlUrl::setStallTimeout(150);
    const LoopbackServer server([](const Connection& connection) { connection.wait(30000); });
    EXPECT_EQ(contentOf(server.url("/")), "(no stream)");
    EXPECT_NE(errorOf(server.url("/")).find("nothing came for 150 milliseconds"), std::string::npos)
        << errorOf(server.url("/"));
}

TEST_F(Network, LeavesAServerThatStopsInTheMiddle)
{
    XmlUrl::setStallTimeout(150);
    const LoopbackServer server([](const Connection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nbegin");
        connection.wait(30000);
    });
    EXPECT_THROW(contentOf(server.url("/")), xercesc::NetAccessorException);
}

TEST_F(Network, DoesNotCountTheReadersOwnTimeAsAStall)
{
    XmlUrl::setStallTimeout(100);
    const LoopbackServer server([](const Connection& connection) { connection.answer(bodyOf(500000)); });
    const std::unique_ptr<UrlInputStream> stream(XmlUrl(server.url("/").c_str()).makeNewStream());
    ASSERT_NE(stream, nullptr);
    QRMByteBuffer buffer;
    std::size_t total = 0;
    for (int count = 0; (count = stream->read(buffer, 200000)) > 0;) {
        total += static_cast<std::size_t>(count);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_EQ(total, 500000u);
}

TEST_F(Network, WaitsWithoutLimitWhereThereIsNone)
{
    XmlUrl::setStallTimeout(0);
    XmlUrl::setConnectTimeout(0);
    const LoopbackServer server([](const Connection& connection) {
        connection.wait(300);
        connection.answer("late");
    });
    EXPECT_EQ(contentOf(server.url("/")), "late");
}

TEST_F(Network, SendsUserAndPassword)
{
    std::string request;
    const LoopbackServer server([&](const Connection& connection) {
        request = connection.request();
        connection.answer("in");
    });
    EXPECT_EQ(contentOf("http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/p?q=1"), "in");
    EXPECT_NE(request.find("Authorization: Basic dXNlcjpzZWNyZXQ="), std::string::npos) << request;
    EXPECT_EQ(request.find("GET /p?q=1 HTTP/1.1\r\n"), 0u) << request;
}

TEST_F(Network, SendsWhatAnHttpRequestOfXercesAsksFor)
{
    std::string request;
    const LoopbackServer server([&](const Connection& connection) {
        request = connection.request();
        connection.answer("done");
    });
    xercesc::XMLNetHTTPInfo info;
    info.fHTTPMethod = xercesc::XMLNetHTTPInfo::PUT;
    info.fHeaders = "X-One: 1\r\nX-Two: 2\r\n";
    info.fHeadersLen = 20;
    info.fPayload = "payload";
    info.fPayloadLen = 7;
    const xercesc::XMLURL url(server.url("/put").c_str());
    const std::unique_ptr<xercesc::BinInputStream> stream(
        xercesc::XMLPlatformUtils::fgNetAccessor->makeNew(url, &info));
    XMLByte bytes[10];
    EXPECT_EQ(stream->readBytes(bytes, 10), 4u);
    EXPECT_EQ(stream->curPos(), 4u);
    EXPECT_EQ(request.find("PUT /put HTTP/1.1\r\n"), 0u) << request;
    EXPECT_NE(request.find("X-One: 1\r\n"), std::string::npos);
    EXPECT_NE(request.find("X-Two: 2\r\n"), std::string::npos);
    EXPECT_NE(request.find("Content-Length: 7\r\n"), std::string::npos);
}

TEST_F(Network, TellsTheContentType)
{
    const LoopbackServer server([](const Connection& connection) {
        connection.answer("<a/>", "200 OK", "Content-Type: text/xml; charset=utf-8\r\n");
    });
    const std::unique_ptr<xercesc::BinInputStream> stream(
        xercesc::XMLURL(server.url("/").c_str()).makeNewStream());
    EXPECT_TRUE(xercesc::XMLString::equals(stream->getContentType(), u"text/xml; charset=utf-8"));
}

TEST_F(Network, HasItsAccessorWheneverTheLibraryIsUp)
{
    EXPECT_TRUE(xercesc::XMLString::equals(xercesc::XMLPlatformUtils::fgNetAccessor->getId(), u"QRMIDOM"));
    const xercesc::XMLNetAccessor* const before = xercesc::XMLPlatformUtils::fgNetAccessor;
    QRMIDOM_DOMImplementation::initialize();
    EXPECT_EQ(xercesc::XMLPlatformUtils::fgNetAccessor, before);
    QRMIDOM_DOMImplementation::terminate();
    EXPECT_EQ(xercesc::XMLPlatformUtils::fgNetAccessor, before);
}

class NetworkDocument : public Network
{
protected:
    std::string text = "<a>" + bodyOf(300000) + "</a>";
    QRMIDOM_Parser parser;
    QRMIDOM_Document document;

    int parse(const std::string& url)
    {
        xercesc::URLInputSource source(xercesc::XMLURL(url.c_str()));
        return parser.parse(source, document);
    }
};

TEST_F(NetworkDocument, IsParsedAsATreeAndAsEvents)
{
    const LoopbackServer server([&](const Connection& connection) { connection.answer(text); });
    EXPECT_EQ(parse(server.url("/")), 1) << parser.errorString();
    EXPECT_TRUE(written(document.getDocumentElement()) == text);
    RecordingParser events;
    EXPECT_EQ(events.parse(server.url("/").c_str()), 1) << events.errorString();
    ASSERT_EQ(events.joined().size(), 3u);
    EXPECT_EQ(events.joined()[1].size(), 300001u);
}

TEST_F(NetworkDocument, FailsWithARecordWhereTheNetworkFails)
{
    const LoopbackServer server([&](const Connection& connection) {
        if (connection.path() == "/404") {
            connection.answer("<page/>", "404 Not Found");
        } else {
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: 400000\r\n\r\n<a>" + bodyOf(200000));
        }
    });
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/";
    const std::pair<std::string, const char*> failures[] = {
        {server.url("/404"), "HTTP status 404"},
        {server.url("/cut"), "unable to read from socket"},
        {refused, "unable to connect socket"},
    };
    for (const auto& [url, reason] : failures) {
        EXPECT_EQ(parse(url), 0) << url;
        EXPECT_EQ(parser.getErrorCode(), -1) << url;
        EXPECT_NE(parser.errorString().indexOf(reason), -1) << parser.errorString();
        RecordingParser events;
        EXPECT_EQ(events.parse(url.c_str()), 0) << url;
        EXPECT_EQ(events.getErrorCode(), -1) << url;
        EXPECT_NE(std::string(events.errorString()).find(reason), std::string::npos) << events.errorString();
        EXPECT_EQ(events.parseText("<a/>"), 1);
    }
}

TEST_F(NetworkDocument, FetchesNothingWhereExternalResourcesAreRefused)
{
    const LoopbackServer server([](const Connection& connection) { connection.answer("secret"); });
    const std::string tricks[] = {
        "<!DOCTYPE a [<!ENTITY e SYSTEM '" + server.url("/e") + "'>]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM '" + server.url("/p") + "'>%p;]><a/>",
        "<!DOCTYPE a SYSTEM '" + server.url("/d") + "'><a/>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM '" + server.url("/p")
            + "'><!ENTITY % q \"<!ENTITY e SYSTEM '%p;'>\">%q;]><a>&e;</a>",
    };
    parser.setRefuseExternal(1);
    RecordingParser events;
    events.setRefuseExternal(1);
    for (const std::string& trick : tricks) {
        EXPECT_EQ(parser.parse(trick.data(), static_cast<int>(trick.size()), document), 0) << trick;
        EXPECT_EQ(events.parseText(trick), 0) << trick;
    }
    EXPECT_EQ(server.requests(), 0);
    events.setRefuseExternal(0);
    EXPECT_EQ(events.parseText(tricks[0]), 1) << events.errorString();
    EXPECT_EQ(server.requests(), 1) << "the trick works where it is allowed";
}

} // namespace
