// The libcurl client against the loopback server: bodies, redirects, TLS, errors,
// credentials, early stop and cancellation.
#include "net/http/acceptlanguage.h"
#include "net/http/httpclient.h"
#include "net/http/httpencoding.h"
#include "support/testhttpserver.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Repeats a to z, so Pattern(27) ends in "za"; /bytes/N and the other generated bodies are
// expected to equal Pattern(N).
QByteArray Pattern(int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Only TrustingSettings trusts the test CA. A client built without it rejects the Secure server's
// certificate, as the failure table expects.
class HttpClientTest : public ::testing::Test
{
protected:
    THttpSettings TrustingSettings() const
    {
        THttpSettings settings;
        settings.CaFile = TTestHttpServer::CaFile();
        return settings;
    }

    TTestHttpServer Plain;
    TTestHttpServer Secure{TTestHttpServer::EScheme::Https};
};
} // namespace

TEST_F(HttpClientTest, BodiesArriveDecodedWhateverTheTransport)
{
    const struct
    {
        QString Url;
        QByteArray Expected;
    } cases[] = {
        {Plain.Url("/bytes/100"), Pattern(100)},
        {Plain.Url("/chunked/25000"), Pattern(25000)},
        {Plain.Url("/gzip/30000"), Pattern(30000)},
        {Plain.Url("/redirect/3"), Pattern(64)},
        {Plain.Url("/empty"), QByteArray()},
        {Plain.Url("/data/net/sample.txt"), "Ploxa loopback sample\n"},
        {Secure.Url("/bytes/5000"), Pattern(5000)},
        // Plain address redirected to a TLS one.
        {Plain.Url("/redirect-to?url=" + Secure.Url("/bytes/70")), Pattern(70)},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Url.toStdString());
        // A new client per case, so no state carries over between cases.
        THttpClient client(TrustingSettings());
        QByteArray body;
        const THttpResult result = client.Get(item.Url, body);
        EXPECT_TRUE(result.Ok) << result.ErrorText.toStdString();
        EXPECT_EQ(body, item.Expected);
        // Even after redirects, the reported status is the final 200.
        EXPECT_EQ(result.Head.StatusCode, 200);
    }
    // gzip was asked for, yet the /gzip body above arrived already decoded.
    EXPECT_EQ(Plain.RequestsTo("/gzip/").value(0).Header("Accept-Encoding"), "gzip");
    EXPECT_EQ(Secure.RequestsTo("/bytes/70").size(), 1);
}

TEST_F(HttpClientTest, FailuresGiveReadableErrorsAndNoBody)
{
    const struct
    {
        QString Url;
        QString ErrorPart;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/").arg(TTestHttpServer::UnusedPort()), "onnect"},
        {Plain.Url("/status/404"), "404"},
        {Plain.Url("/status/500"), "500"},
        {Plain.Url("/badgzip"), ""},
        {Plain.Url("/loop"), "redirect"},
        {Plain.Url("/drop/100000"), ""},
        {Plain.Url("/hang"), ""},
        // Verification stays on: the test certificate is not trusted without the CA option.
        {Secure.Url("/bytes/10"), "certificate"},
        {QStringLiteral("ftp://127.0.0.1/file"), ""},
        {QStringLiteral("not an address"), ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Url.toStdString());
        THttpSettings settings;
        // A one-second stall limit ends the /hang and /drop cases quickly.
        settings.StallTimeoutSeconds = 1;
        THttpClient client(settings);
        QByteArray body;
        const THttpResult result = client.Get(item.Url, body);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.ErrorText.isEmpty());
        // QString::contains with an empty string is true, so cases with no ErrorPart only require
        // some error text.
        EXPECT_TRUE(result.ErrorText.contains(item.ErrorPart, Qt::CaseInsensitive))
            << result.ErrorText.toStdString();
        EXPECT_TRUE(body.isEmpty());
    }
}

TEST_F(HttpClientTest, SendsIdentityLanguageEncodedAddressAndForm)
{
    THttpSettings settings;
    settings.AcceptLanguage = QStringLiteral("uk");
    THttpClient client(settings);
    QByteArray body;
    // The space in the query must reach the server encoded, as checked on requests[0].
    ASSERT_TRUE(client.Get(Plain.Url("/echo?q=two words"), body).Ok);

    THttpRequest post;
    post.Url = Plain.Url("/echo");
    post.IsPost = true;
    // Three fields: one with spaces and an ampersand, one with non-ASCII text, and one with no
    // "=".
    post.PostData = {QStringLiteral("login=me & you"), QStringLiteral("city=Київ"), QStringLiteral("flag")};
    post.OnData = [&](const char* data, qsizetype size) {
        body.append(data, size);
        return true;
    };
    body.clear();
    const THttpResult result = client.Perform(post);
    ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
    EXPECT_EQ(result.Head.Header("X-Method"), "POST");
    // Fields are joined with &. Values are percent-encoded as UTF-8 with spaces as %20, and a
    // field with no "=" gets an empty value.
    EXPECT_EQ(body, "login=me%20%26%20you&city=%D0%9A%D0%B8%D1%97%D0%B2&flag=");

    const auto requests = Plain.RequestsTo("/echo");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].Target, "/echo?q=two%20words");
    EXPECT_EQ(requests[0].Header("User-Agent"), DefaultUserAgent);
    EXPECT_EQ(requests[0].Header("Accept-Language"), "uk");
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/x-www-form-urlencoded");

    // A client with default settings sends no Accept-Language header at all.
    THttpClient silent;
    ASSERT_TRUE(silent.Get(Plain.Url("/headers"), body).Ok);
    EXPECT_FALSE(body.contains("Accept-Language"));
}

TEST_F(HttpClientTest, CredentialsAreAskedAndTheRequestRepeated)
{
    const QString url = Plain.Url("/auth?user=anna&password=s3cret");
    struct
    {
        QString User;
        QString Password;
        bool Ok;
        int ExpectedAsks;
    } cases[] = {
        {"anna", "s3cret", true, 1},
        {"", "", false, 1},                                              // empty user: give up at once
        {"anna", "wrong", false, THttpClient::MaxAuthorizationAttempts}, // rejected every time
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Password.toStdString());
        THttpClient client;
        int asks = 0;
        QByteArray body;
        THttpRequest request;
        request.Url = url;
        request.OnData = [&](const char* data, qsizetype size) {
            body.append(data, size);
            return true;
        };
        request.OnAuthorization = [&](QString& user, QString& password) {
            ++asks;
            user = item.User;
            password = item.Password;
            // Returning true asks the client to retry with the supplied user and password.
            return true;
        };
        const THttpResult result = client.Perform(request);
        EXPECT_EQ(result.Ok, item.Ok) << result.ErrorText.toStdString();
        // An empty user stops after one ask. A rejected password is asked for
        // MaxAuthorizationAttempts times before the 401 error.
        EXPECT_EQ(asks, item.ExpectedAsks);
        EXPECT_EQ(body, item.Ok ? QByteArray("authorised") : QByteArray());
        if (!item.Ok) {
            EXPECT_TRUE(result.ErrorText.contains("401"));
        }
    }
}

TEST_F(HttpClientTest, HeadersCanStopBeforeTheBody)
{
    THttpClient client;
    qint64 received = 0;
    QString seenType;
    THttpRequest request;
    request.Url = Plain.Url("/bytes/5000000?type=audio/mpeg");
    request.OnHeaders = [&](const THttpResponseHead& head) {
        seenType = head.ContentType();
        // Continues only for that one type. For audio/mpeg it returns false, so no body is read
        // and the result is Ok but Stopped.
        return head.ContentType().compare("audio/x-scpls", Qt::CaseInsensitive) == 0;
    };
    request.OnData = [&](const char*, qsizetype size) {
        received += size;
        return true;
    };
    const THttpResult result = client.Perform(request);
    EXPECT_TRUE(result.Ok);
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(seenType, "audio/mpeg");
    // The head still carries the server's Content-Length even though the body was skipped.
    EXPECT_EQ(result.Head.ContentLength(), 5000000);
    EXPECT_EQ(received, 0);
}

TEST_F(HttpClientTest, CancelFromAnotherThreadEndsWaitingAndFlowingTransfers)
{
    for (const QString& path : {QStringLiteral("/hang"), QStringLiteral("/slow/100000?delay=20")}) {
        SCOPED_TRACE(path.toStdString());
        THttpClient client;
        std::atomic<bool> started{false};
        THttpRequest request;
        request.Url = Plain.Url(path);
        request.OnData = [&](const char*, qsizetype) { return true; };
        std::thread canceller([&] {
            // Wait until the server saw the request, then cancel.
            while (Plain.RequestsTo(path.toUtf8().left(5)).isEmpty())
                QThread::msleep(5);
            started = true;
            client.Cancel();
        });
        const THttpResult result = client.Perform(request);
        canceller.join();
        EXPECT_TRUE(started);
        // Cancelled, and not Ok, both for a request still waiting on the server and for one whose
        // data is flowing.
        EXPECT_TRUE(result.Cancelled);
        EXPECT_FALSE(result.Ok);
        // Cancellation sticks until reset.
        QByteArray body;
        EXPECT_TRUE(client.Get(Plain.Url("/bytes/1"), body).Cancelled);
        client.ResetCancel();
        EXPECT_TRUE(client.Get(Plain.Url("/bytes/1"), body).Ok);
    }
}

TEST(AcceptLanguageTest, FollowsTheUserLanguageAndInterfaceLanguage)
{
    // Downloads take a loaded interface language first; without one (or with a code that
    // names no language) the user's language identifier decides. Streams go by the latter.
    const struct
    {
        int LanguageId;
        const char* Interface;
        const char* Download;
        const char* Stream;
    } cases[] = {
        {1031, "", "de", "de"},    {1049, "", "ru", "ru"},    {1049, "ukr", "uk", "ru"},
        {2092, "ukr", "uk", "ru"}, {3098, "rus", "ru", "ru"}, {1058, "", "uk", "uk"},
        {1058, "rus", "ru", "uk"}, {1033, "rus", "ru", ""},   {1033, "", "", ""},
        {1031, "eng", "en", "de"}, {1049, "xyz", "ru", "ru"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.LanguageId);
        // The interface code wins when it names a language. For example, id 1049 with "ukr" gives
        // "uk" for downloads while streams stay "ru", and "xyz" falls back to "ru".
        EXPECT_EQ(DownloadAcceptLanguage(item.LanguageId, item.Interface),
                  QString::fromLatin1(item.Download));
        // Streams ignore the interface language and use only the identifier; an empty result means
        // no header.
        EXPECT_EQ(StreamAcceptLanguage(item.LanguageId), QString::fromLatin1(item.Stream));
    }
}

TEST(HttpEncodingTest, AddressesKeepEscapesAndEncodeTheRest)
{
    // Surrounding spaces are trimmed, an existing %41 is kept as is, a space becomes %20, and a
    // non-ASCII letter becomes its UTF-8 bytes in percent form.
    EXPECT_EQ(PrepareUrl(" http://h/a b?x=%41&y=ё "), "http://h/a%20b?x=%41&y=%D1%91");
    // Only the first "=" splits name from value, so a later one is encoded as %3D, and a bare name
    // gets an empty value.
    EXPECT_EQ(EncodeFormFields({"a=1=2", "b"}), "a=1%3D2&b=");
}
