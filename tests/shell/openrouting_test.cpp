// What the desktop hands us reaches the feature that handles it, also through a running
// program's messages; what no feature takes yet is said in the status bar.
#include "platform/singleinstance.h"
#include "shell/common/openrouting.h"
#include "shell/common/shellfeature.h"

#include <gtest/gtest.h>

namespace {

// A feature that takes only stream arguments and records their targets. Returning false for every
// other kind leaves that argument untaken.
class TTakesStreams : public TShellFeature
{
public:
    void RegisterCommands(TShellActions&) override {}
    bool Open(const TOpenArgument& argument) override
    {
        if (argument.Kind != EOpenKind::Stream)
            return false;
        Taken << argument.Target;
        return true;
    }
    QStringList Taken;
};

} // namespace

// Each argument is encoded into a message code and data, then decoded back, and must return as one
// argument with the same kind and target. Folder and Feed have codes of their own. Stream and Book
// share CopyDataOpen yet still come back with their own kind. The feed URL's "?" and "&" survive
// the round trip.
TEST(OpenRoutingTest, MessagesOfALaterStartCarryEachKind)
{
    const struct
    {
        TOpenArgument Sent;
        quint32 Code;
    } cases[] = {
        {{EOpenKind::Folder, "/home/ann/Music"}, TSingleInstance::CopyDataAddFolder},
        {{EOpenKind::Feed, "https://example.org/feed?a=1&b=2"}, TSingleInstance::CopyDataAddFeed},
        {{EOpenKind::Stream, "http://radio.example.org/live.pls"}, TSingleInstance::CopyDataOpen},
        {{EOpenKind::Book, "/home/ann/Books/Solaris.fb2.zip"}, TSingleInstance::CopyDataOpen},
    };
    for (const auto& c : cases) {
        const auto [code, data] = MessageOfOpenArgument(c.Sent);
        EXPECT_EQ(code, c.Code) << c.Sent.Target.toStdString();
        const QList<TOpenArgument> received = OpenArgumentsOfMessage(code, data);
        ASSERT_EQ(received.size(), 1) << c.Sent.Target.toStdString();
        EXPECT_EQ(received[0].Kind, c.Sent.Kind) << c.Sent.Target.toStdString();
        EXPECT_EQ(received[0].Target, c.Sent.Target);
    }
    // A code the decoder does not know yields no arguments.
    EXPECT_TRUE(OpenArgumentsOfMessage(99, "x").isEmpty());
}

// The stream goes to the feature that takes it. The book has a known kind but no taker, so its
// status line ends in "yet". The unknown kind's line has no "yet". The status lines keep the order
// of the arguments.
TEST(OpenRoutingTest, EachWordGoesToItsFeatureOrIsNamedInTheStatusBar)
{
    TTakesStreams streams;
    QStringList status;
    RouteOpenArguments({{EOpenKind::Stream, "http://radio/live.m3u"},
                        {EOpenKind::Book, "/books/a.fb2"},
                        {EOpenKind::Unknown, "/tmp/notes.txt"}},
                       {&streams}, [&](const QString& text) { status << text; });
    EXPECT_EQ(streams.Taken, QStringList({"http://radio/live.m3u"}));
    EXPECT_EQ(status,
              QStringList({"Ploxa cannot open /books/a.fb2 yet", "Ploxa cannot open /tmp/notes.txt"}));
}
