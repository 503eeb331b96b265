#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include "Platform/SoftwareUpdate/UpdateAlertPresenter.h"

namespace Platform::SoftwareUpdate {

class UpdateAlertModel;

// Shows an update found in the update window, one window at a time; QML is loaded on the first showing.
class WindowUpdateAlertPresenter : public QObject, public UpdateAlertPresenter {
    Q_OBJECT

public:
    WindowUpdateAlertPresenter();
    ~WindowUpdateAlertPresenter() override;

    void show(const AppcastItem& item, std::function<void()> attention,
              std::function<void()> closed) override;
    bool isShowing() const override;

    QQuickWindow* window() const { return m_window; }
    UpdateAlertModel* model() const { return m_model; }

private:
    void close();

    UpdateAlertModel* m_model = nullptr;
    QPointer<QQuickWindow> m_window;
    std::function<void()> m_closed;
};

} // namespace Platform::SoftwareUpdate
