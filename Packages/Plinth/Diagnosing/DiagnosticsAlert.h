#pragma once

#include <QString>

// An informational alert with one button.
struct DiagnosticsAlert {
    QString title;
    QString message;
    QString buttonTitle;
};
