/*
 * Keeps one window and one model for its whole life and refills the model on each showing. The
 * model's closeRequested and the window's own hiding both lead to close(), which reports the end
 * of a showing once through the stored handler. The window is made without a parent, so this
 * object deletes it.
 */
#include "WindowUpdateAlertPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "DesktopUI/Qml/ViewEngine.h"
#include "Platform/SoftwareUpdate/Alert/UpdateAlertModel.h"
#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform::SoftwareUpdate {

WindowUpdateAlertPresenter::WindowUpdateAlertPresenter()
    : m_model(new UpdateAlertModel(this)) {
    connect(m_model, &UpdateAlertModel::closeRequested, this, &WindowUpdateAlertPresenter::close);
}

WindowUpdateAlertPresenter::~WindowUpdateAlertPresenter() {
    // Whoever was to hear of the closing may be gone already.
    m_closed = nullptr;
    // Deleting a visible window can emit visibleChanged, which would call close() on an object
    // being destroyed, so the connection is cut first. The window goes before the model its QML
    // uses, which is deleted later as a child of this object.
    if (m_window) {
        m_window->disconnect(this);
        delete m_window;
    }
}

void WindowUpdateAlertPresenter::show(const AppcastItem& item, std::function<void()> attention,
                                      std::function<void()> closed) {
    m_model->setItem(item);
    m_model->setAttentionHandler(std::move(attention));
    m_closed = std::move(closed);
    if (!m_window) {
        QQmlEngine& engine = ViewEngine::shared();
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import Platform.SoftwareUpdate.Alert\nUpdateAlertWindow {}\n"),
                          QUrl(QStringLiteral("qrc:/SoftwareUpdate/UpdateWindow.qml")));
        // The model is passed at creation so that the bindings have it from their first
        // evaluation.
        QObject* created = component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(m_model)}});
        m_window = qobject_cast<QQuickWindow*>(created);
        if (!m_window) {
            delete created;
            UnifiedLog::write(
                "SoftwareUpdate", UnifiedLog::Level::Error,
                QStringLiteral("The update window cannot be built: %1").arg(component.errorString()));
            // With no window, close() goes straight to the closed handler, so the caller learns
            // that this showing is over.
            close();
            return;
        }
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                close();
            }
        });
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

bool WindowUpdateAlertPresenter::isShowing() const {
    return m_window && m_window->isVisible();
}

// Works in two passes: for a visible window it hides and returns, and the visibleChanged this
// causes calls it again, now past the first test, to report the closing. A window the user closes
// directly enters at the second pass.
void WindowUpdateAlertPresenter::close() {
    if (m_window && m_window->isVisible()) {
        m_window->hide(); // comes back here through visibleChanged
        return;
    }
    // The handler is taken out before it is called, so a second close() finds none, and a show()
    // made from within the handler can store a new one. The explicit null is needed because a
    // moved-from std::function has no guaranteed state.
    if (auto closed = std::move(m_closed)) {
        m_closed = nullptr;
        closed();
    }
}

} // namespace Platform::SoftwareUpdate
