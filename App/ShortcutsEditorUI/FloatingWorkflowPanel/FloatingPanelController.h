#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include "ShortcutsEditorUI/FloatingWorkflowPanel/EditorWindowFrame.h"
#include "ShortcutsEditorUI/Inspector/EditorPanel.h"

namespace Platform::System {
class Screens;
}

// Owns the small window that floats beside the Shortcuts editor: built once, hidden, and placed on the
// editor window's screen each time it is shown again. It stays above other windows and takes no focus, but
// from a click into one of its text fields until the edit ends it holds the keyboard, and then hands it back
// to the window that had it; it keeps its top-left corner when its content changes size and reports every
// move to the saved position. Main thread.
class FloatingPanelController : public QObject, public EditorPanel {
    Q_OBJECT

public:
    struct Dependencies {
        std::shared_ptr<Platform::System::Screens> screens;
        // The saved top-left corner (with its default), and where a move saves it.
        std::function<QPointF()> position;
        std::function<void(QPointF)> setPosition;
        std::function<EditorWindowFrame()> editorWindow;
        // Makes the content's model, owned by the given object; without one the content shows its idle
        // header.
        std::function<QObject*(QObject* owner)> makeContentModel = {};
        // Told, as keyboardTaken() is emitted, when a click into a field took the keyboard.
        std::function<void()> keyboardTaken = {};
    };

    explicit FloatingPanelController(Dependencies dependencies, QObject* parent = nullptr);
    ~FloatingPanelController() override;

    void show() override;
    void orderOut() override;
    bool hasKeyboard() const override;
    bool isShown() const override { return m_panel && m_panel->isVisible(); }

    QQuickWindow* panel() const { return m_panel; }
    // The panel's frame in bottom-left screen coordinates.
    QRectF frame() const;

signals:
    // The user clicked into one of its fields: the panel asked for the keyboard.
    void keyboardTaken();

private:
    void setupPanel();
    void positionPanel();
    void setFrame(const QRectF& frame);
    void windowDidMove();
    void windowDidResize();
    void followContentHeight();
    void followFocusedField();
    void followActivation();
    void takeKeyboard();
    void handBackKeyboard();

    Dependencies m_dependencies;
    QPointer<QQuickWindow> m_panel;
    QPointer<QQuickItem> m_content;
    // Its store goes with the view, while the application still runs.
    QPointer<QObject> m_contentModel;
    // The window that had the keyboard when the panel took it.
    std::optional<WId> m_keyboardOwner;
    // The field the user clicked into, while the window is being activated for it: activation gives the
    // focus back to the item that had it when the window last lost the keyboard, not to this field.
    QPointer<QQuickItem> m_fieldAwaitingKeyboard;
    // The panel's focus item, watched for being hidden.
    QPointer<QQuickItem> m_focusedItem;
    QMetaObject::Connection m_focusedItemHidden;
};
