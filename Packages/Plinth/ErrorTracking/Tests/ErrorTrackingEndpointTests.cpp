/*
 * Checks the composed endpoint from both sides: a table compares compose() with literal texts, and
 * a second test parses a composed text again to see that the added labels leave the project in the
 * path intact.
 */
#include <gtest/gtest.h>

#include "Platform/ErrorReporting/ErrorReportingEndpoint.h"
#include "Plinth/ErrorTracking/ErrorTrackingEndpoint.h"

TEST(ErrorTrackingEndpoint, JoinsAddressSystemAndVersionAndStaysOffWithoutAnAddress) {
    // The rows cover a plain name, a name with a space, and one with a slash that must not open a
    // new path segment. A minor version of 0 is still written, as in "40.0". The last two rows
    // show that an empty and a blank address both give empty text.
    const struct {
        const char* address;
        const char* systemName;
        int major;
        int minor;
        const char* appVersion;
        const char* expected;
    } cases[] = {
        {"https://k3y@errors.example.com/42", "Debian", 12, 5, "0.1.0",
         "https://k3y@errors.example.com/42-Debian_12.5-0.1.0"},
        {"https://k3y@errors.example.com/42", "Fedora Linux", 40, 0, "1.2.0",
         "https://k3y@errors.example.com/42-Fedora_Linux_40.0-1.2.0"},
        {"https://k3y@errors.example.com/42", "Debian GNU/Linux", 12, 0, "0.1.0",
         "https://k3y@errors.example.com/42-Debian_GNU_Linux_12.0-0.1.0"},
        {"", "Debian", 12, 5, "0.1.0", ""},
        {"   ", "Debian", 12, 5, "0.1.0", ""},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(ErrorTrackingEndpoint::compose(QString::fromUtf8(entry.address),
                                                 QString::fromUtf8(entry.systemName), entry.major,
                                                 entry.minor, QString::fromUtf8(entry.appVersion)),
                  QString::fromUtf8(entry.expected))
            << entry.systemName;
    }
}

TEST(ErrorTrackingEndpoint, TheComposedTextStillNamesTheSameProject) {
    using Platform::ErrorReporting::Endpoint;
    const QString composed =
        ErrorTrackingEndpoint::compose(QStringLiteral("https://k3y@errors.example.com/42"),
                                       QStringLiteral("Debian GNU/Linux"), 12, 5, QStringLiteral("0.1.0"));
    // The last path segment is now "42-Debian_GNU_Linux_12.5-0.1.0"; parsing must take 42 from it
    // as the project and keep the labels out of the envelope address.
    const auto endpoint = Endpoint::parse(composed, Platform::ErrorReporting::Transport::HttpsOnly);
    // Stops the test here on failure, since the next check dereferences the optional.
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_EQ(endpoint->envelopeUrl().toString(),
              QStringLiteral("https://errors.example.com/api/42/envelope/"));
}
