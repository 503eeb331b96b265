/*
 * Builds the changelog window when it is first shown, keeps it for later shows and remembers where
 * the user put it. show() calls build(), which reads the changelog from the controller, loads the
 * QML content, works out a position and connects the handlers. From then on, moves are passed to
 * the frame saver, and hiding the window flushes the saver and tells the host. The window's frame
 * margins are kept as a member, because they may become known only after the window is on screen
 * and it must then be fitted again.
 */
#include "VantryChangelogWindowController.h"

#include <utility>

#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

#include "DesktopUI/Qml/ViewEngine.h"
#include "DesktopUI/Qml/WindowFrameAutosave.h"
#include "DesktopUI/Qml/WindowPlacement.h"
#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Vantry/Vantry/VantryController.h"
#include "Vantry/VantryUI/ChangelogWindowPlacement.h"

namespace {

// The available geometry leaves out areas such as task bars where the platform reports them.
// Without a screen there is no value, and build() then leaves the position open.
std::optional<QRect> primaryScreenFrame() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->availableGeometry();
    }
    return std::nullopt;
}

// Only a web page is offered as the full release notes.
QUrl openableReleaseNotesURL(const std::optional<QUrl>& url) {
    // QUrl keeps the scheme in lower case, so a plain comparison is enough. An http address, for
    // instance, gives an empty URL.
    if (url && url->isValid() && url->scheme() == QLatin1String("https")) {
        return *url;
    }
    return QUrl();
}

} // namespace

VantryChangelogWindowController::VantryChangelogWindowController(VantryController* vantry,
                                                                 std::optional<QUrl> appIcon,
                                                                 std::function<void()> onWillShow,
                                                                 std::function<void()> onDidClose,
                                                                 QObject* parent)
    : QObject(parent)
    , m_vantry(vantry)
    , m_appIcon(std::move(appIcon))
    , m_onWillShow(std::move(onWillShow))
    , m_onDidClose(std::move(onDidClose))
    , m_visibleScreenFrame(primaryScreenFrame)
    , m_frameSaver(frameKey, [this]() -> std::optional<QRect> {
        // Read at the time of saving, not now: before the first successful build there is no
        // window and so no frame to keep.
        return m_window ? std::optional(m_window->geometry()) : std::nullopt;
    }) {}

VantryChangelogWindowController::~VantryChangelogWindowController() {
    // Done in the destructor's body, while the window that the saver's callback reads still
    // exists.
    m_frameSaver.flush();
}

// Used at the next build or refit; a window that is already open is not moved by this call. An
// empty function counts as having no known screen.
void VantryChangelogWindowController::setVisibleScreenFrame(
    std::function<std::optional<QRect>()> visibleScreenFrame) {
    m_visibleScreenFrame = std::move(visibleScreenFrame);
}

// When the window cannot be built, nothing is shown and the host is not told; the next call tries
// again. The host's callback runs before the window appears. Raising and activating bring an open
// window to the front.
void VantryChangelogWindowController::show() {
    if (!m_window && !build()) {
        return;
    }
    if (m_onWillShow) {
        m_onWillShow();
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

bool VantryChangelogWindowController::isVisible() const {
    return m_window && m_window->isVisible();
}

// The window member is set only at the very end, so a build that fails on the way leaves it empty
// and the local pointer destroys the half-made window.
bool VantryChangelogWindowController::build() {
    if (!m_vantry || !m_vantry->changelogDocument() || !m_vantry->configuration().changelog()) {
        return false;
    }
    const ChangelogDocument document = *m_vantry->changelogDocument();
    const ChangelogConfiguration changelog = *m_vantry->configuration().changelog();
    const AppIdentity& app = m_vantry->configuration().app();

    auto window = std::make_unique<QQuickView>(&ViewEngine::shared(), nullptr);
    // Guarded pointers for the two callbacks below: they become null when the objects are
    // destroyed, so a late call does nothing instead of reaching a dead object.
    QPointer<VantryController> vantry = m_vantry;
    QPointer<VantryChangelogWindowController> self(this);
    auto* presentation = new ChangelogWindowPresentation(
        [vantry]() -> Concurrency::Task<void> {
            if (!vantry) {
                co_return;
            }
            co_await vantry->markChangelogAsRead();
        },
        [self] {
            if (self && self->m_window) {
                self->m_window->close();
            }
        },
        window.get());

    window->setObjectName(windowIdentifier);
    // Its own title, which a window list shows beside the main window's.
    window->setTitle(changelog.title());
    // The customize hint turns off the default decorations, so only the title and the close button
    // are asked for.
    window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    // These must be set before the source, because they are applied while the root object is being
    // created.
    window->setInitialProperties({
        {QStringLiteral("appName"), app.name()},
        {QStringLiteral("appVersion"), app.displayVersion()},
        {QStringLiteral("appIcon"), m_appIcon.value_or(QUrl())},
        {QStringLiteral("markdown"), document.markdown()},
        {QStringLiteral("fullReleaseNotesURL"), openableReleaseNotesURL(changelog.fullReleaseNotesURL())},
        {QStringLiteral("presentation"), QVariant::fromValue<QObject*>(presentation)},
        {QStringLiteral("locale"), QVariant::fromValue(QLocale())},
    });
    window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vantry/VantryUI/ChangelogWindowContent.qml")));
    // A qrc source is loaded synchronously, so the status is already final here and the errors are
    // complete.
    if (window->status() != QQuickView::Ready) {
        for (const QQmlError& error : window->errors()) {
            Platform::UnifiedLog::write("VantryChangelogWindowController", Platform::UnifiedLog::Level::Error,
                                        QStringLiteral("The What's New window cannot be built: ") +
                                            error.toString());
        }
        return false;
    }
    // The platform's window knows the frame around it, where the platform draws one.
    window->create();
    m_frameMargins = window->frameMargins();
    const QRect visibleFrame = m_visibleScreenFrame ? m_visibleScreenFrame().value_or(QRect()) : QRect();
    QRect content(QPoint(), QSize(contentWidth, contentHeight));
    if (!visibleFrame.isEmpty()) {
        // The placement gives the corner of the outer frame, while the window is positioned by its
        // content. With margins of 1 on the left and 30 at the top, the content starts 1 to the
        // right and 30 below that corner.
        content.moveTopLeft(ChangelogWindowPlacement::frameTopLeft(visibleFrame) +
                            QPoint(m_frameMargins.left(), m_frameMargins.top()));
    }
    // The kept frame wins over the placement, as restoring an autosaved frame does.
    const std::optional<QRect> saved = savedFrame();
    if (saved) {
        // Only the position is taken over, not the kept size. No margins are added, because the
        // saver stores geometry(), which is already the content's.
        content.moveTopLeft(saved->topLeft());
    }
    // Not resizable by the user: its size, within what the screen has (the notes scroll the rest), and all
    // of it on screen, also when it was kept at another scale.
    content = WindowPlacement::fittedContent(content, m_frameMargins, visibleFrame);
    // Equal minimum and maximum sizes are what make the window fixed in size.
    window->setMinimumSize(content.size());
    window->setMaximumSize(content.size());
    // With neither a kept frame nor a known screen there is no meaningful position, so only the
    // size is set and the window system chooses the place.
    if (saved || !visibleFrame.isEmpty()) {
        window->setGeometry(content);
    } else {
        window->resize(content.size());
    }
    connect(window.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible) {
            return;
        }
        // The last position is written before the host hears of the closing. The window object
        // itself stays and is reused by the next show().
        m_frameSaver.flush();
        if (m_onDidClose) {
            m_onDidClose();
        }
    });
    for (auto changed : {&QWindow::xChanged, &QWindow::yChanged}) {
        connect(window.get(), changed, this, [this] {
            // The window manager's title bar and borders are known once it has framed the window, which
            // moves it: the window is fitted again with them.
            if (m_window && m_window->frameMargins() != m_frameMargins) {
                // Stored before the refit, since that can move the window and run this handler
                // again; the margins are then equal and the refit is not repeated.
                m_frameMargins = m_window->frameMargins();
                fitWithFrame();
            }
            // Placing the window before it shows is not the user's frame.
            if (m_window && m_window->isVisible()) {
                m_frameSaver.frameChanged();
            }
        });
    }
    m_presentation = presentation;
    m_window = std::move(window);
    return true;
}

// Starts from the full content size and not the current one, so a window that an earlier fit had
// shrunk can grow back when there is room. The position is the current one, and the size limits
// are renewed along with the geometry.
void VantryChangelogWindowController::fitWithFrame() {
    const QRect visibleFrame = m_visibleScreenFrame ? m_visibleScreenFrame().value_or(QRect()) : QRect();
    const QRect content = WindowPlacement::fittedContent(
        QRect(m_window->position(), QSize(contentWidth, contentHeight)), m_frameMargins, visibleFrame);
    m_window->setMinimumSize(content.size());
    m_window->setMaximumSize(content.size());
    m_window->setGeometry(content);
}

// Reads under the same key that the frame saver was given, so build() finds what the saver wrote.
std::optional<QRect> VantryChangelogWindowController::savedFrame() const {
    return WindowFrameAutosave::restore(frameKey);
}
