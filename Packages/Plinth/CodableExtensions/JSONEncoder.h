#pragma once

#include <QByteArray>
#include <QJsonValue>

#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/Result.h"

// Writes JSON values as UTF-8 text. Object keys always come out sorted (QJsonObject keeps them so) and
// slashes are never escaped; the output formatting chooses between one line and indented lines.
// Values that JSON cannot hold (non-finite numbers, undefined values) fail with an error naming where
// they are, rather than turning silently into null.
class JSONEncoder {
public:
    enum class OutputFormatting { compact, prettyPrinted };
    enum class EncodingError { invalidValue = 1 };

    static constexpr const char* errorDomain = "EncodingError";

    OutputFormatting outputFormatting() const { return m_outputFormatting; }
    void setOutputFormatting(OutputFormatting formatting) { m_outputFormatting = formatting; }

    // Any JSON value at the top, scalars included.
    Result<QByteArray, Error> encode(const QJsonValue& value) const;

private:
    OutputFormatting m_outputFormatting = OutputFormatting::compact;
};
