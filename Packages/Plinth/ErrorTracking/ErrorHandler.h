#pragma once

#include <QVariantMap>

#include "Plinth/CustomProtocols/Error.h"

// Something that takes care of an error together with what the caller knows about it.
class ErrorHandler {
public:
    virtual ~ErrorHandler() = default;

    virtual void handle(const Error& error, const QVariantMap& context) = 0;
};
