#pragma once

#include <functional>
#include <memory>

#include <QPointF>

#include "ShortcutsEditorUI/FloatingWorkflowPanel/EditorWindowFrame.h"

// The window the editor companion shows beside the Shortcuts editor, as the companion drives it. The UI
// layer makes it, so the companion's state knows no window. Main thread.
class EditorPanel {
public:
    // What the panel reads from the companion: its saved top-left corner (with its default), where a move
    // saves it, the editor window it goes beside, and whom it tells when it takes the keyboard from the
    // editor.
    struct Host {
        std::function<QPointF()> position;
        std::function<void(QPointF)> setPosition;
        std::function<EditorWindowFrame()> editorWindow;
        std::function<void()> keyboardTaken = {};
    };
    using Maker = std::function<std::unique_ptr<EditorPanel>(Host host)>;

    virtual ~EditorPanel() = default;

    // Places a hidden panel, then raises it; a visible panel is only raised.
    virtual void show() = 0;
    // Hides the panel; it is kept for the next show().
    virtual void orderOut() = 0;
    // The user is editing one of its fields: the panel holds the keyboard.
    virtual bool hasKeyboard() const = 0;
    virtual bool isShown() const = 0;
};
