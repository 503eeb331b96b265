#pragma once

#include <QString>

// A failure of the tag editor as the user reads it: one of five kinds, three with the underlying error's
// description as detail.
class UserFacingError {
public:
    enum class Kind { loadingFailed, saveFailed, deleteFailed, noWorkflowSelected, duplicateTag };

    static UserFacingError loadingFailed(QString detail) { return {Kind::loadingFailed, std::move(detail)}; }
    static UserFacingError saveFailed(QString detail) { return {Kind::saveFailed, std::move(detail)}; }
    static UserFacingError deleteFailed(QString detail) { return {Kind::deleteFailed, std::move(detail)}; }
    static UserFacingError noWorkflowSelected() { return {Kind::noWorkflowSelected, {}}; }
    static UserFacingError duplicateTag() { return {Kind::duplicateTag, {}}; }

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    // Localized now, in the current locale.
    QString message() const;

    bool operator==(const UserFacingError& other) const = default;

private:
    UserFacingError(Kind kind, QString detail)
        : m_kind(kind)
        , m_detail(std::move(detail)) {}

    Kind m_kind;
    QString m_detail;
};
