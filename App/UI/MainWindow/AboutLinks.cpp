/*
 * Collects the About page's addresses from the bundle's information entries.
 */
#include "AboutLinks.h"

#include "Platform/Bundle/Bundle.h"

AboutLinks AboutLinks::fromBundle(const Platform::Bundle& bundle) {
    const auto address = [&bundle](const char* key) {
        // A missing entry and one of blanks both become an empty string.
        return bundle.infoText(QString::fromLatin1(key)).value_or(QString()).trimmed();
    };
    // Filled by position: the order must follow the struct's fields, since a swap of two strings
    // would still compile.
    return {address("QuilletVersionHistoryURL"), address("QuilletAcknowledgementsURL"),
            address("QuilletPrivacyPolicyURL"),  address("QuilletWebsiteURL"),
            address("QuilletBlueskyURL"),        address("QuilletMastodonURL"),
            address("QuilletMakerWebsiteURL")};
}
