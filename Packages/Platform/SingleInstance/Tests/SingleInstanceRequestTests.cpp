/*
 * Checks the request format in both directions: what frame() builds must be read back by
 * fromBody() as an equal request, and other bodies must be refused with the exact reason.
 */
#include <QtEndian>

#include <gtest/gtest.h>

#include "Platform/SingleInstance/SingleInstanceRequest.h"

using namespace Qt::StringLiterals;
using Platform::SingleInstanceRequest;

TEST(SingleInstanceRequest, FramesReadBackAsSent) {
    const SingleInstanceRequest requests[] = {
        SingleInstanceRequest::reopen(),
        SingleInstanceRequest::openURLs(
            {u"quillet://run-workflow?id=WF-1&input=%20a%20&x-success=cb://ok"_s}),
        SingleInstanceRequest::openURLs({u"quillet://workflows"_s, u"quillet:≫"_s}),
    };
    for (const auto& request : requests) {
        const QByteArray frame = request.frame();
        // fromBody() takes the body alone, so the 4 bytes of the size field are cut off here and
        // compared separately.
        const QByteArray body = frame.mid(SingleInstanceRequest::headerSize);
        EXPECT_EQ(qFromBigEndian<quint32>(frame.constData()), static_cast<quint32>(body.size()));
        QString refusal;
        EXPECT_EQ(SingleInstanceRequest::fromBody(body, &refusal), request) << body.toStdString();
        EXPECT_TRUE(refusal.isEmpty());
    }
}

// One foreign URL refuses the whole list, even after a good one. The scheme is matched by case,
// and a second space after "open" counts as part of the URL, hence the foreign reason. The body
// with a zero byte gives its length, 18, because the literal would otherwise end at that byte.
TEST(SingleInstanceRequest, AnythingButQuilletURLsOrReopenIsRefused) {
    const QString notURLs = u"the message is neither a reopen request nor a list of URLs"_s;
    const QString foreign = u"only quillet: URLs are accepted"_s;
    const struct {
        QByteArray body;
        QString refusal;
    } cases[] = {
        {"open https://example.com", foreign},
        {"open Quillet://run-workflow?id=1", foreign},
        {"open  quillet://run-workflow", foreign},
        {"open quillet://a\nopen file:///etc/passwd", foreign},
        {"open quillet://a\rb", foreign},
        {QByteArray("open quillet://a\0b", 18), foreign},
        {"reopen\n", notURLs},
        {"reopen\nopen quillet://a", notURLs},
        {"open quillet://a\n", notURLs},
        {"quillet://a", notURLs},
        {"REOPEN", notURLs},
        {"", notURLs},
        {"open quillet://\xff", u"the message is not UTF-8 text"_s},
    };
    for (const auto& testCase : cases) {
        QString refusal;
        EXPECT_FALSE(SingleInstanceRequest::fromBody(testCase.body, &refusal)) << testCase.body.toStdString();
        EXPECT_EQ(refusal, testCase.refusal) << testCase.body.toStdString();
    }
}
