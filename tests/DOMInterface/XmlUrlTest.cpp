#include "QRMUtils/XML/DOMInterface/XmlUrl.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "QRMCore/QRMThrowable.h"
#include "tests/support/FailingAllocator.h"
#include "tests/support/TemporaryFile.h"

namespace {

using Url = XmlUrl;
using xercesc::MalformedURLException;
using xercesc::XMLURL;

std::string text(const Url& url)
{
    return url.getUrlText().toUtf8();
}

TEST(XmlUrl, HasTheParts)
{
    const Url url("http://user:secret@host.example:8080/dir/doc.xml?a=b&c#frag");
    EXPECT_EQ(url.getProtocol(), XMLURL::HTTP);
    EXPECT_EQ(url.getUser(), "user");
    EXPECT_EQ(url.getPassword(), "secret");
    EXPECT_EQ(url.getHost(), "host.example");
    EXPECT_EQ(url.getPortNum(), 8080u);
    EXPECT_EQ(url.getPath(), "/dir/doc.xml");
    EXPECT_EQ(url.getQuery(), "a=b&c");
    EXPECT_EQ(url.getFragment(), "frag");
    EXPECT_FALSE(url.isRelative());
    EXPECT_EQ(text(url), "http://user:secret@host.example:8080/dir/doc.xml?a=b&c#frag");
}

TEST(XmlUrl, HasEmptyPartsWhereThereAreNone)
{
    const Url file("file:///dir/a.xml");
    EXPECT_EQ(file.getProtocol(), XMLURL::File);
    EXPECT_EQ(file.getHost(), "");
    EXPECT_EQ(file.getPath(), "/dir/a.xml");
    EXPECT_EQ(file.getPortNum(), 0u);
    const Url http("http://h/p");
    EXPECT_EQ(http.getUser(), "");
    EXPECT_EQ(http.getPassword(), "");
    EXPECT_EQ(http.getQuery(), "");
    EXPECT_EQ(http.getFragment(), "");
    EXPECT_EQ(http.getPortNum(), 80u);
    EXPECT_EQ(Url("https://h/").getPortNum(), 443u);
    EXPECT_EQ(Url("https://h/").getProtocol(), XMLURL::HTTPS);
    EXPECT_EQ(Url("ftp://h/").getPortNum(), 21u);
    EXPECT_EQ(Url("ftp://h/").getProtocol(), XMLURL::FTP);
}

TEST(XmlUrl, IsEmptyAtFirst)
{
    const Url url;
    EXPECT_EQ(text(url), "");
    EXPECT_TRUE(url.isRelative());
    EXPECT_EQ(url.getProtocol(), XMLURL::Unknown);
    EXPECT_EQ(url.getPath(), "");
    EXPECT_TRUE(url == Url());
    EXPECT_EQ(url.makeNewStream(), nullptr);
}

TEST(XmlUrl, TakesEveryKindOfString)
{
    const std::string expected = "http://h/dir/\u00e4.xml";
    EXPECT_EQ(text(Url(I18NString(u"http://h/dir/\u00e4.xml"))), expected);
    EXPECT_EQ(text(Url("http://h/dir/\u00e4.xml")), expected);
    EXPECT_EQ(text(Url(I18NString("http://h/dir/x"), I18NString(u"\u00e4.xml"))), expected);
    EXPECT_EQ(text(Url("http://h/dir/x", "\u00e4.xml")), expected);
    EXPECT_EQ(text(Url(I18NString("http://h/dir/x"), "\u00e4.xml")), expected);
}

TEST(XmlUrl, CanBeSetToAnother)
{
    Url url("ftp://other/");
    url.setUrl(I18NString("http://h/1"));
    EXPECT_EQ(text(url), "http://h/1");
    url.setUrl("http://h/2");
    EXPECT_EQ(text(url), "http://h/2");
    url.setUrl(I18NString("http://h/d/x"), I18NString("3"));
    EXPECT_EQ(text(url), "http://h/d/3");
    url.setUrl("http://h/d/x", "4");
    EXPECT_EQ(text(url), "http://h/d/4");
    url.setUrl(I18NString("http://h/d/x"), "5");
    EXPECT_EQ(text(url), "http://h/d/5");
}

TEST(XmlUrl, ResolvesReferences)
{
    const std::pair<const char*, const char*> references[] = {
        {"d", "http://h/a/b/d"},   {"../d", "http://h/a/d"},   {"/d", "http://h/d"},
        {"//k/z", "http://k/z"},   {"ftp://k/z", "ftp://k/z"}, {"./d/../e", "http://h/a/b/e"},
        {"#f", "http://h/a/b/c#f"}};
    for (const auto& [reference, expected] : references) {
        const Url url("http://h/a/b/c", reference);
        EXPECT_EQ(text(url), expected) << reference;
        EXPECT_FALSE(url.isRelative()) << reference;
        EXPECT_EQ(url, Url(I18NString("http://h/a/b/c"), I18NString(reference))) << reference;
    }
    EXPECT_TRUE(Url("d/e").isRelative());
    EXPECT_TRUE(Url(I18NString(), I18NString("d/e")).isRelative()) << "an empty base is none";
}

TEST(XmlUrl, RefusesWhatIsNone)
{
    for (const char* const wrong : {"c:/x", "", " ", "foo:bar", "urn:a:b", "http://h:abc/"}) {
        EXPECT_THROW(Url{wrong}, MalformedURLException) << wrong;
        EXPECT_THROW(Url{I18NString(wrong)}, MalformedURLException) << wrong;
    }
    EXPECT_THROW(Url("relative/base", "d"), MalformedURLException);
    EXPECT_THROW(Url("http://h/", ""), MalformedURLException);
    EXPECT_THROW(Url("", "d"), MalformedURLException);
}

TEST(XmlUrl, RefusesNullText)
{
    const char* const null = nullptr;
    EXPECT_THROW(Url{null}, MalformedURLException);
    EXPECT_THROW(Url(null, null), MalformedURLException);
    EXPECT_THROW(Url("http://h/", null), MalformedURLException);
    EXPECT_THROW(Url(I18NString("http://h/"), null), MalformedURLException);
    Url url("http://h/kept");
    EXPECT_THROW(url.setUrl(null), MalformedURLException);
    EXPECT_THROW(url.setUrl(null, null), MalformedURLException);
    EXPECT_THROW(url.setUrl(I18NString("http://h/"), null), MalformedURLException);
    EXPECT_EQ(text(url), "http://h/kept");
}

TEST(XmlUrl, IsEmptyAfterAStringThatIsNone)
{
    Url url("http://h/p");
    EXPECT_THROW(url.setUrl(I18NString("foo:bar")), MalformedURLException);
    EXPECT_EQ(text(url), "");
    EXPECT_EQ(url, Url());
}

TEST(XmlUrl, ComparesAllParts)
{
    const Url urls[] = {Url("http://h/p"),
                        Url("http://H/p"),
                        Url("http://h:80/p"),
                        Url("http://h/p#f"),
                        Url("http://u@h/p"),
                        Url("file:///p"),
                        Url("p"),
                        Url()};
    for (const Url& a : urls) {
        for (const Url& b : urls) {
            EXPECT_EQ(a == b, &a == &b) << text(a) << " " << text(b);
            EXPECT_EQ(a != b, !(a == b)) << text(a) << " " << text(b);
        }
    }
}

TEST(XmlUrl, IsAValue)
{
    Url url("http://u:p@h:1/d?q#f");
    const Url copy = url;
    EXPECT_EQ(copy, url);
    url.setUrl("ftp://other/");
    EXPECT_EQ(text(copy), "http://u:p@h:1/d?q#f");
    url = copy;
    EXPECT_EQ(text(url), "http://u:p@h:1/d?q#f");
    const Url& same = url;
    url = same;
    EXPECT_EQ(url, copy);
}

TEST(XmlUrl, OpensAFile)
{
    const TemporaryFile file("content");
    const std::unique_ptr<UrlInputStream> stream(
        Url((std::string("file://") + file.name()).c_str()).makeNewStream());
    ASSERT_NE(stream, nullptr);
    char bytes[10];
    EXPECT_EQ(stream->readFully(bytes, 10), 7);
    EXPECT_EQ(std::string(bytes, 7), "content");
}

TEST(XmlUrl, GivesNoStreamWhereNothingCanBeOpened)
{
    for (const char* const url :
         {"file:///no/such/file", "relative", "file://other.invalid/x", "file:///%zz", "file:///x%00y"}) {
        EXPECT_EQ(Url(url).makeNewStream(), nullptr) << url;
    }
}

TEST(XmlUrl, SaysWhereMemoryRanOutForTheStream)
{
    const TemporaryFile file("content");
    const Url url((std::string("file://") + file.name()).c_str());
    int named = 0;
    bool made = false;
    for (long n = 1; !made && n < 200; ++n) {
        try {
            const failing_allocator::FailNth fail(n);
            const std::unique_ptr<UrlInputStream> stream(url.makeNewStream());
            made = stream != nullptr;
        } catch (const QRMOutOfMemoryError& error) {
            ++named;
            EXPECT_EQ(error.getCode(), 0);
            EXPECT_EQ(error.getText(), nullptr);
            ASSERT_EQ(error.getBackTrace().size(), 2u);
            EXPECT_EQ(error.getBackTrace()[0].fileName, "XmlUrl.cpp");
            EXPECT_EQ(error.getBackTrace()[0].lineNumber, 288);
            EXPECT_EQ(error.getBackTrace()[0].macroName, "QRM_THROW");
            EXPECT_EQ(error.getBackTrace()[1].macroName, "QRM_RETHROW");
        } catch (const xercesc::OutOfMemoryException&) { // of Xerces' own part
        }
    }
    EXPECT_TRUE(made);
    EXPECT_EQ(named, 1);
}

/// Bytes in memory, which tell when they go.
class Bytes : public xercesc::BinInputStream
{
public:
    explicit Bytes(std::string bytes, bool* isGone = nullptr) : m_bytes(std::move(bytes)), m_isGone(isGone) {}
    ~Bytes() override
    {
        if (m_isGone != nullptr) {
            *m_isGone = true;
        }
    }
    XMLFilePos curPos() const override { return m_position; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        const XMLSize_t count = std::min<XMLSize_t>(maxToRead, m_bytes.size() - m_position);
        m_bytes.copy(reinterpret_cast<char*>(toFill), count, m_position);
        m_position += count;
        return count;
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    std::string m_bytes;
    bool* m_isGone;
    std::size_t m_position = 0;
};

TEST(UrlInputStream, FillsABufferAndEndsItWithAZeroByte)
{
    UrlInputStream stream(new Bytes("abcdef"));
    QRMByteBuffer buffer;
    buffer.reserve(10);
    std::memset(buffer.data(), 'x', 10);
    EXPECT_EQ(stream.read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer.data(), 6), std::string("abcd\0x", 6)) << "count + 1 bytes are set";
    EXPECT_EQ(buffer.length(), 0) << "its length is not changed";
    EXPECT_EQ(stream.read(buffer, 4), 2);
    EXPECT_EQ(std::string(buffer.data(), 5), std::string("ef\0\0\0", 5));
    EXPECT_EQ(stream.read(buffer, 4), 0);
    EXPECT_EQ(std::string(buffer.data(), 5), std::string(5, '\0'));
}

TEST(UrlInputStream, ReadsNothingWhereNothingIsWanted)
{
    UrlInputStream stream(new Bytes("abc"));
    QRMByteBuffer buffer;
    EXPECT_EQ(stream.read(buffer, 0), 0);
    EXPECT_GE(buffer.capacity(), 1);
    EXPECT_EQ(buffer.data()[0], 0);
    EXPECT_EQ(stream.read(buffer, -5), 0);
    EXPECT_EQ(stream.read(buffer, 3), 3);
}

TEST(UrlInputStream, Gives255AtTheEndAndForThatByte)
{
    UrlInputStream stream(new Bytes("a\xFF\x80"));
    EXPECT_EQ(stream.read(), 'a');
    EXPECT_EQ(stream.read(), 255);
    EXPECT_EQ(stream.read(), 128);
    EXPECT_EQ(stream.read(), 255);
    EXPECT_EQ(stream.read(), 255);
}

TEST(UrlInputStream, ReadsThroughTheInheritedForms)
{
    UrlInputStream stream(new Bytes("0123456789"));
    char bytes[8];
    EXPECT_EQ(stream.read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "012");
    QRMByteBuffer buffer;
    EXPECT_EQ(stream.readFully(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer.data(), 4), "3456");
    EXPECT_EQ(stream.readFully(bytes, 8), 3);
    EXPECT_EQ(stream.read(bytes, 1), -1);
    EXPECT_EQ(stream.read(bytes, 0), 0);
}

TEST(UrlInputStream, ReadsOnAfterItWasClosed)
{
    UrlInputStream stream(new Bytes("ab"));
    stream.close();
    EXPECT_EQ(stream.read(), 'a');
    stream.close();
    EXPECT_EQ(stream.read(), 'b');
}

TEST(UrlInputStream, TakesNothingBack)
{
    UrlInputStream stream(new Bytes("ab"));
    EXPECT_FALSE(stream.canUnread());
    try {
        stream.unread("x", 1);
        FAIL() << "nothing was thrown";
    } catch (const char* text) {
        EXPECT_STREQ(text, "not implemented");
    }
}

TEST(UrlInputStream, DeletesItsStream)
{
    bool isGone = false;
    {
        const UrlInputStream stream(new Bytes("", &isGone));
        EXPECT_FALSE(isGone);
    }
    EXPECT_TRUE(isGone);
    const UrlInputStream none(nullptr);
}

} // namespace
