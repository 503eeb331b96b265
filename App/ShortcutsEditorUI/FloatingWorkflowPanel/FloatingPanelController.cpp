#include "FloatingPanelController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include "DesktopUI/Qml/ViewEngine.h"
#include "Platform/System/Gui/Screens.h"
#include "Platform/Workspace/AllDesktops.h"
#include "Platform/Workspace/KeyboardFocus.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/Log.h"
#include "Plinth/Localization/Localized.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/PanelGeometry.h"

QUILLET_LOG_COMPONENT("FloatingPanelController")

namespace {

bool isField(const QQuickItem* item) {
    return item && item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
}

// A control in sight that works with the keyboard: a field, or a control that Tab reaches (a button).
bool takesKeys(const QQuickItem* item) {
    return item && item->isVisible() && (isField(item) || item->activeFocusOnTab());
}

// A list opened from the panel, as the chooser's is, has the focus while it is open; the edit goes on.
bool popupHasFocus() {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && focused->type() == Qt::Popup;
}

} // namespace

// The panel's views are compiled into this program; the engine finds them through the plugin.
Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanelPlugin)

FloatingPanelController::FloatingPanelController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies)) {
    setupPanel();
    if (m_dependencies.keyboardTaken) {
        connect(this, &FloatingPanelController::keyboardTaken, this, m_dependencies.keyboardTaken);
    }
    // The controller lives as long as the process; its window and view go while the application and the
    // view engine still exist.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        delete m_content.data();
        delete m_panel.data();
        delete m_contentModel.data();
    });
}

FloatingPanelController::~FloatingPanelController() {
    delete m_content.data();
    delete m_panel.data();
    delete m_contentModel.data();
}

void FloatingPanelController::setupPanel() {
    const QPointF position = m_dependencies.position();
    auto* panel = new QQuickWindow;
    // A tool window above the others that takes the keyboard only while the user types in one of its fields.
    panel->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                    Qt::WindowDoesNotAcceptFocus);
    panel->setColor(Qt::transparent);
    panel->setTitle(localized("shortcutsEditor.panel.title",
                              (AppDetails::appName() + QStringLiteral(" Tagger")).toUtf8().constData(),
                              "Window title of the floating panel beside Apple's Shortcuts editor. The "
                              "interpolated value is the app name."));
    m_panel = panel;
    setFrame(PanelGeometry::initialFrame(position));

    QQmlComponent component(&ViewEngine::shared());
    component.setData("import ShortcutsEditorUI.FloatingWorkflowPanel\nFloatingPanelView {}\n",
                      QUrl(QStringLiteral("qrc:/FloatingPanelController/Panel.qml")));
    QObject* model = m_dependencies.makeContentModel ? m_dependencies.makeContentModel(this) : nullptr;
    m_contentModel = model;
    auto* content = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}}));
    if (!content) {
        QLOG_ERROR(QStringLiteral("Floating panel view failed to load: ") + component.errorString());
    } else {
        m_content = content;
        content->setParentItem(panel->contentItem());
        content->setWidth(PanelGeometry::width);
        connect(content, &QQuickItem::implicitHeightChanged, this,
                &FloatingPanelController::followContentHeight);
        followContentHeight();
    }
    connect(panel, &QWindow::xChanged, this, &FloatingPanelController::windowDidMove);
    connect(panel, &QWindow::yChanged, this, &FloatingPanelController::windowDidMove);
    connect(panel, &QWindow::heightChanged, this, &FloatingPanelController::windowDidResize);
    connect(panel, &QWindow::widthChanged, this, &FloatingPanelController::windowDidResize);
    connect(panel, &QQuickWindow::activeFocusItemChanged, this, &FloatingPanelController::followFocusedField);
    connect(panel, &QWindow::activeChanged, this, &FloatingPanelController::followActivation);
}

void FloatingPanelController::show() {
    if (!m_panel) {
        QLOG_ERROR(QStringLiteral("No panel found"));
        return;
    }
    if (!m_panel->isVisible()) {
        positionPanel();
    }
    m_panel->show();
    Platform::showOnAllDesktops(m_panel->winId());
    m_panel->raise();
}

void FloatingPanelController::orderOut() {
    if (m_panel) {
        // Hidden because the editor went: the keyboard stays wherever the user put it.
        m_keyboardOwner.reset();
        m_fieldAwaitingKeyboard.clear();
        m_panel->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        m_panel->hide();
    }
}

bool FloatingPanelController::hasKeyboard() const {
    return m_panel && !m_panel->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// A text field the user clicked into has the panel's focus item but no keys while the window takes no focus:
// the panel then takes the keyboard. It keeps it while the focus moves on to its other controls, a button
// pressed or reached with Tab, or a list it opened, and gives it back once the focus is on none: the form
// closed, Escape, or another window took the keyboard. Giving it back as a button is pressed would deactivate
// the window under the held button, and Qt Quick cancels a press when its window deactivates: the click would
// be lost.
void FloatingPanelController::followFocusedField() {
    if (!m_panel) {
        return;
    }
    QQuickItem* focused = m_panel->activeFocusItem();
    if (focused != m_focusedItem) {
        // Qt Quick leaves the focus on a control that is hidden, as Save is when the form closes.
        disconnect(m_focusedItemHidden);
        m_focusedItem = focused;
        if (focused) {
            m_focusedItemHidden = connect(focused, &QQuickItem::visibleChanged, this,
                                          &FloatingPanelController::followFocusedField);
        }
    }
    if (m_fieldAwaitingKeyboard) {
        return;
    }
    if (!hasKeyboard() && isField(focused)) {
        m_fieldAwaitingKeyboard = focused;
        takeKeyboard();
    } else if (hasKeyboard() && !takesKeys(focused) && !popupHasFocus()) {
        handBackKeyboard();
    }
}

// Activated for a field: the field has the focus again, wherever the activation put it.
void FloatingPanelController::followActivation() {
    const QPointer<QQuickItem> field = std::exchange(m_fieldAwaitingKeyboard, nullptr);
    if (m_panel && m_panel->isActive() && field && m_panel->activeFocusItem() != field &&
        field->isVisible() && field->isEnabled()) {
        field->forceActiveFocus(Qt::ActiveWindowFocusReason);
    }
    followFocusedField();
}

void FloatingPanelController::takeKeyboard() {
    const std::optional<WId> active = Platform::activeWindow();
    m_keyboardOwner = active != m_panel->winId() ? active : std::nullopt;
    m_panel->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    m_panel->requestActivate();
    // Qt asks with the time of the last event it saw, which the X server ignores once the keyboard moved
    // later (as when it was just handed back); this request carries the current time.
    Platform::activateWindow(m_panel->winId());
    emit keyboardTaken();
}

void FloatingPanelController::handBackKeyboard() {
    const std::optional<WId> owner = std::exchange(m_keyboardOwner, std::nullopt);
    m_fieldAwaitingKeyboard.clear();
    m_panel->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    // Only while the panel still holds it: a user who clicked elsewhere put the keyboard there.
    if (owner && m_panel->isActive()) {
        Platform::activateWindow(*owner);
    }
}

QRectF FloatingPanelController::frame() const {
    return m_panel ? m_dependencies.screens->fromWindowSystem(QRectF(m_panel->geometry())) : QRectF();
}

void FloatingPanelController::positionPanel() {
    if (!m_panel) {
        return;
    }
    const auto& screens = *m_dependencies.screens;
    const EditorWindowFrame editor = m_dependencies.editorWindow();
    const auto target =
        PanelGeometry::editorScreen(screens.screens(), screens.mainScreen(), editor.position, editor.size);
    if (!target) {
        return;
    }
    const auto placed = PanelGeometry::placement(target->frame, m_dependencies.position(), frame().size());
    setFrame(placed.frame);
    if (placed.newPosition) {
        m_dependencies.setPosition(*placed.newPosition);
    }
}

void FloatingPanelController::setFrame(const QRectF& frame) {
    m_panel->setGeometry(m_dependencies.screens->toWindowSystem(frame).toRect());
}

void FloatingPanelController::windowDidMove() {
    if (m_panel) {
        m_dependencies.setPosition(PanelGeometry::topLeft(frame()));
    }
}

// Growing or shrinking the window keeps its top edge in place, as the user expects of a panel that
// hangs from where it was left; a window manager that moved it anyway is corrected.
void FloatingPanelController::windowDidResize() {
    if (!m_panel) {
        return;
    }
    const QRectF current = frame();
    if (const auto origin = PanelGeometry::originAfterResize(current, m_dependencies.position())) {
        setFrame(QRectF(*origin, current.size()));
    }
}

void FloatingPanelController::followContentHeight() {
    if (m_panel && m_content) {
        m_panel->resize(m_panel->width(), qRound(m_content->implicitHeight()));
    }
}
