#pragma once

#include <functional>

#include <QObject>
#include <QWindow>

namespace Platform {

// Keeps our own top-level windows in or out of the task bar: the windows that exist when the choice
// changes, and every window created afterwards before it is first shown.
class TaskbarPresence : public QObject {
    Q_OBJECT

public:
    using Apply = std::function<void(WId window, bool skipsTaskbar)>;

    TaskbarPresence(bool shown, Apply apply, QObject* parent = nullptr);

    void setShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isTaskbarWindow(const QWindow* window);

    bool m_shown = true;
    Apply m_apply;
};

} // namespace Platform
