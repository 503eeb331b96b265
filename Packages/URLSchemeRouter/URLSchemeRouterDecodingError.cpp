/*
 * Turns a query decoding failure into the router's error: the kind picks the sentence and doubles
 * as the numeric code, and the coding path names the parameter.
 */
#include "URLSchemeRouterDecodingError.h"

Error urlSchemeRouterDecodingError(const QueryItemDecodingError& decodingError) {
    const QString path = decodingError.codingPath.join(u'.');
    QString description;
    switch (decodingError.kind) {
    case QueryItemDecodingError::Kind::TypeMismatch:
        description = QStringLiteral("Value for parameter \"%1\" has incorrect type.").arg(path);
        break;
    case QueryItemDecodingError::Kind::ValueNotFound:
        description = QStringLiteral("Required value for parameter \"%1\" not found.").arg(path);
        break;
    case QueryItemDecodingError::Kind::KeyNotFound:
        // Only the last path component is named here, unlike the dotted path above: for "a", "b"
        // it says "b", not "a.b". An empty path gives an empty name.
        description = QStringLiteral("Required parameter \"%1\" not found.")
                          .arg(decodingError.codingPath.value(decodingError.codingPath.size() - 1));
        break;
    }
    return Error(QStringLiteral("URLSchemeRouter.DecodingError"), static_cast<int>(decodingError.kind),
                 description);
}
